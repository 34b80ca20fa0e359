#include "import/export_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "pipeline/trace_frames.h"
#include "platform/seams.h"

namespace vx::import {

namespace {

// The work file as the passes read it: held to the size the import wrote, so
// a file someone cut short or rewrote since then fails the read (and its
// handler closes the data set with its own message) instead of exporting
// zeros. Null, after "File corrupted!", when it cannot be opened.
std::unique_ptr<TraceFileReader> openTraces()
{
    const CommonSettings& c = common();
    auto file = std::make_unique<TraceFileReader>(c.TraceFile, c.WorkFileSize);
    if (!file->ok()) {
        reportFailure(kFileCorrupted);
        return nullptr;
    }
    return file;
}

// A read at least this long goes straight into the caller's buffer instead
// of through the block the reader keeps (and would allocate for each export).
constexpr std::size_t kDirectReadBytes = std::size_t{256} << 10;

// The buffer of the export's reads, kept from export to export: most exports
// are of small files, and a fresh buffer each time costs more than the copy.
std::vector<std::uint8_t>& readBuffer()
{
    static std::vector<std::uint8_t> buffer;
    return buffer;
}

// Reads `bytes` bytes at byte offset `offset` as the work file stores them
// (little-endian floats); the bytes past the work file read as 0.
std::span<const std::uint8_t> readRaw(const TraceFileReader& file, std::int64_t offset, std::size_t bytes,
                                      bool& readable)
{
    std::vector<std::uint8_t>& raw = readBuffer();
    raw.resize(std::max(bytes, kDirectReadBytes));
    const auto count = static_cast<int>(raw.size() / 4);
    auto* samples = reinterpret_cast<float*>(raw.data());
    readable = file.read(offset + 1, samples, count);
    if (!readable)
        return {};
    if constexpr (std::endian::native == std::endian::big)
        for (int i = 0; i < count; ++i)
            encodeLE<float>(&raw[4 * static_cast<std::size_t>(i)], samples[i]);
    return std::span<const std::uint8_t>(raw).first(bytes);
}

// The end of an export whose work file failed to read: the cut's handler has
// said why, or, when the file only failed to read, "File corrupted!".
// Whole traces per read, about 1 MiB: a read (and its check of the file's
// size) per trace would cost a system call per trace of a file of many
// short ones.
std::int64_t tracesPerRead(std::int64_t traceBytes)
{
    return std::max<std::int64_t>(1, (std::int64_t{1} << 20) / std::max<std::int64_t>(traceBytes, 1));
}

WriteResult unreadable(const TraceFileReader& file)
{
    if (file.cut())
        return WriteResult{ReadStatus::Failed, {}};
    return reportFailure(kFileCorrupted);
}

} // namespace

WriteResult writeTracesAfterHeader(const std::string& path, std::span<const std::uint8_t> header,
                                   const TraceEncoder& encode)
{
    const CommonSettings& c = common();
    const auto source = openTraces();
    if (!source)
        return WriteResult{ReadStatus::Failed, kFileCorrupted};
    const std::int64_t traces = c.TraceCount;
    const std::int64_t traceBytes = std::int64_t{4} * c.SamplesPerTrace;

    BlockWriter out(path);
    out.writeBytes(header);
    platform::progressBegin(traces);
    platform::yieldEvents();
    const std::int64_t group = tracesPerRead(traceBytes);
    bool readable = true;
    for (std::int64_t t = 0; t < traces && readable && out.ok(); t += group) {
        const std::int64_t count = std::min(group, traces - t);
        const auto raw = readRaw(*source, traceBytes * t, static_cast<std::size_t>(count * traceBytes), readable);
        for (std::int64_t k = 0; readable && k < count && out.ok(); ++k) {
            encode(raw.subspan(static_cast<std::size_t>(k * traceBytes), static_cast<std::size_t>(traceBytes)), out);
            platform::progressSet(t + k);
        }
    }
    platform::progressEnd();
    if (!readable) {
        out.discard();
        return unreadable(*source);
    }
    if (!out.commit())
        return reportFailure(writeFailedMessage(path, out.error()));
    return readOk();
}

std::optional<SampleRange> scanTraceFileRange()
{
    const CommonSettings& c = common();
    const auto source = openTraces();
    if (!source)
        return std::nullopt;
    const std::int64_t traces = c.TraceCount;
    const std::int64_t traceBytes = std::int64_t{4} * c.SamplesPerTrace;
    const std::int64_t group = tracesPerRead(traceBytes);
    SampleRange range;
    platform::progressBegin(traces);
    bool readable = true;
    for (std::int64_t t = 0; t < traces && readable; t += group) {
        platform::yieldEvents();
        const std::int64_t count = std::min(group, traces - t);
        const auto raw = readRaw(*source, traceBytes * t, static_cast<std::size_t>(count * traceBytes), readable);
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
        unreadable(*source);
        return std::nullopt;
    }
    return range;
}

} // namespace vx::import
