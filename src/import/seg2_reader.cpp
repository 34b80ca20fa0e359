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
    // Both begin with an S: most places of a long pointer table are passed
    // over at the first byte.
    if (bytes[0] != 'S' && bytes[0] != 's')
        return 0;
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

bool isSeg2Record(const ByteSource& src)
{
    auto blockId = src.le<std::uint16_t>(0);
    if (!blockId || (*blockId != kBlockIdLittle && *blockId != kBlockIdBig))
        return false;
    const std::endian order = *blockId == kBlockIdLittle ? std::endian::little : std::endian::big;
    auto first = src.field<std::uint32_t>(kFirstPointerField, order);
    auto descriptorId = first ? src.field<std::uint16_t>(*first, order) : std::nullopt;
    return descriptorId && *descriptorId == kDescriptorId;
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

// What refuses the file for a fault, with its message.
ReadResult refuseFor(Seg2Fault fault)
{
    return fault == Seg2Fault::NotSupported ? refuseDataFormat() : failRead(kFileCorrupted);
}

// One trace whose samples lie at a place of their own.
struct TracePlace {
    std::int64_t offset = 0;  // byte offset of its first sample
    std::int64_t samples = 0; // its S
    SampleCoding coding;
};

// The traces of a file, each found through the pointer table and its own
// descriptor. Descriptor blocks may differ in size from trace to trace (one
// string more), so no trace's place follows from another's.
class Seg2Traces {
public:
    Seg2Traces(const ByteSource& src, std::endian order, std::vector<std::uint8_t> table)
        : src_(src), order_(order), table_(std::move(table))
    {
    }

    std::int64_t count() const { return static_cast<std::int64_t>(table_.size() / 4); }

    // Places trace k, reading its descriptor through `window`.
    Seg2Fault place(std::int64_t k, ByteWindow& window, TracePlace& place) const
    {
        const std::int64_t p = decodeAs<std::uint32_t>(table_.data() + 4 * k, order_);
        // Every field read lies in the descriptor's first bytes.
        const std::uint8_t* d = src_.contains(p, kDescriptorFieldBytes) ? window.bytes(p, kDescriptorFieldBytes) : nullptr;
        if (!d)
            return Seg2Fault::Corrupted;
        const auto size = decodeAs<std::uint16_t>(d + kDescriptorSizeField, order_);
        if (decodeAs<std::uint16_t>(d, order_) != kDescriptorId || size < kDescriptorFieldBytes)
            return Seg2Fault::Corrupted;
        auto kind = seg2SampleKind(d[kFormatField]);
        if (!kind)
            return Seg2Fault::NotSupported;
        place.offset = p + size;
        place.samples = decodeAs<std::uint32_t>(d + kSamplesField, order_);
        place.coding = SampleCoding{*kind, order_};
        // Its samples must begin inside the file; missing ones at its end read as 0.
        return place.offset < src_.size() ? Seg2Fault::None : Seg2Fault::Corrupted;
    }

    // The first fault of traces from, from + 1, ... in turn; None when they all place.
    Seg2Fault firstFaultFrom(std::int64_t from) const
    {
        ByteWindow window(src_);
        TracePlace unused;
        for (std::int64_t k = from; k < count(); ++k)
            if (Seg2Fault fault = place(k, window, unused); fault != Seg2Fault::None)
                return fault;
        return Seg2Fault::None;
    }

private:
    const ByteSource& src_;
    std::endian order_;
    std::vector<std::uint8_t> table_;
};

// The fields of the data set that a refused file leaves as they were.
struct DataSetFields {
    int dataBits;
    std::int64_t traceCount;
    double sampleRate;
    int fileSamplesPerTrace;
    int samplesPerTrace;
    float fullScale;

    static DataSetFields of(const CommonSettings& c)
    {
        return {c.DataBits, c.TraceCount, c.SampleRate, c.FileSamplesPerTrace, c.SamplesPerTrace, c.FullScale};
    }
    void restore(CommonSettings& c) const
    {
        c.DataBits = dataBits;
        c.TraceCount = traceCount;
        c.SampleRate = sampleRate;
        c.FileSamplesPerTrace = fileSamplesPerTrace;
        c.SamplesPerTrace = samplesPerTrace;
        c.FullScale = fullScale;
    }
};

enum class EarlyEnd { Stopped, ReadFailed, WriteFailed };

// Writes every trace, placing each as it comes to it: one pass over the file,
// its descriptors and samples read together through one window. A file is
// still refused exactly as if every trace had been placed before the first
// was written: a trace that cannot be placed refuses it with the fields as
// they were before, and so does one after the place where a Stop or a failed
// read or write ends the loop. `window` is the one the first trace was placed
// through, so its samples come without a read of their own.
ReadResult writeSeg2Traces(const Seg2Traces& traces, ByteWindow& window, const TracePlace& first,
                           const DataSetFields& before)
{
    CommonSettings& c = common();
    BlockWriter work(c.WorkFile);
    SeismicTraceSink sink(work);
    ImportProgress progress(traces.count());
    auto refuse = [&](Seg2Fault fault) {
        before.restore(c);
        return refuseFor(fault);
    };
    // `from`: the first trace not yet placed.
    auto endEarly = [&](std::int64_t from, EarlyEnd why) {
        if (Seg2Fault fault = traces.firstFaultFrom(from); fault != Seg2Fault::None)
            return refuse(fault);
        switch (why) {
        case EarlyEnd::Stopped:
            c.FullScale = sink.fullScale();
            return cancelRead();
        case EarlyEnd::ReadFailed:
            return failRead(kFileCorrupted);
        case EarlyEnd::WriteFailed:
            break;
        }
        return failWrite(work);
    };
    TracePlace place = first;
    for (std::int64_t k = 0; k < traces.count(); ++k) {
        if (!progress.next(k))
            return endEarly(std::max<std::int64_t>(k, 1), EarlyEnd::Stopped);
        if (k > 0)
            if (Seg2Fault fault = traces.place(k, window, place); fault != Seg2Fault::None)
                return refuse(fault);
        const auto count = static_cast<std::size_t>(sink.reach(place.samples));
        const std::uint8_t* bytes = window.bytes(place.offset, static_cast<std::int64_t>(count) * place.coding.bytes());
        if (!bytes)
            return endEarly(k + 1, EarlyEnd::ReadFailed);
        if (!sink.write(bytes, count, place.coding))
            return endEarly(k + 1, EarlyEnd::WriteFailed);
    }
    c.FullScale = sink.fullScale();
    return finishWorkFile(work);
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
    std::vector<std::uint8_t> table(static_cast<std::size_t>(4 * t));
    if (!src.read(kFirstPointerField, table))
        return failRead(kFileCorrupted);
    const Seg2Traces traces(src, order, std::move(table));

    // The first trace is placed first: its code decides before its sizes do
    // whether the file is one the program reads at all. The traces are
    // checked in order, so a later trace that cannot be placed refuses the
    // file before anything the first one says does.
    TracePlace first;
    ByteWindow window(src);
    if (Seg2Fault fault = traces.place(0, window, first); fault != Seg2Fault::None)
        return refuseFor(fault);
    auto refuse = [&](Seg2Fault why) {
        const Seg2Fault later = traces.firstFaultFrom(1);
        return refuseFor(later != Seg2Fault::None ? later : why);
    };
    // The first trace gives N and must be wholly there.
    const std::int64_t s = first.samples;
    if (s < 2 || first.coding.bytes() * s > src.size() - first.offset)
        return refuse(Seg2Fault::Corrupted);

    auto intervalText = findSeg2IntervalText(src, first.offset);
    if (!intervalText)
        return refuse(Seg2Fault::Corrupted);
    const double interval = num::lenient(*intervalText);
    const double rate = c.Seg2Era ? 1.0e12 / interval : 1.0 / interval;
    if (!(interval > 0.0) || !std::isfinite(rate))
        return refuse(Seg2Fault::Corrupted);

    auto n = seismicTraceLength(s, downsampleStep());
    if (!n)
        return refuse(Seg2Fault::NotSupported); // longer than the longest trace the spectrum takes

    const DataSetFields before = DataSetFields::of(c);
    c.DataBits = 16;
    c.TraceCount = t;
    c.SampleRate = rate;
    c.FileSamplesPerTrace = static_cast<int>(std::min<std::int64_t>(s, std::numeric_limits<int>::max()));
    c.SamplesPerTrace = *n;
    return writeSeg2Traces(traces, window, first, before);
}

} // namespace vx::import
