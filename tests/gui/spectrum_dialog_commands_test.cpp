// The menu commands of the spectrum dialogs against recording stand-ins of
// the views and the dialog hooks.

#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "spectrum/spectrum_dialog_commands.h"

namespace vx::test {
namespace {

// The dialog hooks write into the same log as the views, so a single comparison checks both which
// calls a command makes and their order.
class SpectrumDialogCommands : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        vx::gui::installSpectrumDialogCommands(frame());
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        auto& d = vx::gui::dialogs();
        // The recorders are set after the commands are installed, so they replace any hooks the
        // installation put there. They only log: the settings a real dialog would change on Apply
        // have to be set by the tests.
        d.showAutotune = [] { viewLog().push_back("dlgAutotune"); };
        d.showSpan = [] { viewLog().push_back("ZenterFr"); };
        d.closeSpan = [] { viewLog().push_back("ZenterFr.unload"); };
        d.showBoxFilter = [] { viewLog().push_back("dlgBoxFilter"); };
        d.showWhitening = [] { viewLog().push_back("dlgWhite"); };
        d.showGprBand = [] { viewLog().push_back("dlgFilterSel"); };
        d.showLevel = [] { viewLog().push_back("dlgdB"); };
        viewLog().clear();
    }
};

TEST_F(SpectrumDialogCommands, WithoutTheirDialogsTheCommandsDoNothing)
{
    // This also removes the recorders from SetUp. Each command must then leave its menu item
    // unmarked, and the log must stay empty.
    vx::gui::clearDialogHooks();
    for (const char* item : {"mnuAutotune", "mnuSpan", "mnuBCF", "mnuWhite", "mnuGPR", "mnuLevel"}) {
        frame().clickMenu(item);
        EXPECT_FALSE(frame().itemMarked(item)) << item;
    }
    EXPECT_TRUE(viewLog().empty());
    EXPECT_EQ(frame().buttonValue(33), 0);
}

TEST_F(SpectrumDialogCommands, SpanFollowsItsButtonAndAlwaysEndsTheMarkers)
{
    auto& c = common();
    frame().clickMenu("mnuSpan");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"ZenterFr"}));
    EXPECT_EQ(frame().buttonValue(33), 1);
    EXPECT_TRUE(frame().itemMarked("mnuSpan"));
    // The recorder does not switch span mode on, so the test does it, as an Apply in the dialog
    // would. Two markers are left with MarkersOn false, to show that the count is cleared even
    // when markers are off.
    c.SpanOn = true;
    c.MarkersOn = false;
    c.MarkerCount = 2;
    viewLog().clear();
    frame().clickMenu("mnuSpan");
    EXPECT_FALSE(c.SpanOn);
    EXPECT_EQ(c.MarkerCount, 0);
    EXPECT_TRUE(logged("ZenterFr.unload"));
    EXPECT_TRUE(logged("frmFFT_A.refresh")); // ReloadForms
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_FALSE(frame().itemMarked("mnuSpan"));
}

TEST_F(SpectrumDialogCommands, AutotuneEndsARunningSpanBeforeItsDialog)
{
    auto& c = common();
    c.SpanOn = true;
    frame().setButtonValue(33, 1);
    frame().clickMenu("mnuAutotune");
    EXPECT_FALSE(c.SpanOn);
    // Button 33 is the span's and 32 is autotune's; ending the span must release 33 before the
    // autotune dialog takes over.
    EXPECT_EQ(frame().buttonValue(33), 0);
    // The view is drawn again from the settings (axes and curve of the whole
    // spectrum), and the span's dialog goes with the span.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.FromSettings", "ZenterFr.unload", "dlgAutotune"}));
    // Cancelled in its dialog: no check mark, so the next click opens it again.
    EXPECT_FALSE(frame().itemMarked("mnuAutotune"));
    // The state after an Apply is set up by hand: autotune runs with a span of its own. The same
    // command now has to switch both off, release the button and remove the mark.
    frame().setItemMarked("mnuAutotune", true);
    c.AutotuneOn = c.SpanOn = true;
    frame().setButtonValue(32, 1);
    frame().clickMenu("mnuAutotune");
    EXPECT_FALSE(c.AutotuneOn || c.SpanOn);
    EXPECT_EQ(frame().buttonValue(32), 0);
    EXPECT_FALSE(frame().itemMarked("mnuAutotune"));
}

TEST_F(SpectrumDialogCommands, WhiteningOffEmptiesThePeakHoldInPeakHoldModeOnly)
{
    auto& c = common();
    frame().clickMenu("mnuWhite");
    EXPECT_EQ(viewLog().front(), "dlgWhite");
    EXPECT_TRUE(frame().itemMarked("mnuWhite"));
    EXPECT_EQ(frame().buttonValue(47), 1);
    // The two modes run through the same steps from the same state, so only the mode can account
    // for a different peak hold at the end.
    for (int mode : {ModePeakHold, ModeSingle}) {
        frame().setItemMarked("mnuWhite", true);
        frame().setButtonValue(47, 1);
        c.FftMode = mode;
        // Bins count from 0 up to and including AnalysisBins, so 4 goes with five values. In peak
        // hold mode all five must become 0; clearing only four would leave the last one at 5.
        c.AnalysisBins = 4;
        c.PeakHoldMag = {1, 2, 3, 4, 5};
        c.WhiteningOn = true;
        frame().clickMenu("mnuWhite");
        EXPECT_FALSE(c.WhiteningOn);
        EXPECT_FALSE(frame().itemMarked("mnuWhite"));
        // In single mode the held values must come through unchanged as 1 to 5.
        const std::vector<float> expected =
            mode == ModePeakHold ? std::vector<float>(5, 0.0f) : std::vector<float>{1, 2, 3, 4, 5};
        EXPECT_EQ(c.PeakHoldMag, expected);
    }
}

TEST_F(SpectrumDialogCommands, FilterGprAndLevel)
{
    auto& c = common();
    frame().clickMenu("mnuBCF");
    EXPECT_EQ(frame().buttonValue(48), 1);
    // Opening the dialog pressed button 48 but the recorder left the filter off, so the flag is
    // set here to make the next click the one that switches it off.
    c.BoxFilterOn = true;
    frame().clickMenu("mnuBCF");
    EXPECT_FALSE(c.BoxFilterOn);
    EXPECT_EQ(frame().buttonValue(48), 0);

    viewLog().clear();
    // A leftover cut shows that the command resets it before searching. It stays 0 because the
    // recording view logs the search without finding a band.
    c.GprHighCut = 123;
    frame().clickMenu("mnuGPR");
    EXPECT_EQ(c.GprHighCut, 0);
    // The search comes before the dialog, which shows the band it found.
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.GPRFilter", "dlgFilterSel"}));

    // Level on a linear axis: the message, nothing else.
    c.YScaleLinear = true;
    viewLog().clear();
    frame().clickMenu("mnuLevel");
    ASSERT_EQ(messages_.size(), 1u);
    // The wording differs from the refusal of the Level toolbar button, so each text is checked on
    // its own.
    EXPECT_EQ(messages_[0].text, "Function not available in Linear Y scale mode");
    EXPECT_FALSE(frame().itemMarked("mnuLevel"));
    EXPECT_TRUE(viewLog().empty());
    c.YScaleLinear = false;
    frame().clickMenu("mnuLevel");
    EXPECT_TRUE(frame().itemMarked("mnuLevel"));
    EXPECT_TRUE(logged("dlgdB"));
    // Set by hand again, since the recorder applies no level; the next click then switches the
    // line off and removes the mark.
    c.LevelOn = true;
    frame().clickMenu("mnuLevel");
    EXPECT_FALSE(c.LevelOn);
    EXPECT_FALSE(frame().itemMarked("mnuLevel"));
}

} // namespace
} // namespace vx::test
