#include "import/seg2_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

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

ReadResult ReadSeg2From(const ByteSource& src)
{
    CommonSettings& c = common();
    c.FileSize = src.size();

    auto blockId = src.le<std::uint16_t>(0);
    if (!blockId || (*blockId != kBlockIdLittle && *blockId != kBlockIdBig))
        return failRead(kFileCorrupted);
    const std::endian order = *blockId == kBlockIdLittle ? std::endian::little : std::endian::big;

    auto traceCount = src.field<std::uint16_t>(kTraceCountField, order);
    auto descriptor = src.field<std::uint32_t>(kFirstPointerField, order);
    if (!traceCount || !descriptor)
        return failRead(kFileCorrupted);
    const std::int64_t p = *descriptor;
    auto descriptorSize = src.field<std::uint16_t>(p + kDescriptorSizeField, order);
    auto samplesField = src.field<std::uint32_t>(p + kSamplesField, order);
    auto code = src.field<std::uint8_t>(p + kFormatField, order);
    if (!descriptorSize || !samplesField || !code)
        return failRead(kFileCorrupted);

    SampleCoding coding{SampleKind::Int16, order};
    switch (*code) {
    case 1:
        coding.kind = SampleKind::Int16;
        break;
    case 2:
        coding.kind = SampleKind::Int32;
        break;
    case 4:
        coding.kind = SampleKind::Ieee32;
        break;
    case 5:
        coding.kind = SampleKind::Ieee64;
        break;
    default:
        return refuseDataFormat();
    }

    // Every size and offset against the file before anything is allocated:
    // the first trace must be wholly there, and the last must at least begin
    // inside the file (its missing samples then read as 0).
    const std::int64_t d = *descriptorSize;
    const std::int64_t s = *samplesField;
    const std::int64_t t = *traceCount;
    const std::int64_t firstSamples = p + d;
    const std::int64_t traceBytes = coding.bytes() * s;
    const std::int64_t stride = traceBytes + d;
    if (d < kDescriptorFieldBytes || s < 2 || t < 1 || firstSamples > src.size()
        || traceBytes > src.size() - firstSamples || firstSamples + (t - 1) * stride >= src.size())
        return failRead(kFileCorrupted);

    auto intervalText = findSeg2IntervalText(src, firstSamples);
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
    return writeSeismicTraces(src, SeismicTraces{firstSamples, stride, s, t, coding});
}

} // namespace vx::import
