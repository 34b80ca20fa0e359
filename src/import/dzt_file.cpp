#include "import/dzt_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "import/export_writer.h"
#include "import/sample_decode.h"
#include "platform/numbers.h"
#include "platform/seams.h"

namespace vx::import {

std::optional<DztHeader> readDztHeader(const ByteSource& src)
{
    if (src.size() < kDztHeaderBytes)
        return std::nullopt;
    DztHeader h;
    h.samplesPerScan = *src.le<std::int16_t>(4);
    h.bits = *src.le<std::int16_t>(6);
    h.scansPerSecond = *src.le<float>(10);
    h.rangeNs = *src.le<float>(26);
    h.channels = *src.le<std::int16_t>(52);
    // The data offset at byte 2: below 1024 it counts units of 1024 bytes;
    // otherwise each channel has a header of its own, 1024 bytes each.
    const std::int64_t dataOffset = *src.le<std::uint16_t>(2);
    h.headerBytes = dataOffset < kDztHeaderBytes ? dataOffset * kDztHeaderBytes
                                                 : kDztHeaderBytes * std::max(h.channels, 1);
    if (h.samplesPerScan < 2 || (!dztBitsRead(h.bits) && h.bits != kDztUnreadBits) ||
        !dztRangeHolds(h.rangeNs, h.samplesPerScan) || h.headerBytes < kDztHeaderBytes || h.headerBytes > src.size())
        return std::nullopt;
    return h;
}

bool dztBitsRead(int bits)
{
    return bits == 8 || bits == 16;
}

double DztSampleRate(float rangeNs, int samplesPerScan)
{
    const float timePerSample = static_cast<float>(static_cast<double>(rangeNs) * 1e-9 / samplesPerScan);
    return 1.0 / static_cast<double>(timePerSample);
}

bool dztRangeHolds(float rangeNs, int samplesPerScan)
{
    // A range so short that a sample's time is 0 at single precision gives
    // no sample rate at all.
    return rangeNs > 0 && std::isfinite(rangeNs) && std::isfinite(DztSampleRate(rangeNs, samplesPerScan));
}

ReadResult ReadDztFile()
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadDztFrom(*src);
}

ReadResult ReadDztFrom(const ByteSource& src)
{
    auto header = readDztHeader(src);
    if (!header)
        return failRead(kFileCorrupted);
    if (!dztBitsRead(header->bits))
        return refuseDataFormat();
    CommonSettings& c = common();
    const int n = header->samplesPerScan;
    const int bytes = header->bits / 8;
    const int m = downsampleStep();
    // 16-bit scans are taken from 2 bytes past the header (see the header file).
    const std::int64_t dataStart = header->headerBytes + (bytes == 2 ? 2 : 0);
    const std::int64_t blockBytes = std::int64_t{bytes} * m * n;
    const std::int64_t traces = roundedBlockCount(src.size() - header->headerBytes - 1, blockBytes);
    // A header without even half a scan after it is a truncated file.
    if (traces == 0)
        return failRead(kFileCorrupted);
    const double scanRate = std::clamp<double>(header->scansPerSecond, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());

    c.FileSize = src.size();
    c.BitsPerWord = header->bits;
    c.DataBits = header->bits;
    c.SamplesPerTrace = n;
    c.TraceCount = traces;
    c.ChannelCount = header->channels;
    c.DztRangeNs = header->rangeNs;
    c.SampleRate = DztSampleRate(header->rangeNs, n);
    c.ScansPerSecond = static_cast<int>(num::roundHalfEven(scanRate));
    c.FullScale = bytes == 2 ? 32767.0f : 128.0f;

    BlockWriter work(c.WorkFile);
    ImportProgress progress(traces);
    // Of each block of M scans only the first is used.
    StridedTraces scans(src, dataStart, blockBytes, std::int64_t{bytes} * n, traces);
    for (std::int64_t t = 0; t < traces; ++t) {
        if (!progress.next(t))
            return cancelRead();
        const std::uint8_t* scan = scans.trace(t);
        if (!scan)
            return failRead(kFileCorrupted);
        const bool written = work.appendFloats(static_cast<std::size_t>(n), [&](std::span<float> trace) {
            if (bytes == 1) {
                decodeOffset8(scan, trace.size(), trace.data());
            } else {
                decodeOffset16(scan, trace.size() - 1, trace.data());
                trace.back() = 0.0f;
            }
        });
        if (!written)
            return failWrite(work);
    }
    c.TraceFile = c.WorkFile;
    return finishWorkFile(work);
}

std::uint16_t dztWord(float x, float fullScale)
{
    double u = fullScale == 32767.0f ? static_cast<double>(x) + 32768.0
                                     : (static_cast<double>(fullScale) + x) * 65536.0 / (2.0 * fullScale);
    if (!(u > 0)) // NaN included
        return 0;
    return static_cast<std::uint16_t>(std::min<std::int64_t>(num::roundHalfEven(u), 65535));
}

float dztExportScale(float fullScale, float minimum, float maximum)
{
    const bool fits = fullScale == 32767.0f ? minimum >= -32768.0f && maximum <= 32767.0f
                                            : fullScale > 0 && minimum >= -fullScale && maximum <= fullScale;
    if (fits)
        return fullScale;
    // Readers may set FullScale below the data's peak (a truncated or capped
    // value); an export must never clip, so the peak becomes the scale.
    const float peak = std::max(maximum, -minimum);
    return peak > 0 ? peak : 1.0f; // all 0: any scale writes the middle word
}

std::string dztTooLongMessage(int samplesPerTrace)
{
    return "The DZT format holds at most 32767 samples per trace; this data set has " +
           std::to_string(samplesPerTrace) + ".";
}

WriteResult WriteDztFile(const std::string& path)
{
    const CommonSettings& c = common();
    const int n = c.SamplesPerTrace;
    const std::int64_t traces = c.TraceCount;
    // The header keeps N in a 16-bit field.
    if (n > 32767) {
        const std::string text = dztTooLongMessage(n);
        platform::showMessage({text, platform::MsgIcon::Information});
        return WriteResult{ReadStatus::Failed, text};
    }
    if (n < 2 || traces < 0)
        return reportFailure(kFormatNotSupported);
    const auto range = scanTraceFileRange();
    if (!range)
        return WriteResult{ReadStatus::Failed, kFileCorrupted};
    if (range->nonFinite > 0)
        return reportFailure(kDztNotNumbers);
    const float scale = dztExportScale(c.FullScale, range->minimum, range->maximum);

    // The header keeps the time range as a float: a rate it cannot hold, or
    // one that would read back as no rate at all, makes a file no reader
    // takes, so it is refused instead.
    const double rate = effectiveSampleRate(c);
    const float rangeNs = rate > 0 ? static_cast<float>(1e9 * n / rate) : 0.0f;
    if (!dztRangeHolds(rangeNs, n))
        return reportFailure(kFormatNotSupported);

    std::vector<std::uint8_t> header(kDztHeaderBytes + 2, 0);
    encodeLE<std::int16_t>(&header[0], 255);
    encodeLE<std::int16_t>(&header[2], static_cast<std::int16_t>(kDztHeaderBytes));
    encodeLE<std::int16_t>(&header[4], static_cast<std::int16_t>(n));
    encodeLE<std::int16_t>(&header[6], 16);
    encodeLE<float>(&header[26], rangeNs);
    encodeLE<std::int16_t>(&header[40], 400);
    encodeLE<std::int16_t>(&header[46], 600);
    encodeLE<std::int16_t>(&header[52], 1);

    std::vector<std::uint16_t> words(static_cast<std::size_t>(n));
    return writeTracesAfterHeader(path, header, [&](std::span<const std::uint8_t> raw, BlockWriter& out) {
        for (int k = 0; k < n; ++k)
            words[k] = dztWord(decodeLE<float>(&raw[4 * std::size_t(k)]), scale);
        return out.writeU16(words);
    });
}

} // namespace vx::import
