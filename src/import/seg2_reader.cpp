#include "import/seg2_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "import/segy_reader.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

// File descriptor fields.
constexpr std::int64_t kTraceCountField = 6;
constexpr std::int64_t kFirstPointerField = 32;
// Trace descriptor fields, from the descriptor's start.
constexpr std::int64_t kDescriptorSizeField = 2;
constexpr std::int64_t kSamplesField = 8;
constexpr std::int64_t kFormatField = 12;
// A descriptor smaller than the fields read from it is damaged.
constexpr std::int64_t kDescriptorFieldBytes = kFormatField + 1;

constexpr std::uint16_t kBlockIdLittle = 0x3A55; // bytes 55 3A
constexpr std::uint16_t kBlockIdBig = 0x553A;    // bytes 3A 55
constexpr std::uint16_t kDescriptorId = 0x4422;  // a trace descriptor's first field

// A keyword's letters at their places.
template <std::size_t N>
constexpr std::array<LetterAt, N - 1> lettersOf(const char (&word)[N])
{
    std::array<LetterAt, N - 1> letters{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        letters[i] = {static_cast<int>(i), word[i]};
    return letters;
}

// The keyword of the standard, and the 17-byte form ERA instruments write,
// recognised by its letters S, A, M, L, N, E, L at 0, 1, 2, 4, 10, 12, 16
// (SAMPLING_INTERVAL). Both are compared without regard to case.
constexpr auto kSampleInterval = lettersOf("SAMPLE_INTERVAL");
constexpr std::array<LetterAt, 7> kSamplingPattern{
    {{0, 'S'}, {1, 'A'}, {2, 'M'}, {4, 'L'}, {10, 'N'}, {12, 'E'}, {16, 'L'}}};
constexpr std::size_t kSamplingPatternBytes = 17;
// Longest number text taken after the keyword.
constexpr std::size_t kIntervalTextBytes = 48;

// The keyword's length when one starts at bytes[0] (kSamplingPatternBytes
// bytes are there), else 0.
std::size_t keywordAt(const std::uint8_t* bytes)
{
    if (lettersMatch(bytes, kSampleInterval, true))
        return kSampleInterval.size();
    if (lettersMatch(bytes, kSamplingPattern, true))
        return kSamplingPatternBytes;
    return 0;
}

} // namespace

std::optional<std::string> findSeg2IntervalText(const ByteSource& src, std::int64_t end)
{
    // Searched inside [0, end) only: past its end the bytes read as 0, which
    // no keyword letter matches and which ends the value.
    const ByteSource strings = src.window(0, end);
    auto at = findFirst(strings, 0, strings.size() - 1, kSamplingPatternBytes,
                        [](const std::uint8_t* b) { return keywordAt(b) != 0; });
    if (!at)
        return std::nullopt;
    std::array<std::uint8_t, kSamplingPatternBytes + kIntervalTextBytes> bytes{};
    if (!strings.readZeroFill(*at, bytes))
        return std::nullopt;
    // The value runs to the end of its string.
    const auto value = std::span(bytes).subspan(keywordAt(bytes.data()), kIntervalTextBytes);
    auto stop = std::find_if(value.begin(), value.end(),
                             [](std::uint8_t b) { return b == 0 || b == '\n' || b == '\r'; });
    return std::string(value.begin(), stop);
}

ReadResult ReadSeg2File()
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadSeg2From(*src);
}

namespace {

std::optional<SampleKind> seg2SampleKind(std::uint8_t code)
{
    switch (code) {
    case 1:
        return SampleKind::Int16;
    case 2:
        return SampleKind::Int32;
    case 4:
        return SampleKind::Ieee32;
    case 5:
        return SampleKind::Ieee64;
    default:
        return std::nullopt;
    }
}

enum class Seg2Fault { None, NotSupported, Corrupted };

// Trace k's samples from its own descriptor, found through the pointer table.
// Descriptor blocks may differ in size from trace to trace (one string more),
// so no trace's place follows from another's.
Seg2Fault placeSeg2Trace(const ByteSource& src, std::endian order, std::int64_t k, TracePlace& place)
{
    auto pointer = src.field<std::uint32_t>(kFirstPointerField + 4 * k, order);
    if (!pointer)
        return Seg2Fault::Corrupted;
    const std::int64_t p = *pointer;
    auto id = src.field<std::uint16_t>(p, order);
    auto size = src.field<std::uint16_t>(p + kDescriptorSizeField, order);
    auto samples = src.field<std::uint32_t>(p + kSamplesField, order);
    auto code = src.field<std::uint8_t>(p + kFormatField, order);
    if (!id || *id != kDescriptorId || !size || !samples || !code || *size < kDescriptorFieldBytes)
        return Seg2Fault::Corrupted;
    auto kind = seg2SampleKind(*code);
    if (!kind)
        return Seg2Fault::NotSupported;
    place.offset = p + *size;
    place.samples = *samples;
    place.coding = SampleCoding{*kind, order};
    // Its samples must begin inside the file; missing ones at its end read as 0.
    return place.offset < src.size() ? Seg2Fault::None : Seg2Fault::Corrupted;
}

} // namespace

ReadResult ReadSeg2From(const ByteSource& src)
{
    CommonSettings& c = common();
    c.FileSize = src.size();

    auto blockId = src.le<std::uint16_t>(0);
    if (!blockId || (*blockId != kBlockIdLittle && *blockId != kBlockIdBig))
        return failRead(kFileCorrupted);
    const std::endian order = *blockId == kBlockIdLittle ? std::endian::little : std::endian::big;

    auto traceCount = src.field<std::uint16_t>(kTraceCountField, order);
    if (!traceCount || *traceCount < 1 || !src.contains(kFirstPointerField, 4 * std::int64_t{*traceCount}))
        return failRead(kFileCorrupted);
    const std::int64_t t = *traceCount;

    // The first trace is read first: its code decides before its sizes do
    // whether the file is one the program reads at all.
    std::vector<TracePlace> places(static_cast<std::size_t>(t));
    for (std::int64_t k = 0; k < t; ++k) {
        switch (placeSeg2Trace(src, order, k, places[static_cast<std::size_t>(k)])) {
        case Seg2Fault::None:
            break;
        case Seg2Fault::NotSupported:
            return refuseDataFormat();
        case Seg2Fault::Corrupted:
            return failRead(kFileCorrupted);
        }
    }
    // The first trace gives N and must be wholly there.
    const TracePlace& first = places.front();
    const std::int64_t s = first.samples;
    if (s < 2 || first.coding.bytes() * s > src.size() - first.offset)
        return failRead(kFileCorrupted);

    auto intervalText = findSeg2IntervalText(src, first.offset);
    if (!intervalText)
        return failRead(kFileCorrupted);
    const double interval = num::lenient(*intervalText);
    const double rate = c.Seg2Era ? 1.0e12 / interval : 1.0 / interval;
    if (!(interval > 0.0) || !std::isfinite(rate))
        return failRead(kFileCorrupted);

    auto n = seismicTraceLength(s, downsampleStep());
    if (!n)
        return refuseDataFormat(); // longer than the longest trace the spectrum takes

    c.DataBits = 16;
    c.TraceCount = t;
    c.SampleRate = rate;
    c.FileSamplesPerTrace = static_cast<int>(std::min<std::int64_t>(s, std::numeric_limits<int>::max()));
    c.SamplesPerTrace = *n;
    SeismicTraces layout{first.offset, 0, s, t, first.coding, std::move(places)};
    return writeSeismicTraces(src, layout);
}

} // namespace vx::import
