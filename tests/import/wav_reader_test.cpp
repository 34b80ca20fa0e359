/*
 * Builds small WAV files in memory from a WavSpec, runs the reader on them and compares the
 * outcome with known numbers. Input and output share one record, common(): a test sets the block
 * length or the down-sampling there first, then reads, then finds the trace count, sample rate and
 * work file paths in the same record. Mono samples are checked in WorkFile, files of two or more
 * channels in WorkFileLeft and WorkFileRight. Failed and stopped reads are judged by status,
 * messages and the absence of work files. The last tests read real recordings and skip when their
 * folder is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "import/wav_reader.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::pcm16;
using test::readFloats;
using test::riffChunk;
using test::WavSpec;
using test::wavFile;

class WavReader : public test::ImportHarness {
protected:
    // ReadWavFile takes no path: it works on the file that importFile has just put in place, so
    // the two calls must stay in this order. Settings in common() have to be made before calling
    // this, since the reader has finished when it returns.
    ReadResult read(const WavSpec& spec, const std::string& name = "a.wav")
    {
        importFile(name, wavFile(spec));
        return ReadWavFile();
    }
};

// Consecutive values make a lost, repeated or shifted sample visible: ramp(4) is 1, 2, 3, 4, so
// with the default start sample i holds i + 1 and none is 0, the value that stands for missing
// data.
std::vector<int> ramp(int count, int start = 1)
{
    std::vector<int> v(static_cast<std::size_t>(count));
    std::iota(v.begin(), v.end(), start);
    return v;
}

// ---- trace counts ---------------------------------------------------------------------

struct CountCase {
    const char* what;
    int sampleBytes;   // bytes in the data chunk
    int traces;
};

class WavCount : public WavReader, public ::testing::WithParamInterface<CountCase> {};

// Blocks are 1024 samples of 16 bits, 2048 bytes, so the rounding limit is 1024 bytes. 1100 bytes
// beyond ten blocks are 550 samples and add an eleventh trace; 900 bytes are 450 samples and are
// dropped. An empty data chunk is a successful read with 0 traces, and it still leaves a work
// file, of size 0.
TEST_P(WavCount, APartialBlockCountsWhenAtLeastHalfThere)
{
    WavSpec spec;
    spec.samples = Bytes(static_cast<std::size_t>(GetParam().sampleBytes), 0x01);
    ASSERT_TRUE(read(spec).ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, GetParam().traces);
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    // Work file samples are 4-byte floats whatever the word size of the source, and the last trace
    // is written at full length even when the file held only part of it.
    EXPECT_EQ(c.WorkFileSize, 4 * 1024 * GetParam().traces);
    EXPECT_EQ(std::filesystem::file_size(c.WorkFile), static_cast<std::uintmax_t>(c.WorkFileSize));
    // The progress display counts in traces and is closed exactly once, also when there is no
    // trace to read.
    EXPECT_EQ(progressMaximum, GetParam().traces);
    EXPECT_EQ(progressEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavCount,
                         ::testing::Values(CountCase{"Exact", 2 * 1024 * 10, 10},
                                           CountCase{"MoreThanHalf", 2 * 1024 * 10 + 1100, 11},
                                           CountCase{"LessThanHalf", 2 * 1024 * 10 + 900, 10},
                                           CountCase{"Empty", 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// 1574 samples are one block of 1024 and 550 more, at least half a block, so a second trace is
// kept. Its index 549 is the last real sample and index 550 the first filled one; checking both
// sides of that border catches an error of one.
TEST_F(WavReader, LastPartialTraceEndsInZeros)
{
    WavSpec spec;
    std::vector<int> values(1024 + 550, 7);
    spec.samples = pcm16(values);
    ASSERT_TRUE(read(spec).ok());
    ASSERT_EQ(common().TraceCount, 2);
    std::vector<float> work = readFloats(common().WorkFile);
    EXPECT_EQ(work[1024 + 549], 7.0f);
    EXPECT_EQ(work[1024 + 550], 0.0f);
    EXPECT_EQ(work.back(), 0.0f);
}

// The missing end of the last, partly present block reads as the value 0 in
// every word size and channel (an unsigned 8-bit byte of 0 would be -128),
// and so does a sample the file cuts in two. Read whole blocks at a time and,
// on a reload that down-samples (every M-th value), through the block path.
struct PaddedEndCase {
    const char* name;
    int bits;
    int channels;
    int frames;     // whole frames in the data chunk
    int extraBytes; // bytes of one more, incomplete frame
    int step;       // down-sampling step M (picking every M-th value)
};

class WavPaddedEnd : public WavReader, public ::testing::WithParamInterface<PaddedEndCase> {};

// The expected work file is computed from the byte length of the data alone, independently of how
// the reader goes through its blocks. With N = 8 and step 1, the 12 or 13 whole frames give one
// full block and a second with at least 4 of its 8 frames; with step 2 a block spans 16 frames,
// and 25 or 26 frames again give two.
TEST_P(WavPaddedEnd, MissingSamplesAreExactlyZero)
{
    const PaddedEndCase& k = GetParam();
    constexpr int kN = 8;
    CommonSettings& c = common();
    c.SamplesPerTrace = kN;
    c.DownsampleStep = k.step;
    c.DownsampleMode = 1;
    const int bytes = k.bits / 8;
    // Sample value of frame i, channel ch: small, non-zero and of either sign.
    const auto value = [&](int i, int ch) { return ch == 0 ? i + 1 : -(i + 1); };
    Bytes data;
    // Runs one frame past k.frames on purpose, so that the resize below always shortens the data
    // and the extra bytes are the true start of the next frame, not zeros added by resize.
    for (int i = 0; i <= k.frames; ++i)
        for (int ch = 0; ch < k.channels; ++ch) {
            const int v = value(i, ch);
            // 8-bit WAV samples are unsigned with silence at 128, so the value 5 is stored as 133
            // and -5 as 123. 16-bit samples are signed and go through pcm16 as they are.
            if (bytes == 1)
                data.push_back(static_cast<std::uint8_t>(v + 128));
            else
                for (std::uint8_t b : pcm16({v}))
                    data.push_back(b);
        }
    data.resize(static_cast<std::size_t>((k.frames * k.channels) * bytes + k.extraBytes));
    WavSpec spec;
    spec.bits = k.bits;
    spec.channels = k.channels;
    spec.samples = data;
    ASSERT_TRUE(read(spec).ok());
    ASSERT_EQ(c.SamplesPerTrace, kN);
    // Two blocks: one whole, one at least half present.
    ASSERT_EQ(c.TraceCount, 2);

    for (int ch = 0; ch < k.channels; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        // Starts as all zeros, the value demanded for missing samples; the loop then fills in only
        // those the file holds completely.
        std::vector<float> expected(2 * kN, 0.0f);
        for (int j = 0; j < 2 * kN; ++j) {
            const int i = j * k.step; // the frame picked for work-file sample j
            // Offset just past the last byte of this sample. In SixteenBitStereoLeftAndHalfRight
            // the data is 12 * 2 * 2 + 3 = 51 bytes. For frame 12 the left sample ends at (24 + 0
            // + 1) * 2 = 50 and is there; the right one ends at 52, is cut in two and must read as
            // 0.
            const int end = (i * k.channels + ch + 1) * bytes;
            if (end <= static_cast<int>(data.size()))
                expected[static_cast<std::size_t>(j)] = static_cast<float>(value(i, ch));
        }
        const std::string& file = k.channels == 1 ? c.WorkFile : ch == 0 ? c.WorkFileLeft : c.WorkFileRight;
        EXPECT_EQ(readFloats(file), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WordSizes, WavPaddedEnd,
    ::testing::Values(PaddedEndCase{"EightBitMono", 8, 1, 13, 0, 1}, PaddedEndCase{"EightBitStereo", 8, 2, 13, 0, 1},
                      PaddedEndCase{"SixteenBitMono", 16, 1, 13, 0, 1},
                      PaddedEndCase{"SixteenBitStereo", 16, 2, 13, 0, 1},
                      PaddedEndCase{"EightBitStereoLeftOfLastFrame", 8, 2, 12, 1, 1},
                      PaddedEndCase{"SixteenBitMonoHalfASample", 16, 1, 12, 1, 1},
                      PaddedEndCase{"SixteenBitStereoLeftAndHalfRight", 16, 2, 12, 3, 1},
                      PaddedEndCase{"EightBitMonoReloadStepTwo", 8, 1, 26, 0, 2},
                      PaddedEndCase{"EightBitStereoReloadStepTwo", 8, 2, 25, 1, 2},
                      PaddedEndCase{"SixteenBitStereoReloadStepTwo", 16, 2, 25, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// 300 samples are less than half of 1024 and would round to no trace at all, so the block shrinks
// to 256, the largest power of two that fits. The 44 samples left over are less than half of the
// new block and are dropped.
TEST_F(WavReader, FitWavBlockShortensTheTraceForAShortFile)
{
    WavSpec spec;
    spec.samples = pcm16(ramp(300));
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 1);
    EXPECT_EQ(common().SamplesPerTrace, 256);
    const std::vector<int> first = ramp(256);
    EXPECT_EQ(readFloats(common().WorkFile), std::vector<float>(first.begin(), first.end()));
    // One sample per channel is too short for any block.
    spec.samples = pcm16({5});
    ASSERT_TRUE(read(spec, "b.wav").ok());
    EXPECT_EQ(common().TraceCount, 0);
    EXPECT_EQ(common().WorkFileSize, 0);
}

// N comes from the settings' FFT size: neither the N a SEG-Y file left in the
// record nor a shorter block chosen for a short WAV file carries over.
TEST_F(WavReader, TraceLengthIsTheSettingsWhateverFileWasReadBefore)
{
    CommonSettings& c = common();
    c.FftSizeSetting = 1024;
    WavSpec spec;
    const struct {
        // Block length planted in the record before the read, as if an earlier file had left it
        // there; it differs from the expected n in each step.
        int leftByPrevious;
        std::vector<int> samples;
        int n, traces;
    } steps[] = {{128, ramp(10240), 1024, 10}, {1024, ramp(300), 256, 1}, {256, ramp(10240), 1024, 10}};
    for (const auto& step : steps) {
        c.SamplesPerTrace = step.leftByPrevious;
        spec.samples = pcm16(step.samples);
        // Has to come after the leftover is planted and before the read: the sequence tests that N
        // goes back to the setting between files. The third step is the telling one, where the 256
        // chosen for the short file must return to 1024.
        prepareWorkFiles(c);
        ASSERT_TRUE(read(spec).ok());
        EXPECT_EQ(c.SamplesPerTrace, step.n);
        EXPECT_EQ(c.TraceCount, step.traces);
        // The shortened block may change SamplesPerTrace only. If it were written into the
        // setting, later files would be cut into short blocks too.
        EXPECT_EQ(c.FftSizeSetting, 1024);
    }
}

// Subtracting 128 maps the byte range 0 to 255 onto -128 to 127, which is why full scale is 128.
// In the stereo half the bytes alternate left and right: 0, 128, 1, 3 go left and become -128, 0,
// -127, -125.
TEST_F(WavReader, EightBitSamplesAreCentredAndStereoReadsTwoBytesPerFrame)
{
    common().SamplesPerTrace = 4;
    WavSpec spec;
    spec.bits = 8;
    spec.samples = {0, 128, 255, 129};
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().FullScale, 128.0f);
    EXPECT_EQ(common().BitsPerWord, 8);
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{-128, 0, 127, 1}));

    spec.channels = 2;
    spec.samples = {0, 255, 128, 128, 1, 2, 3, 4};
    ASSERT_TRUE(read(spec, "s.wav").ok());
    EXPECT_EQ(common().TraceCount, 1);
    EXPECT_EQ(readFloats(common().WorkFileLeft), (std::vector<float>{-128, 0, -127, -125}));
    EXPECT_EQ(readFloats(common().WorkFileRight), (std::vector<float>{127, 0, -126, -124}));
}

// Left values are positive and right ones negative, so swapped or mixed channels show at once.
// TraceFile must name the left file, and the mono work file must not exist.
TEST_F(WavReader, StereoSplitsIntoLeftAndRightWorkFiles)
{
    common().SamplesPerTrace = 4;
    WavSpec spec;
    spec.channels = 2;
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        frames.push_back(100 + i);  // L
        frames.push_back(-100 - i); // R
    }
    spec.samples = pcm16(frames);
    ASSERT_TRUE(read(spec).ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 2);
    EXPECT_EQ(c.ChannelCount, 2);
    EXPECT_EQ(c.TraceFile, c.WorkFileLeft);
    EXPECT_FALSE(std::filesystem::exists(c.WorkFile));
    EXPECT_EQ(readFloats(c.WorkFileLeft), (std::vector<float>{100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(readFloats(c.WorkFileRight), (std::vector<float>{-100, -101, -102, -103, -104, -105, -106, -107}));
    // The size of one channel's file, not of both together: 4 bytes * 4 samples * 2 traces = 32.
    EXPECT_EQ(c.WorkFileSize, 32);
}

// Four frames of three channels make two blocks of N = 2. The third value of each frame (3, 13,
// 23, 33) is dropped, but it still has to be stepped over, or the later frames would shift.
TEST_F(WavReader, MoreThanTwoChannelsTakeChannelsZeroAndOne)
{
    common().SamplesPerTrace = 2;
    WavSpec spec;
    spec.channels = 3;
    spec.samples = pcm16({1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33});
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 2);
    EXPECT_EQ(readFloats(common().WorkFileLeft), (std::vector<float>{1, 11, 21, 31}));
    EXPECT_EQ(readFloats(common().WorkFileRight), (std::vector<float>{2, 12, 22, 32}));
}

// Only the samples inside the data chunk count. The 40 bytes of 0x7F in the trailing chunk would
// be 20 more samples, five traces of 4, if the reader ran on to the end of the file. Ignoring the
// pad byte after the odd-length chunk would make it look for the next chunk one byte too early.
TEST_F(WavReader, ChunksBeforeAndAfterTheDataAreSkipped)
{
    common().SamplesPerTrace = 4;
    WavSpec spec;
    spec.chunksBeforeData = riffChunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}); // odd length: padded
    Bytes fact = riffChunk("fact", Bytes{4, 0, 0, 0});
    spec.chunksBeforeData.insert(spec.chunksBeforeData.end(), fact.begin(), fact.end());
    spec.chunksAfterData = riffChunk("LIST", Bytes(40, 0x7F));
    spec.samples = pcm16({1, -2, 3, -4});
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 1);
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{1, -2, 3, -4}));
}

struct DownCase {
    int mode;
    // Work file samples for the input 1 to 16, in trace order.
    std::vector<float> expected;
};

class WavDownsampling : public WavReader, public ::testing::WithParamInterface<DownCase> {};

// With M = 2 and N = 4 each trace uses up 8 source samples, so 16 samples give 2 traces. Mode 0
// averages each group of M, (1 + 2) / 2 = 1.5; mode 1 takes the first of each group, giving 1, 3,
// 5.
TEST_P(WavDownsampling, ReloadBlocksOfMTimesN)
{
    common().SamplesPerTrace = 4;
    common().DownsampleStep = 2;
    common().DownsampleMode = GetParam().mode;
    WavSpec spec;
    spec.samples = pcm16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 2);
    EXPECT_EQ(common().SampleRate, 8000); // the source's rate, before down-sampling
    EXPECT_EQ(readFloats(common().WorkFile), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, WavDownsampling,
                         ::testing::Values(DownCase{0, {1.5f, 3.5f, 5.5f, 7.5f, 9.5f, 11.5f, 13.5f, 15.5f}},
                                           DownCase{1, {1, 3, 5, 7, 9, 11, 13, 15}}));

// ---- refusals --------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    Bytes file;
    const char* message;
};

// Overwrites the two bytes at offset in its own copy, so the caller's file stays intact for the
// next case. The offset must leave two bytes before the end; there is no check.
Bytes withField(Bytes b, std::size_t offset, std::int16_t value)
{
    std::memcpy(b.data() + offset, &value, 2);
    return b;
}

// Each case starts from the same good file of 2048 samples and spoils one thing, so the message
// can only come from that. The offsets hold for a plain header: channels at 22, rate at 24 to 27,
// bits at 34, the data chunk from 36. ZeroRate needs two writes because the rate is four bytes
// long.
std::vector<RefusalCase> refusalCases()
{
    WavSpec ok;
    ok.samples = pcm16(ramp(2048));
    Bytes good = wavFile(ok);
    Bytes notRiff = good;
    notRiff[0] = 'X';
    Bytes notWave = good;
    notWave[8] = 'A';
    // 36 bytes are the 12-byte RIFF header and the 24-byte "fmt " chunk, so the file ends exactly
    // where the data chunk should begin.
    Bytes noData(good.begin(), good.begin() + 36);
    Bytes hugeFmt = good;
    hugeFmt[16] = 0xFF; // "fmt " length far past the end
    hugeFmt[17] = 0xFF;
    hugeFmt[18] = 0xFF;
    // For changes made before the file is built, so that wavFile lays out the whole header to
    // match; withField instead patches the finished bytes and leaves every other field as it was.
    auto variant = [&](auto change) {
        WavSpec spec = ok;
        change(spec);
        return wavFile(spec);
    };
    // Spelled out instead of using kFormatNotSupported, so that a change to the text the user sees
    // makes these cases fail.
    const char* notSupported = "Data format not supported by Vornadexalis!";
    return {
        // Intact files in codings and containers the reader does not decode.
        {"FloatTag3", variant([](WavSpec& w) { w.tag = 3; }), notSupported},
        {"ALawTag6", variant([](WavSpec& w) { w.tag = 6, w.bits = 8; }), notSupported},
        {"MuLawTag7", variant([](WavSpec& w) { w.tag = 7, w.bits = 8; }), notSupported},
        {"ExtensibleFloat", variant([](WavSpec& w) { w.tag = 0xFFFE, w.subFormat = 3; }), notSupported},
        {"BigEndianRifx", variant([](WavSpec& w) { w.container = "RIFX"; }), notSupported},
        {"Rf64", variant([](WavSpec& w) { w.container = "RF64"; }), notSupported},
        {"NotRiff", notRiff, "File corrupted!"},
        {"NotWave", notWave, "File corrupted!"},
        {"Empty", {}, "File corrupted!"},
        {"HeaderOnly", noData, "File corrupted!"},
        {"TruncatedInFmt", Bytes(good.begin(), good.begin() + 30), "File corrupted!"},
        {"FmtPastTheEnd", hugeFmt, "File corrupted!"},
        {"ZeroRate", withField(withField(good, 24, 0), 26, 0), "File corrupted!"},
        {"Bits24", withField(good, 34, 24), "Data format not supported by Vornadexalis!"},
        {"Bits32", withField(good, 34, 32), "Data format not supported by Vornadexalis!"},
        {"ZeroChannels", withField(good, 22, 0), "Data format not supported by Vornadexalis!"},
        {"NegativeChannels", withField(good, 22, -3), "Data format not supported by Vornadexalis!"},
    };
}

class WavRefusal : public WavReader, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WavRefusal, ShowsTheMessageAndLoadsNothing)
{
    std::vector<platform::MsgIcon> icons;
    // Takes the place of the handler that fills messages in the other tests, so it has to store
    // the text itself as well as the icon.
    platform::setMessageHandler([&](const platform::Message& m) {
        messages.push_back(m.text);
        icons.push_back(m.icon);
        return platform::MsgResult::Ok;
    });
    importFile("bad.wav", GetParam().file);
    ReadResult r = ReadWavFile();
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
    // An intact file in an unsupported format is reported as information, a damaged one as a
    // critical error. The icon expected is derived from the message, so the table needs no column
    // for it.
    const bool refused = std::string(GetParam().message) == kFormatNotSupported;
    EXPECT_EQ(icons, std::vector<platform::MsgIcon>{refused ? platform::MsgIcon::Information
                                                            : platform::MsgIcon::Critical});
    EXPECT_EQ(common().WorkFile, "");
    // A refusal must come before any work file is created or must remove it again, for mono and
    // stereo alike.
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
    EXPECT_FALSE(std::filesystem::exists(workFileLeftPath()));
}

INSTANTIATE_TEST_SUITE_P(Files, WavRefusal, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Tag 0xFFFE says that the real coding is in the sub-format field. Both forms hold the same 32
// stereo frames, four blocks of 8, and must give identical work files.
TEST_F(WavReader, ExtensiblePcmReadsAsPlainPcm)
{
    for (int bits : {8, 16}) {
        WavSpec spec;
        spec.bits = bits;
        spec.channels = 2;
        spec.samples = bits == 16 ? pcm16(ramp(64)) : Bytes(64, 0x90);
        common().SamplesPerTrace = 8;
        ASSERT_TRUE(read(spec, "plain.wav").ok());
        // Kept in memory because the second read writes to the same two paths.
        const auto plainLeft = readFloats(workFileLeftPath());
        const auto plainRight = readFloats(workFileRightPath());
        spec.tag = 0xFFFE;
        common().SamplesPerTrace = 8;
        prepareWorkFiles(common());
        ASSERT_TRUE(read(spec, "extensible.wav").ok()) << bits;
        EXPECT_EQ(readFloats(workFileLeftPath()), plainLeft);
        EXPECT_EQ(readFloats(workFileRightPath()), plainRight);
        EXPECT_EQ(common().TraceCount, 4);
    }
}

// 60 zero bytes have no RIFF mark. With the argument true, for a reload, the message is "Corrupted
// file!" where a first import says "File corrupted!".
TEST_F(WavReader, ReloadNamesADamagedFileItsOwnWay)
{
    importFile("bad.wav", Bytes(60, 0));
    EXPECT_FALSE(ReadWavFile(true).ok());
    EXPECT_EQ(messages, std::vector<std::string>{"Corrupted file!"});
}

TEST_F(WavReader, HugeChannelCountNeitherCrashesNorAllocatesTheClaim)
{
    // 32767 channels of 16 bits in a small file: the count rounds to 0 and no
    // block fits, so nothing is read; the claim is never allocated.
    WavSpec spec;
    spec.channels = 32767;
    spec.samples = pcm16(ramp(4000));
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 0);
    // A data chunk claiming 4 GiB in a short file reads only what is there.
    WavSpec claim;
    claim.samples = pcm16(ramp(2048));
    Bytes b = wavFile(claim);
    // Offset 40 is the length field of the data chunk in a plain header. The 2048 samples really
    // present make 2 traces of 1024, whatever the field claims.
    std::uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(b.data() + 40, &huge, 4);
    importFile("claim.wav", b);
    ASSERT_TRUE(ReadWavFile().ok());
    EXPECT_EQ(common().TraceCount, 2);
}

// The stop request arrives through the yield handler, on its third call, when the read is already
// under way. 40 frames in blocks of 4 are ten traces, so there is work left to abandon. Stopping
// is the user's own choice and shows no message.
TEST_F(WavReader, StopRemovesThePartlyWrittenWorkFile)
{
    common().SamplesPerTrace = 4;
    int yields = 0;
    platform::setYieldHandler([&] {
        if (++yields == 3)
            common().ImportCancelled = true;
    });
    for (int channels : {1, 2}) {
        // Both must be reset for each pass: the handler acts only when the count is exactly 3, and
        // a flag still set from the mono pass would stop the stereo one before it had begun.
        yields = 0;
        common().ImportCancelled = false;
        WavSpec spec;
        spec.channels = channels;
        spec.samples = pcm16(ramp(40 * channels));
        EXPECT_EQ(read(spec, "c" + std::to_string(channels) + ".wav").status, ReadStatus::Cancelled);
        EXPECT_FALSE(std::filesystem::exists(common().WorkFile));
        EXPECT_FALSE(std::filesystem::exists(common().WorkFileLeft));
        EXPECT_FALSE(std::filesystem::exists(common().WorkFileRight));
    }
    EXPECT_TRUE(messages.empty());
}

// The folder "gone" is not created, so the work file cannot be opened for writing. The one message
// has to contain the path, so that the user can see which place failed.
TEST_F(WavReader, UnwritableWorkFolderIsReported)
{
    common().WorkFile = test::freshFolder("wav-nowork") + "/gone/temp.vx";
    WavSpec spec;
    spec.samples = pcm16(ramp(2048));
    EXPECT_EQ(read(spec).status, ReadStatus::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("gone/temp.vx"), std::string::npos);
}

// ---- real files -----------------------------------------------------------------------

class WavRealFiles : public WavReader {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so neither the harness's own set-up nor the test
        // body runs without the folder.
        if (!std::filesystem::exists(VX_REALDATA_DIR "/wav"))
            GTEST_SKIP() << "real data folder absent";
        WavReader::SetUp();
    }
    // Points the reader straight at the original file, without a copy. The ASSERT needs a void
    // function and, when it fails, leaves only this helper; the calling test goes on to its own
    // checks.
    void readReal(const std::string& name)
    {
        std::string path = std::string(VX_REALDATA_DIR "/wav/") + name;
        common().ImportPath = path;
        ASSERT_TRUE(ReadWavFile().ok()) << name;
    }
};

TEST_F(WavRealFiles, EightBitUnsignedStereo)
{
    common().SamplesPerTrace = 256;
    readReal("scipy_test-8000Hz-le-2ch-1byteu.wav");
    EXPECT_EQ(common().SampleRate, 8000);
    EXPECT_EQ(common().ChannelCount, 2);
    // The 32 frames beyond 3 * 256 = 768 are less than half a block and are dropped.
    EXPECT_EQ(common().TraceCount, 3); // 800 frames: 3.1 blocks of 256
    auto l = readFloats(common().WorkFileLeft);
    auto r = readFloats(common().WorkFileRight);
    EXPECT_EQ((std::vector<float>(l.begin(), l.begin() + 4)), (std::vector<float>{8, 61, 89, 63}));
    EXPECT_EQ((std::vector<float>(r.begin(), r.begin() + 4)), (std::vector<float>{8, 61, 90, 63}));
}

TEST_F(WavRealFiles, SixteenBitStereoWithAListChunkFirst)
{
    common().SamplesPerTrace = 1024;
    readReal("cpython_pluck-pcm16.wav");
    EXPECT_EQ(common().SampleRate, 11025);
    // 3 * 1024 = 3072 leaves 235 frames, less than the 512 that would make a fourth trace.
    EXPECT_EQ(common().TraceCount, 3); // 3307 frames
    auto l = readFloats(common().WorkFileLeft);
    auto r = readFloats(common().WorkFileRight);
    EXPECT_EQ((std::vector<float>(l.begin(), l.begin() + 3)), (std::vector<float>{558, 19292, 12564}));
    EXPECT_EQ((std::vector<float>(r.begin(), r.begin() + 3)), (std::vector<float>{-22, 249, 1263}));
}

// No block length is set here, so the file is far too short for the one in force and the block
// shrinks to 4. The fifth sample is less than half of another block and is lost.
TEST_F(WavRealFiles, SixteenBitMonoOfFiveSamples)
{
    readReal("pysoundfile_mono.wav");
    EXPECT_EQ(common().SampleRate, 44100);
    EXPECT_EQ(common().TraceCount, 1);
    EXPECT_EQ(common().SamplesPerTrace, 4); // FitWavBlock
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{0, 1, 2, -2}));
}

} // namespace
} // namespace vx::import
