#include "import/export_writer.h"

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

} // namespace vx::import
