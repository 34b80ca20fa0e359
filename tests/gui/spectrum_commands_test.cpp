// The spectrum toolbar commands against the frame and recording view stand-ins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/fake_views.h"
#include "gui/frame_fixture.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "spectrum/spectrum_commands.h"

namespace vx::test {
namespace {

// Buttons are found by tag, so the tests hold no toolbar positions of their own.
int indexOf(std::string_view tag) { return vx::gui::toolButtonIndex(tag); }

// Each test clicks buttons by tag on a frame whose spectrum view is already loaded, then reads the
// outcome from the shared settings, the view log and the menu marks.
class SpectrumCommandsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        vx::gui::installSpectrumCommands(frame());
        vx::gui::installReadoutCommands(frame());
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        // Whatever loading the view recorded is dropped, so the tests can compare the whole log
        // with the calls of one command.
        viewLog().clear();
    }

    // Clicks a button; a check button is set to `value` first, as its click toggles it.
    void click(std::string_view tag, int value = -1)
    {
        const int index = indexOf(tag);
        // The default -1 leaves the button's value alone, for buttons that only trigger. With 0 or
        // 1 the command finds the button already in its new state.
        if (value >= 0)
            frame().setButtonValue(index, value);
        frame().TB_ButtonClick(index);
    }
};

struct ColorCase {
    const char* tag;
    // A pointer to member lets one test body check a different settings field for each case.
    std::string CommonSettings::*field;
    std::vector<std::string> redraw;
};

// The fixture already has the test base class through FrameTest, so only the parameter interface
// is mixed in; TestWithParam would bring in a second test base.
class SpectrumColorCommands : public SpectrumCommandsTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(SpectrumColorCommands, ChosenColourStoredAndRedrawnCancelChangesNothing)
{
    const ColorCase& k = GetParam();
    auto& c = common();
    std::string title;
    std::string answer = "65280";
    // The hook stands in for the colour dialog and leaves its result in ChosenColor. It captures
    // answer by reference, so the second click gets a new answer without a new hook.
    vx::gui::dialogs().chooseColor = [&](const std::string& t) {
        title = t;
        common().ChosenColor = answer;
    };
    // The field starts at another value than the answer, so 65280 can only have come from the
    // click.
    c.*k.field = "1";
    click(k.tag);
    EXPECT_EQ(c.*k.field, "65280");
    EXPECT_EQ(viewLog(), k.redraw);

    viewLog().clear();
    answer = "";
    click(k.tag);
    EXPECT_EQ(c.*k.field, "65280");
    EXPECT_TRUE(viewLog().empty());
}

// The line colour needs a refresh only, while the background and grid colours redraw the view from
// the settings.
INSTANTIATE_TEST_SUITE_P(
    Tags, SpectrumColorCommands,
    testing::Values(ColorCase{"FFT_LineColor", &CommonSettings::FftLineColor, {"frmFFT_A.refresh"}},
                    ColorCase{"FFT_BackColor", &CommonSettings::FftBackColor, {"frmFFT_A.FromSettings"}},
                    ColorCase{"FFT_GridColor", &CommonSettings::FftGridColor, {"frmFFT_A.FromSettings"}}));

TEST_F(SpectrumCommandsTest, GridSwitchStoresOneAndZero)
{
    click("FFT_ShowGrid", 1);
    EXPECT_EQ(common().FftShowGrid, 1);
    // The view's full redraw from the settings, grid and curve alike, either way.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings"}));
    viewLog().clear();
    click("FFT_ShowGrid", 0);
    EXPECT_EQ(common().FftShowGrid, 0);
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings"}));
}

TEST_F(SpectrumCommandsTest, CurveStyleButtons)
{
    click("FFT_AsBar");
    EXPECT_EQ(common().CurveStyle, 1);
    // The View menu's marks show the style the button picked.
    EXPECT_TRUE(frame().itemMarked("mnuCurvBar"));
    EXPECT_FALSE(frame().itemMarked("mnuCurvLine"));
    click("FFT_AsLine");
    EXPECT_EQ(common().CurveStyle, 0);
    EXPECT_TRUE(frame().itemMarked("mnuCurvLine"));
    EXPECT_FALSE(frame().itemMarked("mnuCurvBar"));
    // The log is not cleared between the clicks, so it holds one redraw for each style.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings", "frmFFT_A.FromSettings"}));
}

TEST_F(SpectrumCommandsTest, ReadoutOnComputesThenShowsOffOnlyHides)
{
    auto& c = common();
    click("THD+N", 1);
    EXPECT_TRUE(c.ThdnOn);
    EXPECT_TRUE(c.SpectrumAnalysisOn);
    EXPECT_TRUE(frame().itemMarked("mnuThdN"));
    // The view's full refresh measures the readouts that are on and lays them out.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
    viewLog().clear();
    click("THD+N", 0);
    EXPECT_FALSE(c.ThdnOn);
    // Switching the readout off clears its own flag only; the analysis as a whole stays on.
    EXPECT_TRUE(c.SpectrumAnalysisOn);
    EXPECT_FALSE(frame().itemMarked("mnuThdN"));
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
}

TEST_F(SpectrumCommandsTest, RefusalsShowTheirMessages)
{
    auto& c = common();
    bool referenceShown = false;
    vx::gui::dialogs().showFftReference = [&] { referenceShown = true; };
    c.BoxFilterOn = true;
    click("Reference");
    EXPECT_FALSE(referenceShown);
    c.BoxFilterOn = false;
    // The same click goes through once the filter flag is cleared, so the flag alone caused the
    // refusal.
    click("Reference");
    EXPECT_TRUE(referenceShown);

    c.YScaleLinear = true;
    click("Level", 1);
    // The click had set the button to 1, so a 0 here means the command released it again on
    // refusing.
    EXPECT_EQ(frame().buttonValue(indexOf("Level")), 0);
    // One message for each refusal; the Reference click that was accepted added none. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0].text, "Illegal operation with aktive filters.");
    EXPECT_EQ(messages_[1].text, "This function can't be use for Linear Y scale");
    for (const auto& m : messages_) {
        EXPECT_EQ(m.icon, vx::platform::MsgIcon::Information);
        EXPECT_EQ(m.title, "Vornadexalis\xC2\xAE");
    }

    // YScaleLinear is still true here: a linear axis refuses switching the level on, but not
    // switching it off.
    c.LevelOn = true;
    click("Level", 0);
    EXPECT_FALSE(c.LevelOn);
}

} // namespace
} // namespace vx::test
