// Which buttons, menu items and status texts each active view gets, and the
// resets when views close.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>
#include <numeric>

#include "gui/frame_fixture.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"

namespace vx::test {
namespace {

using vx::common;
using namespace vx::gui;

// Both ends are included, so span(82, 85) gives 82, 83, 84, 85. The size is last - first + 1, so
// last must not lie below first - 1: a negative count would turn into a huge size_t.
std::vector<int> span(int first, int last)
{
    std::vector<int> v(size_t(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Appends the parts in the order given, without sorting and without dropping duplicates. The tests
// compare the result element by element with visibleButtons(), so the parts must be listed in the
// order that function reports them and must not overlap.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One row of expectations for a single active view. The buttons list is complete, since it is
// compared for equality, while enabled and disabled are samples: an item named in neither list is
// not checked for that view.
struct ViewCase {
    int activeView;
    const char* panel2;
    std::vector<int> buttons;
    std::vector<const char*> enabled;
    std::vector<const char*> disabled;
    // The button whose value follows the view's grid setting; 0 means that the row has none and
    // the grid part of the test is skipped.
    int gridButton;
};

// The button ranges show where a view leaves gaps. The spectrum row joins 1-20, 21-34, 39, 41-48
// and 52-56, so 35-38, 40 and 49-51 must be hidden. The phase row stops its first range at 19,
// because button 20 is hidden there. Views 4 and 5 share panel text and buttons.
std::vector<ViewCase> viewCases()
{
    return {
        {1, "O-scope view", join({span(1, 20), span(61, 69), span(72, 76), span(82, 85)}),
         {"mnuRR", "mnuRefO", "mnuTO", "mnuCur", "mnuFlip", "mnuGain", "mnuMxA", "mnuLC", "mnuZoomIn", "mnuNoZoom",
          "mnuVertZoom"},
         {"mnuRef", "mnuRefPh", "mnuLevel", "mnuMarkers", "mnuThd", "mnuWhite", "mnuSpan", "mnuCurve", "mnuPalettet",
          "mnuTW", "mnuZoomOut"},
         64},
        {2, "Spectrum view",
         join({span(1, 20), span(21, 34), {39}, span(41, 48), span(52, 56)}),
         {"mnuRR", "mnuRef", "mnuLevel", "mnuMarkers", "mnuTextEdit", "mnuGPR", "mnuThd", "mnuSnr", "mnuWhite",
          "mnuBCF", "mnuLC", "mnuCurve", "mnuXaxis", "mnuYax", "mnuAutoscale", "mnuAutotune", "mnuSpan"},
         {"mnuRefO", "mnuRefPh", "mnuTO", "mnuCur", "mnuFlip", "mnuZoomIn", "mnuPalettet", "mnuTW"},
         24},
        {3, "Phase view", join({span(1, 19), span(92, 99)}),
         {"mnuRR", "mnuRefPh", "mnuTP", "mnuLC", "mnuBC", "mnuGC"},
         {"mnuRef", "mnuRefO", "mnuCur", "mnuSpan", "mnuPalettet", "mnuTW", "mnuZoomIn"},
         95},
        {4, "Waterfall view", join({span(1, 20), {104, 105}}),
         {"mnuTW", "mnuPalettet"},
         {"mnuRR", "mnuRef", "mnuRefO", "mnuRefPh", "mnuLC", "mnuBC", "mnuGC", "mnuSpan", "mnuCur"},
         0},
        {5, "Waterfall view", join({span(1, 20), {104, 105}}),
         {"mnuTW", "mnuPalettet"},
         {"mnuRR", "mnuLC", "mnuSpan", "mnuCur"},
         0},
    };
}

class PerView : public FrameTest, public ::testing::WithParamInterface<ViewCase> {};

// Runs one activation with the grids on and checks buttons, panel 2 and menu items, then switches
// the grids off and activates the same view again. The second pass shows that the grid button
// follows the setting and does not merely keep an earlier value.
TEST_P(PerView, ButtonsMenusAndPanel)
{
    const ViewCase& vc = GetParam();
    auto& f = makeFrame();
    auto& c = common();
    // The three grid flags are set together, so the row does not have to say which of them belongs
    // to its view.
    c.TimeShowGrid = c.FftShowGrid = c.PhaseShowGrid = 1;
    c.ActiveView = vc.activeView;
    stubMissingMenuCommands(); // the rules, whichever commands exist yet
    f.TBButtons_View();
    EXPECT_EQ(visibleButtons(), vc.buttons);
    EXPECT_EQ(f.panelText(2), vc.panel2);
    for (const char* item : vc.enabled)
        EXPECT_TRUE(f.itemEnabled(item)) << item;
    for (const char* item : vc.disabled)
        EXPECT_FALSE(f.itemEnabled(item)) << item;
    // These items must be enabled whichever of the five views is active, so they are kept out of
    // the rows.
    for (const char* item : {"mnuOpen", "mnuOimp", "mnuExport", "mnuSw", "mnuPrint", "mnuExit", "mnuEdit", "mnuView",
                             "mnuTT"})
        EXPECT_TRUE(f.itemEnabled(item)) << item;
    if (vc.gridButton) {
        EXPECT_EQ(f.buttonValue(vc.gridButton), 1);
        c.TimeShowGrid = c.FftShowGrid = c.PhaseShowGrid = 0;
        f.TBButtons_View();
        EXPECT_EQ(f.buttonValue(vc.gridButton), 0);
    }
}

// The suffix is built from activeView, giving names from ActiveView1 to ActiveView5. GoogleTest
// needs unique names within a suite, so a second row for the same view would need a different
// suffix.
INSTANTIATE_TEST_SUITE_P(EachActiveView, PerView, ::testing::ValuesIn(viewCases()),
                         [](const auto& info) { return "ActiveView" + std::to_string(info.param.activeView); });

using ViewState = FrameTest;

// Both activations run on one frame, so the second has to undo what the first did: 20 is shown
// again and 99 is hidden again. Testing each view on a new frame would miss a button left over
// from the previous view.
TEST_F(ViewState, PhaseHidesSeparatorTwentyAndSpectrumShowsItAgain)
{
    auto& f = makeFrame();
    common().ActiveView = ViewPhase;
    f.TBButtons_View();
    EXPECT_FALSE(f.buttonVisible(20));
    EXPECT_TRUE(f.buttonVisible(99));
    common().ActiveView = ViewSpectrum;
    f.TBButtons_View();
    EXPECT_TRUE(f.buttonVisible(20));
    EXPECT_FALSE(f.buttonVisible(99));
}

TEST_F(ViewState, TimeZoomItemsFollowZoomState)
{
    auto& f = makeFrame();
    // An empty command is attached first, so the enabled checks on this item test the zoom rule
    // and not whether a command has been installed.
    f.setMenuCommand("mnuZoomOut", [] {});
    auto& c = common();
    c.ActiveView = ViewTime;
    // The mark is deliberately set the wrong way round for the unzoomed state, so the test passes
    // only if TBButtons_View() clears it.
    f.setItemMarked("mnuZoomIn", true);
    f.TBButtons_View();
    EXPECT_TRUE(f.itemMarked("mnuNoZoom"));
    EXPECT_FALSE(f.itemMarked("mnuZoomIn"));
    EXPECT_FALSE(f.itemEnabled("mnuZoomOut"));

    c.TimeZoomOn = true;
    // Again the marks start opposite to what is expected, this time for the zoomed state.
    f.setItemMarked("mnuZoomIn", true);
    f.setItemMarked("mnuNoZoom", false);
    f.TBButtons_View();
    EXPECT_TRUE(f.itemEnabled("mnuZoomOut"));
    EXPECT_TRUE(f.itemMarked("mnuZoomIn"));
    EXPECT_FALSE(f.itemMarked("mnuNoZoom"));
}

// Each setting picks one mark from a pair: XScale 2 marks mnuxlog and not mnuxl, YScaleLinear
// marks mnuylin and not mnuYlog, and CurveStyle 1 marks mnuCurvBar and not mnuCurvLine.
TEST_F(ViewState, SpectrumMarksScaleAndCurveItems)
{
    auto& f = makeFrame();
    auto& c = common();
    c.ActiveView = ViewSpectrum;
    c.XScale = 2;
    c.YScaleLinear = true;
    c.CurveStyle = 1;
    f.TBButtons_View();
    EXPECT_TRUE(f.itemMarked("mnuxlog"));
    EXPECT_FALSE(f.itemMarked("mnuxl"));
    EXPECT_TRUE(f.itemMarked("mnuylin"));
    EXPECT_FALSE(f.itemMarked("mnuYlog"));
    EXPECT_TRUE(f.itemMarked("mnuCurvBar"));
    EXPECT_FALSE(f.itemMarked("mnuCurvLine"));
    // Values outside the known ones leave the marks alone.
    c.XScale = 7;
    f.TBButtons_View();
    EXPECT_TRUE(f.itemMarked("mnuxlog"));
}

// BscanShow selects which of the two waterfall forms the mark speaks for. With just BscanViewOpen
// set, the value 1 looks at the time form, which is closed, so there is no mark; the value 0 looks
// at the open one and the mark appears.
TEST_F(ViewState, WaterfallMarkFollowsTheSelectedForm)
{
    auto& f = makeFrame();
    auto& c = common();
    c.BscanViewOpen = true;
    c.BscanTimeViewOpen = false;
    c.BscanShow = 1;
    f.TBButtons_View();
    EXPECT_FALSE(f.itemMarked("mnuBscan"));
    c.BscanShow = 0;
    f.TBButtons_View();
    EXPECT_TRUE(f.itemMarked("mnuBscan"));
}

// Three views are not enough for the mark; the time waterfall completes the set, and the other
// waterfall form need not be open as well. After the phase view closes, another activation still
// leaves the mark in place, so TBButtons_View() sets it but does not clear it.
TEST_F(ViewState, AllOpenIsMarkedWhenEveryViewIsOpenAndNeverUnmarkedHere)
{
    auto& f = makeFrame();
    common().BscanShow = 1;
    for (ViewKind k : {ViewSpectrum, ViewTime, ViewPhase})
        f.loadView(k);
    EXPECT_FALSE(f.itemMarked("mnuOlOp"));
    f.loadView(ViewBscanTime);
    EXPECT_TRUE(f.itemMarked("mnuOlOp"));
    f.closeView(ViewPhase);
    f.TBButtons_View();
    EXPECT_TRUE(f.itemMarked("mnuOlOp"));
}

// ---- status texts --------------------------------------------------------------

struct StatusCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int activeView;
    int xScale;
    bool yLinear;
    int fftMode;
    int verticalUnit;
    int timeWindowed;
    bool flipped;
    // Pairs of panel number and expected text. The text "before" is what the test writes in
    // advance, so a pair with it demands that StatusBarSet() leaves that panel alone. Panels
    // without a pair are not checked.
    std::vector<std::pair<int, const char*>> panels;
};

class StatusTexts : public FrameTest, public ::testing::WithParamInterface<StatusCase> {};

// Fills panels 3 to 9 with a marker text, copies the row into the common settings and calls
// StatusBarSet() once. The marker makes an untouched panel distinguishable from one that was
// written as empty, as panel 9 is for an unflipped time waterfall.
TEST_P(StatusTexts, StatusBarSet)
{
    const StatusCase& sc = GetParam();
    auto& f = makeFrame();
    for (int p = 3; p <= 9; ++p)
        f.setPanelText(p, "before");
    auto& c = common();
    c.ActiveView = sc.activeView;
    // The expected bin count is half of this: 1024 samples give "FFT Bins: 512" in the rows that
    // check panel 3.
    c.SamplesPerTrace = 1024;
    c.XScale = sc.xScale;
    c.YScaleLinear = sc.yLinear;
    c.FftMode = sc.fftMode;
    c.VerticalUnit = sc.verticalUnit;
    c.TimeWindowed = sc.timeWindowed;
    c.WaveformFlipped = sc.flipped;
    c.TimeRangeText = "2.5 ms";
    f.StatusBarSet();
    for (const auto& [panel, text] : sc.panels)
        EXPECT_EQ(f.panelText(panel), text) << "panel " << panel;
}

// The same mode can read differently in two views: fftMode 2 gives "Stacked mode" in the spectrum
// view but "Single Trace mode" in the spectral waterfall. Values without a text, such as xScale 0
// or fftMode 9, leave their panels as they were, and with activeView 0 the checked panels stay
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    EachView, StatusTexts,
    ::testing::Values(
        StatusCase{"TimeVolt", 1, 1, false, 1, 1, 1, true,
                   {{5, "Time Range: 2.5 ms"}, {4, "Y-scale: volt"}, {8, "Windowed"}, {9, "Waveform flipped."},
                    {3, "before"}}},
        StatusCase{"TimeWaterfallBits", 5, 1, false, 1, 2, 0, false,
                   {{4, "Y-scale: bits"}, {8, "Not Windowed"}, {9, ""}, {3, "before"}, {6, "before"}}},
        StatusCase{"SpectrumLogDb", 2, 2, false, 2, 1, 0, false,
                   {{3, "FFT Bins: 512"}, {5, "X-scale: logaritm "}, {4, "Y-scale: dB"}, {8, "Stacked mode"},
                    {9, "before"}}},
        StatusCase{"SpectrumLinear", 2, 1, true, 3, 1, 0, false,
                   {{5, "X-scale: linear "}, {4, "Y-scale: linear"}, {8, "Peak-hold mode"}}},
        StatusCase{"SpectrumUnknownScale", 2, 0, true, 9, 1, 0, false, {{5, "before"}, {8, "before"}}},
        StatusCase{"Phase", 3, 1, false, 4, 1, 0, false,
                   {{4, "Y-scale: degrees"}, {5, "X-scale: frequency"}, {3, "FFT Bins: 512"}, {8, "before"}}},
        StatusCase{"SpectralWaterfallStacked", 4, 1, false, 2, 1, 0, false,
                   {{5, "X-scale: frequency"}, {4, "Y-scale: traces."}, {8, "Single Trace mode"},
                    {3, "FFT Bins: 512"}}},
        StatusCase{"SpectralWaterfallAverage", 4, 1, false, 4, 1, 0, false, {{8, "Average mode"}}},
        StatusCase{"NoView", 0, 1, false, 1, 1, 0, false, {{3, "before"}, {4, "before"}, {9, "before"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An oscilloscope table is shown in volts whatever the mode: the status bar
// names the unit the time view shows.
TEST_F(ViewState, OscilloscopeTableStatesVoltsInEitherMode)
{
    auto& f = makeFrame();
    auto& c = common();
    c.ActiveView = ViewTime;
    c.FileIsSht = true;
    // Unit 2 is the deciding case: without FileIsSht it gives "Y-scale: bits", as the
    // TimeWaterfallBits row shows.
    for (int unit : {1, 2}) {
        c.VerticalUnit = unit;
        // Written again in both passes, so the text left by unit 1 cannot satisfy the check for
        // unit 2.
        f.setPanelText(4, "before");
        f.StatusBarSet();
        EXPECT_EQ(f.panelText(4), "Y-scale: volt") << unit;
    }
}

// SpectrumStatus() writes its panels separately from StatusBarSet(), and the wording is not the
// same: a logarithmic axis reads "Logaritm. X-scale" here and "X-scale: logaritm " there. The bin
// count follows the same rule, 65536 / 2 = 32768.
TEST_F(ViewState, SpectrumStatusWritesTheSpectrumPanels)
{
    auto& f = makeFrame();
    auto& c = common();
    c.SamplesPerTrace = 65536;
    c.XScale = 2;
    c.YScaleLinear = false;
    c.FftMode = ModeAverage;
    c.FftWindow = WindowHann;
    // Emptied first, so the text expected in panel 1 must come from the call itself.
    f.setPanelText(1, "");
    f.SpectrumStatus();
    EXPECT_EQ(f.panelText(1), "Kelterbrook AB");
    EXPECT_EQ(f.panelText(3), "FFT Bins: 32768");
    EXPECT_EQ(f.panelText(4), "Y-scale: dB");
    EXPECT_EQ(f.panelText(5), "Logaritm. X-scale");
    EXPECT_EQ(f.panelText(6), "Peak:  ");
    EXPECT_FALSE(f.panelText(7).empty());
    EXPECT_EQ(f.panelText(8), "Average mode");
    EXPECT_GT(c.WindowGain, 0.0f);
}

// ---- resets --------------------------------------------------------------------------

class Resets : public FrameTest {
protected:
    // Puts the frame into the state of a loaded data set without running an import: a non-empty
    // WorkFile, a file name in the caption, mnuFInf enabled and text in panels 2 to 9. It uses
    // frame(), so makeFrame() must have run before it.
    void loadData()
    {
        auto& c = common();
        c.WorkFile = "/somewhere/temp.vx";
        c.SamplesPerTrace = 1024;
        frame().setWindowTitle("Vornadexalis   file.dzt");
        frame().setItemEnabled("mnuFInf", true); // as an import leaves it
        for (int p = 2; p <= 9; ++p)
            frame().setPanelText(p, "text");
    }
};

// Closes two views one after the other. The first close takes away what belonged to the spectrum
// view but keeps the work file, the time view's buttons and the panel texts; the second finds no
// view left and returns the frame to its start state.
TEST_F(Resets, ClosingTheLastViewReturnsToTheStartState)
{
    auto& f = makeFrame();
    f.loadView(ViewSpectrum);
    f.loadView(ViewTime);
    loadData();
    // Button 74 and the mnuThd mark are switched on by hand, so that the first close has something
    // to reset.
    f.setButtonValue(74, 1);
    f.setItemMarked("mnuThd", true);

    f.closeView(ViewSpectrum);
    EXPECT_EQ(common().WorkFile, "/somewhere/temp.vx");
    EXPECT_TRUE(f.buttonVisible(61));
    EXPECT_EQ(f.panelText(3), "text");
    EXPECT_FALSE(f.itemEnabled("mnuThd"));
    EXPECT_FALSE(f.itemMarked("mnuThd"));
    // This test does not call stubMissingMenuCommands(). The pairwise test below does, and there
    // the item stays enabled while a remaining view keeps the data set.
    EXPECT_FALSE(f.itemEnabled("mnuFInf"));
    // Only the button was pressed here; MaxAmpOn was not set. With the flag set, closing the
    // spectrum view leaves 74 pressed, as the kept-switch test further down checks.
    EXPECT_EQ(f.buttonValue(74), 0);
    EXPECT_EQ(f.windowTitle().toStdString(), "Vornadexalis ");

    f.closeView(ViewTime);
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    for (int p = 2; p <= 9; ++p)
        EXPECT_EQ(f.panelText(p), "") << p;
    // Panel 1 is the exception to the clearing loop above and keeps its text.
    EXPECT_EQ(f.panelText(1), "Kelterbrook AB");
    EXPECT_FALSE(f.itemMarked("mnuOlOp"));
}

// Everything a user can see of the commands: each menu item's enabled state
// and check mark, each button's visibility, pressed state and enabled state.
std::vector<std::string> commandState(const FrmMain& f)
{
    // Entries follow the order of the menu table and then the button numbers, so two snapshots can
    // be compared index by index. Each entry carries the item's name or button number, so a failed
    // comparison shows directly what differs.
    std::vector<std::string> state;
    for (const MenuSpec& m : menuTable())
        if (m.kind != MenuKind::Divider)
            state.push_back(std::string(m.name) + (f.itemEnabled(m.name) ? " E" : " D") +
                            (f.itemMarked(m.name) ? " marked" : ""));
    for (int i = 1; i <= kButtonCount; ++i)
        state.push_back("button " + std::to_string(i) + (f.buttonVisible(i) ? " shown" : " hidden") +
                        (f.button(i)->isEnabled() ? " E" : " D") + " value " + std::to_string(f.buttonValue(i)));
    return state;
}

// Indexed by the enum's value, so the order of the names must match ViewKind and the empty first
// entry stands for 0. A new kind needs a name here, or the lookup reads past the array.
const char* kindName(ViewKind kind)
{
    static const char* const names[] = {"", "time", "spectrum", "phase", "waterfall", "time waterfall"};
    return names[kind];
}

// Goes through the ordered pairs of different views, with the closing view in front or behind: 5 *
// 4 * 2 = 40 cases. The state after the close must equal the state after one more explicit
// activation of the view that is left, so closing may not leave traces of the closed view behind.
TEST_F(Resets, ClosingAViewLeavesTheOtherViewAsItsActivationSetsIt)
{
    const ViewKind kinds[] = {ViewTime, ViewSpectrum, ViewPhase, ViewBscan, ViewBscanTime};
    for (ViewKind closed : kinds)
        for (ViewKind left : kinds)
            for (bool closedInFront : {true, false}) {
                if (closed == left)
                    continue;
                SCOPED_TRACE(std::string("closing the ") + kindName(closed) + " view" +
                             (closedInFront ? " in front" : " behind") + ", the " + kindName(left) + " view left");
                // The settings are shared by the whole program, so they are reset before a new
                // frame is made; otherwise flags from the previous combination would carry over.
                vx::resetCommon();
                auto& f = makeFrame();
                stubMissingMenuCommands();
                auto& c = common();
                // Chosen before the views load. When the pair holds both waterfalls, the value is
                // 1, because one of them is the time waterfall.
                c.BscanShow = closed == ViewBscanTime || left == ViewBscanTime ? 1 : 0;
                loadData();
                ASSERT_TRUE(f.loadView(left));
                // The view to be closed is loaded second and so ends up in front; the
                // activateView() call below reverses that for the other half of the cases.
                ASSERT_TRUE(f.loadView(closed));
                if (!closedInFront)
                    f.activateView(left);
                // What the views' commands had switched on.
                for (int b : {72, 74, 83})
                    f.setButtonValue(b, 1);
                f.setItemMarked("mnuCur", true);

                f.closeView(closed);
                EXPECT_EQ(c.ActiveView, left);
                if (left == ViewBscanTime) {
                    // The data set went with the last view that keeps it.
                    EXPECT_EQ(c.WorkFile, "");
                    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
                    // The comparison below assumes a data set that is still loaded, so these cases
                    // stop at the start state.
                    // ATimeWaterfallLeftWithoutADataSetOffersNothingWhenActivated covers a later
                    // activation.
                    continue;
                }
                EXPECT_EQ(c.WorkFile, "/somewhere/temp.vx");
                // The data set is still there to describe.
                EXPECT_TRUE(f.itemEnabled("mnuFInf"));
                // Must be taken before TBButtons_View() runs, or both snapshots would show the
                // state after the activation and the comparison would prove nothing.
                const std::vector<std::string> afterClose = commandState(f);
                f.TBButtons_View(); // the view's own activation, once more
                const std::vector<std::string> activated = commandState(f);
                ASSERT_EQ(afterClose.size(), activated.size());
                for (size_t i = 0; i < activated.size(); ++i)
                    EXPECT_EQ(afterClose[i], activated[i]);
            }
}

// The frame after the one open view has closed: what a user sees of it.
struct AfterLastClose {
    std::vector<std::string> commands;
    std::string workFile;
    std::string caption;
    // Texts of panels 1 to 10 in order, so index 0 holds panel 1.
    std::vector<std::string> panels;
};

// What a user can see of the commands with no view open: menu items that
// can be opened and their check marks, buttons on the toolbar and their state.
std::vector<std::string> visibleCommandState(const FrmMain& f)
{
    std::vector<std::string> state;
    // An item is within reach when it and every menu above it are enabled.
    std::map<std::string_view, bool> reachable;
    // Relies on the table listing a menu before its items. A parent not yet seen would be created
    // in the map as false, and its items would count as out of reach.
    for (const MenuSpec& m : menuTable()) {
        if (m.kind == MenuKind::Divider)
            continue;
        const bool up = m.parent.empty() || reachable[m.parent];
        const bool on = up && f.itemEnabled(m.name);
        reachable[m.name] = on;
        // The mark is reported just for items within reach. A mark left on an item nobody can open
        // therefore does not count as a difference between two outcomes.
        state.push_back(std::string(m.name) + (on ? " E" : " D") + (on && f.itemMarked(m.name) ? " marked" : ""));
    }
    // A hidden button is recorded as hidden and nothing more, so a leftover value or enabled state
    // on it does not matter. commandState() is stricter and records these too.
    for (int i = 1; i <= kButtonCount; ++i)
        state.push_back("button " + std::to_string(i) +
                        (f.buttonVisible(i) ? std::string(" shown") + (f.button(i)->isEnabled() ? " E" : " D") +
                                                  " value " + std::to_string(f.buttonValue(i))
                                            : " hidden"));
    return state;
}

// Closes each kind of view as the only open one and compares the result with that of the spectrum
// view. Caption, work file, panels and reachable commands must be the same, so the reset may not
// depend on which view happened to be last.
TEST_F(Resets, ClosingTheLastViewGivesOneOutcomeWhicheverViewItIs)
{
    // Starts from reset settings and a new frame on each call and returns copies of the visible
    // state, so the result stays valid when the next call replaces the frame.
    auto closeTheOnlyView = [this](ViewKind kind) {
        vx::resetCommon();
        auto& f = makeFrame();
        stubMissingMenuCommands();
        common().BscanShow = kind == ViewBscanTime ? 1 : 0;
        loadData();
        EXPECT_TRUE(f.loadView(kind));
        f.closeView(kind);
        AfterLastClose after{visibleCommandState(f), common().WorkFile, f.windowTitle().toStdString(), {}};
        for (int p = 1; p <= 10; ++p)
            after.panels.push_back(f.panelText(p));
        return after;
    };
    const AfterLastClose spectrum = closeTheOnlyView(ViewSpectrum);
    EXPECT_EQ(spectrum.workFile, "");
    for (ViewKind kind : {ViewTime, ViewPhase, ViewBscan, ViewBscanTime}) {
        SCOPED_TRACE(std::string("closing the ") + kindName(kind) + " view");
        const AfterLastClose after = closeTheOnlyView(kind);
        EXPECT_EQ(after.workFile, spectrum.workFile);
        EXPECT_EQ(after.caption, spectrum.caption);
        EXPECT_EQ(after.panels, spectrum.panels);
        ASSERT_EQ(after.commands.size(), spectrum.commands.size());
        for (size_t i = 0; i < after.commands.size(); ++i)
            EXPECT_EQ(after.commands[i], spectrum.commands[i]);
    }
}

// The time waterfall is still open when the time view closes, yet the work file is dropped. An
// open view is thus not enough to keep the data set; it depends on the kind of view.
TEST_F(Resets, AnOpenTimeWaterfallDoesNotKeepTheDataSet)
{
    auto& f = makeFrame();
    loadData();
    common().BscanShow = 1;
    f.loadView(ViewBscanTime);
    f.loadView(ViewTime);
    f.closeView(ViewTime);
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_NE(frmBscan_Time(), nullptr);
}

// The counterpart to the test above: same steps, but with the phase view left open, and the work
// file stays.
TEST_F(Resets, AnOpenPhaseViewKeepsTheDataSet)
{
    auto& f = makeFrame();
    loadData();
    f.loadView(ViewPhase);
    f.loadView(ViewTime);
    f.closeView(ViewTime);
    EXPECT_EQ(common().WorkFile, "/somewhere/temp.vx");
}

TEST_F(Resets, ClosingTheSpectrumViewSwitchesTheReadoutsOff)
{
    auto& f = makeFrame();
    auto& c = common();
    f.loadView(ViewSpectrum);
    // The flags and the buttons below are set directly, without running the commands behind them,
    // to give NoAnalys() something to switch off.
    c.SnrOn = c.ThdOn = c.SpectrumAnalysisOn = c.WhiteningOn = true;
    for (int b : {32, 33, 41, 47, 48})
        f.setButtonValue(b, 1);
    viewLog().clear();
    // Called while the spectrum view is still open, so its seven readouts can log that they were
    // blanked. The log was cleared just before, so entries from loading the view cannot be
    // mistaken for these.
    f.NoAnalys();
    for (int i = 0; i <= 6; ++i)
        EXPECT_TRUE(logged("frmFFT_A.readout" + std::to_string(i) + "=-")) << i;
    for (int b : {32, 33, 41, 47, 48})
        EXPECT_EQ(f.buttonValue(b), 0) << b;
    EXPECT_FALSE(c.SnrOn || c.ThdOn || c.SpectrumAnalysisOn);
    // Whitening is not one of the readouts: NoAnalys() leaves it on while SNR, THD and the
    // spectrum analysis go off.
    EXPECT_TRUE(c.WhiteningOn);
    EXPECT_FALSE(f.itemEnabled("mnuAutotune"));

    f.closeView(ViewSpectrum);
    EXPECT_FALSE(c.SpectrumViewOpen);
    EXPECT_EQ(frmFFT_A(), nullptr);
}

// A switch of a view that stays open keeps its state when another view
// closes, and its check mark and pressed button keep showing it.
struct KeptSwitch {
    ViewKind owner;
    ViewKind closed;
    // A pointer to member lets the table name the setting itself; the test then reads and writes
    // it through common().*k.flag.
    bool CommonSettings::*flag;
    const char* item;
    int button;
};

// Each switch is set in its three places, flag, check mark and button, and must still show in all
// three after the other view closes. Both orders of the windows are tried, because the view left
// open may already be active or may only come to the front through the close.
TEST_F(Resets, SwitchesOfAViewLeftOpenKeepTheirMarksWhenAnotherViewCloses)
{
    const KeptSwitch cases[] = {
        {ViewTime, ViewSpectrum, &CommonSettings::TimeCursorOn, "mnuCur", 83},
        {ViewTime, ViewSpectrum, &CommonSettings::WaveformFlipped, "mnuFlip", 72},
        {ViewTime, ViewSpectrum, &CommonSettings::MaxAmpOn, "mnuMxA", 74},
        {ViewTime, ViewSpectrum, &CommonSettings::MinAmpOn, "mnuMa", 75},
        {ViewTime, ViewSpectrum, &CommonSettings::PeakPeakOn, "mnuPP", 76},
        {ViewSpectrum, ViewTime, &CommonSettings::ThdOn, "mnuThd", 41},
        {ViewSpectrum, ViewTime, &CommonSettings::ThdnOn, "mnuThdN", 42},
        {ViewSpectrum, ViewTime, &CommonSettings::SfdrOn, "mnuSdr", 43},
        {ViewSpectrum, ViewTime, &CommonSettings::SinadOn, "mnuSnd", 44},
        {ViewSpectrum, ViewTime, &CommonSettings::SnrOn, "mnuSnr", 45},
        {ViewSpectrum, ViewTime, &CommonSettings::EnobOn, "mnuEnob", 46},
        {ViewSpectrum, ViewPhase, &CommonSettings::EnobOn, "mnuEnob", 46},
    };
    for (const KeptSwitch& k : cases)
        for (bool ownerInFront : {true, false}) {
            SCOPED_TRACE(std::string(k.item) + ", closing the " + kindName(k.closed) + " view" +
                         (ownerInFront ? " behind" : " in front"));
            vx::resetCommon();
            auto& f = makeFrame();
            stubMissingMenuCommands();
            loadData();
            ASSERT_TRUE(f.loadView(k.owner));
            ASSERT_TRUE(f.loadView(k.closed));
            if (ownerInFront)
                f.activateView(k.owner);
            // As the switch's command leaves it.
            common().*k.flag = true;
            f.setItemMarked(k.item, true);
            f.setButtonValue(k.button, 1);

            f.closeView(k.closed);
            EXPECT_TRUE(common().*k.flag);
            EXPECT_TRUE(f.itemMarked(k.item));
            EXPECT_EQ(f.buttonValue(k.button), 1);
        }
}

// Which view comes to the front and how: a time waterfall left open once the
// data set went offers nothing, as closing the last view left the frame.
TEST_F(Resets, ATimeWaterfallLeftWithoutADataSetOffersNothingWhenActivated)
{
    auto& f = makeFrame();
    stubMissingMenuCommands();
    common().BscanShow = 1;
    loadData();
    ASSERT_TRUE(f.loadView(ViewBscanTime));
    // The spectrum view holds the data set here; closing it drops the work file although the time
    // waterfall stays open.
    ASSERT_TRUE(f.loadView(ViewSpectrum));
    f.closeView(ViewSpectrum);
    ASSERT_EQ(common().WorkFile, "");
    const std::vector<std::string> afterClose = commandState(f);
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));

    // Both ways of getting activated are run, bringing the window to the front and calling
    // TBButtons_View() directly. Neither may bring back commands that the close took away.
    f.activateView(ViewBscanTime);
    f.TBButtons_View();
    const std::vector<std::string> activated = commandState(f);
    ASSERT_EQ(afterClose.size(), activated.size());
    for (size_t i = 0; i < activated.size(); ++i)
        EXPECT_EQ(afterClose[i], activated[i]);
    EXPECT_FALSE(f.itemEnabled("mnuEdit"));
}

// The flip goes with the view that owns it. When the spectrum view closes instead, the same flag
// is kept, as the kept-switch cases check.
TEST_F(Resets, ClosingTheTimeViewClearsTheFlip)
{
    auto& f = makeFrame();
    f.loadView(ViewTime);
    common().WaveformFlipped = true;
    f.closeView(ViewTime);
    EXPECT_FALSE(common().WaveformFlipped);
    EXPECT_FALSE(common().TimeViewOpen);
}

TEST_F(Resets, ReloadFormsRefreshesOnlyOpenViews)
{
    auto& f = makeFrame();
    auto& c = common();
    c.SamplesPerTrace = 8;
    c.AnalysisBins = 4;
    // Filled with a value other than zero, so the expected zeros show that the buffer was really
    // reset.
    c.PeakHoldMag.assign(5, 7.0f);
    c.CurrentTrace = 9;
    c.BscanShow = 0;
    f.loadView(ViewSpectrum);
    f.loadView(ViewBscan);
    viewLog().clear();
    f.ReloadForms();
    // One element more than SamplesPerTrace: 8 samples give 9. The peak-hold buffer likewise has
    // AnalysisBins + 1 = 5 elements.
    EXPECT_EQ(c.TimeSamples.size(), 9u);
    EXPECT_EQ(c.PeakHoldMag, std::vector<float>(5, 0.0f));
    EXPECT_EQ(c.CurrentTrace, 0); // no data set: one position
    // The exact log fixes the order, restarting the waterfall's rows before either refresh, and
    // shows that the time and phase views, which were not loaded, are left out.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmBscan.restartRows", "frmFFT_A.refresh", "frmBscan.refresh"}));
}

TEST(Log10, ZeroGivesMinusHalfTheFullScale)
{
    vx::resetCommon();
    vx::common().FullScale = 128;
    // The logarithm of 0 has no finite value, so minus half of FullScale takes its place: -128 / 2
    // = -64. Other input gives the plain base-10 logarithm, as 1000 gives 3.
    EXPECT_DOUBLE_EQ(FrmMain::Log10(0), -64);
    EXPECT_NEAR(FrmMain::Log10(1000), 3.0, 1e-12);
}

} // namespace
} // namespace vx::test
