#include "import/dt1_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "import/radar_support.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

constexpr std::int64_t kTraceHeaderBytes = 128;
constexpr std::size_t kValueLength = 6;

struct Keyword {
    std::array<LetterAt, 9> letters;
    std::size_t count;          // letters used
    std::int64_t valueAfter;    // value position from the match
    std::span<const LetterAt> tested() const { return {letters.data(), count}; }
};

// NUMBER OF TRACES, PTS/TRC (of NUMBER OF PTS/TRC), TIME WINDOW (of TOTAL
// TIME WINDOW): the blanks and letters in between are not compared, so the
// spacing of the usual layout ("KEYWORD   = value") puts the value position
// on or just before the value's first digit.
constexpr Keyword kTraces{
    {{{0, 'N'}, {1, 'U'}, {2, 'M'}, {4, 'E'}, {10, 'T'}, {11, 'R'}, {12, 'A'}, {13, 'C'}, {15, 'S'}}}, 9, 21};
constexpr Keyword kPoints{{{{0, 'P'}, {1, 'T'}, {2, 'S'}, {3, '/'}, {4, 'T'}, {5, 'R'}, {6, 'C'}}}, 7, 10};
constexpr Keyword kTimeWindow{
    {{{0, 'T'}, {1, 'I'}, {2, 'M'}, {3, 'E'}, {5, 'W'}, {6, 'I'}, {7, 'N'}, {8, 'D'}}}, 8, 14};

// Finds the keyword from `from` on; the position of its value, or empty.
std::optional<std::int64_t> findValue(const ByteSource& hd, std::int64_t from, const Keyword& key)
{
    auto at = findFirst(hd, from, hd.size() - 11, lettersWidth(key.tested()),
                        [&](const std::uint8_t* b) { return lettersMatch(b, key.tested(), true); });
    if (!at)
        return std::nullopt;
    return *at + key.valueAfter;
}

ReadResult ReadDt1Traces(const ByteSource& dt1, const HdHeader& header);

} // namespace

std::optional<HdHeader> ReadHdHeader(const ByteSource& hd)
{
    // A keyword that is missing ends the read: its value would otherwise be
    // taken from wherever the previous one stood.
    auto tracesAt = findValue(hd, 0, kTraces);
    if (!tracesAt)
        return std::nullopt;
    auto pointsAt = findValue(hd, *tracesAt, kPoints);
    if (!pointsAt)
        return std::nullopt;
    auto windowAt = findValue(hd, *pointsAt, kTimeWindow);
    if (!windowAt)
        return std::nullopt;

    const double traces = numberAt(hd, *tracesAt, kValueLength);
    const double points = numberAt(hd, *pointsAt, kValueLength);
    const double window = numberAt(hd, *windowAt, kValueLength);
    HdHeader h;
    h.timeWindowNs = static_cast<float>(window);
    if (!(traces >= 0) || !(points >= 1) || points > std::numeric_limits<int>::max() ||
        !std::isfinite(h.timeWindowNs) || !(h.timeWindowNs > 0))
        return std::nullopt;
    h.traceCount = num::roundHalfEven(traces);
    h.pointsPerTrace = static_cast<int>(num::roundHalfEven(points));
    // A sample interval too small for a float32 would make the rate infinite.
    const double rate = Dt1SampleRate(h.timeWindowNs, h.pointsPerTrace);
    if (!std::isfinite(rate) || !(rate > 0))
        return std::nullopt;
    return h;
}

double Dt1SampleRate(float timeWindowNs, int pointsPerTrace)
{
    const float interval = static_cast<float>(1e-9 * static_cast<double>(timeWindowNs) / pointsPerTrace);
    return 1.0 / static_cast<double>(interval);
}

std::optional<std::string> Dt1HeaderPath(const std::string& dataPath)
{
    return findCompanionFile(dataPath, ".HD");
}

ReadResult ReadDt1File()
{
    const std::string& path = common().ImportPath;
    auto hdPath = Dt1HeaderPath(path);
    if (!hdPath)
        return failRead(kFileCorrupted);
    auto hd = ByteSource::openFile(*hdPath);
    auto dt1 = ByteSource::openFile(path);
    if (!hd || !dt1)
        return failRead(kFileCorrupted);
    return ReadDt1From(*hd, *dt1);
}

ReadResult ReadDt1From(const ByteSource& hd, const ByteSource& dt1)
{
    auto header = ReadHdHeader(hd);
    if (!header)
        return failRead(kFileCorrupted);
    return ReadDt1Traces(dt1, *header);
}

namespace {

// Records that hold at least one sample byte. A header that claims more
// traces than the file holds must not yield a work file of empty traces.
std::int64_t recordsHeld(std::int64_t fileSize, std::int64_t recordBytes)
{
    const std::int64_t sampleBytes = fileSize - kTraceHeaderBytes;
    if (sampleBytes <= 0)
        return 0;
    return (sampleBytes + recordBytes - 1) / recordBytes;
}

ReadResult ReadDt1Traces(const ByteSource& dt1, const HdHeader& header)
{
    CommonSettings& c = common();
    const int p = header.pointsPerTrace;
    auto n = fittedTraceLength(p);
    if (!n)
        return failRead(kFileCorrupted);
    const std::int64_t recordBytes = 2 * std::int64_t{p} + kTraceHeaderBytes;
    const std::int64_t traces = std::min(header.traceCount, recordsHeld(dt1.size(), recordBytes));
    // Padding converts the P samples, truncation the first N.
    const auto converted = static_cast<std::size_t>(std::min(p, *n));

    c.DataBits = 16;
    c.FileSamplesPerTrace = p;
    c.TimeWindowNs = header.timeWindowNs;
    c.SampleRate = Dt1SampleRate(header.timeWindowNs, p);
    c.FileSize = dt1.size();
    c.TraceCount = traces;

    WrittenRange range;
    ReadResult r = writeInt16Traces(dt1, {traces, kTraceHeaderBytes, recordBytes, converted}, *n, {}, &range);
    if (!r.ok())
        return r;
    const float largest = range.maximum;
    const float smallest = range.minimum;
    // The larger magnitude the data reach, held to the 16-bit scale. Data
    // that are 0 throughout keep the 16-bit scale, so that levels in dB
    // still have a reference.
    float scale = -smallest <= largest ? std::trunc(largest) : std::trunc(-smallest);
    if (scale >= 33000.0f || scale <= 0.0f)
        scale = 32767.0f;
    c.FullScale = scale;
    return r;
}

} // namespace

} // namespace vx::import
