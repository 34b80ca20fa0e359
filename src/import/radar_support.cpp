#include "import/radar_support.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"
#include "import/sample_decode.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {
// How much of the file the trace loop reads at a time.
constexpr std::int64_t kReadGroupBytes = std::int64_t{1} << 20;
} // namespace

double numberAt(const ByteSource& src, std::int64_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (!src.readZeroFill(offset, bytes))
        return 0;
    return num::lenient(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<int> fittedTraceLength(double samplesInFile)
{
    if (!traceLengthRule(samplesInFile, common().PadToPow2) &&
        !(samplesInFile <= static_cast<double>(common().SamplesPerTrace)))
        return std::nullopt;
    return TraceLength(samplesInFile);
}

ReadResult writeInt16Traces(const ByteSource& src, const Int16Traces& layout, int n, const TraceConvert& convert,
                            SampleRange* range)
{
    CommonSettings& c = common();
    BlockWriter work(c.WorkFile);
    ImportProgress progress(layout.count);
    const auto traceBytes = static_cast<std::int64_t>(layout.samples * 2);
    // Traces are read in groups of about 1 MiB, one system call per group.
    const std::int64_t group = std::max<std::int64_t>(1, kReadGroupBytes / std::max<std::int64_t>(layout.stride, 1));
    const auto nSamples = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t kept = std::min(layout.samples, nSamples);
    std::vector<std::uint8_t> block;
    std::vector<std::int16_t> values(convert ? layout.samples : 0);
    std::vector<float> trace;
    SampleRange unused;
    SampleRange& extremes = range ? *range : unused;
    for (std::int64_t t = 0; t < layout.count; ++t) {
        if (!progress.next(t))
            return cancelRead();
        const std::int64_t inGroup = t % group;
        if (inGroup == 0) {
            const std::int64_t count = std::min(group, layout.count - t);
            block.resize(static_cast<std::size_t>((count - 1) * layout.stride + traceBytes));
            if (!src.readZeroFill(layout.first + layout.stride * t, block))
                return failRead(kFileCorrupted);
        }
        const std::uint8_t* raw = block.data() + inGroup * layout.stride;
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
    c.TraceFile = c.WorkFile;
    return finishWorkFile(work);
}

} // namespace vx::import
