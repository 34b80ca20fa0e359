// The frame's readout toggles, axis scales, curve style and Autoscale
// commands against recording stand-ins of the views.

#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::test {
namespace {

class SpectrumMenuCommands : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        vx::gui::installSpectrumMenuCommands(frame());
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        viewLog().clear();
    }
    // An ASSERT here returns from this helper only, so after a failed load the calling test still
    // runs on, with the log not cleared.
    void openWaterfall()
    {
        common().BscanShow = 0;
        ASSERT_TRUE(frame().loadView(ViewBscan));
        viewLog().clear();
    }
};

TEST_F(SpectrumMenuCommands, ReadoutTogglesFollowTheirCheckMarks)
{
    struct Case {
        const char* item;
        // A pointer to member lets one loop read a different flag of the shared settings for each
        // row.
        bool CommonSettings::*flag;
        int button;
        std::vector<std::string> onCalls, offCalls;
    };
    const Case cases[] = {
        {"mnuSdr", &CommonSettings::SfdrOn, 43, {"frmFFT_A.refresh"}, {"frmFFT_A.refresh"}},
        {"mnuEnob", &CommonSettings::EnobOn, 46, {"frmFFT_A.refresh"}, {"frmFFT_A.refresh"}},
        {"mnuPP", &CommonSettings::PeakPeakOn, 76, {}, {}}, // no time view open
    };
    for (const Case& k : cases) {
        // The whole log is compared below, so entries left from the previous row would fail this
        // one. The same item is clicked twice: the first click must switch on, the second off.
        viewLog().clear();
        frame().clickMenu(k.item);
        EXPECT_TRUE(common().*k.flag) << k.item;
        EXPECT_TRUE(frame().itemMarked(k.item)) << k.item;
        EXPECT_EQ(frame().buttonValue(k.button), 1) << k.item;
        EXPECT_EQ(viewLog(), k.onCalls) << k.item;
        viewLog().clear();
        frame().clickMenu(k.item);
        EXPECT_FALSE(common().*k.flag) << k.item;
        EXPECT_FALSE(frame().itemMarked(k.item)) << k.item;
        EXPECT_EQ(frame().buttonValue(k.button), 0) << k.item;
        EXPECT_EQ(viewLog(), k.offCalls) << k.item;
    }
    // Every toggle in the table is off again here, yet both analysis flags are expected to be
    // still set.
    EXPECT_TRUE(common().SpectrumAnalysisOn);
    EXPECT_TRUE(common().AmpAnalysisOn);

    ASSERT_TRUE(frame().loadView(ViewTime));
    viewLog().clear();
    // The log is not cleared between these clicks, so the three expected entries cover switching
    // on and off together, in order.
    frame().clickMenu("mnuMxA");
    frame().clickMenu("mnuMxA");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmTime.ProzessingAmp", "frmTime.ProzessingAmp",
                                                   "frmTime.UpdateAnalys"}));
}

TEST_F(SpectrumMenuCommands, LogAxisEndsTheSpanLinearAxisOffersItAgain)
{
    auto& c = common();
    // The span, ratio and button start opposite to what is expected later, so each check proves a
    // change made by a command.
    c.SpanOn = true;
    c.ViewRatio = 4;
    frame().setToolCommand("Span", [] {}); // a button shows enabled only with its command
    frame().setButtonValue(33, 1);
    frame().setButtonEnabled(33, false);
    frame().clickMenu("mnuxlog");
    EXPECT_FALSE(c.SpanOn);
    EXPECT_EQ(c.XScale, 2);
    EXPECT_EQ(c.ViewRatio, 1);
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_EQ(frame().panelText(5), "X-scale: logaritm. ");
    EXPECT_TRUE(frame().itemMarked("mnuxlog"));
    EXPECT_FALSE(frame().itemMarked("mnuxl"));
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings"}));
    frame().clickMenu("mnuxl");
    EXPECT_EQ(c.XScale, 1);
    EXPECT_TRUE(frame().button(33)->isEnabled());
    EXPECT_EQ(frame().panelText(5), "X-scale: linear ");
}

TEST_F(SpectrumMenuCommands, LevelAxisRedrawsOneViewOrAllWithTheWaterfallOpen)
{
    auto& c = common();
    frame().clickMenu("mnuylin");
    EXPECT_TRUE(c.YScaleLinear);
    EXPECT_EQ(frame().panelText(4), "Y-scale: linear");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings"}));
    openWaterfall();
    frame().clickMenu("mnuYlog");
    EXPECT_FALSE(c.YScaleLinear);
    EXPECT_EQ(frame().panelText(4), "Y-scale: dB");
    // Looks for single entries instead of comparing the whole log, so other calls made by the
    // reload do not matter.
    EXPECT_FALSE(logged("frmFFT_A.FromSettings"));
    EXPECT_TRUE(logged("frmBscan.restartRows")); // through ReloadForms
    EXPECT_TRUE(frame().itemMarked("mnuYlog"));
    EXPECT_FALSE(frame().itemMarked("mnuylin"));
}

TEST_F(SpectrumMenuCommands, ScaleAndStyleCommandsEndTheMarkers)
{
    for (const char* item : {"mnuxl", "mnuxlog", "mnuylin", "mnuYlog", "mnuCurvLine", "mnuCurvBar"}) {
        // Set again for each item, because the previous command has already ended the markers and
        // the check would pass without testing anything.
        common().MarkersOn = true;
        common().MarkerCount = 3;
        frame().clickMenu(item);
        EXPECT_FALSE(common().MarkersOn) << item;
        EXPECT_EQ(common().MarkerCount, 0) << item;
    }
    // Holds because the bar style is the last item in the loop; reordering the list changes the
    // result.
    EXPECT_EQ(common().CurveStyle, 1);
    EXPECT_TRUE(frame().itemMarked("mnuCurvBar"));
    EXPECT_FALSE(frame().itemMarked("mnuCurvLine"));
}

TEST_F(SpectrumMenuCommands, AutoscaleFitsTheLowestLevel)
{
    struct Case {
        float minLevel;
        int range;
    };
    // The range must exceed the depth: 87.6 gives 88, but a whole 60 gives 61, which plain
    // rounding up would leave at 60.
    for (const Case& k : {Case{-87.6f, 88}, Case{-60.0f, 61}}) {
        common().MinLevelDb = k.minLevel;
        viewLog().clear();
        frame().clickMenu("mnuAutoscale");
        EXPECT_EQ(common().PlotRange, k.range);
        EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
    }
    // The refresh draws the level line again when it is on.
    common().LevelOn = true;
    // One entry is still expected with the level line on, so a separate redraw call for the line
    // would fail here.
    viewLog().clear();
    frame().clickMenu("mnuAutoscale");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
}

} // namespace
} // namespace vx::test
