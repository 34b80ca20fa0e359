/*
 * Checks saving a data set to the program's own .vdx format and loading it again. SaveDataFile
 * takes the header values from the shared CommonSettings and the samples from the file named by
 * TraceFile; ReadOwnDataFile checks the header and size, then fills the settings and a new work
 * file. The tests therefore prepare the settings and the trace file first, and look at the bytes,
 * the settings and the messages afterwards. Refused, stopped and failed runs must leave no
 * half-made result behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "import/own_data_file.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::readBytes;
using test::readFloats;
using test::VdxSpec;
using test::vdxFile;

class OwnDataFile : public test::ImportHarness {
protected:
    std::vector<float> work;

    // Fills the settings and writes n * traces floats as the trace file, keeping a copy in work
    // for comparison. The values end in .25 or .75, which a float holds exactly, so the tests may
    // compare with ==. The period 977 differs from the trace length 1024, so trace 1 starts at 47
    // - 300.25 and a mixed-up trace shows.
    void loadDataSet(int n, int traces)
    {
        CommonSettings& c = common();
        c.SamplesPerTrace = n;
        c.TraceCount = traces;
        c.BitsPerWord = 16;
        c.SampleRate = 44100;
        c.FullScale = 32767;
        c.FileIsWav = true;
        c.TraceFile = c.WorkFile;
        work.clear();
        for (int i = 0; i < n * traces; ++i)
            work.push_back(static_cast<float>(i % 977) - 300.25f);
        test::ByteBuilder b;
        for (float v : work)
            b.le<float>(v);
        test::writeBytes(c.TraceFile, b.bytes);
    }
};

TEST_F(OwnDataFile, WritesTheHeaderAndTheTraces)
{
    loadDataSet(1024, 10);
    std::string out = test::freshFolder("vdx-write") + "/set.vdx";
    ASSERT_TRUE(SaveDataFile(out).ok());
    Bytes file = readBytes(out);
    // The header takes 59 bytes, and 1024 * 10 samples of 4 bytes take 40960.
    ASSERT_EQ(file.size(), 59u + 40960u);
    EXPECT_EQ((Bytes(file.begin(), file.begin() + 4)), (Bytes{0x08, 0x00, 0x0D, 0x00}));
    EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 16), "Vornadexalis");
    EXPECT_EQ(file[16], 0xAE);
    // These are the gaps between the fields read below, which start at 19, 29, 39, 41 and 49, and
    // the rest of the header up to the samples at 59. The fields are not aligned, so they have to
    // be read by byte offset.
    for (int zero : {17, 18, 23, 24, 25, 26, 27, 28, 33, 34, 35, 36, 37, 38, 53, 54, 55, 56, 57, 58})
        EXPECT_EQ(file[static_cast<std::size_t>(zero)], 0) << "byte " << zero;
    auto src = ByteSource::fromBytes(file);
    EXPECT_EQ(src.le<std::int32_t>(19), 1024);
    EXPECT_EQ(src.le<std::int32_t>(29), 10);
    EXPECT_EQ(src.le<std::int16_t>(39), 16);
    EXPECT_EQ(src.le<double>(41), 44100.0);
    EXPECT_EQ(src.le<float>(49), 32767.0f);
}

TEST_F(OwnDataFile, RoundTripGivesTheSameDataSet)
{
    loadDataSet(1024, 10);
    std::string out = test::freshFolder("vdx-roundtrip") + "/set.vdx";
    ASSERT_TRUE(SaveDataFile(out).ok());

    resetCommon();
    // Stale values from another import: the load must clear the DZT flag and replace the trace
    // length.
    common().FileIsDzt = true;
    common().SamplesPerTrace = 8;
    ASSERT_TRUE(ReadOwnDataFile(out).ok());
    const CommonSettings& c = common();
    EXPECT_TRUE(c.FileIsOwnFormat);
    EXPECT_FALSE(anyFileKind(c));
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    EXPECT_EQ(c.FileSamplesPerTrace, 1024);
    EXPECT_EQ(c.TraceCount, 10);
    EXPECT_EQ(c.BitsPerWord, 16);
    EXPECT_EQ(c.SampleRate, 44100.0);
    EXPECT_EQ(c.FullScale, 32767.0f);
    // FileSize counts the samples only; the 59 header bytes are left out.
    EXPECT_EQ(c.FileSize, 40960);
    EXPECT_EQ(c.WorkFile, workFilePath());
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(c.FileTitle, "set.vdx");
    EXPECT_EQ(c.FilePath, out);
    EXPECT_EQ(c.WorkFileSize, 40960);
    EXPECT_EQ(readFloats(c.WorkFile), work);
}

TEST_F(OwnDataFile, WritesTheRateOfTheDownsampledSamplesFromTheTraceFile)
{
    loadDataSet(4, 3);
    CommonSettings& c = common();
    // A stereo WAV reloaded with step 2: only temp_l.vx holds traces.
    std::filesystem::rename(c.WorkFile, c.WorkFileLeft);
    c.TraceFile = c.WorkFileLeft;
    c.DataDownsampleStep = 2; // the step the samples were read with
    std::string out = test::freshFolder("vdx-stereo") + "/s.vdx";
    ASSERT_TRUE(SaveDataFile(out).ok());
    auto src = ByteSource::fromBytes(readBytes(out));
    // The stored rate belongs to the samples as written: 44100 / 2 = 22050. Storing 44100 would
    // halve the time axis on the next load.
    EXPECT_EQ(src.le<double>(41), 22050.0);
    // The last of the 4 * 3 samples, at byte 59 + 44 = 103, shows that the data came from
    // TraceFile, since WorkFile was renamed away.
    EXPECT_EQ(src.le<float>(59 + 4 * 11), work[11]);
}

struct BadVdx {
    const char* name;
    Bytes file;
};

// Each damaged file differs from a good one in one respect, so a refusal points to one check.
// OneSample keeps 1 * 8 samples, so its size still fits and the length itself must be refused.
// HugeTraceCount needs a size computed in more than 32 bits. Truncated and Longer are one byte
// off, so the size must match exactly.
std::vector<BadVdx> badFiles()
{
    auto make = [](auto change) {
        VdxSpec s;
        s.samples = {1, 2, 3, 4, 5, 6, 7, 8};
        change(s);
        return vdxFile(s);
    };
    Bytes good = make([](VdxSpec&) {});
    Bytes marker = good;
    marker[5] = 'X';
    Bytes code = good;
    code[0] = 9;
    Bytes longer = good;
    longer.push_back(0);
    return {
        {"Empty", {}},
        {"HeaderOnlyPart", Bytes(good.begin(), good.begin() + 40)},
        {"Marker", marker},
        {"TypeCode", code},
        {"OneSample", make([](VdxSpec& s) { s.samplesPerTrace = 1; s.traceCount = 8; })},
        {"NTooLong", make([](VdxSpec& s) { s.samplesPerTrace = 65537; })},
        {"NegativeN", make([](VdxSpec& s) { s.samplesPerTrace = -4; })},
        {"NoTrace", make([](VdxSpec& s) { s.traceCount = 0; s.samples.clear(); })},
        {"HugeTraceCount", make([](VdxSpec& s) { s.traceCount = 0x7FFFFFFF; })},
        {"Truncated", Bytes(good.begin(), good.end() - 1)},
        {"Longer", longer},
    };
}

class OwnDataRefusal : public OwnDataFile, public ::testing::WithParamInterface<BadVdx> {};

TEST_P(OwnDataRefusal, ShowsFileCorruptedAndLoadsNothing)
{
    std::string path = importFile("bad.vdx", GetParam().file);
    // A marker value: a refused file must leave the earlier settings as they were, so checks come
    // before any assignment.
    common().SamplesPerTrace = 333;
    EXPECT_EQ(ReadOwnDataFile(path).status, ReadStatus::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{"File corrupted!"});
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_EQ(common().SamplesPerTrace, 333);
    EXPECT_FALSE(common().FileIsOwnFormat);
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Files, OwnDataRefusal, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnDataFile, StopRemovesThePartlyWrittenWorkFile)
{
    VdxSpec s;
    s.traceCount = 4;
    s.samples = std::vector<float>(16, 1.0f);
    std::string path = importFile("s.vdx", vdxFile(s));
    int yields = 0;
    platform::setYieldHandler([&] {
        // Cancels from inside the read, at its second yield, as a Stop click would while traces
        // are being copied.
        if (++yields == 2)
            common().ImportCancelled = true;
    });
    EXPECT_EQ(ReadOwnDataFile(path).status, ReadStatus::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

TEST_F(OwnDataFile, WriteFailureIsReportedAndKeepsTheOldFile)
{
    loadDataSet(4, 2);
    // The folder "missing" is not created, so the output file cannot be opened.
    std::string out = test::freshFolder("vdx-fail") + "/missing/x.vdx";
    EXPECT_FALSE(SaveDataFile(out).ok());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(out));
    // A trace file that has gone away is reported too, and nothing is written.
    messages.clear();
    std::string other = test::freshFolder("vdx-fail2") + "/x.vdx";
    // An older file with a single byte stands at the target. The save has to find out that the
    // trace file is gone before it replaces this one, so the byte 9 must still be there at the
    // end.
    test::writeBytes(other, {9});
    std::filesystem::remove(common().TraceFile);
    EXPECT_FALSE(SaveDataFile(other).ok());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(readBytes(other), Bytes{9});
}

} // namespace
} // namespace vx::import
