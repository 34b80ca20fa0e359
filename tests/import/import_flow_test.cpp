/*
 * Runs whole loads as the program does: a file is written, read through the import, open or reload
 * call, and the resulting data set, messages and files on disk are checked. A load has steps that
 * must keep their order: beginLoad() and resetProcessing(), the read itself, then finishLoad() on
 * success or discardLoad() otherwise. The importData(), openData() and reloadData() calls cover
 * these steps and return a report. State lives in common() and in work files in a private folder,
 * and a load that fails or is stopped must leave neither a data set nor a work file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "import/import_flow.h"
#include "import/work_file.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "import/own_data_file.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Steps of 10 make each sample tell its index, and the mean of two neighbours ends in 5, so
// averaged data cannot pass for raw data.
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
        // The settings file is read first, since it would replace the values set by hand below.
        // With an FFT size of 8, a WAV of 24 samples gives three traces.
        ReadINI();
        // The settings' FFT size, which the WAV reader takes.
        common().SamplesPerTrace = common().FftSizeSetting = 8;
        common().PadToPow2 = true;
    }
    // Writes the file and imports it as the Import command does.
    LoadOutcome importBytes(const std::string& name, const Bytes& bytes, int defaultType = 1, int position = 1)
    {
        // Stops after the read: a test that needs the geometry or the spectrum calls finishLoad()
        // itself, and one that expects failure calls discardLoad().
        std::string path = importFile(name, bytes);
        beginLoad(common());
        resetProcessing(common());
        return importFile(path, position, importFilters(defaultType));
    }
    // Looks at the disk rather than at the names in common(), which a failed load empties and
    // which would then prove nothing.
    bool noWorkFiles()
    {
        return !fs::exists(workFilePath()) && !fs::exists(workFileLeftPath()) && !fs::exists(workFileRightPath());
    }
    // Overloads the harness's importFile(name, bytes), which the using declaration below keeps
    // visible. The namespace must be spelled out in the call: the bare name would find this member
    // and recurse without end.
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
    // A reference, so the values that finishLoad() changes later are seen through it too.
    CommonSettings& c = common();
    EXPECT_TRUE(c.FileIsWav);
    EXPECT_FALSE(c.FileIsOwnFormat);
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(c.VerticalUnit, 1); // a WAV import leaves the unit alone
    EXPECT_EQ(c.TraceCount, 3);
    finishLoad(LoadKind::Import);
    EXPECT_EQ(c.FftLength, 8);
    // The last trace index, one less than the three traces. TracePos counts from 1, so it is 1
    // while CurrentTrace is 0.
    EXPECT_EQ(c.TraceMax, 2);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_EQ(c.TracePos, 1);
    EXPECT_TRUE(c.AutoTopPending);
    ASSERT_GE(c.TimeSamples.size(), 9u);
    EXPECT_FLOAT_EQ(c.TimeSamples[1], 10); // the raw first trace
    EXPECT_GT(c.SpectrumMag.size(), 3u);
}

// The 32 values are interleaved, 16 for each channel. TraceFile must name the left file, as that
// is where later steps read their samples.
TEST_F(ImportFlow, StereoWavIsReadFromTheLeftChannelFile)
{
    test::WavSpec spec{.channels = 2, .samples = test::pcm16(ramp(32))};
    ASSERT_EQ(importBytes("s.wav", test::wavFile(spec)), LoadOutcome::Loaded);
    EXPECT_EQ(common().TraceFile, common().WorkFileLeft);
    EXPECT_TRUE(fs::exists(common().WorkFileLeft));
}

TEST_F(ImportFlow, UnknownKindIsRefusedWithTheMessageAndLeavesNothing)
{
    // A good load first, so that a data set and a work file exist which the refused import has to
    // remove.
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
    // Six bytes cannot hold a WAV header, so the reader itself refuses, after the file kind has
    // been accepted by its extension.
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
    // Runs whenever the reader yields and stops it at the second call, when the read is under way.
    // It also samples loadInProgress(), which must be true during the read and false again once
    // the call returns.
    platform::setYieldHandler([&] {
        busySeen = busySeen || loadInProgress();
        if (++yields == 2)
            common().ImportCancelled = true;
    });
    // Ten scans of eight 16-bit words.
    test::DztSpec dzt{.samplesPerScan = 8, .data = Bytes(16 * 10, 0x80)};
    EXPECT_EQ(importBytes("g.dzt", test::dztFile(dzt)), LoadOutcome::Cancelled);
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(loadInProgress());
    discardLoad();
    EXPECT_TRUE(noWorkFiles());
    // Stopping is the user's own choice and is not reported as an error.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImportFlow, ReloadReadsAgainWithTheStoredDownsamplingStep)
{
    const std::string ini = platform::iniPath();
    platform::WriteIni("Gen", "Sp_Samples", "8", ini);
    platform::WriteIni("Gen", "NewDS", "1", ini);
    // The stored values take effect only when the file is read again. 64 samples at 8 per trace
    // then give 8 traces.
    ReadINI();
    ASSERT_EQ(importBytes("a.wav", test::wavFile({.samples = test::pcm16(ramp(64))})), LoadOutcome::Loaded);
    finishLoad(LoadKind::Import);
    EXPECT_EQ(common().TraceCount, 8);

    // Only the settings file changes here; common() still has step 1, so the reload must fetch the
    // new step itself.
    platform::WriteIni("Gen", "NewDS", "2", ini);
    common().BoxFilterOn = true;
    // If the reload did not clear this old flag, it would end as cancelled before reading the
    // data.
    common().ImportCancelled = true; // left from an import the user stopped
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded);
    finishLoad(LoadKind::Reload);
    EXPECT_EQ(common().DownsampleStep, 2);
    EXPECT_EQ(common().TraceCount, 4);
    EXPECT_TRUE(common().BoxFilterOn); // a reload keeps the processing state
    auto samples = test::readFloats(common().TraceFile);
    // Step 2 turns 64 samples into 32, which is 4 traces of 8. For a WAV each pair is averaged,
    // while a DZT loses whole scans.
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
    // The own format is not one of the import kinds, so the reload has to tell it by
    // FileIsOwnFormat and open the path again as such.
    EXPECT_FALSE(anyFileKind(common()));
    EXPECT_EQ(test::readFloats(common().TraceFile), vdx.samples);
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded);
    EXPECT_EQ(test::readFloats(common().TraceFile), vdx.samples);
    EXPECT_EQ(common().TraceCount, 2);
}

// 32 samples are 4 traces, so the wanted 10 is cut to 4. The step follows the count, and with all
// traces in one average the only position left is 0.
TEST_F(ImportFlow, AverageModeNeverAveragesMoreTracesThanTheFileHas)
{
    common().FftMode = ModeAverage;
    common().AverageCount = 10;
    ASSERT_EQ(importBytes("a.wav", test::wavFile({.samples = test::pcm16(ramp(32))})), LoadOutcome::Loaded);
    finishLoad(LoadKind::Import);
    EXPECT_EQ(common().AverageCount, 4);
    EXPECT_EQ(common().TraceStep, 4);
    EXPECT_EQ(common().TraceMax, 0);
}

// Work files of this process that were deleted but are still held open.
int deletedWorkFilesHeldOpen()
{
    // On Linux each entry of /proc/self/fd links to an open file, and the target of a removed one
    // ends in " (deleted)". The error codes keep the walk from throwing: a descriptor that is gone
    // gives an empty target and is not counted.
    int held = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code e2;
        const std::string target = fs::read_symlink(fd.path(), e2).string();
        if (target.find("temp") != std::string::npos && target.find(".vx (deleted)") != std::string::npos)
            ++held;
    }
    return held;
}

// The work folder deleted while the program runs (by hand, or by a cleaner
// of old temporary files): the next import makes it again and loads.
TEST_F(ImportFlow, AWorkFolderDeletedMeanwhileIsMadeAgainByTheNextImport)
{
    const Bytes wav = test::wavFile({.samples = test::pcm16(ramp(24))});
    ASSERT_EQ(importBytes("a.wav", wav), LoadOutcome::Loaded);
    // Kept before the removal, because asking for the folder again may create it.
    const std::string folder = platform::workFolder();
    fs::remove_all(folder);
    ASSERT_FALSE(fs::exists(folder));
    messages.clear();
    ASSERT_EQ(importBytes("b.wav", wav), LoadOutcome::Loaded) << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fs::is_directory(platform::workFolder()));
    // The size on disk must agree with the recorded one, which shows that the data went into the
    // new folder.
    EXPECT_EQ(fs::file_size(common().WorkFile), static_cast<std::uintmax_t>(common().WorkFileSize));
    // The folder made again must be as private as the first: the owner has full access, group and
    // others none. The mask leaves the special mode bits out of the comparison.
    EXPECT_EQ((fs::status(platform::workFolder()).permissions() & fs::perms::all), fs::perms::owner_all);
}

TEST_F(ImportFlow, AFailedLoadHoldsNoDeletedWorkFileOpen)
{
    std::string good = importFile("a.wav", test::wavFile({.samples = test::pcm16(ramp(24))}));
    ASSERT_EQ(importData(good, 1, importFilters(1)).outcome, LoadOutcome::Loaded);
    // importData() also computes the first spectrum, so the work file has been opened for reading.
    // If that handle outlived the failed load, the deleted file would go on taking disk space.
    ASSERT_FALSE(common().SpectrumMag.empty()); // the first pass has read the work file
    std::string bad = importFile("b.wav", Bytes{'R', 'I', 'F', 'X', 0, 0});
    EXPECT_EQ(importData(bad, 1, importFilters(1)).outcome, LoadOutcome::Failed);
    EXPECT_EQ(deletedWorkFilesHeldOpen(), 0);
    EXPECT_TRUE(noWorkFiles());
}

TEST_F(ImportFlow, EachLoadCallReportsItsOutcomeAndMessage)
{
    std::string good = importFile("a.wav", test::wavFile({.samples = test::pcm16(ramp(24))}));
    // No finishLoad() or discardLoad() follows in this test: each of these calls does the matching
    // step itself and returns the message the user saw.
    LoadReport report = importData(good, 1, importFilters(1));
    EXPECT_EQ(report.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(report.message, "");
    EXPECT_EQ(common().FftLength, 8); // finished: geometry and the first spectrum
    EXPECT_TRUE(common().AutoTopPending);

    std::string bad = importFile("b.wav", Bytes{'R', 'I', 'F', 'X', 0, 0});
    report = importData(bad, 1, importFilters(1));
    EXPECT_EQ(report.outcome, LoadOutcome::Failed);
    EXPECT_EQ(report.message, "File corrupted!");
    EXPECT_EQ(report.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(common().WorkFile, ""); // discarded
    EXPECT_EQ(messages.size(), 1u);   // shown once, by the reader

    report = importData(importFile("c.txt", Bytes{1}), 1, importFilters(1));
    EXPECT_EQ(report.message, "Data format not supported by Vornadexalis!");

    test::VdxSpec vdx{.samplesPerTrace = 4, .traceCount = 2, .samples = {1, 2, 3, 4, 5, 6, 7, 8}};
    report = openData(importFile("own.vdx", test::vdxFile(vdx)));
    EXPECT_EQ(report.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(common().FftLength, 4);
    // Lowered by hand, since opening raises it. The reload must leave it down, unlike a new
    // import.
    common().AutoTopPending = false;
    report = reloadData();
    EXPECT_EQ(report.outcome, LoadOutcome::Loaded);
    EXPECT_FALSE(common().AutoTopPending);
}

TEST_F(ImportFlow, WithoutAPrivateWorkFolderNothingIsReadWrittenOrDeleted)
{
    // Written while the folders still work; from here on only the work folder is out of reach.
    std::string data = importFile("a.wav", test::wavFile({.samples = test::pcm16(ramp(24))}));
    // The program folder and the temporary folder are both plain files, so
    // neither can hold a work folder.
    const std::string here = fs::path(data).parent_path().string();
    const std::string blocker = here + "/not-a-folder";
    test::writeBytes(blocker, Bytes{1});
    const std::string oldHome = std::getenv("VX_HOME");
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied because setenv() below may overwrite the text that getenv() points to. The pointer
    // itself is used afterwards only to tell whether the variable was set.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("VX_HOME", (blocker + "/home").c_str(), 1);
    setenv("TMPDIR", blocker.c_str(), 1);
    // Drops the folders already found, so that the changed variables are looked at. The same call
    // is needed after they are put back.
    platform::resetFolders();
    const fs::path oldCwd = fs::current_path();
    // A work file name without a folder would resolve to the current one. The files written next
    // bear such names, so any write or delete there would show in their content.
    fs::current_path(here);
    for (const char* name : {"temp.vx", "temp_r.vx", "span.vx", "test.bmp"})
        test::writeBytes(here + "/" + name, Bytes{7});

    LoadReport report = importData(data, 1, importFilters(1));

    // Everything is restored before the first check, so a failing check cannot leave the later
    // tests with a broken environment.
    fs::current_path(oldCwd);
    setenv("VX_HOME", oldHome.c_str(), 1);
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    platform::resetFolders();
    EXPECT_EQ(report.outcome, LoadOutcome::Failed);
    EXPECT_NE(report.message.find("No private work folder"), std::string::npos) << report.message;
    EXPECT_EQ(common().WorkFile, "");
    for (const char* name : {"temp.vx", "temp_r.vx", "span.vx", "test.bmp"})
        EXPECT_EQ(test::readBytes(here + "/" + name), Bytes{7}) << name;
}

TEST_F(ImportFlow, PipesAndFoldersAreRefusedBeforeAnythingWaitsOnThem)
{
    const std::string here = fs::path(importFile("keep.txt", Bytes{1})).parent_path().string();
    // Opening a pipe for reading waits until someone writes to it, and nobody does. A reader that
    // opened it would hang the test, so the file type has to be checked before the open.
    ASSERT_EQ(::mkfifo((here + "/stream.wav").c_str(), 0600), 0);
    // A folder whose name has a known extension passes the choice by name and must be caught by
    // its type.
    fs::create_directory(here + "/scans.DZT");
    for (const char* name : {"stream.wav", "scans.DZT"}) {
        messages.clear();
        LoadReport report = importData(here + "/" + name, 1, importFilters(1));
        EXPECT_EQ(report.outcome, LoadOutcome::Failed) << name;
        EXPECT_EQ(report.message, std::string("Cannot import ") + name +
                                      ": it is not a regular file (a folder, a named pipe or a device).");
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(common().WorkFile, "");
    }
    // A companion header that is a pipe is not waited on either.
    test::writeBytes(here + "/line.dt1", test::Bytes(300, 0));
    ASSERT_EQ(::mkfifo((here + "/line.hd").c_str(), 0600), 0);
    // The data file is a regular one, so the check must be made for the companion as well. Only
    // the outcome is compared.
    EXPECT_EQ(importData(here + "/line.dt1", 1, importFilters(1)).outcome, LoadOutcome::Failed);
}

// A float SEG-Y gives no word size; a DZT before it must not lend its 16.
TEST_F(ImportFlow, BitsPerWordIsNotLeftFromThePreviousImport)
{
    test::DztSpec dzt{.samplesPerScan = 8, .data = Bytes(16 * 4, 0x80)};
    ASSERT_EQ(importBytes("g.dzt", test::dztFile(dzt)), LoadOutcome::Loaded);
    // Makes sure that there is an old value to be carried over.
    ASSERT_EQ(common().BitsPerWord, 16);
    test::SegySpec segy;
    segy.order = std::endian::little;
    segy.code = 5;
    segy.stored = test::Stored::Ieee32;
    segy.traces = {{0.5, -0.25, 1.5, 0}};
    ASSERT_EQ(importBytes("f.sgy", test::segyFile(segy)), LoadOutcome::Loaded);
    EXPECT_EQ(common().BitsPerWord, 0);

    const std::string vdx = fs::path(common().ImportPath).parent_path().string() + "/f.vdx";
    ASSERT_TRUE(SaveDataFile(vdx).ok());
    // The saved header must say 0 too, or the stale width would come back with each opening of the
    // file.
    auto header = ByteSource::openFile(vdx);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->le<std::int16_t>(39), 0);
    // A false value set by hand, so that the 0 expected below cannot be a leftover of the SEG-Y
    // import.
    common().BitsPerWord = 16;
    beginLoad(common());
    ASSERT_EQ(openOwnFile(vdx), LoadOutcome::Loaded);
    EXPECT_EQ(common().BitsPerWord, 0);
}

// A reload of a file deleted since it was read says so, and ends as a failed
// reload ends: no data set, no work file.
TEST_F(ImportFlow, ReloadOfADeletedFileSaysItIsNoLongerThere)
{
    // The two kinds differ only in how they are first loaded; the reload that follows is the same
    // call, and both must end with the same message.
    struct Case {
        const char* name;
        std::function<LoadOutcome(const std::string&)> load;
        Bytes bytes;
    };
    test::VdxSpec vdx{.samplesPerTrace = 4, .traceCount = 2, .samples = {1, 2, 3, 4, 5, 6, 7, 8}};
    const Case cases[] = {
        {"a.wav", [this](const std::string& p) { return importFile(p, 1, importFilters(1)); },
         test::wavFile({.samples = test::pcm16(ramp(24))})},
        {"own.vdx", [](const std::string& p) { return openOwnFile(p); }, test::vdxFile(vdx)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        const std::string path = importFile(k.name, k.bytes);
        beginLoad(common());
        resetProcessing(common());
        // Must succeed, for the reload needs a path it has read before. The file is removed only
        // after the load is finished.
        ASSERT_EQ(k.load(path), LoadOutcome::Loaded);
        finishLoad(LoadKind::Import);
        fs::remove(path);
        LoadReport report = reloadData();
        EXPECT_EQ(report.outcome, LoadOutcome::Failed);
        // The message gives the bare file name, without its folder.
        EXPECT_EQ(report.message, std::string("Cannot read ") + k.name +
                                      ": the file is no longer there (deleted or renamed).");
        EXPECT_EQ(report.icon, platform::MsgIcon::Critical);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_TRUE(noWorkFiles());
    }
}

TEST(DialogFolder, TheLastImportedFilesFolderElseHome)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    CommonSettings c;
    // Nothing has been imported yet, so the path is empty and the home folder is used.
    EXPECT_EQ(dialogFolder(c), home);
    const std::string here = test::freshFolder("dialog_folder");
    // The file itself is never created: only its folder has to exist.
    c.LastImportPath = here + "/line1.dzt";
    EXPECT_EQ(dialogFolder(c), here);
    c.LastImportPath = here + "/gone/line1.dzt"; // its folder was removed since
    EXPECT_EQ(dialogFolder(c), home);
}

} // namespace
} // namespace vx::import

namespace vx::import {
namespace {

// The name has several dots, so the kind must come from the part after the last one, and ".seg2"
// has to be accepted as a SEG-2 extension.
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
