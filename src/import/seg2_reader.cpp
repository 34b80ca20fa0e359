#include "import/seg2_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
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

// The keyword of the standard, and the 17-byte form ERA instruments write,
// recognised by its letters S, A, M, L, N, E, L at 0, 1, 2, 4, 10, 12, 16
// (SAMPLING_INTERVAL).
constexpr std::string_view kSampleInterval = "SAMPLE_INTERVAL";
constexpr std::size_t kSamplingPatternBytes = 17;
constexpr struct {
    std::size_t at;
    char letter;
} kSamplingPattern[] = {{0, 'S'}, {1, 'A'}, {2, 'M'}, {4, 'L'}, {10, 'N'}, {12, 'E'}, {16, 'L'}};
// Longest number text taken after the keyword.
constexpr std::size_t kIntervalTextBytes = 48;

bool sameLetter(std::uint8_t byte, char upper)
{
    return std::toupper(byte) == static_cast<unsigned char>(upper);
}

// The keyword's length when one starts at bytes[0], else 0.
std::size_t keywordAt(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= kSampleInterval.size()
        && std::equal(kSampleInterval.begin(), kSampleInterval.end(), bytes.begin(),
                      [](char k, std::uint8_t b) { return sameLetter(b, k); }))
        return kSampleInterval.size();
    if (bytes.size() >= kSamplingPatternBytes
        && std::all_of(std::begin(kSamplingPattern), std::end(kSamplingPattern),
                       [&](const auto& p) { return sameLetter(bytes[p.at], p.letter); }))
        return kSamplingPatternBytes;
    return 0;
}

} // namespace

std::optional<std::string> findSeg2IntervalText(const ByteSource& src, std::int64_t end)
{
    end = std::min(end, src.size());
    // Scanned in blocks that overlap by a keyword and its number, so memory
    // stays small whatever the header claims.
    constexpr std::int64_t kBlock = std::int64_t{1} << 16;
    constexpr std::int64_t kOverlap = kSamplingPatternBytes + kIntervalTextBytes;
    std::vector<std::uint8_t> buffer;
    for (std::int64_t from = 0; from < end; from += kBlock) {
        const std::int64_t length = std::min(kBlock + kOverlap, end - from);
        buffer.resize(static_cast<std::size_t>(length));
        if (!src.read(from, buffer))
            return std::nullopt;
        const std::span<const std::uint8_t> bytes(buffer);
        const std::size_t starts = static_cast<std::size_t>(std::min(kBlock, length));
        for (std::size_t i = 0; i < starts; ++i) {
            const std::size_t keyword = keywordAt(bytes.subspan(i));
            if (keyword == 0)
                continue;
            // The value runs to the end of its string.
            auto value = bytes.subspan(i + keyword);
            value = value.first(std::min(value.size(), kIntervalTextBytes));
            auto stop = std::find_if(value.begin(), value.end(),
                                     [](std::uint8_t b) { return b == 0 || b == '\n' || b == '\r'; });
            return std::string(value.begin(), stop);
        }
    }
    return std::nullopt;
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
