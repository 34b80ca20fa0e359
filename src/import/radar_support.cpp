#include "import/radar_support.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {
constexpr std::int64_t kScanBlockBytes = std::int64_t{64} << 10;
} // namespace

std::optional<std::int64_t> findFirst(const ByteSource& src, std::int64_t from, std::int64_t last,
                                      std::size_t width, const std::function<bool(const std::uint8_t*)>& match)
{
    from = std::max<std::int64_t>(from, 0);
    last = std::min<std::int64_t>(last, src.size() - 1);
    if (from > last || width == 0)
        return std::nullopt;
    const auto overlap = static_cast<std::int64_t>(width) - 1;
    std::vector<std::uint8_t> block;
    for (std::int64_t start = from; start <= last; start += kScanBlockBytes) {
        const std::int64_t positions = std::min(kScanBlockBytes, last - start + 1);
        block.resize(static_cast<std::size_t>(positions + overlap));
        if (!src.readZeroFill(start, block))
            return std::nullopt;
        for (std::int64_t i = 0; i < positions; ++i)
            if (match(block.data() + i))
                return start + i;
    }
    return std::nullopt;
}

bool lettersMatch(const std::uint8_t* bytes, std::span<const LetterAt> letters, bool ignoreCase)
{
    return std::all_of(letters.begin(), letters.end(), [&](const LetterAt& l) {
        int b = bytes[l.offset];
        if (ignoreCase)
            b = std::toupper(b);
        return b == static_cast<unsigned char>(l.letter);
    });
}

std::size_t lettersWidth(std::span<const LetterAt> letters)
{
    int width = 0;
    for (const LetterAt& l : letters)
        width = std::max(width, l.offset + 1);
    return static_cast<std::size_t>(width);
}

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

ReadResult writeInt16Traces(const ByteSource& src, const Int16Traces& layout, int n, const TraceConvert& convert)
{
    CommonSettings& c = common();
    BlockWriter work(c.WorkFile);
    ImportProgress progress(layout.count);
    std::vector<std::uint8_t> raw(layout.samples * 2);
    std::vector<std::int16_t> values(layout.samples);
    std::vector<float> trace;
    for (std::int64_t t = 0; t < layout.count; ++t) {
        if (!progress.next(t))
            return cancelRead();
        if (!src.readZeroFill(layout.offsetOf(t), raw))
            return failRead(kFileCorrupted);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = decodeLE<std::int16_t>(&raw[2 * k]);
        if (convert) {
            convert(values, trace);
        } else {
            trace.assign(values.begin(), values.end());
        }
        fitTrace(trace, n);
        if (!work.writeFloats(c.ImportSamples))
            return failWrite(work);
    }
    c.TraceFile = c.WorkFile;
    return finishWorkFile(work);
}

} // namespace vx::import
