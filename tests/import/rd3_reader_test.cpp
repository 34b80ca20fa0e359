/*
 * Checks the reader for .rd3 radar data, whose trace length and time window come from a text
 * header, the .rad file beside it. A test puts both files in one folder, sets options such as
 * padding or downsampling in the shared CommonSettings, and calls ReadMalaFile. The reader turns
 * 16-bit samples into a work file of floats and fills the settings, which the tests compare with
 * generated traces. Options must be set before the read, because it runs to its end inside the
 * call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "import/rd3_reader.h"
#include "support/fixtures_radar.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::radarSample;
using test::radarTraces;
using test::radHeader;
using test::rd3Data;
using test::readFloats;
using test::textBytes;

class Rd3Reader : public test::RadarHarness {
protected:
    // Writes name (the .rd3) and, when radName is not empty, the header
    // beside it; then reads.
    ReadResult read(const Bytes& data, const std::string& header, const std::string& name = "line1.rd3",
                    const std::string& radName = "line1.rad")
    {
        std::string path = importFile(name, data);
        if (!radName.empty())
            test::writeBytes((fs::path(path).parent_path() / radName).string(), textBytes(header));
        // The reader takes no path: it works from the import path in the common settings, so the
        // header has to be on disk before this call.
        return ReadMalaFile();
    }

};

TEST_F(Rd3Reader, ReadsHeaderAndTracesIntoTheWorkFile)
{
    ReadResult r = read(rd3Data(radarTraces(200, 512)), radHeader("512", "99.8"));
    ASSERT_TRUE(r.ok()) << r.message;
    const CommonSettings& c = common();
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.FileSamplesPerTrace, 512);
    EXPECT_EQ(c.TraceCount, 200);
    EXPECT_EQ(c.TimeWindowNs, 99.8f);
    // The header gives a time window in nanoseconds, so the rate is samples divided by seconds:
    // 512 / 99.8e-9, about 5.13e9 per second.
    EXPECT_DOUBLE_EQ(c.SampleRate, 512 / (99.8 * 1e-9));
    EXPECT_EQ(c.FullScale, 32767.0f);
    EXPECT_EQ(c.DataBits, 16);
    EXPECT_EQ(c.FileSize, 2 * 512 * 200);
    // Twice the file size, since each 2-byte sample becomes a 4-byte float.
    EXPECT_EQ(c.WorkFileSize, 4 * 512 * 200);
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(progressMaximum, 200);
    // Progress moves once per trace, so 200 traces give 200 values.
    EXPECT_EQ(progressValues.size(), 200u);
    EXPECT_TRUE(messages.empty());

    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 512u * 200u);
    for (int t : {0, 1, 199})
        for (int k : {0, 1, 255, 511})
            EXPECT_EQ(work[512 * t + k], radarSample(t, k)) << "trace " << t << " sample " << k;
}

TEST_F(Rd3Reader, HeaderWithLineFeedsOnlyAndBlanksBeforeTheNumbers)
{
    ASSERT_TRUE(read(rd3Data(radarTraces(3, 256)), radHeader(" 256", " 50.5", "\n")).ok());
    EXPECT_EQ(common().SamplesPerTrace, 256);
    EXPECT_EQ(common().TimeWindowNs, 50.5f);
    EXPECT_EQ(common().TraceCount, 3);
}

class Rd3Length : public Rd3Reader, public ::testing::WithParamInterface<test::LengthCase> {};

TEST_P(Rd3Length, FiveHundredSamplesArePaddedOrTruncated)
{
    // 500 is not a power of two, so this option decides whether the traces are filled up with
    // zeros or cut.
    common().PadToPow2 = GetParam().pad;
    ASSERT_TRUE(read(rd3Data(radarTraces(4, 500)), radHeader("500", "40")).ok());
    expectFiveHundredFitted(GetParam(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rd3Length, ::testing::ValuesIn(test::kLengthCases), test::CaseName{});

// extraBytes is added to 200 whole traces of 1024 bytes; traces is the count expected from the
// result.
struct CountCase {
    const char* name;
    int extraBytes;
    int traces;
};

class Rd3Count : public Rd3Reader, public ::testing::WithParamInterface<CountCase> {};

// Half a trace is 512 bytes. 600 extra bytes are 300 samples, so trace 201 is kept and filled up;
// 400 bytes are 200 samples and are dropped. With -204800 the data file is empty, and the read
// still succeeds with 0 traces.
TEST_P(Rd3Count, ALastTraceAtLeastHalfThereIsCompletedWithZeros)
{
    Bytes data = rd3Data(radarTraces(201, 512));
    data.resize(2 * 512 * 200 + GetParam().extraBytes);
    ASSERT_TRUE(read(data, radHeader("512", "99.8")).ok());
    EXPECT_EQ(common().TraceCount, GetParam().traces);
    std::vector<float> work = readFloats(common().WorkFile);
    ASSERT_EQ(work.size(), 512u * GetParam().traces);
    if (GetParam().traces == 201) {
        // Sample 299 is the last one in the file and 300 the first zero filled in.
        EXPECT_EQ(work[512 * 200 + 299], radarSample(200, 299));
        EXPECT_EQ(work[512 * 200 + 300], 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Rd3Count,
                         ::testing::Values(CountCase{"MoreThanHalf", 600, 201}, CountCase{"LessThanHalf", 400, 200},
                                           CountCase{"Empty", -2 * 512 * 200, 0}),
                         test::CaseName{});

struct DownsampleCase {
    const char* name;
    int mode;
    std::vector<float> first;
};

class Rd3Downsample : public Rd3Reader, public ::testing::WithParamInterface<DownsampleCase> {};

// A reload with step 2 takes two traces' worth of samples for each trace it
// writes; averages are rounded to 16-bit values, halves to the even one.
TEST_P(Rd3Downsample, StepTwoReducesEachGroupOfSamples)
{
    // The 16 values make 4 traces of 4 samples in the file. With step 2 each written trace uses 8
    // of them, which leaves 2 traces that keep their length of 4.
    common().DownsampleStep = 2;
    common().DownsampleMode = GetParam().mode;
    test::ByteBuilder b;
    for (int v = 1; v <= 16; ++v)
        b.le<std::int16_t>(static_cast<std::int16_t>(v));
    ASSERT_TRUE(read(b.bytes, radHeader("4", "10")).ok());
    EXPECT_EQ(common().SamplesPerTrace, 4);
    EXPECT_EQ(common().TraceCount, 2);
    std::vector<float> work = readFloats(common().WorkFile);
    ASSERT_EQ(work.size(), 8u);
    // Mode 0 averages the pairs: (1 + 2) / 2 = 1.5 becomes 2 and 3.5 becomes 4. Mode 1 keeps the
    // first of each pair, 1, 3, 5, 7.
    EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 4), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rd3Downsample,
                         ::testing::Values(DownsampleCase{"Average", 0, {2, 4, 6, 8}},
                                           DownsampleCase{"Pick", 1, {1, 3, 5, 7}}),
                         test::CaseName{});

struct CompanionCase {
    const char* name;
    const char* data;
    const char* header;
};

class Rd3Companion : public Rd3Reader, public ::testing::WithParamInterface<CompanionCase> {};

// On a file system that tells case apart, LINE1.RAD and line1.rad are different names, so the
// header has to be looked up without regard to case.
TEST_P(Rd3Companion, HeaderIsFoundBesideTheDataInAnyCase)
{
    ASSERT_TRUE(read(rd3Data(radarTraces(2, 64)), radHeader("64", "20"), GetParam().data, GetParam().header).ok());
    EXPECT_EQ(common().TraceCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rd3Companion,
                         ::testing::Values(CompanionCase{"Lower", "line1.rd3", "line1.rad"},
                                           CompanionCase{"UpperData", "line1.RD3", "line1.rad"},
                                           CompanionCase{"UpperHeader", "line1.rd3", "LINE1.RAD"}),
                         test::CaseName{});

TEST_F(Rd3Reader, MissingHeaderFileIsRefused)
{
    // The empty last argument makes read skip the header, so only the data file exists.
    expectNoDataSet(read(rd3Data(radarTraces(2, 64)), "", "line1.rd3", ""));
}

TEST_F(Rd3Reader, HeaderInAnotherFolderIsNotUsed)
{
    std::string path = importFile("line1.rd3", rd3Data(radarTraces(2, 64)));
    fs::path other = fs::path(path).parent_path() / "sub";
    fs::create_directories(other);
    // This header is valid and fits the data, so a refusal can only come from its place: the
    // search must not go down into subfolders.
    test::writeBytes((other / "line1.rad").string(), textBytes(radHeader("64", "20")));
    expectNoDataSet(ReadMalaFile());
}

// pad is on unless a case turns it off, because too long a trace is refused with padding but cut
// without it.
struct DamagedCase {
    const char* name;
    std::string header;
    bool pad = true;
};

class Rd3Damaged : public Rd3Reader, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(Rd3Damaged, IsRefusedWithoutADataSet)
{
    common().PadToPow2 = GetParam().pad;
    expectNoDataSet(read(rd3Data(radarTraces(3, 64)), GetParam().header));
}

// Both numbers must be present and above 0. 99999 samples would have to be padded to 131072, above
// the largest length of 65536. 9e99 is refused even without padding, where 70000 is merely cut, so
// a number too large for an int must be caught before it is converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rd3Damaged,
    ::testing::Values(DamagedCase{"ZeroSamples", radHeader("0", "99.8")},
                      DamagedCase{"NegativeSamples", radHeader("-512", "99.8")},
                      DamagedCase{"NoSamplesNumber", radHeader("abc", "99.8")},
                      DamagedCase{"ZeroTimeWindow", radHeader("64", "0")},
                      DamagedCase{"NegativeTimeWindow", radHeader("64", "-5")},
                      DamagedCase{"NoTimeWindowKeyword", "SAMPLES:64\r\nSTACKS:4\r\n"},
                      DamagedCase{"Truncated", "SAMPL"},
                      DamagedCase{"Empty", ""},
                      // More samples than any padded length can hold; the
                      // previous trace length cannot hold them either.
                      DamagedCase{"TooManySamplesToPad", radHeader("99999", "99.8")},
                      DamagedCase{"HugeSamplesByExponent", radHeader("9e99", "99.8"), false}),
    test::CaseName{});

TEST_F(Rd3Reader, SamplesAboveTheLargestLengthAreTruncatedWhenNotPadding)
{
    common().PadToPow2 = false;
    ASSERT_TRUE(read(rd3Data(radarTraces(1, 70000)), radHeader("70000", "99.8")).ok());
    EXPECT_EQ(common().SamplesPerTrace, 65536);
    EXPECT_EQ(common().TraceCount, 1);
    // Without padding 70000 falls to 65536, the next lower power of two. The work file ends with
    // sample 65535, and the last 4464 samples of the trace are left out.
    EXPECT_EQ(readFloats(common().WorkFile).back(), radarSample(0, 65535));
}

TEST_F(Rd3Reader, StopEndsTheReadAndLeavesNoWorkFile)
{
    // Has to be set before read, which does the whole import in one call. The third yield comes
    // before the 5 traces are done.
    stopAtYield(3);
    ReadResult r = read(rd3Data(radarTraces(5, 64)), radHeader("64", "20"));
    expectStopped(r);
}

TEST_F(Rd3Reader, RealFileReadsWithItsDocumentedValues)
{
    const fs::path folder = fs::path(VX_REALDATA_DIR) / "rd3";
    // The recorded file is optional: without it the test is skipped rather than failed.
    if (!fs::exists(folder / "impdar_ten_col.rd3"))
        GTEST_SKIP() << "no real data at " << folder;
    // The file is read where it lies, so the path is set here directly instead of through
    // importFile.
    common().ImportPath = (folder / "impdar_ten_col.rd3").string();
    ReadResult r = ReadMalaFile();
    ASSERT_TRUE(r.ok()) << r.message;
    const CommonSettings& c = common();
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.TraceCount, 10);
    EXPECT_EQ(c.TimeWindowNs, 422.061312f);
    // 512 / 422.061312e-9 is about 1.21309e9, within the tolerance of the rounded value.
    EXPECT_NEAR(c.SampleRate, 1.2131e9, 1e5);
    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 5120u);
    EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 6),
              (std::vector<float>{2062, 2052, 2051, 2048, 2039, 2042}));
    // Samples 200 to 203 of the first trace, checked along with the start and the end of the work
    // file so that a shift further in would show.
    EXPECT_EQ(std::vector<float>(work.begin() + 200, work.begin() + 204),
              (std::vector<float>{2101, 2060, 2037, 2057}));
    EXPECT_EQ(std::vector<float>(work.end() - 3, work.end()), (std::vector<float>{2064, 2069, 2056}));
}

} // namespace
} // namespace vx::import
