#include <gtest/gtest.h>

#include <filesystem>

#include "import/import_flow.h"
#include "import/work_file.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

std::vector<int> ramp(int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(i * 10);
    return v;
}

class ImportFlow : public test::ImportHarness {
protected:
    void SetUp() override
    {
        ImportHarness::SetUp();
        ReadINI();
        // The settings' FFT size, which the WAV reader takes.
        common().SamplesPerTrace = common().FftSizeSetting = 8;
        common().PadToPow2 = true;
    }
    // Writes the file and imports it as the Import command does.
    LoadOutcome importBytes(const std::string& name, const Bytes& bytes, int defaultType = 1, int position = 1)
    {
        std::string path = importFile(name, bytes);
        beginLoad(common());
        resetProcessing(common());
        return importFile(path, position, importFilters(defaultType));
    }
    bool noWorkFiles()
    {
        return !fs::exists(workFilePath()) && !fs::exists(workFileLeftPath()) && !fs::exists(workFileRightPath());
    }
    LoadOutcome importFile(const std::string& path, int position, const ImportFilterList& filters)
    {
        return import::importFile(path, position, filters);
    }
    using ImportHarness::importFile;
};

TEST_F(ImportFlow, MonoWavBecomesTheCurrentDataSetWithItsFirstSpectrum)
{
    common().VerticalUnit = 1;
    ASSERT_EQ(importBytes("a.WaV", test::wavFile({.samples = test::pcm16(ramp(24))})), LoadOutcome::Loaded);
    CommonSettings& c = common();
    EXPECT_TRUE(c.FileIsWav);
    EXPECT_FALSE(c.FileIsOwnFormat);
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(c.VerticalUnit, 1); // a WAV import leaves the unit alone
    EXPECT_EQ(c.TraceCount, 3);
    finishLoad(true);
    EXPECT_EQ(c.FftLength, 8);
    EXPECT_EQ(c.TraceMax, 2);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_EQ(c.TracePos, 1);
    EXPECT_TRUE(c.AutoTopPending);
    ASSERT_GE(c.TimeSamples.size(), 9u);
    EXPECT_FLOAT_EQ(c.TimeSamples[1], 10); // the raw first trace
    EXPECT_GT(c.SpectrumMag.size(), 3u);
}

TEST_F(ImportFlow, StereoWavIsReadFromTheLeftChannelFile)
{
    test::WavSpec spec{.channels = 2, .samples = test::pcm16(ramp(32))};
    ASSERT_EQ(importBytes("s.wav", test::wavFile(spec)), LoadOutcome::Loaded);
    EXPECT_EQ(common().TraceFile, common().WorkFileLeft);
    EXPECT_TRUE(fs::exists(common().WorkFileLeft));
}

TEST_F(ImportFlow, UnknownKindIsRefusedWithTheMessageAndLeavesNothing)
{
    ASSERT_EQ(importBytes("a.wav", test::wavFile({.samples = test::pcm16(ramp(24))})), LoadOutcome::Loaded);
    messages.clear();
    EXPECT_EQ(importBytes("notes.txt", Bytes{1, 2, 3}), LoadOutcome::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Data format not supported by Vornadexalis!");
    EXPECT_EQ(common().WorkFile, "");
    discardLoad();
    EXPECT_TRUE(noWorkFiles()); // the previous file's work file went before the read
}

TEST_F(ImportFlow, DamagedFileEndsWithItsMessageAndNoWorkFile)
{
    EXPECT_EQ(importBytes("a.wav", Bytes{'R', 'I', 'F', 'X', 0, 0}), LoadOutcome::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{"File corrupted!"});
    discardLoad();
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_TRUE(noWorkFiles());
}

TEST_F(ImportFlow, StopDuringTheReadEndsCancelledWithoutAWorkFile)
{
    int yields = 0;
    bool busySeen = false;
    platform::setYieldHandler([&] {
        busySeen = busySeen || loadInProgress();
        if (++yields == 2)
            common().ImportCancelled = true;
    });
    test::DztSpec dzt{.samplesPerScan = 8, .data = Bytes(16 * 10, 0x80)};
    EXPECT_EQ(importBytes("g.dzt", test::dztFile(dzt)), LoadOutcome::Cancelled);
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(loadInProgress());
    discardLoad();
    EXPECT_TRUE(noWorkFiles());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImportFlow, ReloadReadsAgainWithTheStoredDownsamplingStep)
{
    const std::string ini = platform::iniPath();
    platform::WriteIni("Gen", "Sp_Samples", "8", ini);
    platform::WriteIni("Gen", "NewDS", "1", ini);
    ReadINI();
    ASSERT_EQ(importBytes("a.wav", test::wavFile({.samples = test::pcm16(ramp(64))})), LoadOutcome::Loaded);
    finishLoad(true);
    EXPECT_EQ(common().TraceCount, 8);

    platform::WriteIni("Gen", "NewDS", "2", ini);
    common().BoxFilterOn = true;
    common().ImportCancelled = true; // left from an import the user stopped
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded);
    finishLoad(false);
    EXPECT_EQ(common().DownsampleStep, 2);
    EXPECT_EQ(common().TraceCount, 4);
    EXPECT_TRUE(common().BoxFilterOn); // a reload keeps the processing state
    auto samples = test::readFloats(common().TraceFile);
    ASSERT_EQ(samples.size(), 32u);
    EXPECT_FLOAT_EQ(samples[0], 5);  // mean of 0 and 10
    EXPECT_FLOAT_EQ(samples[1], 25); // mean of 20 and 30
}

TEST_F(ImportFlow, OwnDataFileOpensAndReloadsFromItsPath)
{
    test::VdxSpec vdx{.samplesPerTrace = 4, .traceCount = 2, .samples = {1, 2, 3, 4, 5, 6, 7, 8}};
    std::string path = importFile("own.vdx", test::vdxFile(vdx));
    beginLoad(common());
    resetProcessing(common());
    ASSERT_EQ(openOwnFile(path), LoadOutcome::Loaded);
    EXPECT_TRUE(common().FileIsOwnFormat);
    EXPECT_FALSE(anyFileKind(common()));
    EXPECT_EQ(test::readFloats(common().TraceFile), vdx.samples);
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded);
    EXPECT_EQ(test::readFloats(common().TraceFile), vdx.samples);
    EXPECT_EQ(common().TraceCount, 2);
}

TEST_F(ImportFlow, AverageModeNeverAveragesMoreTracesThanTheFileHas)
{
    common().FftMode = ModeAverage;
    common().AverageCount = 10;
    ASSERT_EQ(importBytes("a.wav", test::wavFile({.samples = test::pcm16(ramp(32))})), LoadOutcome::Loaded);
    finishLoad(true);
    EXPECT_EQ(common().AverageCount, 4);
    EXPECT_EQ(common().TraceStep, 4);
    EXPECT_EQ(common().TraceMax, 0);
}

} // namespace
} // namespace vx::import

namespace vx::import {
namespace {

TEST_F(ImportFlow, RealSeg2FileWithTheLongExtensionImports)
{
    const std::string path = std::string(VX_REALDATA_DIR) + "/seg2/20130107_103041000.CET.3c.cont.0.seg2";
    if (!fs::exists(path))
        GTEST_SKIP() << "no real data at " << path;
    beginLoad(common());
    ASSERT_EQ(import::importFile(path, 1, importFilters(1)), LoadOutcome::Loaded);
    EXPECT_TRUE(common().FileIsSg2);
    EXPECT_EQ(common().TraceCount, 3);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace vx::import
