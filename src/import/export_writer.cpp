#include "import/export_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/seams.h"

namespace vx::import {

WriteResult writeTracesAfterHeader(const std::string& path, std::span<const std::uint8_t> header,
                                   const TraceEncoder& encode)
{
    const CommonSettings& c = common();
    auto source = ByteSource::openFile(c.TraceFile);
    if (!source)
        return reportFailure(kFileCorrupted);
    const std::int64_t traces = c.TraceCount;
    const std::int64_t traceBytes = std::int64_t{4} * c.SamplesPerTrace;

    BlockWriter out(path);
    out.writeBytes(header);
    platform::progressBegin(traces);
    platform::yieldEvents();
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(traceBytes));
    bool readable = true;
    for (std::int64_t t = 0; t < traces && out.ok(); ++t) {
        readable = source->readZeroFill(traceBytes * t, raw);
        if (!readable)
            break;
        encode(raw, out);
        platform::progressSet(t);
    }
    platform::progressEnd();
    if (!readable) {
        out.discard();
        return reportFailure(kFileCorrupted);
    }
    if (!out.commit())
        return reportFailure(writeFailedMessage(path));
    return readOk();
}

std::optional<SampleRange> scanTraceFileRange()
{
    const CommonSettings& c = common();
    auto source = ByteSource::openFile(c.TraceFile);
    if (!source) {
        reportFailure(kFileCorrupted);
        return std::nullopt;
    }
    const std::int64_t traces = c.TraceCount;
    const std::int64_t traceBytes = std::int64_t{4} * c.SamplesPerTrace;
    // Whole traces per read, about 1 MiB.
    const std::int64_t group = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / std::max<std::int64_t>(traceBytes, 1));
    SampleRange range;
    std::vector<std::uint8_t> raw;
    platform::progressBegin(traces);
    bool readable = true;
    for (std::int64_t t = 0; t < traces && readable; t += group) {
        platform::yieldEvents();
        const std::int64_t count = std::min(group, traces - t);
        raw.resize(static_cast<std::size_t>(count * traceBytes));
        readable = source->readZeroFill(traceBytes * t, raw);
        for (std::size_t i = 0; readable && i + 4 <= raw.size(); i += 4) {
            const float x = decodeLE<float>(&raw[i]);
            if (std::isfinite(x)) {
                range.minimum = std::min(range.minimum, x);
                range.maximum = std::max(range.maximum, x);
            } else {
                ++range.nonFinite;
            }
        }
        platform::progressSet(t + count - 1);
    }
    platform::progressEnd();
    if (!readable) {
        reportFailure(kFileCorrupted);
        return std::nullopt;
    }
    return range;
}

} // namespace vx::import
