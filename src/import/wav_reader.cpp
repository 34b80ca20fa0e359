#include "import/wav_reader.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "import/sample_decode.h"
#include "import/work_file.h"

namespace vx::import {

namespace {

constexpr const char* kReloadCorrupted = "Corrupted file!";
// A data chunk whose writer did not know its length when it began.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFFu;
// Bytes of interleaved frames read at a time, so that memory stays bounded
// whatever the header claims the channel count is.
constexpr std::int64_t kChunkBytes = std::int64_t{4} << 20;

// Format tags of the "fmt " chunk.
constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
// An extensible chunk: its sub-format GUID at 24, whose first two bytes are
// the tag and the rest the fixed tail below.
constexpr std::int64_t kExtensibleBytes = 40;
constexpr std::int64_t kSubFormat = 24;
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Integer PCM, plain or in the extensible form.
bool isPcm(const ByteSource& src, std::int64_t body, std::uint32_t size)
{
    const std::uint16_t tag = *src.le<std::uint16_t>(body);
    if (tag == kTagPcm)
        return true;
    if (tag != kTagExtensible || size < kExtensibleBytes || !src.contains(body, kExtensibleBytes))
        return false;
    std::uint8_t guid[16];
    if (!src.read(body + kSubFormat, guid))
        return false;
    return guid[0] == kTagPcm && guid[1] == 0 && std::equal(std::begin(kSubFormatTail), std::end(kSubFormatTail), guid + 2);
}

// How many of the `count` frames from frame `first` hold a whole sample of
// `channel` within the data's `dataBytes`. The rest of a last, partly
// present block reads as the value 0: a zero-filled byte would decode as
// -128 in 8 bits (the unsigned bytes are centred on 128), and a sample cut
// in two would read as its low byte alone.
std::int64_t presentFrames(std::int64_t dataBytes, std::int64_t first, std::int64_t count, int channels, int bytes,
                           int channel)
{
    const std::int64_t frameBytes = std::int64_t{channels} * bytes;
    const std::int64_t end = std::int64_t{channel + 1} * bytes; // bytes of frame 0 up to the sample's end
    if (dataBytes < end)
        return 0;
    const std::int64_t whole = (dataBytes - end) / frameBytes + 1;
    return std::clamp<std::int64_t>(whole - first, 0, count);
}

// Channels 0 and 1 (the right only when `right` is given) of frames
// [first, first + count) of the sample stream, as floats.
bool readChannels(const ByteSource& data, std::int64_t first, std::int64_t count, int channels, int bytes,
                  std::vector<float>& left, std::vector<float>* right)
{
    const std::int64_t frameBytes = std::int64_t{channels} * bytes;
    const std::int64_t framesPerChunk = std::max<std::int64_t>(1, kChunkBytes / frameBytes);
    std::vector<std::uint8_t> chunk;
    left.resize(static_cast<std::size_t>(count));
    if (right)
        right->resize(static_cast<std::size_t>(count));
    for (std::int64_t done = 0; done < count;) {
        std::int64_t n = std::min(framesPerChunk, count - done);
        chunk.resize(static_cast<std::size_t>(n * frameBytes));
        // Past the end of the data the missing samples read as 0 (the last,
        // partly present block).
        if (!data.readZeroFill((first + done) * frameBytes, chunk))
            return false;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::uint8_t* frame = chunk.data() + i * frameBytes;
            auto value = [&](int ch) -> float {
                const std::uint8_t* p = frame + std::int64_t{ch} * bytes;
                return bytes == 1 ? static_cast<float>(int{p[0]} - 128) : static_cast<float>(decodeLE<std::int16_t>(p));
            };
            left[static_cast<std::size_t>(done + i)] = value(0);
            if (right)
                (*right)[static_cast<std::size_t>(done + i)] = value(1);
        }
        done += n;
    }
    const auto zeroMissing = [&](std::vector<float>& values, int channel) {
        const std::int64_t present = presentFrames(data.size(), first, count, channels, bytes, channel);
        std::fill(values.begin() + present, values.end(), 0.0f);
    };
    zeroMissing(left, 0);
    if (right)
        zeroMissing(*right, 1);
    return true;
}

// Reduces one channel's block of M x N values to the trace in ImportSamples.
void ConvertWavBlock(const std::vector<float>& block, int n, int m)
{
    if (m == 1) {
        fitTrace(block, n);
        return;
    }
    auto& out = common().ImportSamples;
    out.assign(static_cast<std::size_t>(n), 0.0f);
    Decimate<float>(common().DownsampleMode, std::span<const float>(block), m, std::span<float>(out));
}

} // namespace

bool CheckRiff(const ByteSource& src)
{
    return src.text(0, 4) == "RIFF" && src.text(8, 4) == "WAVE";
}

bool isOtherWaveContainer(const ByteSource& src)
{
    const auto id = src.text(0, 4);
    return (id == "RIFX" || id == "RF64") && src.text(8, 4) == "WAVE";
}

std::optional<WavLayout> readWavLayout(const ByteSource& src)
{
    if (!CheckRiff(src))
        return std::nullopt;
    std::optional<WavLayout> fmt;
    std::optional<std::int64_t> dataOffset, dataBytes;
    std::int64_t pos = 12;
    while ((!fmt || !dataOffset) && src.contains(pos, 8)) {
        std::string id = *src.text(pos, 4);
        std::uint32_t size = *src.le<std::uint32_t>(pos + 4);
        std::int64_t body = pos + 8;
        if (id == "fmt " && !fmt) {
            if (size < 16 || !src.contains(body, 16))
                return std::nullopt;
            WavLayout w;
            w.channels = *src.le<std::int16_t>(body + 2);
            w.sampleRate = *src.le<std::int32_t>(body + 4);
            w.bits = *src.le<std::int16_t>(body + 14);
            w.pcm = isPcm(src, body, size);
            fmt = w;
        } else if (id == "data" && !dataOffset) {
            std::int64_t present = src.size() - body;
            dataOffset = body;
            dataBytes = size == kUnknownLength ? present : std::min<std::int64_t>(size, present);
        }
        // Chunks are padded to an even length.
        pos = body + std::int64_t{size} + (size & 1u);
    }
    if (!fmt || !dataOffset)
        return std::nullopt;
    fmt->dataOffset = *dataOffset;
    fmt->dataBytes = *dataBytes;
    return fmt;
}

ReadResult ReadWavFile(bool reload)
{
    auto src = ByteSource::openFile(common().ImportPath);
    if (!src)
        return failRead(reload ? kReloadCorrupted : kFileCorrupted);
    return ReadWavFrom(*src, reload);
}

ReadResult ReadWavFrom(const ByteSource& src, bool reload)
{
    CommonSettings& c = common();
    c.FileSize = src.size();
    // ---- ReadWavHeader -------------------------------------------------------------
    if (isOtherWaveContainer(src))
        return refuseDataFormat();
    auto layout = readWavLayout(src);
    if (!layout)
        return failRead(reload ? kReloadCorrupted : kFileCorrupted);
    // mu-law, A-law, floats, compressed codings: intact, but not integer PCM.
    if (!layout->pcm || (layout->bits != 8 && layout->bits != 16) || layout->channels < 1)
        return refuseDataFormat();
    if (!(layout->sampleRate > 0))
        return failRead(reload ? kReloadCorrupted : kFileCorrupted);
    // N is the FFT size of the settings, not the N the previous file left;
    // a shorter block chosen below for a short file holds for this file only.
    // (Before any settings were read, as when a reader is tested alone, the
    // record's N stands in.)
    int n = c.FftSizeSetting > 0 ? c.FftSizeSetting : c.SamplesPerTrace;
    if (n < 2 || n > 65536)
        return failRead({}); // no trace length configured: the caller's error path

    const int m = downsampleStep();
    const int bytes = layout->bits / 8;
    const int channels = layout->channels;
    const std::int64_t frameBytes = std::int64_t{bytes} * channels;
    // The data start counted from 1 is taken off the byte count, so that a
    // block at least half present counts as a trace.
    const std::int64_t available = layout->dataBytes - 1;
    std::int64_t traces = roundedBlockCount(available, frameBytes * m * n);
    if (traces == 0) {
        // FitWavBlock: for a file of less than half a block, one shorter
        // block of the longest power of two the data hold (samples per
        // channel after down-sampling).
        const double samples = static_cast<double>(available) / static_cast<double>(m * frameBytes);
        if (auto shorter = traceLengthRule(samples, false)) {
            traces = 1;
            n = *shorter;
        }
    }
    c.ChannelCount = channels;
    c.BitsPerWord = layout->bits;
    c.DataBits = layout->bits;
    c.SampleRate = layout->sampleRate;
    c.FullScale = layout->bits == 16 ? 32767.0f : 128.0f;
    c.SamplesPerTrace = n;
    c.TraceCount = traces;
    c.ScansPerSecond = 0;

    // ---- ReadWavData ---------------------------------------------------------------
    const ByteSource data = src.window(layout->dataOffset, layout->dataBytes);
    const std::int64_t blockFrames = std::int64_t{m} * n;
    const bool stereo = channels > 1;
    BlockWriter left(stereo ? c.WorkFileLeft : c.WorkFile);
    std::optional<BlockWriter> right;
    if (stereo)
        right.emplace(c.WorkFileRight);
    std::vector<float> blockLeft, blockRight;
    ImportProgress progress(traces);
    // Without down-sampling, blocks of a bounded size are read whole and each
    // channel is decoded straight into its work file's buffer.
    const std::int64_t traceBytes = blockFrames * frameBytes;
    const bool direct = m == 1 && traceBytes <= kChunkBytes;
    StridedTraces blocks(data, 0, traceBytes, traceBytes, direct ? traces : 0);
    for (std::int64_t t = 0; t < traces; ++t) {
        if (!progress.next(t))
            return cancelRead();
        if (direct) {
            // Past the end of the data the missing samples read as 0.
            const std::uint8_t* frames = blocks.trace(t);
            if (!frames)
                return failRead(reload ? kReloadCorrupted : kFileCorrupted);
            auto channel = [&](int which) {
                return [&, which](std::span<float> out) {
                    decodeChannel(frames, out.size(), channels, bytes, which, out.data());
                    const std::int64_t present =
                        presentFrames(data.size(), t * blockFrames, blockFrames, channels, bytes, which);
                    std::fill(out.begin() + present, out.end(), 0.0f);
                };
            };
            if (stereo && !right->appendFloats(static_cast<std::size_t>(n), channel(1)))
                return failWrite(*right);
            if (!left.appendFloats(static_cast<std::size_t>(n), channel(0)))
                return failWrite(left);
            continue;
        }
        if (!readChannels(data, t * blockFrames, blockFrames, channels, bytes, blockLeft,
                          stereo ? &blockRight : nullptr))
            return failRead(reload ? kReloadCorrupted : kFileCorrupted);
        if (stereo) {
            ConvertWavBlock(blockRight, n, m);
            if (!right->writeFloats(c.ImportSamples))
                return failWrite(*right);
        }
        ConvertWavBlock(blockLeft, n, m);
        if (!left.writeFloats(c.ImportSamples))
            return failWrite(left);
    }
    if (!stereo) {
        c.TraceFile = c.WorkFile;
        return finishWorkFile(left);
    }
    if (!left.commit())
        return failWrite(left);
    ReadResult r = finishWorkFile(*right);
    if (!r.ok())
        KillTempFile(c.WorkFileLeft);
    else
        c.TraceFile = c.WorkFileLeft;
    return r;
}

} // namespace vx::import
