#include "import/radar_support.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"
#include "platform/numbers.h"

namespace vx::import {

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
