// Start-up and shutdown of the frame window.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "support/file_access.h"
#include "support/program_folder_scope.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using vx::common;
using vx::gui::DialogHooks;
using vx::gui::dialogs;

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, not
// an error, so callers that need the file must check for it.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content of an existing file. The folder must be there already, as a failed
// open is not reported.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The shipped VX.ini with some keys replaced.
std::string shippedIniWith(const std::vector<std::pair<std::string, std::string>>& keys)
{
    // The search includes the line break before the key, so a key that is the tail of a longer one
    // does not match; a key on the very first line would not be found. For "\nStSp=0\n" at is 0
    // and end is 7, so the 6 characters after the break are replaced and both breaks stay.
    std::string text = readFile(std::string(VX_SOURCE_RESOURCES) + "/VX.ini");
    for (const auto& [key, value] : keys) {
        const auto at = text.find("\n" + key + "=");
        EXPECT_NE(at, std::string::npos) << key;
        const auto end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value);
    }
    return text;
}

using StartUp = FrameTest;

TEST_F(StartUp, StatusPanelsShowTheirWholeTextAndStayPutWhileAStepChangesADigit)
{
    auto& f = makeFrame();
    f.resize(1024, 720);
    f.show();
    const std::string longPeak = "Peak: -123.4 dBFS 12345.67kHz and a good deal more text";
    f.setPanelText(7, longPeak);
    // The new width comes with the layout, which runs in the event loop; without this the old
    // geometry would be measured.
    QApplication::processEvents();
    auto* peak = f.findChild<QFrame*>("SB7");
    ASSERT_NE(peak, nullptr);
    EXPECT_GE(peak->width(), peak->fontMetrics().horizontalAdvance(QString::fromStdString(longPeak)));
    EXPECT_EQ(f.panelText(7), longPeak);

    f.setPanelText(7, "Peak: -13.4 dBFS 3.39kHz");
    QApplication::processEvents();
    std::vector<QRect> before;
    // All ten panels are compared, as a change in the width of panel 7 would push its neighbours
    // aside. Panels count from 1 and the vector from 0, hence p - 1 below.
    for (int p = 1; p <= 10; ++p)
        before.push_back(f.findChild<QFrame*>(QStringLiteral("SB%1").arg(p))->geometry());
    f.setPanelText(7, "Peak: -13.5 dBFS 3.41kHz");
    QApplication::processEvents();
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(f.findChild<QFrame*>(QStringLiteral("SB%1").arg(p))->geometry(), before[size_t(p - 1)]) << p;
}

// The three dialog hooks are filled before the frame is made, so it finds them in place when it
// first decides which buttons to show. The commands that need data have to be off while WorkFile
// is empty.
TEST_F(StartUp, ShowsOnlyImportOpenAndOptionsWithDataCommandsDisabled)
{
    for (auto member : {&DialogHooks::importFile, &DialogHooks::openOwnFile, &DialogHooks::showSettings})
        dialogs().*member = [] {};
    auto& f = makeFrame();
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(common().WorkFile, "");
    for (const char* item : {"mnuFFT", "mnuTime", "mnuPhase", "mnuBscan", "mnuOlOp", "mnuExport", "mnuSw", "mnuPrint",
                             "mnuFInf", "mnuRef", "mnuMarkers", "mnuCur", "mnuLC", "mnuSpan"})
        EXPECT_FALSE(f.itemEnabled(item)) << item;
    for (const char* item : {"mnuOpen", "mnuOimp", "mnuExit", "mnuOp", "mnuCasc", "mnuGSH", "mnuAbout"})
        EXPECT_TRUE(f.itemEnabled(item)) << item;
    EXPECT_EQ(f.panelText(1), "Kelterbrook AB");
    for (int p = 2; p <= 10; ++p)
        EXPECT_EQ(f.panelText(p), "") << p;
    EXPECT_EQ(f.windowTitle().toStdString(), "Vornadexalis 2.0.5");
    EXPECT_EQ(f.button(1)->toolTip().toStdString(), "Import File");
}

TEST_F(StartUp, SetsFixedValuesAndReadsTheSettings)
{
    // Both keys get values that start-up must not keep: TimeWindowed is put back to 0 whatever the
    // file says, and window code 0 is replaced by 10.
    writeFile(programFolder() + "/VX.ini", shippedIniWith({{"TimeWindowed", "1"}, {"FFT_Window", "0"}}));
    makeFrame();
    const auto& c = common();
    EXPECT_DOUBLE_EQ(c.Pi, 3.14159265358979);
    EXPECT_EQ(c.ButtonCount, 105);
    EXPECT_EQ(c.ClientTopOffset, 1200);
    EXPECT_EQ(c.ViewRatio, 1);
    EXPECT_EQ(c.WavChannel, 1);
    EXPECT_EQ(c.AutotuneDb, 10);
    EXPECT_FLOAT_EQ(c.PosiblValue, 3.0f);
    EXPECT_EQ(c.TimeWindowed, 0);
    EXPECT_EQ(c.FftWindow, 10);
    EXPECT_FALSE(c.SpectrumViewOpen || c.TimeViewOpen || c.PhaseViewOpen || c.BscanViewOpen);
}

TEST_F(StartUp, AllOpenIsMarkedOnlyWhenEveryStartKeyIsOne)
{
    // All four keys are set here; the next test reads the shipped file, where the mark has to stay
    // off.
    writeFile(programFolder() + "/VX.ini", shippedIniWith({{"StSp", "1"}, {"StPh", "1"}, {"StOs", "1"}, {"StWat", "1"}}));
    EXPECT_TRUE(makeFrame().itemMarked("mnuOlOp"));
}

TEST_F(StartUp, AllOpenIsUnmarkedWithTheShippedSettings)
{
    EXPECT_FALSE(makeFrame().itemMarked("mnuOlOp"));
}

// The program folder under a data folder on a read-only file system (no
// VX.ini there yet): the start-up names that, not the missing file that
// follows from it.
TEST_F(StartUp, OnAReadOnlyFileSystemSaysSo)
{
    const std::string data = freshFolder("start_read_only_data");
    ReadOnlyMount readOnly(data);
    // Where the mount cannot be made the test is skipped with the reason, since on a writable
    // folder start-up would have nothing to report.
    if (!readOnly.made())
        GTEST_SKIP() << readOnly.whyNot();
    ProgramFolderScope own({}, data);
    makeFrame();
    frame().close(); // its work folder (in the temporary folder) goes while the scope still knows it
    // Exactly one message: the missing VX.ini follows from the failed write and must not be
    // reported a second time.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              "VX.ini could not be written (Read-only file system); every setting has its default value.");
}

TEST_F(StartUp, CreatesAnEmptyWorkFile)
{
    const std::string temp = vx::platform::joinPath(vx::platform::workFolder(), "temp.vx");
    // Makes sure that the file found below comes from this start and was not left by an earlier
    // one.
    ASSERT_FALSE(fs::exists(temp));
    makeFrame();
    ASSERT_TRUE(fs::exists(temp));
    EXPECT_EQ(fs::file_size(temp), 0u);
}

// Start-up creates temp.vx only when it is absent. Opening it for writing without that check would
// cut these bytes to nothing.
TEST_F(StartUp, KeepsAnExistingWorkFile)
{
    const std::string temp = vx::platform::joinPath(vx::platform::workFolder(), "temp.vx");
    writeFile(temp, "kept bytes");
    makeFrame();
    EXPECT_EQ(readFile(temp), "kept bytes");
}

class Shutdown : public FrameTest {
protected:
    // The marker list hook is set before the frame exists. The paths are kept in members because
    // closing the frame removes the work folder, and the tests still need its name afterwards.
    void SetUp() override
    {
        FrameTest::SetUp();
        vx::gui::dialogs().closeMarkerList = [this] { ++markerListClosed_; };
        makeFrame();
        work_ = vx::platform::workFolder();
        temp_ = vx::platform::joinPath(work_, "temp.vx");
        print_ = vx::platform::joinPath(work_, "print.bmp");
    }
    int markerListClosed_ = 0;
    std::string work_, temp_, print_;
};

TEST_F(Shutdown, RemovesWorkFilesClosesMarkerListAndViews)
{
    // Start-up does not make print.bmp, so the test puts one there; otherwise its removal could
    // not be seen.
    writeFile(print_, "BM");
    frame().loadView(vx::ViewSpectrum);
    frame().close();
    EXPECT_FALSE(fs::exists(temp_));
    EXPECT_FALSE(fs::exists(print_));
    EXPECT_FALSE(fs::exists(work_));
    // At least once, not exactly once: closing the marker list again is allowed.
    EXPECT_GE(markerListClosed_, 1);
    EXPECT_EQ(vx::gui::frmFFT_A(), nullptr);
    EXPECT_FALSE(common().SpectrumViewOpen);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Shutdown, EachStepRunsWhenAnEarlierOneFails)
{
    // temp.vx cannot be deleted as a file: a folder with content stands there.
    fs::remove(temp_);
    // Deleting a folder that is not empty fails, so the step for temp.vx cannot succeed. The later
    // steps, print.bmp and the marker list, must still run, and the user must not get a message.
    fs::create_directories(temp_ + "/inside");
    writeFile(print_, "BM");
    frame().close();
    EXPECT_GE(markerListClosed_, 1);
    EXPECT_FALSE(fs::exists(print_));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Shutdown, WithoutPrintBitmapStillDeletesTheWorkFileQuietly)
{
    ASSERT_FALSE(fs::exists(print_));
    // Leaves through the menu where the other tests call close(), so both ways have to reach the
    // same clean-up. A print.bmp that was never written is no failure and brings no message.
    frame().clickMenu("mnuExit");
    EXPECT_FALSE(fs::exists(temp_));
    EXPECT_GE(markerListClosed_, 1);
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(frame().isVisible());
}

} // namespace
} // namespace vx::test
