/*
 * Shared helpers for readers of 16-bit trace files: numbers stored as text, the choice of trace
 * length, and the copy of the traces into the work file. writeInt16Traces either decodes samples
 * straight into the output buffer or passes each trace through the caller's converter. It relies
 * on the work file path already being set in the shared settings.
 */
#include "import/radar_support.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"
#include "import/sample_decode.h"
#include "platform/numbers.h"

namespace vx::import {

// A failed read gives 0, which the caller cannot tell from a stored zero.
double numberAt(const ByteSource& src, std::int64_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (!src.readZeroFill(offset, bytes))
        return 0;
    return num::lenient(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<int> fittedTraceLength(double samplesInFile)
{
    // A length that fails the rule still passes if it is no longer than the current
    // SamplesPerTrace. The negated comparison sends NaN to the refusal.
    if (!traceLengthRule(samplesInFile, common().PadToPow2) &&
        !(samplesInFile <= static_cast<double>(common().SamplesPerTrace)))
        return std::nullopt;
    return TraceLength(samplesInFile);
}

ReadResult writeInt16Traces(const ByteSource& src, const Int16Traces& layout, int n, const TraceConvert& convert,
                            WrittenRange* range)
{
    CommonSettings& c = common();
    BlockWriter work(c.WorkFile);
    ImportProgress progress(layout.count);
    StridedTraces traces(src, layout.first, layout.stride, static_cast<std::int64_t>(layout.samples * 2), layout.count);
    const auto nSamples = static_cast<std::size_t>(std::max(n, 0));
    // Longer traces are cut and shorter ones padded: 1000 stored samples with n = 1024 give 1000
    // decoded values and 24 zeros.
    const std::size_t kept = std::min(layout.samples, nSamples);
    std::vector<std::int16_t> values(convert ? layout.samples : 0);
    std::vector<float> trace;
    WrittenRange unused;
    WrittenRange& extremes = range ? *range : unused;
    for (std::int64_t t = 0; t < layout.count; ++t) {
        if (!progress.next(t))
            return cancelRead();
        const std::uint8_t* raw = traces.trace(t);
        if (!raw)
            return failRead(kFileCorrupted);
        // Only this direct path widens the caller's range; with a converter it stays untouched.
        if (!convert) {
            const bool written = work.appendFloats(nSamples, [&](std::span<float> out) {
                decodeWidening(kept, out.data(), extremes.maximum, extremes.minimum,
                               [&](std::size_t first, std::size_t take, float* to) {
                                   decodeInt16(raw + 2 * first, take, std::endian::little, to);
                               });
                std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), 0.0f);
            });
            if (!written)
                return failWrite(work);
            continue;
        }
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = decodeLE<std::int16_t>(raw + 2 * k);
        convert(values, trace);
        fitTrace(trace, n);
        if (!work.writeFloats(c.ImportSamples))
            return failWrite(work);
    }
    // Set only after the last trace, so a cancelled or failed copy does not make the partial file
    // the current trace file here.
    c.TraceFile = c.WorkFile;
    return finishWorkFile(work);
}

} // namespace vx::import
