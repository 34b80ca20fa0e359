/*
 * Checks the import of radar lines stored as a .DT1 data file with a text .HD header beside it.
 * The fixture writes both, calls ReadDt1File and leaves the results in common() and in a work file
 * of floats, with the traces one after another. The tests cover header parsing, fitting the trace
 * length, full scale, files shorter than their header claims, finding the companion, refusals and
 * stopping part way. Rules such as padding are set in common() before the read. The last test uses
 * a real recording and is skipped where that is not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "import/dt1_reader.h"
#include "support/fixtures_radar.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::dt1Data;
using test::hdHeader;
using test::radarSample;
using test::radarTraces;
using test::readFloats;
using test::textBytes;
using test::Trace16;

class Dt1Reader : public test::RadarHarness {
protected:
    // Passing an empty hdName writes no header at all, and the header text is then ignored.
    ReadResult read(const Bytes& data, const std::string& header, const std::string& name = "XLINE00.DT1",
                    const std::string& hdName = "XLINE00.HD")
    {
        std::string path = importFile(name, data);
        if (!hdName.empty())
            test::writeBytes((fs::path(path).parent_path() / hdName).string(), textBytes(header));
        return ReadDt1File();
    }

};

std::string lowerCase(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TEST_F(Dt1Reader, ReadsAHeaderInLowerCaseAndItsRecords)
{
    ReadResult r = read(dt1Data(radarTraces(200, 500)), lowerCase(hdHeader("200", "500", "50")));
    ASSERT_TRUE(r.ok()) << r.message;
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 200);
    EXPECT_EQ(c.FileSamplesPerTrace, 500);
    EXPECT_EQ(c.TimeWindowNs, 50.0f);
    // The interval is 50 ns / 500 = 1e-10 s, rounded to float before the division. The expected
    // rate repeats that rounding; a plain 1e10 would differ by more than the comparison allows.
    EXPECT_DOUBLE_EQ(c.SampleRate, 1.0 / static_cast<double>(static_cast<float>(1e-10)));
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.DataBits, 16);
    // Each record is a 128-byte trace header followed by 500 two-byte samples, 1128 bytes in all.
    EXPECT_EQ(c.FileSize, 200 * (128 + 2 * 500));
    EXPECT_EQ(c.WorkFileSize, 4 * 512 * 200);
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(progressMaximum, 200);
    EXPECT_TRUE(messages.empty());

    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 512u * 200u);
    // Looks at the first, second and last traces. Sample 499 is the last one recorded and 500 the
    // first padding zero, so a shift of one at the boundary would show. Trace t starts at 512 * t,
    // the padded length, not at 500 * t.
    for (int t : {0, 1, 199})
        for (int k : {0, 1, 499, 500})
            EXPECT_EQ(work[512 * t + k], k < 500 ? radarSample(t, k) : 0) << "trace " << t << " sample " << k;
}

class Dt1Length : public Dt1Reader, public ::testing::WithParamInterface<test::LengthCase> {};

TEST_P(Dt1Length, FiveHundredSamplesArePaddedOrTruncated)
{
    common().PadToPow2 = GetParam().pad;
    ASSERT_TRUE(read(dt1Data(radarTraces(3, 500)), hdHeader("3", "500", "50")).ok());
    expectFiveHundredFitted(GetParam(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dt1Length, ::testing::ValuesIn(test::kLengthCases), test::CaseName{});

struct ScaleCase {
    const char* name;
    std::int16_t largest;
    std::int16_t smallest;
    float fullScale;
};

class Dt1FullScale : public Dt1Reader, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(Dt1FullScale, FollowsTheLargerMagnitudeOfTheData)
{
    std::vector<Trace16> traces(2, Trace16(4, 0));
    // The two values sit in different traces, the second in the very last sample, and everything
    // else is 0. A scan that covered only the first trace or stopped one sample early would miss
    // one.
    traces[0][1] = GetParam().largest;
    traces[1][3] = GetParam().smallest;
    ASSERT_TRUE(read(dt1Data(traces), hdHeader("2", "4", "10")).ok());
    EXPECT_EQ(common().FullScale, GetParam().fullScale);
}

// In Extremes the magnitude of -32768 is 32768, one more than a 16-bit integer can hold, so it
// must be taken in a wider type. All-zero data gets 32767 instead of 0.
INSTANTIATE_TEST_SUITE_P(Cases, Dt1FullScale,
                         ::testing::Values(ScaleCase{"NegativeLarger", 1200, -1500, 1500},
                                           ScaleCase{"PositiveLarger", 1500, -1200, 1500},
                                           ScaleCase{"Extremes", 30000, -32768, 32768},
                                           ScaleCase{"AllZero", 0, 0, 32767}),
                         test::CaseName{});

struct CapCase {
    const char* name;
    // The trace count as written in the header, kept as text because hdHeader takes it that way.
    std::string claimed;
    int dataBytes;   // of the .dt1 file
    int traces;
};

class Dt1Cap : public Dt1Reader, public ::testing::WithParamInterface<CapCase> {};

// Records are 128 + 2 * 8 = 144 bytes here.
TEST_P(Dt1Cap, TraceCountIsCappedAtTheRecordsTheFileHolds)
{
    Bytes data = dt1Data(radarTraces(4, 8));
    // Four whole records are 576 bytes, the most that any case asks for, so this only ever cuts
    // the data.
    data.resize(static_cast<std::size_t>(GetParam().dataBytes));
    ASSERT_TRUE(read(data, hdHeader(GetParam().claimed, "8", "10")).ok());
    EXPECT_EQ(common().TraceCount, GetParam().traces);
    EXPECT_EQ(common().WorkFileSize, 4 * 8 * GetParam().traces);
}

// The smaller of the claimed count and the records present wins. A last record counts once it has
// a sample: 130 bytes are a trace header and one sample, giving a fourth trace, while 128 bytes
// are the trace header alone and add none. Without any record the read still succeeds, with no
// traces and an empty work file.
INSTANTIATE_TEST_SUITE_P(Cases, Dt1Cap,
                         ::testing::Values(CapCase{"AsClaimed", "3", 4 * 144, 3},
                                           CapCase{"ClaimsMore", "1000", 3 * 144, 3},
                                           CapCase{"ClaimsBillions", "999999", 3 * 144, 3},
                                           CapCase{"PartOfTheLastSamples", "1000", 3 * 144 + 130, 4},
                                           CapCase{"OnlyTheLastTraceHeader", "1000", 3 * 144 + 128, 3},
                                           CapCase{"NoRecords", "5", 0, 0}),
                         test::CaseName{});

TEST_F(Dt1Reader, APartlyPresentLastRecordEndsInZeros)
{
    Bytes data = dt1Data(radarTraces(2, 8));
    // That is 144 bytes for the first record, then 128 of trace header and 6 of samples. Samples 0
    // to 2 of the second trace are real, and from 3 on they must be zeros.
    data.resize(144 + 128 + 6); // three samples of the second record
    ASSERT_TRUE(read(data, hdHeader("2", "8", "10")).ok());
    std::vector<float> work = readFloats(common().WorkFile);
    ASSERT_EQ(work.size(), 16u);
    EXPECT_EQ(work[8 + 2], radarSample(1, 2));
    EXPECT_EQ(work[8 + 3], 0.0f);
}

TEST_F(Dt1Reader, AHeaderLongerThan32KBytesIsRead)
{
    std::string filler;
    // The filler goes in front, so all the keywords lie beyond the first 40000 characters and a
    // reader with a 32K buffer would not reach them.
    while (filler.size() < 40000)
        filler += "COMMENT            = survey line along the river bank \r\r\n";
    ASSERT_TRUE(read(dt1Data(radarTraces(2, 8)), filler + hdHeader("2", "8", "10")).ok());
    EXPECT_EQ(common().TraceCount, 2);
    EXPECT_EQ(common().FileSamplesPerTrace, 8);
    EXPECT_EQ(common().TimeWindowNs, 10.0f);
}

struct CompanionCase {
    const char* name;
    const char* data;
    const char* header;
};

class Dt1Companion : public Dt1Reader, public ::testing::WithParamInterface<CompanionCase> {};

// Only matters where the file system tells upper from lower case; elsewhere any spelling opens the
// file.
TEST_P(Dt1Companion, HeaderIsFoundBesideTheDataInAnyCase)
{
    ASSERT_TRUE(read(dt1Data(radarTraces(2, 8)), hdHeader("2", "8", "10"), GetParam().data, GetParam().header).ok());
    EXPECT_EQ(common().TraceCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dt1Companion,
                         ::testing::Values(CompanionCase{"Upper", "LINE.DT1", "LINE.HD"},
                                           CompanionCase{"LowerData", "line.dt1", "line.HD"},
                                           CompanionCase{"LowerHeader", "LINE.DT1", "line.hd"}),
                         test::CaseName{});

struct DamagedCase {
    const char* name;
    std::string header;
    // On unless a row says otherwise. For TooManyPointsToPad it matters: 99999 points would have
    // to grow to 131072, the next power of two.
    bool pad = true;
};

class Dt1Damaged : public Dt1Reader, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(Dt1Damaged, IsRefusedWithoutADataSet)
{
    common().PadToPow2 = GetParam().pad;
    // The data is always three complete records of 8 samples, so only the header can be the cause
    // of the refusal.
    expectNoDataSet(read(dt1Data(radarTraces(3, 8)), GetParam().header));
}

// The keywords are expected in the order traces, points, time window. KeywordsOutOfOrder has all
// three with good values and is refused for their order alone. A negative trace count is refused
// too, whereas a data file with no records reads as zero traces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dt1Damaged,
    ::testing::Values(
        DamagedCase{"NoTraceCount", "NUMBER OF PTS/TRC  = 8 \r\nTOTAL TIME WINDOW  = 10 \r\n"},
        // The time window's value must not be read twice in place of the
        // missing points per trace.
        DamagedCase{"NoPointsPerTrace", "NUMBER OF TRACES   = 3 \r\nTOTAL TIME WINDOW  = 10 \r\n"},
        DamagedCase{"NoTimeWindow", "NUMBER OF TRACES   = 3 \r\nNUMBER OF PTS/TRC  = 8 \r\n"},
        DamagedCase{"KeywordsOutOfOrder",
                    "NUMBER OF TRACES   = 3 \r\nTOTAL TIME WINDOW  = 10 \r\nNUMBER OF PTS/TRC  = 8 \r\n"},
        DamagedCase{"ZeroPoints", hdHeader("3", "0", "10")},
        DamagedCase{"NegativePoints", hdHeader("3", "-8", "10")},
        DamagedCase{"ZeroTimeWindow", hdHeader("3", "8", "0")},
        DamagedCase{"TimeWindowNotANumber", hdHeader("3", "8", "n/a")},
        DamagedCase{"NegativeTraceCount", hdHeader("-3", "8", "10")},
        DamagedCase{"TooManyPointsToPad", hdHeader("3", "99999", "10")},
        DamagedCase{"Truncated", "NUMBER OF TRA"},
        DamagedCase{"Empty", ""}),
    test::CaseName{});

TEST_F(Dt1Reader, MissingHeaderFileIsRefused)
{
    expectNoDataSet(read(dt1Data(radarTraces(2, 8)), "", "XLINE00.DT1", ""));
}

TEST_F(Dt1Reader, StopEndsTheReadAndLeavesNoWorkFile)
{
    // Has to be armed before the read, which runs to its end or to the stop within a single call.
    stopAtYield(2);
    ReadResult r = read(dt1Data(radarTraces(4, 8)), hdHeader("4", "8", "10"));
    expectStopped(r);
}

TEST_F(Dt1Reader, RealFileReadsWithItsDocumentedValues)
{
    const fs::path folder = fs::path(VX_REALDATA_DIR) / "dt1";
    // The recording is not required for a build, so its absence skips the test instead of failing
    // it.
    if (!fs::exists(folder / "gprpy_WARR_XLINE00.DT1"))
        GTEST_SKIP() << "no real data at " << folder;
    // The path is set directly, without importFile, so the header is looked for in the recording's
    // own folder.
    common().ImportPath = (folder / "gprpy_WARR_XLINE00.DT1").string();
    ReadResult r = ReadDt1File();
    ASSERT_TRUE(r.ok()) << r.message;
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 164);
    EXPECT_EQ(c.FileSamplesPerTrace, 1900);
    EXPECT_EQ(c.TimeWindowNs, 760.0f);
    EXPECT_EQ(c.SamplesPerTrace, 2048);
    // Equals 164 * (128 + 2 * 1900), so the file holds exactly the number of records it claims.
    EXPECT_EQ(c.FileSize, 644192);
    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 2048u * 164u);
    // The parentheses around the expected vector are needed: the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 6),
              (std::vector<float>{-13703, -15897, -20736, -25264, -28834, -30607}));
    EXPECT_EQ(std::vector<float>(work.begin() + 100, work.begin() + 104),
              (std::vector<float>{-823, -685, -492, -120}));
    // Start of trace 163, the last one, at the padded length of 2048. Samples 1897 to 1899 are its
    // final recorded values, and 1900 is the first zero of the padding.
    const std::size_t last = 2048u * 163u;
    EXPECT_EQ(std::vector<float>(work.begin() + last + 1897, work.begin() + last + 1900),
              (std::vector<float>{-125, -131, -139}));
    EXPECT_EQ(work[last + 1900], 0.0f);
}

} // namespace
} // namespace vx::import
