/*
 * Checks DZT files in both directions: scans built in memory are read into a work file of floats,
 * and a work file of floats is written out as a DZT file whose bytes are then compared. Reader and
 * writer pass the data set through the settings of common(), not through arguments. The reader
 * takes ImportPath and DownsampleStep from there and leaves counts, rate and FullScale beside the
 * samples in WorkFile; the writer takes the same fields and the samples of TraceFile. A test
 * therefore sets its fields before the call. The scaling functions are checked apart, without any
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "import/dzt_file.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::DztSpec;
using test::dztFile;
using test::readBytes;
using test::readFloats;

// Scans of 16-bit words: word k of scan t = 32768 + 10 * t + k.
Bytes scans16(int scans, int n)
{
    // The largest data set asked for here, 100 scans of 512, ends at 32768 + 990 + 511 = 34269, so
    // no word wraps in 16 bits. Less the 32768 that the reader subtracts, a sample is simply 10 t
    // + k, which tells its scan and its place.
    ByteBuilder b;
    for (int t = 0; t < scans; ++t)
        for (int k = 0; k < n; ++k)
            b.le<std::uint16_t>(static_cast<std::uint16_t>(32768 + 10 * t + k));
    return b.bytes;
}

class DztReader : public test::SeismicHarness {
protected:
    // ReadDztFile() takes its path from common(), so the file has to be written first. Settings
    // such as DownsampleStep must be set before this call. A second read within one test passes
    // another name.
    ReadResult read(const DztSpec& spec, const std::string& name = "a.dzt")
    {
        importFile(name, dztFile(spec));
        common().FileIsDzt = true;
        return ReadDztFile();
    }
};

// The reader starts at byte 1026, not 1024, so each 16-bit trace lacks the first word of its scan
// and ends one word short.
TEST_F(DztReader, SixteenBitScansAreReadTwoBytesLateWithALastZero)
{
    DztSpec spec;
    spec.data = scans16(100, 512);
    ASSERT_TRUE(read(spec).ok());
    const CommonSettings& c = common();
    // 100 scans of 512 two-byte words are 102400 bytes after the 1024-byte header.
    EXPECT_EQ(c.FileSize, 1024 + 102400);
    EXPECT_EQ(c.TraceCount, 100);
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.FullScale, 32767.0f);
    EXPECT_EQ(c.DataBits, 16);
    EXPECT_EQ(c.ScansPerSecond, 100);
    EXPECT_EQ(c.ChannelCount, 1);
    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 100u * 512);
    for (int t : {0, 57, 99}) {
        // Sample k is the word at 1026 + 1024 t + 2 k: word k + 1 of scan t.
        EXPECT_EQ(work[512 * t + 0], 10.0f * t + 1);
        // The last sample that has a word of its own scan: for t = 57 it is 570 + 511 = 1081.
        EXPECT_EQ(work[512 * t + 510], 10.0f * t + 511);
        // The next word would belong to the following scan. For scan 99 it would lie at 1026 +
        // 101376 + 1022 = 103424, which is the file size, so the slot is filled with 0.
        EXPECT_EQ(work[512 * t + 511], 0.0f);
    }
    // Progress is counted in traces, not in bytes.
    EXPECT_EQ(progressMaximum, 100);
}

// Bytes are unsigned with their zero at 128, so 0 gives -128 and 255 gives 127. The two-byte shift
// of 16-bit data does not apply: the second trace starts with its own first byte, 1 - 128 = -127,
// and no trace ends in a forced 0.
TEST_F(DztReader, EightBitSamplesAreCentred)
{
    DztSpec spec;
    spec.bits = 8;
    spec.samplesPerScan = 4;
    spec.data = {0, 128, 255, 1, 10, 20, 30, 40};
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().FullScale, 128.0f);
    EXPECT_EQ(common().DataBits, 8);
    EXPECT_EQ(common().TraceCount, 2);
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{-128, 0, 127, -127, -118, -108, -98, -88}));
}

TEST_F(DztReader, SampleRateFromTheRangeAtFloatPrecision)
{
    EXPECT_NEAR(DztSampleRate(50.0f, 512), 1.024e10, 1e10 * 1e-6);
    // The time per sample is rounded to float before it is inverted as a double. Inverting at full
    // precision would miss the exact comparison below, though it would still pass the tolerance
    // above.
    float tps = static_cast<float>(50e-9 / 512);
    EXPECT_EQ(DztSampleRate(50.0f, 512), 1.0 / tps);
}

// With step 2 the six scans form the pairs 0-1, 2-3 and 4-5, and scans 0, 2 and 4 remain; their
// first samples are 10 t + 1 = 1, 21 and 41. Whole scans are dropped and nothing is averaged.
TEST_F(DztReader, DownsamplingKeepsTheFirstScanOfEachGroup)
{
    common().DownsampleStep = 2;
    DztSpec spec;
    spec.samplesPerScan = 4;
    spec.data = scans16(6, 4);
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 3);
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{1, 2, 3, 0, 21, 22, 23, 0, 41, 42, 43, 0}));
    EXPECT_EQ(effectiveSampleRate(common()), common().SampleRate); // samples were not thinned
}

// One header variant: offsetField is what the file says at byte 2, headerBytes is where the scans
// really are. The reader has to work out the second from the first and the channel count.
struct DataStartCase {
    const char* name;
    int offsetField;
    int channels;
    int headerBytes; // where the scans are written
};

class DztDataStart : public DztReader, public ::testing::WithParamInterface<DataStartCase> {};

// The field at byte 2 below 1024 counts KiB; from 1024 on the data follow one
// 1024-byte header per channel. Whatever lies before is never read as data.
TEST_P(DztDataStart, ScansBeginWhereTheHeaderSays)
{
    const DataStartCase& v = GetParam();
    DztSpec spec;
    spec.samplesPerScan = 4;
    spec.offsetField = v.offsetField;
    spec.channels = v.channels;
    spec.headerBytes = v.headerBytes;
    spec.data = scans16(3, 4);
    // The filler word 0x7F7F would read as 32639 - 32768 = -129, a value absent from the expected
    // samples, so a start that is too early shows at once. With a header of 1024 bytes the filled
    // range is empty.
    Bytes file = dztFile(spec);
    // Header bytes past the fields that would read as data if taken for scans.
    std::fill(file.begin() + 1024, file.begin() + v.headerBytes, 0x7F);
    importFile("a.dzt", file);
    ASSERT_TRUE(ReadDztFile().ok());
    EXPECT_EQ(common().TraceCount, 3);
    EXPECT_EQ(readFloats(common().WorkFile), (std::vector<float>{1, 2, 3, 0, 11, 12, 13, 0, 21, 22, 23, 0}));
}

// Fields below 1024 are multiplied: 128 gives 128 x 1024 = 131072 and 2 gives 2048. Otherwise the
// channels count: two give 2 x 1024 = 2048, and four give 4096, which here equals the field as
// well. A channel count of 0 is taken as one header.
INSTANTIATE_TEST_SUITE_P(Headers, DztDataStart,
                         ::testing::Values(DataStartCase{"StandardHeader", 1024, 1, 1024},
                                           DataStartCase{"TwoChannels", 1024, 2, 2048},
                                           DataStartCase{"FourChannelsLargerField", 4096, 4, 4096},
                                           DataStartCase{"Field128IsKiB", 128, 1, 131072},
                                           DataStartCase{"Field2IsKiB", 2, 1, 2048},
                                           DataStartCase{"NoChannelCount", 1024, 0, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trace count is not simply cut down to whole scans: 7 of 16 bytes are dropped, 11 of 16 make
// a trace.
TEST_F(DztReader, AlmostHalfALastScanIsNotATrace)
{
    DztSpec spec;
    spec.samplesPerScan = 8;
    spec.data = scans16(3, 8);
    spec.data.resize(spec.data.size() - 9); // 7 of 16 bytes of the last scan
    ASSERT_TRUE(read(spec).ok());
    EXPECT_EQ(common().TraceCount, 2);
    spec.data = scans16(3, 8);
    spec.data.resize(spec.data.size() - 5); // 11 of 16: counts, missing words read as 0
    ASSERT_TRUE(read(spec, "b.dzt").ok());
    EXPECT_EQ(common().TraceCount, 3);
    std::vector<float> work = readFloats(common().WorkFile);
    // Trace 2 starts at 2 x 8 = 16, and its sample 3 is word 4 of the scan: 20 + 4 = 24. That word
    // ends at byte 10 of the scan, inside the 11 that are left.
    EXPECT_EQ(work[16 + 3], 24.0f);
    EXPECT_EQ(work[16 + 5], -32768.0f); // beyond the end: word 0
}

struct DztRefusal {
    const char* name;
    Bytes file;
};

// Builds files that must be refused, each differing from a good one in a single respect, so that a
// refusal points at that respect. The good one holds two scans of 512 words, 2048 bytes after the
// header.
std::vector<DztRefusal> dztRefusals()
{
    auto with = [](auto change) {
        DztSpec s;
        s.data = scans16(2, 512);
        change(s);
        return dztFile(s);
    };
    // The good file of 3072 bytes, to be cut short or patched at byte 2 (data offset) or 52
    // (channels). A field of 500 means 500 KiB and 30000 channels mean 30000 headers, both far
    // past its end.
    Bytes full = with([](DztSpec&) {});
    return {
        {"Empty", {}},
        {"ShortHeader", Bytes(full.begin(), full.begin() + 600)},
        {"HeaderOnly", Bytes(full.begin(), full.begin() + 1024)},
        {"HugeScanInASmallFile", with([](DztSpec& s) { s.samplesPerScan = 32767; })},
        {"OneSample", with([](DztSpec& s) { s.samplesPerScan = 1; })},
        {"NegativeSamples", with([](DztSpec& s) { s.samplesPerScan = -512; })},
        {"ZeroRange", with([](DztSpec& s) { s.rangeNs = 0; })},
        {"NegativeRange", with([](DztSpec& s) { s.rangeNs = -5; })},
        {"NaNRange", with([](DztSpec& s) { s.rangeNs = std::numeric_limits<float>::quiet_NaN(); })},
        // Positive, but a sample's time rounds to 0: an infinite sample rate.
        {"RangeTooShortForAnyRate", with([](DztSpec& s) { s.rangeNs = 1e-40f; })},
        {"Bits12", with([](DztSpec& s) { s.bits = 12; })},
        {"HeaderPastTheEnd", ByteBuilder{full}.put<std::uint16_t>(2, 500).bytes},
        {"ChannelHeadersPastTheEnd", ByteBuilder{full}.put<std::int16_t>(52, 30000).bytes},
        {"ZeroOffsetField", ByteBuilder{full}.put<std::uint16_t>(2, 0).bytes},
    };
}

class DztRefused : public DztReader, public ::testing::WithParamInterface<DztRefusal> {};

TEST_P(DztRefused, ShowsFileCorruptedAndLoadsNothing)
{
    importFile("bad.dzt", GetParam().file);
    // A marker that none of the refused headers carries as its sample count. It must survive,
    // since a refusal has to come before the header's values reach the shared settings.
    common().SamplesPerTrace = 333;
    EXPECT_EQ(ReadDztFile().status, ReadStatus::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{"File corrupted!"});
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_EQ(common().SamplesPerTrace, 333); // the header was not taken
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Headers, DztRefused, ::testing::ValuesIn(dztRefusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// Well-formed data of an unsupported width gets its own message and the milder icon, unlike 12
// bits, which count as corruption. The 128 data bytes would hold four scans of eight 32-bit
// samples, so the size is not what stops the read.
TEST_F(DztReader, ThirtyTwoBitSamplesAreNotSupported)
{
    DztSpec spec;
    spec.bits = 32;
    spec.samplesPerScan = 8;
    spec.data = scans16(8, 8);
    EXPECT_EQ(read(spec).status, ReadStatus::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{kFormatNotSupported});
    EXPECT_EQ(icons, std::vector<platform::MsgIcon>{platform::MsgIcon::Information});
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

TEST_F(DztReader, StopRemovesThePartlyWrittenWorkFile)
{
    // Nothing else sets the flag, so the test passes only if the reader yields while it works and
    // looks at ImportCancelled afterwards.
    platform::setYieldHandler([] { common().ImportCancelled = true; });
    DztSpec spec;
    spec.data = scans16(5, 512);
    EXPECT_EQ(read(spec).status, ReadStatus::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

// ---- writer ----------------------------------------------------------------------------

struct WordCase {
    float x;
    float fullScale;
    std::uint16_t u;
};

class DztWord : public ::testing::TestWithParam<WordCase> {};

// The word is x / fullScale x 32768, rounded, plus 32768, held within 0 to 65535. A sample equal
// to fullScale comes to 65536 and is held at 65535, while 127 of 128 gives 32512 + 32768 = 65280.
// Of the halves, 0.5 goes down to 32768 and 1.5 up to 32770, the even word each time.
TEST_P(DztWord, ScalesRoundsAndClamps)
{
    EXPECT_EQ(dztWord(GetParam().x, GetParam().fullScale), GetParam().u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DztWord,
                         ::testing::Values(WordCase{-32768, 32767, 0}, WordCase{0, 32767, 32768},
                                           WordCase{32767, 32767, 65535}, WordCase{40000, 32767, 65535},
                                           WordCase{-40000, 32767, 0}, WordCase{0.5f, 32767, 32768},
                                           WordCase{1.5f, 32767, 32770}, WordCase{2.5f, 2.5f, 65535},
                                           WordCase{0, 2.5f, 32768}, WordCase{-2.5f, 2.5f, 0},
                                           WordCase{-9.0f, 2.5f, 0}, WordCase{127, 128, 65280}));

class DztWriter : public DztReader {
protected:
    // A loaded data set of `traces` traces of N samples, value 100 t + k - 50.
    void loadDataSet(int n, int traces, float fullScale, const std::string& traceFile)
    {
        // A test that needs another rate or sample count must set it after this call, which
        // overwrites these fields.
        CommonSettings& c = common();
        c.SamplesPerTrace = n;
        c.TraceCount = traces;
        c.FullScale = fullScale;
        c.SampleRate = 1e9;
        c.TraceFile = traceFile;
        std::vector<float> v;
        for (int t = 0; t < traces; ++t)
            for (int k = 0; k < n; ++k)
                v.push_back(static_cast<float>(100 * t + k - 50));
        // The trace file is bare little-endian floats, trace after trace, with no header; its
        // shape is known only from the settings above.
        ByteBuilder b;
        for (float x : v)
            b.le<float>(x);
        test::writeBytes(traceFile, b.bytes);
    }
};

TEST_F(DztWriter, RoundTripThroughTheReader)
{
    loadDataSet(256, 40, 32767, common().WorkFile);
    std::string out = test::freshFolder("dzt-roundtrip") + "/export.DZT";
    ASSERT_TRUE(WriteDztFile(out).ok());
    Bytes file = readBytes(out);
    // 40 traces of 256 words are 20480 bytes. The 1026 are the header and one zero word, which
    // makes up for the reader's start two bytes late.
    ASSERT_EQ(file.size(), 1026u + 20480u);
    auto src = ByteSource::fromBytes(file);
    EXPECT_EQ(src.le<std::int16_t>(0), 255);
    EXPECT_EQ(src.le<std::int16_t>(2), 1024);
    EXPECT_EQ(src.le<std::int16_t>(4), 256);
    EXPECT_EQ(src.le<std::int16_t>(6), 16);
    // The range in nanoseconds: 256 samples at 1e9 per second last 256 ns.
    EXPECT_EQ(src.le<float>(26), 256.0f);
    EXPECT_EQ(src.le<std::int16_t>(40), 400);
    EXPECT_EQ(src.le<std::int16_t>(46), 600);
    EXPECT_EQ(src.le<std::int16_t>(52), 1);
    EXPECT_EQ(src.le<float>(10), 0.0f);
    EXPECT_EQ(src.le<std::uint16_t>(1024), 0);
    EXPECT_EQ(src.le<std::uint16_t>(1026), 32768 - 50);

    // Clears what the export left in the settings, so that the counts and the rate checked below
    // can only come from the file. The work file names are lost with it and must be prepared again
    // before reading.
    resetCommon();
    prepareWorkFiles(common());
    common().DownsampleStep = 1;
    common().ImportPath = out;
    ASSERT_TRUE(ReadDztFile().ok());
    EXPECT_EQ(common().SamplesPerTrace, 256);
    EXPECT_EQ(common().TraceCount, 40);
    EXPECT_FLOAT_EQ(static_cast<float>(common().SampleRate), 1e9f);
    std::vector<float> back = readFloats(common().WorkFile);
    for (int t : {0, 39}) {
        // Scaling by 32768 / 32767 moves the largest sample, 4105, by only 0.125, and rounding
        // removes that, so the values come back exactly. Sample 255 is lost because the reader
        // ends each trace with 0.
        EXPECT_EQ(back[256 * t + 0], 100.0f * t - 50);
        EXPECT_EQ(back[256 * t + 254], 100.0f * t + 204);
        EXPECT_EQ(back[256 * t + 255], 0.0f);
    }
}

TEST_F(DztWriter, ReadsTheTraceFileAndWritesTheRateAfterDownsampling)
{
    // After a stereo WAV only temp_l.vx exists; after a reload with step 4
    // the samples are a quarter of the source rate apart.
    loadDataSet(4, 2, 2.5f, common().WorkFileLeft);
    common().FileIsWav = true;
    common().DataDownsampleStep = 4; // the step the samples were read with
    common().SampleRate = 8000;
    std::string out = test::freshFolder("dzt-stereo") + "/s.DZT";
    ASSERT_TRUE(WriteDztFile(out).ok());
    auto src = ByteSource::fromBytes(readBytes(out));
    // 8000 per second read with step 4 leaves 2000, and four samples then last 2 ms = 2000000 ns.
    // The source rate would give a quarter of that.
    EXPECT_FLOAT_EQ(*src.le<float>(26), static_cast<float>(1e9 * 4 / 2000));
    EXPECT_EQ(src.size(), 1026 + 2 * 4 * 2);
    // Samples -50 to 53 beyond a FullScale of 2.5: scaled by their peak, not clamped.
    EXPECT_EQ(src.le<std::uint16_t>(1026), dztWord(-50, 53));
    // Byte 1034 is sample 4, the first of trace 1: 100 - 50 = 50. Byte 1040 is the last, 53, the
    // peak itself, and so takes the top word.
    EXPECT_EQ(src.le<std::uint16_t>(1034), dztWord(50, 53));
    EXPECT_EQ(src.le<std::uint16_t>(1040), 65535);
}

struct ScaleCase {
    const char* name;
    float fullScale, minimum, maximum;
    float scale;
};

class DztScale : public ::testing::TestWithParam<ScaleCase> {};

// The scale grows to the larger magnitude only when a sample passes FullScale. -32768 against
// 32767 is let through, as it misses word 0 by a single step, but -32769 is not. A FullScale of
// zero or less gives way to the peak, and data of zeros alone yields 1, so the division by the
// scale stays defined.
TEST_P(DztScale, IsFullScaleUnlessAWordWouldClip)
{
    EXPECT_EQ(dztExportScale(GetParam().fullScale, GetParam().minimum, GetParam().maximum), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DztScale,
    ::testing::Values(ScaleCase{"SixteenBitRange", 32767, -32768, 32767, 32767},
                      ScaleCase{"SixteenBitAbove", 32767, -5, 1000000, 1000000},
                      ScaleCase{"SixteenBitBelow", 32767, -32769, 0, 32769},
                      ScaleCase{"FloatWithin", 2.5f, -2.5f, 2.5f, 2.5f},
                      ScaleCase{"FloatAbove", 1, -0.5f, 1.7f, 1.7f},
                      ScaleCase{"FloatBelow", 2, -3.75f, 2.5f, 3.75f},
                      ScaleCase{"EightBit", 128, -128, 127, 128},
                      ScaleCase{"ZeroFullScale", 0, -0.25f, 0.5f, 0.5f},
                      ScaleCase{"NegativeFullScale", -1, -3, 2, 3},
                      ScaleCase{"AllZeroWithoutFullScale", 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DztWriter, FullScaleOfZeroExportsByThePeak)
{
    loadDataSet(4, 1, 0, common().WorkFile); // -50 to -47
    std::string out = test::freshFolder("dzt-zero") + "/z.DZT";
    ASSERT_TRUE(WriteDztFile(out).ok());
    EXPECT_TRUE(messages.empty());
    auto src = ByteSource::fromBytes(readBytes(out));
    EXPECT_EQ(src.le<std::uint16_t>(1026), 0);
    // -47 / 50 x 32768 rounds to -30802, which is word 1966.
    EXPECT_EQ(src.le<std::uint16_t>(1032), dztWord(-47, 50));
}

TEST_F(DztWriter, TracesTooLongForTheHeaderAreRefusedWithTheReason)
{
    loadDataSet(4, 1, 32767, common().WorkFile);
    // Only the count is raised; the trace file still holds four samples. The refusal must come
    // from the count, before the output is opened, or the three bytes already there would be lost.
    common().SamplesPerTrace = 32768;
    std::string out = test::freshFolder("dzt-refuse") + "/x.DZT";
    test::writeBytes(out, {1, 2, 3});
    EXPECT_FALSE(WriteDztFile(out).ok());
    EXPECT_EQ(messages, std::vector<std::string>{
                            "The DZT format holds at most 32767 samples per trace; this data set has 32768."});
    EXPECT_EQ(icons, std::vector<platform::MsgIcon>{platform::MsgIcon::Information});
    EXPECT_EQ(readBytes(out), (Bytes{1, 2, 3}));
}

// The header keeps the time range as a float: a rate whose range it cannot
// hold (too slow: infinite; too fast: a sample time of 0) would make a file
// that no reader takes back, so the export refuses it and keeps the old file.
TEST_F(DztWriter, RatesTheHeaderCannotHoldAreRefused)
{
    // For four samples, 1e-108 gives a range of 4e117 ns and 0 an infinite one, both beyond a
    // float. 1e50 gives 4e-41 ns, which a float still holds, but the time of one sample, 1e-50 s,
    // rounds to 0.
    for (double rate : {1e-108, 0.0, 1e50}) {
        messages.clear();
        loadDataSet(4, 1, 32767, common().WorkFile);
        common().SampleRate = rate;
        std::string out = test::freshFolder("dzt-rate") + "/x.DZT";
        test::writeBytes(out, {1, 2, 3});
        EXPECT_FALSE(WriteDztFile(out).ok()) << rate;
        EXPECT_EQ(messages, std::vector<std::string>{"Data format not supported by Vornadexalis!"}) << rate;
        EXPECT_EQ(readBytes(out), (Bytes{1, 2, 3})) << rate;
    }
}

TEST_F(DztWriter, WriteFailureIsReported)
{
    loadDataSet(4, 1, 32767, common().WorkFile);
    // The folder "missing" is never made, so the file cannot be created. Just the path is looked
    // for in the message.
    std::string out = test::freshFolder("dzt-fail") + "/missing/x.DZT";
    EXPECT_FALSE(WriteDztFile(out).ok());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing/x.DZT"), std::string::npos);
}

// ---- real file -------------------------------------------------------------------------

TEST_F(DztReader, RealGssiFile)
{
    const std::string path = VX_REALDATA_DIR "/dzt/gprpy_FILE____032.DZT";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "real data folder absent";
    common().ImportPath = path;
    ASSERT_TRUE(ReadDztFile().ok());
    const CommonSettings& c = common();
    // 1024 + 1040 x 512 x 2 = 1065984: the file is one header and whole scans.
    EXPECT_EQ(c.FileSize, 1065984);
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.TraceCount, 1040);
    EXPECT_EQ(c.ChannelCount, 1);
    EXPECT_EQ(c.DztRangeNs, 48.0f);
    EXPECT_EQ(c.ScansPerSecond, 100);
    EXPECT_NEAR(c.SampleRate, 512 / 48e-9, 512 / 48e-9 * 1e-6);
    std::vector<float> w = readFloats(c.WorkFile);
    ASSERT_EQ(w.size(), 1040u * 512);
    // Sample k of a trace is word k + 1 of its scan.
    EXPECT_EQ((std::vector<float>(w.begin() + 255, w.begin() + 259)), (std::vector<float>{-416, -382, -331, -249}));
    const std::size_t last = 1039u * 512;
    EXPECT_EQ((std::vector<float>(w.begin() + last + 255, w.begin() + last + 259)),
              (std::vector<float>{74, -230, -581, -933}));
    EXPECT_EQ(w[last + 511], 0.0f);
}

} // namespace
} // namespace vx::import
