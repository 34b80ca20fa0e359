#include "import/segy_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "platform/seams.h"

namespace vx::import {

namespace {

// Binary header fields.
constexpr std::int64_t kBinaryInterval = 3216;         // sample interval, microseconds
constexpr std::int64_t kBinaryOriginalInterval = 3218; // interval of the original recording
constexpr std::int64_t kBinarySamples = 3220;          // samples per trace
constexpr std::int64_t kBinaryFormatCode = 3224;
// First trace header fields.
constexpr std::int64_t kTraceSamples = 3714;
constexpr std::int64_t kTraceInterval = 3716;

constexpr std::int64_t kFirstTraceHeader = 3600;
constexpr std::int64_t kTraceHeaderBytes = 240;
constexpr std::int64_t kFirstSamples = 3840;

// A code taken little-endian above this is a big-endian code (1, 3 and 5
// read as 256, 768 and 1280).
constexpr std::uint16_t kLargestLittleEndianCode = 8;

// The interval fields in the order they are asked; the first that holds a
// value wins. Writers fill different ones: some leave the binary header's
// interval 0, others the trace header's. 0 when none holds one.
std::uint16_t firstInterval(const ByteSource& src, std::endian order, std::initializer_list<std::int64_t> offsets)
{
    for (std::int64_t offset : offsets)
        if (auto v = src.field<std::uint16_t>(offset, order); v && *v != 0)
            return *v;
    return 0;
}

float narrowToFloat(double v)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (v > kLargest)
        return std::numeric_limits<float>::infinity();
    if (v < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

template <class T, class Convert>
void decodeEach(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out, Convert convert)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = convert(decodeAs<T>(bytes + i * sizeof(T), order));
}

// Widens [minimum, maximum] to the samples of one trace. Four running
// extremes, each over every fourth sample, keep the comparisons independent
// of one another; merged at the end they give the same extremes. Kept out of
// line so that the trace loop's extremes, which live across its calls, are
// not held in memory while the samples are scanned.
[[gnu::noinline]] void extendRange(std::span<const float> trace, float& maximum, float& minimum)
{
    float hi[4] = {maximum, maximum, maximum, maximum};
    float lo[4] = {minimum, minimum, minimum, minimum};
    std::size_t i = 0;
    for (; i + 4 <= trace.size(); i += 4)
        for (std::size_t j = 0; j < 4; ++j) {
            const float v = trace[i + j];
            hi[j] = v > hi[j] ? v : hi[j];
            lo[j] = v < lo[j] ? v : lo[j];
        }
    for (; i < trace.size(); ++i) {
        hi[0] = trace[i] > hi[0] ? trace[i] : hi[0];
        lo[0] = trace[i] < lo[0] ? trace[i] : lo[0];
    }
    for (std::size_t j = 1; j < 4; ++j) {
        hi[0] = hi[j] > hi[0] ? hi[j] : hi[0];
        lo[0] = lo[j] < lo[0] ? lo[j] : lo[0];
    }
    maximum = hi[0];
    minimum = lo[0];
}

ReadResult readSegyPath(SegyVariant variant)
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadSegyFrom(*src, variant);
}

} // namespace

float ibmToFloat(std::uint32_t bits)
{
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 24) & 0x7Fu);
    const std::uint32_t fraction = bits & 0x00FFFFFFu;
    // value = 0.fraction (24 bits) x 16^(exponent - 64)
    // The scale 2^(4 x (exponent - 64) - 24) of every exponent, from a table:
    // all 128 lie well inside the double range, so the product is the exact
    // value, as ldexp would give it, at a fraction of ldexp's cost per sample.
    static const auto kScale = [] {
        std::array<double, 128> scale{};
        for (int e = 0; e < 128; ++e)
            scale[static_cast<std::size_t>(e)] = std::ldexp(1.0, 4 * (e - 64) - 24);
        return scale;
    }();
    const double magnitude = static_cast<double>(fraction) * kScale[static_cast<std::size_t>(exponent)];
    return narrowToFloat(negative ? -magnitude : magnitude);
}

int SampleCoding::bytes() const
{
    switch (kind) {
    case SampleKind::Int16:
        return 2;
    case SampleKind::Ieee64:
        return 8;
    case SampleKind::Int32:
    case SampleKind::Ieee32:
    case SampleKind::Ibm32:
        return 4;
    }
    return 4;
}

void decodeSamples(const std::uint8_t* bytes, std::size_t count, SampleCoding coding, float* out)
{
    const std::endian order = coding.order;
    switch (coding.kind) {
    case SampleKind::Int16:
        decodeEach<std::int16_t>(bytes, count, order, out, [](std::int16_t v) { return static_cast<float>(v); });
        break;
    case SampleKind::Int32:
        decodeEach<std::int32_t>(bytes, count, order, out, [](std::int32_t v) { return static_cast<float>(v); });
        break;
    case SampleKind::Ieee32:
        decodeEach<float>(bytes, count, order, out, [](float v) { return v; });
        break;
    case SampleKind::Ieee64:
        decodeEach<double>(bytes, count, order, out, narrowToFloat);
        break;
    case SampleKind::Ibm32:
        decodeEach<std::uint32_t>(bytes, count, order, out, ibmToFloat);
        break;
    }
}

std::optional<int> seismicTraceLength(std::int64_t samplesInFile, int step)
{
    // The length rule sees the samples that remain after down-sampling.
    return traceLengthRule(static_cast<double>(samplesInFile / std::max(step, 1)), common().PadToPow2);
}

float seismicFullScale(float maximum, float minimum)
{
    const float largest = std::max(maximum, -minimum);
    float fullScale = std::trunc(largest);
    if (fullScale == 0.0f)
        fullScale = largest > 0.0f ? largest : 1.0f;
    if (fullScale >= 33000.0f)
        fullScale = 32767.0f;
    return fullScale;
}

ReadResult refuseDataFormat()
{
    platform::Message message;
    message.text = kFormatNotSupported;
    message.icon = platform::MsgIcon::Information;
    platform::showMessage(message);
    ReadResult result = failRead({});
    result.message = kFormatNotSupported;
    return result;
}

ReadResult writeSeismicTraces(const ByteSource& src, const SeismicTraces& layout)
{
    CommonSettings& c = common();
    const int n = c.SamplesPerTrace;
    const int m = downsampleStep();
    // Only the samples that can reach the trace are read: with truncation
    // that bounds the buffers whatever S the header gives.
    const auto s = static_cast<std::size_t>(
        std::min<std::int64_t>(layout.samplesInFile, std::int64_t{std::max(n, 0)} * m));
    std::vector<std::uint8_t> raw(s * static_cast<std::size_t>(layout.coding.bytes()));
    std::vector<float> samples(s);
    std::vector<float> thinned(m > 1 ? s / static_cast<std::size_t>(m) : 0);
    float maximum = 0.0f;
    float minimum = 0.0f;

    BlockWriter work(c.WorkFile);
    ImportProgress progress(layout.traceCount);
    for (std::int64_t k = 0; k < layout.traceCount; ++k) {
        if (!progress.next(k)) {
            c.FullScale = seismicFullScale(maximum, minimum);
            return cancelRead();
        }
        // A last trace cut short by the end of the file reads its missing samples as 0.
        if (!src.readZeroFill(layout.firstSamples + k * layout.stride, raw))
            return failRead(kFileCorrupted);
        decodeSamples(raw.data(), s, layout.coding, samples.data());
        std::span<const float> trace(samples);
        if (m > 1) {
            std::size_t kept = Decimate<double>(c.DownsampleMode, trace, m, std::span<float>(thinned));
            trace = std::span<const float>(thinned).first(kept);
        }
        trace = trace.first(std::min(trace.size(), static_cast<std::size_t>(std::max(n, 0))));
        extendRange(trace, maximum, minimum);
        fitTrace(trace, n);
        if (!work.writeFloats(c.ImportSamples))
            return failWrite(work);
    }
    c.FullScale = seismicFullScale(maximum, minimum);
    return finishWorkFile(work);
}

ReadResult ReadSegyFile()
{
    return readSegyPath(SegyVariant::Standard);
}

ReadResult ReadRadsysFile()
{
    return readSegyPath(SegyVariant::Radsys);
}

ReadResult ReadSegyFrom(const ByteSource& src, SegyVariant variant)
{
    CommonSettings& c = common();
    c.FileSize = src.size();

    auto codeLittle = src.le<std::uint16_t>(kBinaryFormatCode);
    if (!codeLittle)
        return failRead(kFileCorrupted);
    const std::endian order = *codeLittle <= kLargestLittleEndianCode ? std::endian::little : std::endian::big;
    const std::uint16_t code = order == std::endian::little ? *codeLittle : byteSwapped(*codeLittle);

    const bool radsys = variant == SegyVariant::Radsys;
    auto samplesField = src.field<std::uint16_t>(radsys ? kTraceSamples : kBinarySamples, order);
    std::uint16_t interval = 0;
    if (radsys || order == std::endian::big)
        interval = firstInterval(src, order, {kTraceInterval, kBinaryInterval});
    else
        interval = firstInterval(src, order, {kBinaryOriginalInterval, kBinaryInterval, kTraceInterval});
    // A trace of fewer than two samples has no spectrum; such a header is damaged.
    if (!samplesField || *samplesField < 2 || interval == 0)
        return failRead(kFileCorrupted);
    const std::int64_t s = *samplesField;

    SampleCoding coding{SampleKind::Int16, order};
    if (!radsys) {
        switch (code) {
        case 1:
            coding.kind = SampleKind::Ibm32;
            break;
        case 3:
            coding.kind = SampleKind::Int16;
            break;
        case 5:
            coding.kind = SampleKind::Ieee32;
            break;
        default:
            return refuseDataFormat();
        }
    }

    const std::int64_t stride = kTraceHeaderBytes + coding.bytes() * s;
    // Traces are counted from the first trace header, so that a file of
    // whole traces gives their exact number, and a last trace at least half
    // present counts; but only a trace whose samples begin inside the file.
    const std::int64_t begun = src.size() > kFirstSamples ? (src.size() - kFirstSamples + stride - 1) / stride : 0;
    const std::int64_t traceCount = std::min(roundedBlockCount(src.size() - kFirstTraceHeader, stride), begun);
    if (traceCount < 1)
        return failRead(kFileCorrupted);
    auto n = seismicTraceLength(s, downsampleStep());
    if (!n)
        return refuseDataFormat();

    c.SampleRate = 1.0e6 / interval;
    c.FileSamplesPerTrace = static_cast<int>(s);
    c.SamplesPerTrace = *n;
    c.TraceCount = traceCount;
    c.DataBits = 16;
    return writeSeismicTraces(src, SeismicTraces{kFirstSamples, stride, s, traceCount, coding});
}

} // namespace vx::import
