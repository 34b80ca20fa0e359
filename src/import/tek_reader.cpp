#include "import/tek_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "import/single_trace.h"
#include "import/text_scan.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

constexpr std::int64_t kDocumentSearchStart = 1999;
constexpr std::int64_t kHeaderAfterT = 13;
constexpr std::int64_t kHeaderWindow = 101; // positions from the header start
constexpr std::int64_t kSamplesAfterU = 12;
constexpr std::size_t kMaxHeaderFields = 11;
constexpr std::size_t kMinHeaderText = 17;
constexpr std::size_t kFieldChars = 17;
constexpr int kMaxTraceLength = 65000;

// Where the markers of a document are.
struct TekMarkers {
    std::int64_t headerStart = 0;
    std::int64_t headerEnd = 0; // the S of the last "Sample"
    int channel = 0;
    std::int64_t sampleStart = 0;
};

struct TekValues {
    float voltPerDiv = 0;
    float timePerDiv = 0;
    std::int64_t recordLength = 0; // S
    double sampleRate = 0;
};

// The first `lead` followed by `next` within [from, to); a `lead` not
// followed by `next` moves the search two bytes on.
std::optional<std::int64_t> findPair(ByteCursor& file, std::int64_t from, std::int64_t to, char lead, char next)
{
    for (std::int64_t p = from; p < to;) {
        if (file.at(p) != lead) {
            ++p;
            continue;
        }
        if (file.at(p + 1) == next)
            return p;
        p += 2;
    }
    return std::nullopt;
}

std::optional<std::int64_t> findText(ByteCursor& file, std::int64_t from, std::int64_t to, std::string_view text)
{
    for (std::int64_t p = from; p < to; ++p)
        if (file.at(p) == static_cast<unsigned char>(text[0]) && file.matches(p, text))
            return p;
    return std::nullopt;
}

// The markers after the document marker was accepted; empty when one is missing.
std::optional<TekMarkers> findMarkers(ByteCursor& file)
{
    TekMarkers m;
    auto tek = findText(file, 0, file.size(), "TEKTRONIX");
    if (!tek)
        return std::nullopt;
    m.headerStart = *tek + kHeaderAfterT;
    std::int64_t windowEnd = m.headerStart + kHeaderWindow;

    std::optional<std::int64_t> sample;
    for (std::int64_t p = m.headerStart; p < windowEnd; ++p)
        if (file.at(p) == 'S' && file.matches(p, "Sample"))
            sample = p; // the last one counts
    if (!sample)
        return std::nullopt;
    m.headerEnd = *sample;

    auto ch = findPair(file, m.headerStart, windowEnd, 'C', 'h');
    if (!ch)
        return std::nullopt;
    int digit = file.at(*ch + 2);
    if (digit < '0' || digit > '9')
        return std::nullopt;
    m.channel = digit - '0';

    // A document without the sample marker has no samples to read.
    auto u = findText(file, m.headerStart, file.size(), "usecuv");
    if (!u)
        return std::nullopt;
    m.sampleStart = *u + kSamplesAfterU;
    return m;
}

std::optional<TekValues> readValues(ByteCursor& file, const TekMarkers& m)
{
    std::string text;
    for (std::int64_t p = m.headerStart; p < m.headerEnd; ++p) {
        int c = file.at(p);
        if (c < 0)
            return std::nullopt;
        text += static_cast<char>(c);
    }
    if (text.size() < kMinHeaderText)
        return std::nullopt;
    std::vector<std::string> fields = splitTekHeaderText(text);
    if (fields.size() > kMaxHeaderFields)
        return std::nullopt;
    auto number = [&](std::size_t i) {
        return i < fields.size() ? num::lenient(std::string_view(fields[i]).substr(0, kFieldChars)) : 0.0;
    };

    TekValues v;
    v.voltPerDiv = static_cast<float>(number(2));
    v.timePerDiv = static_cast<float>(number(3));
    double length = number(4);
    // A record length that no trace can hold is refused later with its own
    // message; keep it representable until then.
    v.recordLength = num::roundHalfEven(std::min(length, 1e15));
    // A record of no samples, or of a negative count, or a time base that is
    // not positive, is a damaged header, not a capture.
    if (v.recordLength <= 0)
        return std::nullopt;
    float interval = static_cast<float>(10.0 * static_cast<double>(v.timePerDiv) / static_cast<double>(v.recordLength));
    if (!(interval > 0.0f) || !std::isfinite(interval))
        return std::nullopt;
    v.sampleRate = 1.0 / static_cast<double>(interval);
    return v;
}

} // namespace

std::vector<std::string> splitTekHeaderText(std::string_view text)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') {
            fields.back() += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ',')
            ++i;
        fields.emplace_back();
    }
    return fields;
}

ReadResult ReadTekFile()
{
    CommonSettings& c = common();
    auto source = ByteSource::openFile(c.ImportPath);
    if (!source)
        return failRead(kFileCorrupted);
    c.FileSize = source->size();
    ByteCursor file(*source);

    auto marker = findPair(file, kDocumentSearchStart, file.size(), 'W', 'a');
    if (!marker)
        return failRead(kFileCorrupted);
    if (!file.matches(*marker, "Waveform Tabular Document")) {
        c.FileIsSht = false;
        return failRead(file.failed() ? kFileCorrupted : kNotTabularDocument);
    }

    auto markers = findMarkers(file);
    if (!markers)
        return failRead(kFileCorrupted);
    auto values = readValues(file, *markers);
    if (!values || file.failed())
        return failRead(kFileCorrupted);

    // The trace-length rule works on the samples that remain after
    // down-sampling, as in every other reader: sized from the record length
    // itself, a reload with step M would fill only 1/M of the trace and leave
    // the rest zeros. Where no length qualifies N stays at that count, which
    // the limit below refuses when it is too long.
    // (N is kept in 64 bits: a record length beyond int must not wrap round
    // into a small or negative N that passes the limit.)
    std::int64_t s = values->recordLength;
    const int step = downsampleStep();
    const std::int64_t kept = s / step;
    const auto rule = traceLengthRule(static_cast<double>(kept), c.PadToPow2);
    std::int64_t n = rule ? std::int64_t{*rule} : kept;
    if (n > kMaxTraceLength)
        return failRead(kTooManySamples);

    // Only the samples that reach the trace are read: with truncation a
    // damaged record length could otherwise ask for terabytes.
    const std::int64_t needed = std::min<std::int64_t>(s, n * step);
    // Little-endian floats: read straight into place, and put in the host's
    // byte order where that is another.
    std::vector<float> samples(static_cast<std::size_t>(needed));
    auto* bytes = reinterpret_cast<std::uint8_t*>(samples.data());
    if (!source->readZeroFill(markers->sampleStart, std::span(bytes, samples.size() * sizeof(float))))
        return failRead(kFileCorrupted);
    if constexpr (std::endian::native != std::endian::little)
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = decodeLE<float>(bytes + 4 * i);

    if (step > 1) {
        std::vector<float> thinned(samples.size() / static_cast<std::size_t>(step));
        thinned.resize(Decimate<double>(c.DownsampleMode, std::span<const float>(samples), step, std::span(thinned)));
        samples.swap(thinned);
    }
    if (!writeSingleTrace(samples, static_cast<int>(n)))
        return failRead(writeFailedMessage(c.WorkFile, lastWriteError()));

    c.TekVoltPerDiv = values->voltPerDiv;
    c.TekChannel = markers->channel;
    c.ReferenceVolts = 8.0f * values->voltPerDiv;
    c.SamplesPerTrace = static_cast<int>(n);
    c.SampleRate = values->sampleRate;
    c.FullScale = 20.0f;
    c.BitsPerWord = 8;
    c.DataBits = 8;
    c.ScansPerSecond = 0;
    c.ReadFailed = false;
    return readOk();
}

} // namespace vx::import
