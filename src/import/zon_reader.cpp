/*
 * Reads a radar file whose header has no fixed offsets: ReadZonHeader searches from one landmark
 * to the next, and each position found bounds the following search. ReadZonFrom passes the
 * resulting sample count, time window and first tag to ReadZonTraces, which fills the common
 * settings and hands the sample layout to writeInt16Traces. A header or trace length that is
 * refused ends the read before those settings are assigned.
 */
#include "import/zon_reader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "import/radar_support.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

constexpr std::int64_t kMarkerFrom = 99;
constexpr std::uint8_t kMarker[4] = {0x20, 0x48, 0x15, 0x04};
constexpr std::int64_t kSamplesAfterMarker = 13;
constexpr std::int64_t kPointsFromMarker = 35;
constexpr int kPointOrdinal = 3;
constexpr std::int64_t kExponentSearchBefore = 2;
constexpr std::int64_t kExponentSearchLength = 21;
constexpr std::size_t kExponentTextLength = 3;
constexpr std::int64_t kTagBytes = 4;

bool isDigit(std::uint8_t b)
{
    return b >= '0' && b <= '9';
}

// Reads b[0] to b[3], so the caller must offer four bytes; the tag search does so by passing
// kTagBytes.
bool isTraceTag(const std::uint8_t* b)
{
    return b[0] == 0x52 && (b[1] == 0x00 || b[1] == 0x37 || b[1] == 0x38 || b[1] == 0x39) && b[2] == 0 &&
           b[3] == 0;
}

// The mantissa around the point at d: every digit before it (a mantissa of
// three or more digits is read whole) and the decimals after it. A run of
// digits longer than any number a header holds gives NaN (refused).
double mantissaAt(const ByteSource& src, std::int64_t d)
{
    // For "50.0000" with its point at d = 100, the window is bytes 76 to 124, point is 24, begin
    // stops at 22 and end at 29, which gives the seven characters of the number.
    constexpr std::int64_t reach = 24;
    const std::int64_t from = std::max<std::int64_t>(d - reach, 0);
    std::vector<std::uint8_t> near(static_cast<std::size_t>(d + reach + 1 - from));
    if (!src.readZeroFill(from, near))
        return std::nan("");
    const std::size_t point = static_cast<std::size_t>(d - from);
    std::size_t begin = point;
    while (begin > 0 && isDigit(near[begin - 1]))
        --begin;
    std::size_t end = point + 1;
    while (end < near.size() && isDigit(near[end]))
        ++end;
    // A digit run touching the window's edge may go on outside it, so its value is unknown. At the
    // front this holds only when from > 0, because at offset 0 the file itself ends the run.
    if ((begin == 0 && from > 0) || end == near.size())
        return std::nan("");
    return num::lenient(std::string_view(reinterpret_cast<const char*>(near.data() + begin), end - begin));
}

// Declared ahead because ReadZonFrom calls it; the definition stands in the second unnamed
// namespace below, which is the same namespace.
ReadResult ReadZonTraces(const ByteSource& src, const ZonHeader& header);

} // namespace

std::optional<ZonHeader> ReadZonHeader(const ByteSource& src)
{
    const std::int64_t last = src.size() - 11;
    auto m = findFirst(src, kMarkerFrom, last, sizeof kMarker,
                       [](const std::uint8_t* b) { return std::equal(kMarker, kMarker + 4, b); });
    if (!m)
        return std::nullopt;
    auto samples = src.le<std::int16_t>(*m + kSamplesAfterMarker);
    // Refusing zero and negative counts here keeps the trace stride and the sample rate positive
    // later on.
    if (!samples || *samples < 1)
        return std::nullopt;

    // The predicate carries state: && advances points on a '.' alone, so the third one matches.
    // This relies on the search testing offsets in ascending order, once each.
    int points = 0;
    auto d = findFirst(src, *m + kPointsFromMarker, last, 1,
                       [&](const std::uint8_t* b) { return *b == '.' && ++points == kPointOrdinal; });
    if (!d)
        return std::nullopt;
    const double mantissa = mantissaAt(src, *d);

    const std::int64_t exponentFrom = *d - kExponentSearchBefore;
    auto e = findFirst(src, exponentFrom, exponentFrom + kExponentSearchLength - 1, 1,
                       [](const std::uint8_t* b) { return *b == 'E'; });
    const std::int64_t exponentAt = e ? *e : *m + kPointsFromMarker;
    auto exponentText = src.text(exponentAt + 1, kExponentTextLength);
    if (!exponentText)
        return std::nullopt;
    auto exponent = num::strict(*exponentText);
    if (!exponent)
        return std::nullopt;

    ZonHeader h;
    h.samples = *samples;
    // A mantissa of 50.0000 with exponent text "-09" gives 5e-8 s. A NaN from mantissaAt passes
    // through the product and is refused by the isfinite test.
    h.timeWindow = static_cast<float>(mantissa * std::pow(10.0, *exponent));
    if (!std::isfinite(h.timeWindow) || !(h.timeWindow > 0))
        return std::nullopt;
    auto g = findFirst(src, exponentAt, last, kTagBytes, isTraceTag);
    if (!g)
        return std::nullopt;
    h.firstTag = *g;
    return h;
}

ReadResult ReadZonFile()
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadZonFrom(*src);
}

ReadResult ReadZonFrom(const ByteSource& src)
{
    auto header = ReadZonHeader(src);
    if (!header)
        return failRead(kFileCorrupted);
    return ReadZonTraces(src, *header);
}

namespace {

ReadResult ReadZonTraces(const ByteSource& src, const ZonHeader& header)
{
    CommonSettings& c = common();
    const int s = header.samples;
    auto n = fittedTraceLength(s);
    if (!n)
        return failRead(kFileCorrupted);
    // With S = 512 a trace takes 2 * 512 + 4 = 1028 bytes. The stride follows S, not the fitted
    // length N, since it steps through the source file.
    const std::int64_t stride = 2 * std::int64_t{s} + kTagBytes;
    const std::int64_t firstSample = header.firstTag + kTagBytes;
    const std::int64_t traces = roundedBlockCount(src.size() - (header.firstTag + 5), stride);
    // Padding takes all S samples, truncation the first N.
    const auto taken = static_cast<std::size_t>(std::min(s, *n));

    c.FileSize = src.size();
    c.DataBits = 16;
    c.FileSamplesPerTrace = s;
    c.TraceCount = traces;
    c.TimeWindowNs = header.timeWindow;
    // The window spans the S stored samples, so S is used even when N differs: 512 samples in 5e-8
    // s give 1.024e10 per second.
    c.SampleRate = s / static_cast<double>(header.timeWindow);
    c.FullScale = 32767.0f;

    return writeInt16Traces(src, {traces, firstSample, stride, taken}, *n);
}

} // namespace

} // namespace vx::import
