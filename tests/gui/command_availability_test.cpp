// A button or menu item is enabled only while its command exists; the View
// menu's curve, axis and Autoscale commands and their toolbar buttons.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <limits>
#include <string>
#include <vector>

#include "gui/fake_views.h"
#include "gui/frame_fixture.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "spectrum/spectrum_commands.h"
#include "spectrum/spectrum_dialog_commands.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::test {
namespace {

using vx::gui::dialogs;
using vx::gui::ViewKind;

// Tests name buttons by toolbar tag, while the frame addresses them by index; this lookup joins
// the two.
int indexOf(std::string_view tag) { return vx::gui::toolButtonIndex(tag); }

// The frame gets its spectrum commands but not the six dialog hooks cleared in SetUp, so each test
// decides when a command gains its dialog and can watch the button and item follow.
class CommandAvailability : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        // The installers need a frame to register on, so makeFrame has to come first.
        vx::gui::installSpectrumCommands(frame());
        vx::gui::installSpectrumMenuCommands(frame());
        vx::gui::installSpectrumDialogCommands(frame());
        // The commands are there; their dialogs are not yet.
        auto& d = dialogs();
        // Cleared after the installers have run, so a hook that one of them set does not survive
        // into the test.
        d.showAutotune = d.showSpan = d.showBoxFilter = d.showWhitening = d.showGprBand = d.showLevel = nullptr;
    }

    bool buttonEnabled(std::string_view tag) { return frame().button(indexOf(tag))->isEnabled(); }

    // No button or item looks enabled without a command that would run.
    void expectNothingEnabledAndSilent()
    {
        // The check goes one way: enabled must imply an available command. A disabled button whose
        // command exists passes, because the state of the view may also disable it.
        for (const auto& b : vx::gui::toolButtonTable()) {
            if (frame().button(b.index)->isEnabled()) {
                EXPECT_TRUE(frame().toolCommandAvailable(b.tag)) << "button " << b.index;
            }
        }
        for (const auto& m : vx::gui::menuTable()) {
            // Only rows of kind Item are asked; the other kinds of menu row are passed over.
            if (m.kind == vx::gui::MenuKind::Item && frame().itemEnabled(m.name)) {
                EXPECT_TRUE(frame().menuCommandAvailable(m.name)) << m.name;
            }
        }
    }
};

TEST_F(CommandAvailability, InEveryViewOnlyButtonsAndItemsWithACommandAreEnabled)
{
    for (ViewKind kind : {ViewTime, ViewSpectrum, ViewPhase, ViewBscan}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(frame().loadView(kind));
        expectNothingEnabledAndSilent();
    }
    // The loop loaded ViewBscan last, so the spectrum view is activated again before its own
    // buttons and items are listed.
    frame().activateView(ViewSpectrum);
    ASSERT_EQ(common().ActiveView, ViewSpectrum);
    for (const char* tag : {"Autotune", "Span", "GPR Filter", "THD", "THD+N", "SFDR", "SINAD", "SNR", "ENOB",
                            "Whitening", "FFT Filter", "Level", "Markers", "Reference", "Text", "FFT_LineColor"}) {
        // Visibility is checked first so that "disabled" is proved for a button this view really
        // offers, not for one it hides.
        EXPECT_TRUE(frame().buttonVisible(indexOf(tag))) << tag;
        EXPECT_FALSE(buttonEnabled(tag)) << tag;
    }
    for (const char* tag : {"FFT_x_lin", "FFT_x_log", "FFT_y_lin", "FFT_y_log", "Autoscale", "FFT_AsLine",
                            "FFT_AsBar", "FFT_ShowGrid", "Spectrum", "First"})
        EXPECT_TRUE(buttonEnabled(tag)) << tag;
    for (const char* item : {"mnuCurvLine", "mnuCurvBar", "mnuxl", "mnuxlog", "mnuylin", "mnuYlog", "mnuAutoscale"})
        EXPECT_TRUE(frame().itemEnabled(item)) << item;
    for (const char* item : {"mnuSpan", "mnuAutotune", "mnuMarkers", "mnuLevel", "mnuGPR", "mnuWhite",
                             "mnuBCF", "mnuRef", "mnuLC"})
        EXPECT_FALSE(frame().itemEnabled(item)) << item;
}

TEST_F(CommandAvailability, ACommandInstalledLaterEnablesItsButtonAndItem)
{
    frame().loadView(ViewSpectrum);
    // Both commands raise the same counter. Only the button is triggered below, so a count of 1
    // shows that its command ran exactly once.
    int spans = 0;
    frame().setToolCommand("Span", [&] { ++spans; });
    frame().setMenuCommand("mnuSpan", [&] { ++spans; });
    EXPECT_TRUE(buttonEnabled("Span"));
    EXPECT_TRUE(frame().itemEnabled("mnuSpan"));
    frame().button(indexOf("Span"))->trigger();
    EXPECT_EQ(spans, 1);

    // A command that shows a dialog waits for the dialog's hook; the next
    // activation or opening of its menu sees it.
    dialogs().showFftReference = [] {};
    dialogs().chooseColor = [](const std::string&) {};
    dialogs().showLevel = [] {};
    // The hooks were set after the view was loaded; this call runs the activation step again,
    // which looks at them anew.
    frame().TBButtons_View();
    for (const char* tag : {"Reference", "FFT_LineColor", "Level"})
        EXPECT_TRUE(buttonEnabled(tag)) << tag;
    EXPECT_TRUE(frame().itemEnabled("mnuRef"));
    dialogs().showText = [] {};
    // Still disabled, because showText was set after the last activation. Opening the menu,
    // imitated by aboutToShow below, is the second moment at which items are evaluated.
    EXPECT_FALSE(frame().itemEnabled("mnuTextEdit"));
    emit frame().menu("mnuTT")->aboutToShow();
    EXPECT_TRUE(frame().itemEnabled("mnuTextEdit"));

    // The state still decides: a view that does not offer it keeps it disabled.
    frame().setButtonEnabled(indexOf("Span"), false);
    // The Span command is still installed here, so the disabled state comes from setButtonEnabled
    // alone; enabling works again because the command never went away.
    EXPECT_FALSE(buttonEnabled("Span"));
    frame().setButtonEnabled(indexOf("Span"), true);
    EXPECT_TRUE(buttonEnabled("Span"));
}

TEST_F(CommandAvailability, ReadoutButtonsActOnceTheirCommandsAreInstalled)
{
    frame().loadView(ViewSpectrum);
    EXPECT_FALSE(buttonEnabled("SNR"));
    // The view is already loaded and no activation follows, so the installer itself has to bring
    // the button up to date.
    vx::gui::installReadoutCommands(frame());
    EXPECT_TRUE(buttonEnabled("SNR"));
    frame().button(indexOf("SNR"))->trigger();
    EXPECT_TRUE(common().SnrOn);
    EXPECT_TRUE(frame().itemMarked("mnuSnr"));
}

// ---- curve, axis and Autoscale commands ----------------------------------------------

struct ScaleCase {
    const char* name;
    const char* item; // run from the menu
    const char* tag;  // and from the toolbar ("" for none)
    // 1 is linear and 2 logarithmic, as the XLin and XLog cases show.
    int xScale;       // expected afterwards
    bool yLinear;
    int curveStyle;
    int panel;
    const char* panelText;
    const char* marked;
    // The item of the opposite choice, which the command has to clear.
    const char* unmarked;
};

class ScaleCommands : public CommandAvailability, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override
    {
        CommandAvailability::SetUp();
        auto& c = common();
        // The starting point is linear X, dB and line. XLin, YLog and Line ask for just that, so
        // for them the marks, the panel and the redraw log show that the command ran.
        c.XScale = 1;
        c.YScaleLinear = false;
        c.CurveStyle = 0;
        c.SpanOn = false;
        frame().loadView(ViewSpectrum);
        viewLog().clear();
    }
    void run(const ScaleCase& k, bool fromToolbar)
    {
        if (fromToolbar)
            frame().TB_ButtonClick(indexOf(k.tag));
        else
            frame().clickMenu(k.item);
    }
};

TEST_P(ScaleCommands, SetTheScaleMarkTheItemAndRedrawTheSpectrum)
{
    const ScaleCase& k = GetParam();
    for (bool fromToolbar : {false, true}) {
        // An empty tag has the terminator as its first character, so Bar and Line run from the
        // menu only.
        if (fromToolbar && !*k.tag)
            continue;
        SCOPED_TRACE(fromToolbar ? "toolbar" : "menu");
        auto& c = common();
        // Marking the opposite item before each pass makes the later unmarked check prove that the
        // command cleared it.
        frame().setItemMarked(k.unmarked, true);
        viewLog().clear();
        run(k, fromToolbar);
        EXPECT_EQ(c.XScale, k.xScale);
        EXPECT_EQ(c.YScaleLinear, k.yLinear);
        EXPECT_EQ(c.CurveStyle, k.curveStyle);
        EXPECT_TRUE(frame().itemMarked(k.marked));
        EXPECT_FALSE(frame().itemMarked(k.unmarked));
        EXPECT_EQ(frame().panelText(k.panel), k.panelText);
        // The whole log is compared: a second redraw, or a full refresh in place of FromSettings,
        // fails the test.
        EXPECT_EQ(viewLog(), std::vector<std::string>{"frmFFT_A.FromSettings"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, ScaleCommands,
    ::testing::Values(ScaleCase{"XLog", "mnuxlog", "FFT_x_log", 2, false, 0, 5, "X-scale: logaritm. ", "mnuxlog", "mnuxl"},
                      ScaleCase{"XLin", "mnuxl", "FFT_x_lin", 1, false, 0, 5, "X-scale: linear ", "mnuxl", "mnuxlog"},
                      ScaleCase{"YLin", "mnuylin", "FFT_y_lin", 1, true, 0, 4, "Y-scale: linear", "mnuylin", "mnuYlog"},
                      ScaleCase{"YLog", "mnuYlog", "FFT_y_log", 1, false, 0, 4, "Y-scale: dB", "mnuYlog", "mnuylin"},
                      ScaleCase{"Bar", "mnuCurvBar", "", 1, false, 1, 1, "Kelterbrook AB", "mnuCurvBar", "mnuCurvLine"},
                      ScaleCase{"Line", "mnuCurvLine", "", 1, false, 0, 1, "Kelterbrook AB", "mnuCurvLine",
                                "mnuCurvBar"}),
    [](const auto& info) { return std::string(info.param.name); });

using ScaleDetails = ScaleCommands;

// TEST_F runs this fixture once without a parameter, so GetParam must not be called here. The
// alias gives these tests a suite name of their own, as GoogleTest does not let TEST_F and TEST_P
// share one.
TEST_F(ScaleDetails, LogAxisEndsTheSpanAndTheMarkersLinearOneOffersTheSpanAgain)
{
    auto& c = common();
    // Without a command the Span button could not be enabled at the end, whatever the axis; an
    // empty one is enough.
    frame().setToolCommand("Span", [] {});
    c.SpanOn = true;
    c.ViewRatio = 4;
    c.MarkersOn = true;
    frame().setButtonValue(33, 1);
    // Disabled beforehand, so the enabled state seen after mnuxl can only come from that command.
    frame().setButtonEnabled(33, false);
    frame().clickMenu("mnuxlog");
    EXPECT_FALSE(c.SpanOn);
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_EQ(c.ViewRatio, 1);
    EXPECT_FALSE(c.MarkersOn);
    EXPECT_FALSE(frame().button(33)->isEnabled());
    frame().clickMenu("mnuxl");
    EXPECT_TRUE(frame().button(33)->isEnabled());
}

TEST_F(ScaleDetails, WithTheWaterfallInUseOpenEveryViewReloads)
{
    auto& c = common();
    // 0 selects the spectral waterfall, the one loaded on the next line.
    c.BscanShow = 0;
    frame().loadView(ViewBscan);
    int activations = 0;
    dialogs().referenseAktivate = [&] { ++activations; };
    c.FftRefsActive = true;
    for (const char* item : {"mnuylin", "mnuxlog"}) {
        viewLog().clear();
        frame().clickMenu(item);
        EXPECT_TRUE(logged("frmBscan.restartRows")) << item; // through ReloadForms
        EXPECT_TRUE(logged("frmFFT_A.refresh")) << item;
        EXPECT_TRUE(logged("frmBscan.refresh")) << item;
        // With the waterfall open the commands take the reload path instead of the single
        // FromSettings redraw that ScaleCommands expects.
        EXPECT_FALSE(logged("frmFFT_A.FromSettings")) << item;
    }
    // Y lin maps the references again without rebuilding them; X log rebuilds.
    EXPECT_GE(activations, 1);
}

struct AutoscaleCase {
    float minLevelDb;
    // The whole number above the level's magnitude: -87.6 gives 88 and -0.4 gives 1. An exact -60
    // gives 61, not 60, so the lowest level lies inside the range and not on its edge.
    int plotRange;
};

class Autoscale : public CommandAvailability, public ::testing::WithParamInterface<AutoscaleCase> {};

TEST_P(Autoscale, RangeReachesBelowTheLowestLevelAndTheViewRedraws)
{
    frame().loadView(ViewSpectrum);
    auto& c = common();
    // 100 is none of the expected results, so a command that leaves the range alone cannot pass.
    c.PlotRange = 100;
    c.MinLevelDb = GetParam().minLevelDb;
    c.LevelOn = true;
    viewLog().clear();
    frame().TB_ButtonClick(indexOf("Autoscale"));
    EXPECT_EQ(c.PlotRange, GetParam().plotRange);
    // One full refresh: axes, curve and the level line that is on.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, Autoscale,
                         ::testing::Values(AutoscaleCase{-87.6f, 88}, AutoscaleCase{-60.0f, 61},
                                           AutoscaleCase{-0.4f, 1}));

TEST_F(CommandAvailability, AutoscaleWithoutAFiniteLowestLevelKeepsTheRange)
{
    frame().loadView(ViewSpectrum);
    auto& c = common();
    c.PlotRange = 100;
    // NaN fails every ordered comparison, so a plain limit test can let it through. -3e30 is
    // finite, but its magnitude is far beyond an int, so it must be turned away like the other
    // two.
    for (float level : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), -3e30f}) {
        c.MinLevelDb = level;
        frame().clickMenu("mnuAutoscale");
        EXPECT_EQ(c.PlotRange, 100) << level;
    }
}

} // namespace
} // namespace vx::test
