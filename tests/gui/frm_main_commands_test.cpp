// The frame's commands: opening and arranging views, dialogs, colours,
// references, help, the toolbar's dispatch and the transport group.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <fstream>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "platform/folders.h"

namespace vx::test {
namespace {

using vx::common;
using namespace vx::gui;

using Commands = FrameTest;

// Button 16 opens a second view and button 15 goes back to the first. Two subwindows at the end,
// not three, show that the open spectrum view was reused.
TEST_F(Commands, ViewCommandOpensOnceAndThenOnlyActivates)
{
    auto& f = makeFrame();
    f.clickMenu("mnuFFT");
    ASSERT_NE(frmFFT_A(), nullptr);
    EXPECT_TRUE(common().SpectrumViewOpen);
    EXPECT_EQ(common().ActiveView, ViewSpectrum);
    EXPECT_TRUE(f.itemMarked("mnuFFT"));
    f.TB_ButtonClick(16); // O-scope
    EXPECT_EQ(common().ActiveView, ViewTime);
    f.TB_ButtonClick(15); // Spectrum again
    EXPECT_EQ(f.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(f.mdiArea()->activeSubWindow(), f.viewWindow(ViewSpectrum));
    EXPECT_EQ(common().ActiveView, ViewSpectrum);
}

TEST_F(Commands, ViewWithoutItsModuleDoesNotOpen)
{
    auto& f = makeFrame();
    // With the factories gone the command has nothing to build the window from. The open flag must
    // then stay false as well, or later commands would take the view as present.
    clearViewFactories();
    f.clickMenu("mnuPhase");
    EXPECT_EQ(frmFasa(), nullptr);
    EXPECT_FALSE(common().PhaseViewOpen);
    EXPECT_TRUE(f.mdiArea()->subWindowList().isEmpty());
}

// BscanShow picks the form behind the one waterfall command: 0 the spectral form, 1 the time form,
// and 2 neither.
struct WaterfallCase {
    int bscanShow;
    bool spectral, time;
};

class WaterfallCommand : public FrameTest, public ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(WaterfallCommand, OpensTheSelectedForm)
{
    auto& f = makeFrame();
    common().BscanShow = GetParam().bscanShow;
    f.clickMenu("mnuBscan");
    // Both forms are checked in every case, so opening the wrong one in addition to the right one
    // fails too.
    EXPECT_EQ(frmBscan() != nullptr, GetParam().spectral);
    EXPECT_EQ(frmBscan_Time() != nullptr, GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(BscanShow, WaterfallCommand,
                         ::testing::Values(WaterfallCase{0, true, false}, WaterfallCase{1, false, true},
                                           WaterfallCase{2, false, false}));

TEST_F(Commands, ToolbarAllOpenTilesEveryViewHorizontally)
{
    auto& f = makeFrame();
    // Tall enough for four strips of a view window's least height, 3240 twips.
    f.resize(1024, 1200);
    // A twip is 1/1440 inch, so 3240 twips are 216 pixels at 96 dpi, and four strips need 864. In
    // a lower area the least heights would win over the tiling and the sum below could not hold.
    ASSERT_GE(f.mdiArea()->viewport()->height(), 4 * 216);
    // One of the values that opens a waterfall form; with 2 there would be three windows, not
    // four.
    common().BscanShow = 0;
    f.TB_ButtonClick(19);
    EXPECT_TRUE(common().AllOpenTiled);
    EXPECT_TRUE(f.itemMarked("mnuOlOp"));
    const auto windows = f.mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 4);
    const QRect area = f.mdiArea()->viewport()->rect();
    int heights = 0;
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->geometry().x(), area.x());
        EXPECT_EQ(w->geometry().width(), area.width());
        heights += w->geometry().height();
    }
    // The heights must add up to the whole area, so pixels left over by a division by four have to
    // go to some strip: 1001 / 4 gives 250 and leaves one.
    EXPECT_EQ(heights, area.height());
}

// The menu opens the same four views as toolbar button 19 but does not set AllOpenTiled. The
// spectrum view is open beforehand and must not be opened twice, and BscanShow 1 makes the fourth
// view the time form of the waterfall.
TEST_F(Commands, MenuAllOpenLeavesTheTiledFlag)
{
    auto& f = makeFrame();
    common().BscanShow = 1;
    f.loadView(ViewSpectrum);
    f.clickMenu("mnuOlOp");
    EXPECT_FALSE(common().AllOpenTiled);
    EXPECT_EQ(f.mdiArea()->subWindowList().size(), 4);
    EXPECT_NE(frmBscan_Time(), nullptr);
}

TEST_F(Commands, MaximisedSingleViewAndCascade)
{
    auto& f = makeFrame();
    f.loadView(ViewTime);
    f.maximizeView(ViewTime);
    EXPECT_TRUE(f.viewWindow(ViewTime)->isMaximized());
    f.loadView(ViewPhase);
    // Side by side tiling has to take the time view out of its maximised state first; after that
    // each strip has the full height of the viewport.
    f.clickMenu("mnuVert");
    EXPECT_FALSE(f.viewWindow(ViewTime)->isMaximized());
    EXPECT_EQ(f.viewWindow(ViewTime)->geometry().height(), f.mdiArea()->viewport()->height());
}

TEST_F(Commands, OptionsRepairsAMissingWindowCode)
{
    auto& f = makeFrame();
    int shown = 0;
    dialogs().showSettings = [&] { ++shown; };
    // Set after makeFrame, because start-up repairs a 0 as well and would hide what the command
    // does. The command puts in code 10, renews the gain and the panel text, and still opens the
    // dialog once.
    common().FftWindow = 0;
    f.clickMenu("mnuOp");
    EXPECT_EQ(common().FftWindow, 10);
    EXPECT_EQ(f.panelText(7), "Uniform");
    EXPECT_FLOAT_EQ(common().WindowGain, 1.0f);
    EXPECT_EQ(shown, 1);
}

// WorkFile is empty after start-up, so the first click must not reach the hook. Giving it any path
// counts as a loaded data set; the file itself need not exist for this test.
TEST_F(Commands, PrintOnlyWithALoadedDataSet)
{
    auto& f = makeFrame();
    int printed = 0;
    dialogs().showPrinter = [&] { ++printed; };
    f.TB_ButtonClick(7);
    EXPECT_EQ(printed, 0);
    common().WorkFile = "/w/temp.vx";
    f.TB_ButtonClick(7);
    EXPECT_EQ(printed, 1);
}

// Qt flips a checkable action before it emits triggered, so the command reads the new state: 1 on
// the first click, 0 on the second. Setting the value from code must not run the command, or
// commands that set buttons could call themselves.
TEST_F(Commands, CheckButtonHasToggledWhenItsCommandRuns)
{
    auto& f = makeFrame();
    std::vector<int> seen;
    f.setToolCommand("THD", [&] { seen.push_back(f.buttonValue(41)); });
    f.button(41)->trigger();
    f.button(41)->trigger();
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    f.setButtonValue(41, 1); // setting a state runs nothing
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Commands, SeparatorsAndEmptyButtonsRunNothingAndFailuresStayQuiet)
{
    auto& f = makeFrame();
    int ran = 0;
    // Commands are registered under the keys "" and "1" so that a dispatch which looked up a
    // button without a real key would be caught by the counter.
    f.setToolCommand("", [&] { ++ran; });
    f.setToolCommand("1", [&] { ++ran; });
    for (int i : {8, 14, 20, 36, 40, 99})
        f.TB_ButtonClick(i);
    // An exception from a command must neither leave TB_ButtonClick nor end up as a message to the
    // user.
    f.setToolCommand("Info", [] { throw std::runtime_error("view gone"); });
    f.TB_ButtonClick(4);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(messages_.empty());
}

// The opposite of the toolbar's rule: the command finds the mark as it was before the click and
// sets the new one itself. If Qt's own flip of a checkable action came through, the command would
// see false here, and commands that decide on or off by the mark would go the wrong way.
TEST_F(Commands, MarkedMenuItemKeepsItsMarkUntilTheCommandChangesIt)
{
    auto& f = makeFrame();
    std::vector<bool> seen;
    f.setMenuCommand("mnuFlip", [&] { seen.push_back(f.itemMarked("mnuFlip")); });
    f.setItemEnabled("mnuFlip", true);
    f.setItemMarked("mnuFlip", true);
    f.menuItem("mnuFlip")->trigger();
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(f.menuItem("mnuFlip")->isChecked());
}

// ---- colours and references -------------------------------------------------------

class Colours : public FrameTest {
protected:
    // The hook reads answer_ when the chooser is called, so a test can change the answer after
    // SetUp. captions_ gets one entry for each opening, which shows whether the chooser came up at
    // all.
    void SetUp() override
    {
        FrameTest::SetUp();
        dialogs().chooseColor = [this](const std::string& caption) {
            captions_.push_back(caption);
            common().ChosenColor = answer_;
        };
        makeFrame();
    }
    std::string answer_ = "255";
    std::vector<std::string> captions_;
};

TEST_F(Colours, BackgroundOfTheSpectrumView)
{
    frame().loadView(ViewSpectrum);
    // Cleared after loading, so that the log holds just the redraw made by the colour command. The
    // grid has to come before the trace, which is drawn over it.
    viewLog().clear();
    common().FftBackColor = "0";
    frame().clickMenu("mnuBC");
    EXPECT_EQ(captions_, std::vector<std::string>{"Background Color"});
    EXPECT_EQ(common().FftBackColor, "255");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.DrawGrid", "frmFFT_A.Draw_s"}));
}

TEST_F(Colours, TimeViewCursorsTakeTheInverseColour)
{
    frame().loadView(ViewTime);
    // The cursor has to be on before the command, since Invert is expected as the last step: a
    // redraw wipes the cursor, and it must be put back over the finished picture.
    common().TimeCursorOn = true;
    viewLog().clear();
    frame().clickMenu("mnuGC");
    EXPECT_EQ(common().TimeGridColor, "255");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmTime.GridLines", "frmTime.Draw", "frmTime.Invert"}));
}

// Two ways to end without a change. With the waterfall active the chooser opens and answers 255,
// yet none of the three line colours takes it; with the phase view active the chooser gives no
// colour. All three start at "1", so a write to the wrong view's colour shows as well.
TEST_F(Colours, WaterfallOrCancelChangesNothing)
{
    frame().loadView(ViewBscan);
    common().FftLineColor = common().TimeLineColor = common().PhaseLineColor = "1";
    frame().clickMenu("mnuLC");
    EXPECT_EQ(captions_, std::vector<std::string>{"Line Color"});
    frame().loadView(ViewPhase);
    answer_ = "";
    frame().clickMenu("mnuLC");
    EXPECT_EQ(common().FftLineColor, "1");
    EXPECT_EQ(common().TimeLineColor, "1");
    EXPECT_EQ(common().PhaseLineColor, "1");
}

TEST_F(Commands, ReferenceSpectrumSwitchesOnAndOff)
{
    auto& f = makeFrame();
    int shown = 0;
    dialogs().showFftReference = [&] { ++shown; };
    auto& c = common();
    f.clickMenu("mnuRef");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f.itemMarked("mnuRef"));
    // All three flags are set by hand because the hook only counts. The second click has to find
    // the item marked, clear the flags and the mark, and leave the log empty since no spectrum
    // view is there to redraw.
    c.FftRef1Shown = c.FftRef2Shown = c.FftRefsActive = true;
    f.clickMenu("mnuRef"); // the spectrum view is closed: nothing to draw
    EXPECT_FALSE(c.FftRef1Shown || c.FftRef2Shown || c.FftRefsActive);
    EXPECT_FALSE(f.itemMarked("mnuRef"));
    EXPECT_TRUE(viewLog().empty());
}

// No reference hook is set here, so there is nothing to choose a reference with and the item must
// not end up marked.
TEST_F(Commands, ReferenceWithoutItsDialogStaysOff)
{
    auto& f = makeFrame();
    f.clickMenu("mnuRefPh");
    EXPECT_FALSE(f.itemMarked("mnuRefPh"));
}

// ---- help -------------------------------------------------------------------------------

TEST_F(Commands, HelpOpensTheProgramFoldersPage)
{
    auto& f = makeFrame();
    f.clickMenu("mnuGSH");
    ASSERT_EQ(urls_.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, which makes this a test
    // for the prefix.
    EXPECT_EQ(urls_[0].rfind("file://", 0), 0u);
    EXPECT_NE(urls_[0].find("/help/index.html"), std::string::npos);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Commands, MissingHelpIsReported)
{
    auto& f = makeFrame();
    // Removed after the frame is up, so the command must look for the page at the time of the
    // click. It then reports once and opens no address.
    std::filesystem::remove(vx::platform::programFolder() + "/help/index.html");
    f.clickMenu("mnuGSH");
    EXPECT_TRUE(urls_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].text.find("help"), std::string::npos);
}

// ---- transport ------------------------------------------------------------------------

// 40 silent traces of 16 samples in a work file: a playback step's pass
// reads them (a step whose pass cannot read its trace ends the playback).
class Transport : public FrameTest {
protected:
    // The numbers depend on each other: 16 samples in 64 bytes make 4 bytes a sample, 8 bins are
    // half the FFT length, and 40 traces run from 0 to 39. Positions count from 1, so trace n
    // starts at 64 * n + 1. The window and the FFT frame are set up last because they work from
    // these fields.
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        auto& c = common();
        c.SamplesPerTrace = 16;
        c.FftLength = 16;
        c.AnalysisBins = 8;
        c.TraceCount = 40;
        c.TraceMax = 39;
        c.TraceStep = 1;
        c.StepBytes = 64;
        c.FirstTracePos = 1;
        c.FullScale = 1;
        c.SampleRate = 1000;
        c.FftWindow = WindowUniform;
        c.TraceFile = vx::platform::programFolder() + "/transport.vx";
        // The unnamed stream closes at the end of this statement, so all 2560 bytes are in the
        // file before a playback step reads it.
        std::ofstream(c.TraceFile, std::ios::binary) << std::string(40 * 64, '\0');
        SetWindowType();
        SetupFFTFrame();
    }
};

TEST_F(Transport, FirstLeavesPeakHoldAndFwdReturnsToIt)
{
    auto& c = common();
    c.FftMode = ModePeakHold;
    c.CurrentTrace = 12;
    // Three values of 5 are wrong in both size and content; First must leave AnalysisBins + 1 = 9
    // zeros.
    c.PeakHoldMag.assign(3, 5.0f);
    frame().TB_ButtonClick(9);
    EXPECT_EQ(c.FftMode, ModeSingle);
    EXPECT_TRUE(c.PeakHoldPaused);
    EXPECT_EQ(c.PeakHoldMag, std::vector<float>(9, 0.0f));
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_EQ(c.TracePos, 1);
    EXPECT_TRUE(c.ScrollEventsOn);
    // With no trace left to play, Fwd ends without moving, and what remains visible is the return
    // from single mode to the paused peak hold.
    c.CurrentTrace = c.TraceMax; // Fwd at the end ends at once
    frame().TB_ButtonClick(12);
    EXPECT_EQ(c.FftMode, ModePeakHold);
    EXPECT_TRUE(c.ScrollEventsOn);
}

// The first click runs with the time view closed and must leave the cursor flag alone. Once the
// view is open, the same click clears the flag, the button and the menu mark together, so that the
// three keep agreeing.
TEST_F(Transport, FirstReleasesTheTimeCursorOnlyWithTheTimeViewOpen)
{
    auto& c = common();
    c.TimeCursorOn = true;
    frame().TB_ButtonClick(9);
    EXPECT_TRUE(c.TimeCursorOn);

    frame().loadView(ViewTime);
    frame().setButtonValue(83, 1);
    frame().setItemMarked("mnuCur", true);
    frame().TB_ButtonClick(9);
    EXPECT_FALSE(c.TimeCursorOn);
    EXPECT_EQ(frame().buttonValue(83), 0);
    EXPECT_FALSE(frame().itemMarked("mnuCur"));
    EXPECT_TRUE(logged("frmTime.Kursor"));
}

TEST_F(Transport, FirstAndEndRestartTheWaterfall)
{
    auto& c = common();
    c.BscanShow = 0;
    frame().loadView(ViewBscan);
    c.TopScan = c.ScanRowCount = c.BottomFillRows = 5;
    // End goes to trace 39, position 64 * 39 + 1 = 2497. The bottom counter is one past it, 40,
    // and the counters set to 5 above start again from 0.
    frame().TB_ButtonClick(13);
    EXPECT_EQ(c.CurrentTrace, 39);
    EXPECT_EQ(c.TracePos, 64 * 39 + 1);
    EXPECT_EQ(c.BottomScan, 40);
    EXPECT_EQ(c.TopScan + c.ScanRowCount + c.BottomFillRows, 0);
    EXPECT_TRUE(logged("frmBscan.top=N/A"));
    EXPECT_TRUE(logged("frmBscan.bottom=40"));
    // First empties the image: the bottom counter is the top one less the
    // image's rows, as every step sets it (hidden while below 0).
    frame().TB_ButtonClick(9);
    const int64_t rows = frmBscan()->imageRows();
    // With no image rows the expected bottom counter would be 0, and the check could not tell it
    // from the top one.
    ASSERT_GT(rows, 0);
    EXPECT_TRUE(logged("frmBscan.top=0"));
    EXPECT_TRUE(logged("frmBscan.bottom=" + std::to_string(-rows)));
    EXPECT_EQ(c.BottomScan, -rows);
}

TEST_F(Transport, PauseDuringForwardPlayStopsBeforeMoving)
{
    auto& c = common();
    frame().loadView(ViewSpectrum);
    frame().loadView(ViewTime);
    int yields = 0;
    // Playback yields once before each move. From trace 10 the first three yields lead to 11, 12
    // and 13; the fourth presses Pause from inside the running playback, which must stop before
    // moving to 14. Hence three TimerDraw entries and position 64 * 13 + 1 = 833.
    vx::platform::setYieldHandler([&] {
        if (++yields == 4)
            frame().TB_ButtonClick(11); // Pause
    });
    c.CurrentTrace = 10;
    viewLog().clear();
    frame().TB_ButtonClick(12);
    EXPECT_EQ(c.CurrentTrace, 13);
    EXPECT_EQ(c.TracePos, 64 * 13 + 1);
    EXPECT_TRUE(c.ScrollEventsOn);
    EXPECT_EQ(std::count(viewLog().begin(), viewLog().end(), "frmTime.TimerDraw"), 3);
    EXPECT_TRUE(logged("frmFFT_A.ShowMax"));
}

TEST_F(Transport, BackwardPlayRunsToTheFirstTraceAndAddsRowsAtTheBottom)
{
    auto& c = common();
    c.BscanShow = 1;
    frame().loadView(ViewBscanTime);
    // Three steps lead from trace 3 to 0, and each adds one row. The log is cleared first so that
    // DrawBMP, expected before any row, is the first entry of this playback.
    c.CurrentTrace = 3;
    viewLog().clear();
    frame().TB_ButtonClick(10);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_TRUE(c.ScrollBackward);
    EXPECT_TRUE(c.ScrollEventsOn);
    EXPECT_EQ(std::count(viewLog().begin(), viewLog().end(), "frmBscan_Time.ScrallBScan"), 3);
    EXPECT_EQ(viewLog().front(), "frmBscan_Time.DrawBMP");
}

TEST_F(Transport, ForwardPlayAddsSpanRowsWhileASpanIsSet)
{
    auto& c = common();
    c.BscanShow = 0;
    // With a span set, rows go through ScrallBScan_1 in place of ScrallBScan. Starting at 37
    // leaves two steps to the last trace, 39, and so two rows.
    c.SpanOn = true;
    frame().loadView(ViewBscan);
    c.CurrentTrace = 37;
    viewLog().clear();
    frame().TB_ButtonClick(12);
    EXPECT_EQ(c.CurrentTrace, 39);
    EXPECT_EQ(std::count(viewLog().begin(), viewLog().end(), "frmBscan.ScrallBScan_1"), 2);
    EXPECT_TRUE(logged("frmBscan.BackFram")); // the image had more rows than were filled
}

} // namespace
} // namespace vx::test
