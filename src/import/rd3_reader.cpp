#include "import/rd3_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "import/radar_support.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

constexpr std::int64_t kSamplesTextAt = 8;
constexpr std::size_t kSamplesTextLength = 5;
constexpr std::int64_t kTimeWindowTextAfterMatch = 11; // "TIMEWINDOW:"
constexpr std::size_t kTimeWindowTextLength = 10;

constexpr std::array<LetterAt, 3> kTimeWindowLetters{{{0, 'T'}, {4, 'W'}, {9, 'W'}}};

ReadResult ReadMalaTraces(const ByteSource& rd3, const RadHeader& header);

} // namespace

std::optional<RadHeader> ReadRadHeader(const ByteSource& rad)
{
    auto at = findFirst(rad, 0, rad.size() - 11, lettersWidth(kTimeWindowLetters),
                        [](const std::uint8_t* b) { return lettersMatch(b, kTimeWindowLetters, false); });
    if (!at)
        return std::nullopt;
    RadHeader h;
    h.timeWindow = numberAt(rad, *at + kTimeWindowTextAfterMatch, kTimeWindowTextLength);
    h.samples = numberAt(rad, kSamplesTextAt, kSamplesTextLength);
    // Less than one sample per trace, or a time window that is not a positive
    // number, leaves nothing sensible to divide by.
    if (!(h.samples >= 1) || h.samples > std::numeric_limits<int>::max() || !(h.timeWindow > 0))
        return std::nullopt;
    const float windowNs = static_cast<float>(h.timeWindow);
    if (!std::isfinite(windowNs) || !(windowNs > 0))
        return std::nullopt;
    return h;
}

ReadResult ReadMalaFile()
{
    const std::string& path = common().ImportPath;
    auto radPath = findCompanionFile(path, ".rad");
    if (!radPath)
        return failRead(kFileCorrupted);
    auto rad = ByteSource::openFile(*radPath);
    auto rd3 = ByteSource::openFile(path);
    if (!rad || !rd3)
        return failRead(kFileCorrupted);
    return ReadMalaFrom(*rad, *rd3);
}

ReadResult ReadMalaFrom(const ByteSource& rad, const ByteSource& rd3)
{
    auto header = ReadRadHeader(rad);
    if (!header)
        return failRead(kFileCorrupted);
    return ReadMalaTraces(rd3, *header);
}

namespace {

ReadResult ReadMalaTraces(const ByteSource& rd3, const RadHeader& header)
{
    CommonSettings& c = common();
    const double s = header.samples;
    auto n = fittedTraceLength(s);
    if (!n)
        return failRead(kFileCorrupted);
    const int m = downsampleStep();
    // A reload with step M takes M traces' worth of samples for every trace
    // it writes, as one stretch of the recording.
    const std::int64_t groupBytes = num::roundHalfEven(2.0 * s * m);
    const std::int64_t groupSamples = num::roundHalfEven(s * m);
    const std::int64_t fileSamples = num::roundHalfEven(s);
    const std::int64_t traces = roundedBlockCount(rd3.size(), groupBytes);
    // No more than M * N samples of a group can reach the work file.
    const auto readSamples = static_cast<std::size_t>(std::min<std::int64_t>(groupSamples, std::int64_t{m} * *n));

    c.DataBits = 16;
    c.FileSamplesPerTrace = static_cast<int>(fileSamples);
    c.TimeWindowNs = static_cast<float>(header.timeWindow);
    c.SampleRate = s / (header.timeWindow * 1e-9);
    c.FullScale = 32767.0f;
    c.FileSize = rd3.size();
    c.TraceCount = traces;

    const int mode = c.DownsampleMode;
    const bool pad = c.PadToPow2;
    std::vector<std::int16_t> reduced(readSamples);
    auto convert = [&](std::span<const std::int16_t> read, std::vector<float>& trace) {
        std::span<const std::int16_t> taken = read;
        if (m > 1) {
            std::size_t made = Decimate<float>(mode, read, m, std::span<std::int16_t>(reduced), RoundInt16Store{});
            taken = std::span<const std::int16_t>(reduced.data(), made);
        }
        // Padding keeps the file's S samples; truncation keeps N (fitTrace).
        if (pad)
            taken = taken.first(std::min<std::size_t>(taken.size(), static_cast<std::size_t>(fileSamples)));
        trace.assign(taken.begin(), taken.end());
    };
    // Without down-sampling the samples read are the trace as it is stored
    // (read no further than the file's S, fitted to N): they are decoded
    // straight into the work file's buffer.
    return writeInt16Traces(rd3, {traces, 0, groupBytes, readSamples}, *n, m > 1 ? convert : TraceConvert{});
}

} // namespace

} // namespace vx::import
