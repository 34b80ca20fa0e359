#include "import/segy_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "import/sample_decode.h"

namespace vx::import {

namespace {

// Binary header fields.
constexpr std::int64_t kBinaryInterval = 3216;         // sample interval, microseconds
constexpr std::int64_t kBinaryOriginalInterval = 3218; // interval of the original recording
constexpr std::int64_t kBinarySamples = 3220;          // samples per trace
constexpr std::int64_t kBinaryFormatCode = 3224;
constexpr std::int64_t kBinaryMajorRevision = 3500;     // one byte
constexpr std::int64_t kBinaryExtendedTextCount = 3504; // further 3200-byte text blocks, -1 variable
constexpr std::int64_t kBinaryAdditionalHeaders = 3506; // additional 240-byte trace headers (revision 2)
// Trace header fields, from the trace header's start.
constexpr std::int64_t kTraceSamplesField = 114;
constexpr std::int64_t kTraceIntervalField = 116;
// In the first additional trace header: the headers this trace carries.
constexpr std::int64_t kExtensionHeaderCount = 156;

constexpr std::int64_t kFirstTraceHeader = 3600;
constexpr std::int64_t kTextBlockBytes = 3200;
constexpr std::int64_t kTraceHeaderBytes = 240;

constexpr std::uint16_t kFirstDefinedCode = 1;
constexpr std::uint16_t kLastDefinedCode = 16;

// A Radsys code taken little-endian above this is a big-endian code.
constexpr std::uint16_t kLargestLittleEndianCode = 8;

// The interval fields in the order they are asked; the first that holds a
// positive value wins. Writers fill different ones: some leave the binary
// header's interval 0, others the trace header's. The fields are signed, and
// a negative one is no interval. 0 when none holds one.
std::int16_t firstInterval(const ByteSource& src, std::endian order, std::initializer_list<std::int64_t> offsets)
{
    for (std::int64_t offset : offsets)
        if (auto v = src.field<std::int16_t>(offset, order); v && *v > 0)
            return *v;
    return 0;
}

ReadResult readSegyPath(SegyVariant variant)
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadSegyFrom(*src, variant);
}

} // namespace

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
        decodeInt16(bytes, count, order, out);
        break;
    case SampleKind::Int32:
        decodeInt32(bytes, count, order, out);
        break;
    case SampleKind::Ieee32:
        decodeIeee32(bytes, count, order, out);
        break;
    case SampleKind::Ieee64:
        decodeIeee64(bytes, count, order, out);
        break;
    case SampleKind::Ibm32:
        decodeIbm32(bytes, count, order, out);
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
    // Neither held to the 16-bit scale nor cut to a whole number: float and
    // 32-bit data reach far beyond it, and float data between whole numbers
    // (2.75) would otherwise stand above their full scale. A full scale
    // below the data's own peak reads levels above 0 dBFS and draws the
    // trace off its plot. Integer data are whole numbers, and 16-bit data
    // never pass 32768.
    return largest > 0.0f ? largest : 1.0f;
}

SeismicTraceSink::SeismicTraceSink(BlockWriter& work)
    : work_(work), n_(common().SamplesPerTrace), nSamples_(static_cast<std::size_t>(std::max(n_, 0))),
      m_(downsampleStep()), mode_(common().DownsampleMode), reach_(std::int64_t{std::max(n_, 0)} * m_)
{
}

bool SeismicTraceSink::write(const std::uint8_t* bytes, std::size_t count, SampleCoding coding)
{
    if (m_ == 1) {
        // Decoded straight into the work file's buffer; a shorter trace ends in zeros.
        const std::size_t kept = std::min(count, nSamples_);
        const std::size_t width = static_cast<std::size_t>(coding.bytes());
        return work_.appendFloats(nSamples_, [&](std::span<float> out) {
            decodeWidening(kept, out.data(), maximum_, minimum_, [&](std::size_t first, std::size_t take, float* to) {
                decodeSamples(bytes + first * width, take, coding, to);
            });
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), 0.0f);
        });
    }
    // Down-sampling (a reload): decode, thin, then fit.
    samples_.resize(count);
    decodeSamples(bytes, count, coding, samples_.data());
    thinned_.resize(count / static_cast<std::size_t>(m_));
    std::size_t kept = Decimate<double>(mode_, std::span<const float>(samples_), m_, std::span<float>(thinned_));
    std::span<const float> trace = std::span<const float>(thinned_).first(std::min(kept, nSamples_));
    widenRange(trace, maximum_, minimum_);
    fitTrace(trace, n_);
    return work_.writeFloats(common().ImportSamples);
}

ReadResult writeSeismicTraces(const ByteSource& src, const SeismicTraces& layout)
{
    CommonSettings& c = common();
    BlockWriter work(c.WorkFile);
    SeismicTraceSink sink(work);
    const auto s = static_cast<std::size_t>(sink.reach(layout.samplesInFile));
    const auto traceBytes = static_cast<std::int64_t>(s) * layout.coding.bytes();
    StridedTraces traces(src, layout.firstSamples, layout.stride, traceBytes, layout.traceCount);
    ImportProgress progress(layout.traceCount);
    for (std::int64_t k = 0; k < layout.traceCount; ++k) {
        if (!progress.next(k)) {
            c.FullScale = sink.fullScale();
            return cancelRead();
        }
        // A trace cut short by the end of the file reads its missing samples as 0.
        const std::uint8_t* bytes = traces.trace(k);
        if (!bytes)
            return failRead(kFileCorrupted);
        if (!sink.write(bytes, s, layout.coding))
            return failWrite(work);
    }
    c.FullScale = sink.fullScale();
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

namespace {

// The codes the standard defines; a code read in the wrong byte order lands
// outside them (1 taken big-endian reads 256 little-endian).
bool definedCode(std::uint16_t code)
{
    return code >= kFirstDefinedCode && code <= kLastDefinedCode;
}

// The file's byte order from its format code: the order in which the code is
// one the standard defines. Empty when it is one in neither.
std::optional<std::endian> segyByteOrder(const ByteSource& src)
{
    auto little = src.le<std::uint16_t>(kBinaryFormatCode);
    if (!little)
        return std::nullopt;
    if (definedCode(*little))
        return std::endian::little;
    if (definedCode(byteSwapped(*little)))
        return std::endian::big;
    return std::nullopt;
}

// Where the traces begin, from the binary header: extended text blocks after
// it move the first trace.
enum class PlacementFault { None, NotSupported, Corrupted, NoTraces };

PlacementFault placeFirstTrace(const ByteSource& src, std::endian order, std::int64_t& firstTraceHeader)
{
    auto extended = src.field<std::int16_t>(kBinaryExtendedTextCount, order);
    if (!extended)
        return PlacementFault::Corrupted;
    // -1 says the count is found only by reading the text blocks themselves.
    if (*extended < 0)
        return PlacementFault::NotSupported;
    firstTraceHeader = kFirstTraceHeader + kTextBlockBytes * *extended;
    // Headers that end where the file does: a whole file of no trace.
    if (firstTraceHeader == src.size())
        return PlacementFault::NoTraces;
    return firstTraceHeader + kTraceHeaderBytes > src.size() ? PlacementFault::Corrupted : PlacementFault::None;
}

// The additional 240-byte trace headers (revision 2) every trace carries. The
// standard gives the largest count four bytes at 3506; a common writer puts
// it in two bytes there, followed by other fields, so that the four bytes
// read as another number. Where the two readings differ, the one that fits
// the file is taken: its headers inside the file, the count the first trace
// gives itself (when it gives one) the same, and either the file holding
// whole traces or the second trace's header where that count puts it.
class AdditionalHeaders {
public:
    AdditionalHeaders(const ByteSource& src, std::endian order, std::int64_t firstTraceHeader)
        : src_(src), order_(order), first_(firstTraceHeader)
    {
        auto revision = src.field<std::uint8_t>(kBinaryMajorRevision, order);
        if (!revision || *revision < 2)
            return;
        auto four = src.field<std::uint32_t>(kBinaryAdditionalHeaders, order);
        auto two = src.field<std::uint16_t>(kBinaryAdditionalHeaders, order);
        if (!four || !two) {
            fault_ = PlacementFault::Corrupted;
            return;
        }
        four_ = *four;
        two_ = *two;
    }

    // The count, for traces of `sampleBytes` bytes of samples and S samples.
    PlacementFault choose(std::int64_t sampleBytes, std::int64_t samples, std::int64_t& count) const
    {
        if (fault_ != PlacementFault::None)
            return fault_;
        if (four_ == two_) {
            count = four_;
            if (!inside(four_))
                return PlacementFault::Corrupted;
            // The binary header gives the largest count; a trace may say it
            // carries fewer, and then traces no longer lie at one stride.
            return agreesWithFirstTrace(four_) ? PlacementFault::None : PlacementFault::NotSupported;
        }
        const int fourScore = score(four_, sampleBytes, samples);
        const int twoScore = score(two_, sampleBytes, samples);
        if (fourScore == 0 && twoScore == 0)
            return PlacementFault::NotSupported;
        count = fourScore >= twoScore ? four_ : two_;
        return PlacementFault::None;
    }

private:
    bool inside(std::int64_t count) const
    {
        return count <= src_.size() / kTraceHeaderBytes && first_ + kTraceHeaderBytes * (1 + count) <= src_.size();
    }

    bool agreesWithFirstTrace(std::int64_t count) const
    {
        if (count == 0)
            return true;
        auto own = src_.field<std::uint16_t>(first_ + kTraceHeaderBytes + kExtensionHeaderCount, order_);
        return !own || *own == 0 || *own == count;
    }

    // 0 when the count cannot be the file's; else 1 for each of: whole
    // traces, and the second trace's header giving S.
    int score(std::int64_t count, std::int64_t sampleBytes, std::int64_t samples) const
    {
        if (!inside(count) || !agreesWithFirstTrace(count))
            return 0;
        const std::int64_t stride = kTraceHeaderBytes * (1 + count) + sampleBytes;
        const bool whole = (src_.size() - first_) % stride == 0;
        auto second = src_.field<std::uint16_t>(first_ + stride + kTraceSamplesField, order_);
        return (whole ? 1 : 0) + (second && *second == samples ? 1 : 0);
    }

    const ByteSource& src_;
    std::endian order_;
    std::int64_t first_;
    std::int64_t four_ = 0;
    std::int64_t two_ = 0;
    PlacementFault fault_ = PlacementFault::None;
};

} // namespace

ReadResult ReadSegyFrom(const ByteSource& src, SegyVariant variant)
{
    CommonSettings& c = common();
    c.FileSize = src.size();

    const bool radsys = variant == SegyVariant::Radsys;
    auto codeLittle = src.le<std::uint16_t>(kBinaryFormatCode);
    if (!codeLittle)
        return failRead(kFileCorrupted);
    const auto byteOrder = segyByteOrder(src);
    if (!byteOrder && !radsys)
        return refuseDataFormat();
    // Radsys files need not hold a defined code: the size of the value then decides.
    const std::endian order =
        byteOrder ? *byteOrder : *codeLittle <= kLargestLittleEndianCode ? std::endian::little : std::endian::big;
    const std::uint16_t code = order == std::endian::little ? *codeLittle : byteSwapped(*codeLittle);

    std::int64_t firstTraceHeader = kFirstTraceHeader;
    const PlacementFault placed = placeFirstTrace(src, order, firstTraceHeader);
    if (placed == PlacementFault::NoTraces)
        return refuseNoTraces();
    if (placed != PlacementFault::None)
        return placed == PlacementFault::NotSupported ? refuseDataFormat() : failRead(kFileCorrupted);
    const std::int64_t traceSamples = firstTraceHeader + kTraceSamplesField;
    const std::int64_t traceInterval = firstTraceHeader + kTraceIntervalField;

    auto samplesField = src.field<std::uint16_t>(radsys ? traceSamples : kBinarySamples, order);
    std::int16_t interval = 0;
    if (radsys)
        interval = firstInterval(src, order, {traceInterval, kBinaryInterval});
    else
        // 3218 holds the interval of the original recording, which some
        // writers fill with another number than the traces' own: it counts
        // only where neither the binary nor the trace header gives one, in
        // either byte order.
        interval = firstInterval(src, order, {kBinaryInterval, traceInterval, kBinaryOriginalInterval});
    // A trace without samples is a damaged header; one of a single sample is
    // padded like any other.
    if (!samplesField || *samplesField < 1 || interval <= 0)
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

    std::int64_t additional = 0;
    const PlacementFault counted =
        AdditionalHeaders(src, order, firstTraceHeader).choose(coding.bytes() * s, s, additional);
    if (counted != PlacementFault::None)
        return counted == PlacementFault::NotSupported ? refuseDataFormat() : failRead(kFileCorrupted);
    const std::int64_t headerBytesPerTrace = kTraceHeaderBytes * (1 + additional);
    const std::int64_t stride = headerBytesPerTrace + coding.bytes() * s;
    const std::int64_t firstSamples = firstTraceHeader + headerBytesPerTrace;
    // Traces are counted from the first trace header, so that a file of
    // whole traces gives their exact number, and a last trace at least half
    // present counts; but only a trace whose samples begin inside the file.
    const std::int64_t begun = src.size() > firstSamples ? (src.size() - firstSamples + stride - 1) / stride : 0;
    const std::int64_t traceCount = std::min(roundedBlockCount(src.size() - firstTraceHeader, stride), begun);
    if (traceCount < 1)
        return failRead(kFileCorrupted);
    auto n = seismicTraceLength(s, downsampleStep());
    // Down-sampling may leave no sample of a short trace.
    if (!n || s / downsampleStep() < 1)
        return refuseDataFormat();

    c.SampleRate = 1.0e6 / interval;
    c.FileSamplesPerTrace = static_cast<int>(s);
    c.SamplesPerTrace = *n;
    c.TraceCount = traceCount;
    c.DataBits = 16;
    return writeSeismicTraces(src, SeismicTraces{firstSamples, stride, s, traceCount, coding});
}

} // namespace vx::import
