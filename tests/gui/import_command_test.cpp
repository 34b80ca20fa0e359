/*
 * Drives the import, open, reload, file-info and playback commands through the frame, using small
 * files written to a folder of the test's own. prepare() writes settings, builds the frame and
 * installs the commands, choose() writes a file and makes the next file dialog answer with it, and
 * a click on a toolbar button then runs the command. The results are read from common(), the
 * frame, the recorded messages and the view log. Modal dialogs and the play loop hold up the
 * test's own code, so yield handlers and zero timers act from inside them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "gui/frame_fixture.h"
#include "import/work_file.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_import.h"
#include "support/fixtures_seismic.h"
#include "support/fixtures_text.h"
#include "support/user_settings_scope.h"
#include "mainwindow/views.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// A sawtooth that climbs in steps of 100 from 0 to 4900 and starts again after 50 values, so it
// fits 16-bit samples at any length.
std::vector<int> ramp(int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((i % 50) * 100);
    return v;
}

class ImportCommand : public FrameTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The folder then carries the running test's name, so
        // tests do not meet each other's files.
        FrameTest::SetUp();
        folder_ = freshFolder(std::string("data_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The keys are written before the frame is made and the commands are installed, so settings
    // read at either point already have the test's values. An empty map keeps the shipped values.
    void prepare(const std::map<std::string, std::string>& gen)
    {
        // VX.ini comes from the shipped one; a few keys set per test.
        vx::platform::programFolder();
        for (const auto& [key, value] : gen)
            vx::platform::WriteIni("Gen", key, value, vx::platform::iniPath());
        makeFrame();
        vx::gui::installImportCommands(frame());
    }
    // The next file dialog answers with this file and filter (0-based).
    void choose(const std::string& name, const Bytes& bytes, int filterIndex = 0)
    {
        std::string path = folder_ + "/" + name;
        writeBytes(path, bytes);
        // The handler stays installed after it has answered, so later dialogs get the same file
        // until another handler replaces it. Path and filter are captured by value because it runs
        // after choose() has returned; each request is kept for the tests to inspect.
        vx::platform::setOpenFileHandler([path, filterIndex, this](const vx::platform::FileDialogRequest& r) {
            requests_.push_back(r);
            return std::optional<vx::platform::FileChoice>({path, filterIndex});
        });
    }
    // The first argument counts the 16-bit values handed to wavFile() in total, not per channel.
    Bytes wav(int samples, int channels = 1)
    {
        return wavFile({.channels = channels, .samples = pcm16(ramp(samples))});
    }
    // Looks for the single work file and for the left and right ones, so a leftover from a stereo
    // import would be noticed too.
    bool noWorkFiles() const
    {
        return !fs::exists(vx::import::workFilePath()) && !fs::exists(vx::import::workFileLeftPath()) &&
               !fs::exists(vx::import::workFileRightPath());
    }

    std::string folder_;
    // One entry for each dialog answered by choose()'s handler, in order. Handlers that tests
    // install themselves do not add to it.
    std::vector<vx::platform::FileDialogRequest> requests_;
};

TEST_F(ImportCommand, ImportedWavSetsCaptionBinsGeometryAndOpensTheStartViews)
{
    prepare({{"Sp_Samples", "64"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "0"}, {"StWat", "0"}});
    // An empty export function is put in place for the mnuExport check at the end.
    vx::gui::dialogs().exportFile = [] {};
    choose("tone.wav", wav(64 * 5));
    frame().TB_ButtonClick(1);
    const CommonSettings& c = common();
    ASSERT_FALSE(c.WorkFile.empty());
    EXPECT_EQ(frame().windowTitle().toStdString(), "Vornadexalis   tone.wav");
    EXPECT_EQ(frame().panelText(3), "FFT Bins: 32");
    // 320 samples at 64 per trace give 5 traces. TraceMax is the last index counted from 0, so it
    // is 4, and the 32 bins are half of the 64 samples.
    EXPECT_EQ(c.TraceCount, 5);
    EXPECT_EQ(c.TraceMax, 4);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_EQ(c.FftLength, 64);
    EXPECT_GT(c.SpectrumMag.size(), 32u);
    EXPECT_TRUE(c.SpectrumViewOpen);
    EXPECT_TRUE(c.TimeViewOpen);
    EXPECT_FALSE(c.PhaseViewOpen);
    EXPECT_TRUE(logged("frmFFT_A.HSMaxCh"));
    EXPECT_TRUE(frame().itemEnabled("mnuFInf"));
    EXPECT_TRUE(frame().itemEnabled("mnuExport"));
    // The dialog listed every filter in both letter cases, WAV first.
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, "Import data files");
    EXPECT_EQ(requests_[0].filters[0].pattern, "*.wav;*.WAV");
    // The exact count means that adding or removing an import filter requires a change here.
    EXPECT_EQ(requests_[0].filters.size(), 12u);
}

TEST_F(ImportCommand, CancelInTheDialogLeavesNoDataSetEvenAfterAnEarlierImport)
{
    prepare({{"Sp_Samples", "64"}});
    choose("tone.wav", wav(64 * 3));
    frame().TB_ButtonClick(1);
    ASSERT_FALSE(common().WorkFile.empty());
    // An empty optional is how a cancelled dialog reports back. Cancelling does not bring the
    // earlier data set back: views, work files and caption end in the start state.
    vx::platform::setOpenFileHandler([](const vx::platform::FileDialogRequest&) {
        return std::optional<vx::platform::FileChoice>();
    });
    frame().TB_ButtonClick(1);
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_FALSE(common().SpectrumViewOpen);
    EXPECT_TRUE(noWorkFiles());
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(frame().windowTitle().toStdString(), "Vornadexalis ");
}

// Both files hold the same four bytes, so the name decides which error is reported. The .wav name
// reaches the reader, which finds the content broken; the .xyz name matches no format. In either
// case there must be exactly one message and no work file left.
TEST_F(ImportCommand, FailedAndUnknownFilesEndThroughTheErrorPath)
{
    prepare({});
    for (const char* name : {"broken.wav", "notes.xyz"}) {
        messages_.clear();
        choose(name, Bytes{'j', 'u', 'n', 'k'});
        frame().TB_ButtonClick(1);
        ASSERT_EQ(messages_.size(), 1u) << name;
        EXPECT_EQ(messages_[0].text, std::string(name) == "broken.wav" ? "File corrupted!"
                                                                       : "Data format not supported by Vornadexalis!");
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_TRUE(noWorkFiles());
        EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(ImportCommand, StopInTheProgressDialogLeavesNoDataSet)
{
    prepare({{"Sp_Samples", "8"}});
    choose("long.dzt", dztFile({.samplesPerScan = 8, .data = Bytes(16 * 50, 0x80)}));
    // Press Stop as soon as the progress dialog shows.
    bool sawDialog = false;
    bool importDisabled = false;
    // The handler runs whenever the import yields, which is the one moment the test can act while
    // the import is under way. It looks for the visible progress dialog among the top-level
    // windows and clicks its Stop button.
    vx::platform::setYieldHandler([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "Import file") {
                sawDialog = true;
                // Has to be read while the dialog is showing, because the commands are enabled
                // again once the import has ended, as the check after the click confirms.
                importDisabled = !frame().button(1)->isEnabled() && !frame().itemEnabled("mnuOpen");
                for (QObject* child : d->children())
                    if (auto* b = qobject_cast<QAbstractButton*>(child); b && b->text() == "Stop")
                        b->click();
            }
    });
    frame().TB_ButtonClick(1);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(importDisabled);
    EXPECT_TRUE(frame().button(1)->isEnabled());
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_FALSE(common().SpectrumViewOpen);
    EXPECT_TRUE(noWorkFiles());
    // Stopping is the user's choice and not a failure, so no message may appear.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ImportCommand, ReloadTakesTheNewDownsamplingStepAndOpensOnlyTheSpectrum)
{
    prepare({{"Sp_Samples", "64"}, {"NewDS", "1"}, {"StSp", "1"}, {"StOs", "1"}});
    choose("tone.wav", wav(64 * 8));
    frame().TB_ButtonClick(1);
    ASSERT_EQ(common().TraceCount, 8);
    // Changed after the first import, so the new step can take effect only if the reload reads the
    // key again.
    vx::platform::WriteIni("Gen", "NewDS", "4", vx::platform::iniPath());
    // Trace 5 no longer exists afterwards: with step 4 the 8 traces become 2. The position must
    // therefore return to 0 and not stay where it was.
    common().CurrentTrace = 5;
    vx::gui::ChNewDS(frame());
    const CommonSettings& c = common();
    EXPECT_EQ(c.DownsampleStep, 4);
    EXPECT_EQ(c.TraceCount, 2);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_TRUE(c.SpectrumViewOpen);
    // The time view was open before, and its start key is 1, yet the reload does not reopen it.
    EXPECT_FALSE(c.TimeViewOpen);
    EXPECT_EQ(frame().panelText(3), "FFT Bins: 32");
    EXPECT_EQ(frame().windowTitle().toStdString(), "Vornadexalis   tone.wav");
}

// A reload opens the spectrum view alone, whatever the start keys it reads
// say: All open is not marked over the one view.
TEST_F(ImportCommand, ReloadLeavesAllOpenUnmarkedOverTheOneViewItOpens)
{
    prepare({{"Sp_Samples", "64"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "1"}, {"StWat", "1"}});
    choose("tone.wav", wav(64 * 4));
    frame().TB_ButtonClick(1);
    // Makes sure that several views really are open first; otherwise the later checks for closed
    // views would pass without meaning.
    ASSERT_TRUE(common().SpectrumViewOpen && common().TimeViewOpen && common().PhaseViewOpen);
    vx::gui::ChNewDS(frame());
    ASSERT_TRUE(common().SpectrumViewOpen);
    EXPECT_FALSE(common().TimeViewOpen || common().PhaseViewOpen || common().BscanViewOpen ||
                 common().BscanTimeViewOpen);
    EXPECT_FALSE(frame().itemMarked("mnuOlOp"));
}

TEST_F(ImportCommand, DialogsOpenInTheFolderOfTheLastImportedFileElseHome)
{
    prepare({{"Sp_Samples", "64"}});
    choose("tone.wav", wav(64 * 2));
    frame().TB_ButtonClick(1);
    frame().TB_ButtonClick(2); // Open: answered with the same file, refused as no .vdx
    ASSERT_EQ(requests_.size(), 2u);
    const char* home = std::getenv("HOME");
    // Checked before use, since comparing a std::string with a null pointer is undefined
    // behaviour.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(requests_[0].initialFolder, home); // nothing imported yet
    EXPECT_EQ(requests_[1].initialFolder, folder_);
    EXPECT_NE(requests_[0].initialFolder, vx::platform::programFolder());
}

// Opening a named pipe for reading blocks until a writer appears, and none does here, so the test
// would hang if the import opened the path before checking its type. The folder covers a second
// kind of entry that is not a regular file.
TEST_F(ImportCommand, APipeOrFolderNamedLikeADataFileIsRefusedWithoutBlocking)
{
    prepare({});
    const std::string pipe = folder_ + "/stream.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder_ + "/scans.dzt");
    for (const std::string& path : {pipe, folder_ + "/scans.dzt"}) {
        messages_.clear();
        // The handler is set directly because choose() would first write bytes to the path, which
        // must stay a pipe or a folder.
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
        frame().TB_ButtonClick(1);
        ASSERT_EQ(messages_.size(), 1u) << path;
        EXPECT_NE(messages_[0].text.find("not a regular file"), std::string::npos) << messages_[0].text;
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(ImportCommand, OwnDataFileOpensWithItsOwnCaption)
{
    prepare({{"StSp", "1"}, {"StOs", "0"}, {"StPh", "0"}, {"StWat", "0"}});
    // Three traces of 16 samples, which give the 3 traces and the 16 / 2 = 8 bins expected below.
    std::vector<float> samples(16 * 3, 0.5f);
    choose("saved.vdx", vdxFile({.samplesPerTrace = 16, .traceCount = 3, .samples = samples}));
    frame().TB_ButtonClick(2);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, "Open Vornadexalis File");
    const CommonSettings& c = common();
    EXPECT_TRUE(c.FileIsOwnFormat);
    EXPECT_EQ(c.TraceCount, 3);
    // A maximised child adds its own name, as the window system shows it.
    EXPECT_TRUE(frame().windowTitle().startsWith("Vornadexalis   saved.vdx"));
    EXPECT_EQ(frame().panelText(3), "FFT Bins: 8");
    EXPECT_TRUE(c.SpectrumViewOpen);
    EXPECT_EQ(c.VertHalfRange, c.FullScale);
}

// Float samples far beyond the 16-bit range: the time view's axis spans the
// data's own peak, so the trace is drawn within its plot.
TEST_F(ImportCommand, SeismicFloatsBeyondTheWordRangeFitTheTimeViewsAxis)
{
    prepare({{"Fil", "5"}, {"StSp", "0"}, {"StOs", "1"}, {"StPh", "0"}, {"StWat", "0"}});
    frame().resize(1400, 1000);
    // Installed before the import opens its views, so that frmTime() returns a real FrmTime; the
    // cast below needs one to read labels and scale.
    vx::gui::installTimeView(frame());
    SegySpec spec;
    // In SEG-Y, format code 5 stands for 4-byte IEEE floating point, which agrees with the way the
    // samples are stored here.
    spec.code = 5;
    spec.stored = Stored::Ieee32;
    spec.samples = 1024;
    std::vector<double> trace(1024);
    double peak = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        // Eight periods over 1024 samples put the first crest at i = 32, where the sine is 1.
        // Rounding to float gives the value a float file can hold, so the peak can be compared
        // exactly.
        trace[i] = static_cast<float>(100000 * std::sin(2 * 3.14159265358979 * 8 * static_cast<double>(i) / 1024));
        peak = std::max(peak, std::fabs(trace[i]));
    }
    spec.traces = {trace};
    choose("wide.sgy", segyFile(spec)); // the standard SEG-Y filter, listed first
    frame().TB_ButtonClick(1);
    const CommonSettings& c = common();
    ASSERT_FALSE(c.WorkFile.empty()) << (messages_.empty() ? "" : messages_[0].text);
    // Checks the test's own data first: the exact comparisons that follow depend on a peak of
    // precisely 100000.
    ASSERT_EQ(peak, 100000.0);
    EXPECT_EQ(c.FullScale, 100000.0f);
    EXPECT_EQ(c.VertHalfRange, 100000.0f);
    auto* time = dynamic_cast<vx::gui::FrmTime*>(vx::gui::frmTime());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->valueLabels()[0].text, "100000");
    // Half the plot's height divided by the peak, so a sample of 100000 reaches the edge of the
    // plot and does not pass it.
    EXPECT_FLOAT_EQ(time->PixelsPerValue, time->HalfHeight / 100000.0f);
}

TEST_F(ImportCommand, FileInfoListsTheLoadedFile)
{
    prepare({{"Sp_Samples", "64"}});
    choose("tone.wav", wav(64 * 2, 2));
    frame().TB_ButtonClick(1);
    ASSERT_FALSE(common().WorkFile.empty());
    QStringList lines;
    QString name;
    // The menu click does not return while the dialog is open. The timer is therefore started
    // first; it fires inside the dialog's own event loop, copies the texts and closes it with
    // accept().
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "frmFileInfo") {
                name = d->findChild<QLabel*>("lblFN")->text();
                auto* list = d->findChild<QListWidget*>("List1");
                for (int i = 0; i < list->count(); ++i)
                    lines << list->item(i)->text();
                d->accept();
            }
    });
    frame().clickMenu("mnuFInf");
    EXPECT_EQ(name, "tone.wav");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "Samples/trace : 64");
    EXPECT_EQ(lines.back(), "Stereo File");
}

// A CSV file longer than the line limit: the import says so once, and File
// Info names the cut; a file within the limit brings no message.
TEST_F(ImportCommand, ACsvFileCutByTheLineLimitIsNamedOnceAndInFileInfo)
{
    // Placed before prepare(), so the scope is already active when the frame and its commands are
    // made.
    UserSettingsScope settings(freshFolder("csv_cut_config")); // no settings file: 1000 lines
    prepare({{"StSp", "1"}, {"StOs", "0"}, {"StPh", "0"}, {"StWat", "0"}});
    // Opens File Info through the menu and returns its lines, closing the dialog from a timer as
    // in the test above.
    auto fileInfo = [&] {
        QStringList lines;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "frmFileInfo") {
                    auto* list = d->findChild<QListWidget*>("List1");
                    for (int i = 0; i < list->count(); ++i)
                        lines << list->item(i)->text();
                    d->accept();
                }
        });
        frame().clickMenu("mnuFInf");
        return lines;
    };
    // 5000 rows go past the limit and 300 stay within it. Running the short file second also shows
    // that nothing about the cut is carried over from the long one.
    for (int rows : {5000, 300}) {
        SCOPED_TRACE(rows);
        messages_.clear();
        const std::string text = csvText(rampValues(rows));
        // Its rows as the test counts them: lines after the title line.
        const auto inFile = std::count(text.begin(), text.end(), '\n') - 1;
        // The limit counts lines, and the title line is one of them, so at most 999 data rows can
        // be read.
        const auto read = std::min<std::int64_t>(inFile, 1000 - 1);
        choose("scope.csv", textBytes(text));
        frame().TB_ButtonClick(1);
        ASSERT_FALSE(common().WorkFile.empty());
        const QStringList lines = fileInfo();
        ASSERT_FALSE(lines.isEmpty());
        // When the whole file was read there must be no message, and the last line of File Info
        // must not mention a cut.
        if (read == inFile) {
            EXPECT_TRUE(messages_.empty()) << messages_.front().text;
            EXPECT_FALSE(lines.back().startsWith("Data rows read"));
            continue;
        }
        ASSERT_EQ(messages_.size(), 1u);
        const std::string& m = messages_[0].text;
        EXPECT_NE(m.find(std::to_string(inFile) + " data rows"), std::string::npos) << m;
        EXPECT_NE(m.find("first " + std::to_string(read) + " were read"), std::string::npos) << m;
        EXPECT_NE(m.find("MaximumLinesToRead"), std::string::npos) << m;
        EXPECT_EQ(lines.back().toStdString(),
                  "Data rows read : " + std::to_string(read) + " of " + std::to_string(inFile));
    }
}

TEST_F(ImportCommand, FileInfoOpensBelowTheSpectrumViewsTitleBar)
{
    prepare({{"Sp_Samples", "64"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "0"}, {"StWat", "0"}});
    choose("tone.wav", wav(64 * 2));
    frame().TB_ButtonClick(1);
    QWidget* spectrum = vx::gui::frmFFT_A() ? vx::gui::frmFFT_A()->widget() : nullptr;
    ASSERT_NE(spectrum, nullptr);
    // The placement is compared with a view that has its own title bar inside the frame, so the
    // test first makes sure that the view is not maximised.
    ASSERT_FALSE(frame().viewWindow(ViewSpectrum)->isMaximized());
    QRect placed;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "frmFileInfo") {
                placed = d->frameGeometry();
                d->accept();
            }
    });
    frame().clickMenu("mnuFInf");
    // The rectangle stays null if the timer found no File Info dialog, so this fails instead of
    // comparing an empty position.
    ASSERT_FALSE(placed.isNull());
    // The view's title bar (and its close box) stays uncovered.
    const QPoint viewTop = spectrum->mapToGlobal(QPoint(0, 0));
    // The view's widget begins below its title bar, so a dialog whose top is not above the widget
    // leaves the bar free.
    EXPECT_GE(placed.top(), viewTop.y());
    // Up to 7 pixels beyond the view's right edge are tolerated.
    EXPECT_LE(placed.right(), spectrum->mapToGlobal(QPoint(spectrum->width(), 0)).x() + 7);
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// Starts each test with a file of 192 samples at 16 per trace, which makes 12 traces with indexes
// 0 to 11, and with spectrum, time and phase views open.
class PlaybackOverAFile : public ImportCommand {
protected:
    void SetUp() override
    {
        ImportCommand::SetUp();
        prepare({{"Sp_Samples", "16"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "1"}, {"StWat", "0"}});
        choose("tone.wav", wav(16 * 12));
        frame().TB_ButtonClick(1);
        ASSERT_EQ(common().TraceMax, 11);
        // Drops the entries made while the views opened, so the counts below cover playback alone.
        viewLog().clear();
    }
    int count(const std::string& entry) { return int(std::count(viewLog().begin(), viewLog().end(), entry)); }
};

TEST_F(PlaybackOverAFile, ForwardPlayStepsEveryTraceInOrderAndEndsAtTheLast)
{
    std::vector<int64_t> positions;
    // The loop yields before it moves on, so the handler sees the position being left. Twelve
    // traces take 11 steps, which records 0 to 10 while the position ends at 11.
    vx::platform::setYieldHandler([&] { positions.push_back(common().CurrentTrace); });
    frame().TB_ButtonClick(12); // Fwd
    EXPECT_EQ(common().CurrentTrace, 11);
    // 16 * 4 * 11 + 1 = 705. The position is counted from 1, so trace 0 would give 1.
    EXPECT_EQ(common().TracePos, 16 * 4 * 11 + 1);
    EXPECT_EQ(positions, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(count("frmFFT_A.DrawTimer"), 11);
    EXPECT_TRUE(common().ScrollEventsOn);
    // Each step draws spectrum, time, then phase.
    auto first = std::find(viewLog().begin(), viewLog().end(), "frmFFT_A.DrawTimer");
    ASSERT_NE(first, viewLog().end());
    EXPECT_EQ(*(first + 1), "frmTime.TimerDraw");
    EXPECT_EQ(*(first + 2), "frmFasa.Draw_s");
}

TEST_F(PlaybackOverAFile, AViewClosedDuringPlayIsNotDrawnAgain)
{
    int yields = 0;
    vx::platform::setYieldHandler([&] {
        // At the third yield two steps have been drawn, which is why the time view logs 2 draws
        // while the spectrum view goes on to log 11.
        if (++yields == 3)
            frame().closeView(ViewTime);
    });
    frame().TB_ButtonClick(12);
    EXPECT_EQ(common().CurrentTrace, 11);
    EXPECT_EQ(count("frmTime.TimerDraw"), 2);
    EXPECT_EQ(count("frmFFT_A.DrawTimer"), 11);
}

// Both halves interrupt the play loop from inside its own yield, first with a new import that is
// cancelled and then by closing the frame. The loop must notice this when the handler returns,
// take no further step and switch ScrollEventsOn back on.
TEST_F(PlaybackOverAFile, ImportOrShutdownDuringPlayEndsTheLoopCleanly)
{
    int yields = 0;
    vx::platform::setOpenFileHandler([](const vx::platform::FileDialogRequest&) {
        return std::optional<vx::platform::FileChoice>(); // the user cancels the new import
    });
    vx::platform::setYieldHandler([&] {
        if (++yields == 4)
            frame().TB_ButtonClick(1);
    });
    frame().TB_ButtonClick(12);
    // The fourth yield comes after three steps, and the position stays there because the loop ends
    // without moving on.
    EXPECT_EQ(common().CurrentTrace, 3);
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_TRUE(common().ScrollEventsOn);

    // Closing the frame mid-play: the loop stops before its next step.
    choose("tone.wav", wav(16 * 12));
    // The earlier yield handler is still installed during this import, but its count has already
    // reached 4, so it does not click again.
    frame().TB_ButtonClick(1);
    // The new handler shares this counter, so it must start from 0 for its second yield to be the
    // second of this playback.
    yields = 0;
    vx::platform::setYieldHandler([&] {
        if (++yields == 2)
            frame().close();
    });
    frame().TB_ButtonClick(12);
    // One step was taken before the second yield closed the frame.
    EXPECT_EQ(common().CurrentTrace, 1);
    EXPECT_TRUE(common().ScrollEventsOn);
}

} // namespace
} // namespace vx::test
