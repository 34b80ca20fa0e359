// Window arrangement, the colour chooser's answer and the toolbar after a
// load: faults found by using the program.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "gui/frame_fixture.h"
#include "mainwindow/import_command.h"
#include "mainwindow/tiling.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_import.h"

namespace vx::test {
namespace {

using vx::gui::cascadeRects;
using vx::gui::dialogs;

struct CascadeCase {
    const char* name;
    QRect area;
    int count;
    int step;
    std::vector<QRect> expected;
};

class Cascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(Cascade, KeepsEveryWindowUsable)
{
    // Three windows at step 24 show the sum: each gives up (3 - 1) * 24 = 48 pixels, so 900 x 600
    // becomes 852 x 552, and the last one, at 58, 68, ends exactly on the area's right and bottom
    // edges.
    const CascadeCase& k = GetParam();
    EXPECT_EQ(cascadeRects(k.area, k.count, k.step), k.expected);
}

// In the small area, seven full steps would leave a height of 150 - 6 * 24 = 6, hence the floor of
// two thirds, 200 x 100. A fourth window at top 72 would end at 172, past 150, so it starts again
// at the corner. The last argument turns the case's name into the test's name, which must
// therefore be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cascade,
    ::testing::Values(
        CascadeCase{"None", QRect(0, 0, 900, 600), 0, 24, {}},
        CascadeCase{"LoneWindowTakesTheArea", QRect(0, 0, 900, 600), 1, 24, {QRect(0, 0, 900, 600)}},
        CascadeCase{"ThreeStepDown", QRect(10, 20, 900, 600), 3, 24,
                    {QRect(10, 20, 852, 552), QRect(34, 44, 852, 552), QRect(58, 68, 852, 552)}},
        // Seven in a small area: two thirds of it each, a new cascade once the
        // next window would leave the area.
        CascadeCase{"ManyWrapAtTheEdge", QRect(0, 0, 300, 150), 7, 24,
                    {QRect(0, 0, 200, 100), QRect(24, 24, 200, 100), QRect(48, 48, 200, 100),
                     QRect(0, 0, 200, 100), QRect(24, 24, 200, 100), QRect(48, 48, 200, 100),
                     QRect(0, 0, 200, 100)}}),
    [](const auto& info) { return std::string(info.param.name); });

using WindowCommands = FrameTest;

TEST_F(WindowCommands, CascadeLeavesALoneViewLargeAndTheActiveOneInFront)
{
    auto& f = makeFrame();
    f.resize(1000, 760);
    f.loadView(ViewTime);
    f.maximizeView(ViewTime);
    f.clickMenu("mnuCasc");
    // Read after the command and used again for the three views below, so the frame must keep its
    // size until the end of the test.
    const QRect area = f.mdiArea()->viewport()->rect();
    QMdiSubWindow* time = f.viewWindow(ViewTime);
    EXPECT_FALSE(time->isMaximized());
    EXPECT_EQ(time->geometry(), area);

    f.loadView(ViewPhase);
    f.loadView(ViewSpectrum);
    f.clickMenu("mnuCasc");
    for (vx::gui::ViewKind kind : {ViewTime, ViewPhase, ViewSpectrum}) {
        const QRect g = f.viewWindow(kind)->geometry();
        EXPECT_GE(g.width(), area.width() * 2 / 3) << kind;
        EXPECT_GE(g.height(), area.height() * 2 / 3) << kind;
    }
    // The views step to the right in the order they were loaded, and the stacking order lists the
    // topmost window last: the spectrum view, loaded last and so active, has to be both.
    EXPECT_LT(f.viewWindow(ViewTime)->geometry().left(), f.viewWindow(ViewSpectrum)->geometry().left());
    EXPECT_EQ(f.mdiArea()->subWindowList(QMdiArea::StackingOrder).back(), f.viewWindow(ViewSpectrum));
}

TEST_F(WindowCommands, AChooserClosedWithoutAnAnswerKeepsTheColour)
{
    // The chooser closed by its close box leaves ChosenColor as it finds it.
    dialogs().chooseColor = [](const std::string&) {};
    auto& f = makeFrame();
    f.loadView(ViewSpectrum);
    auto& c = common();
    // A stale value that differs from the line colour: a command that took ChosenColor without
    // checking for a fresh answer would turn 255 into 65280.
    c.ChosenColor = "65280"; // the previous choice
    c.FftLineColor = "255";
    f.clickMenu("mnuLC");
    EXPECT_EQ(c.FftLineColor, "255");
}

class ToolbarAfterLoad : public FrameTest {
protected:
    void SetUp() override
    {
        // The ini keys are written before makeFrame because the frame reads its settings while it
        // starts. The handler answers the file dialog at once and holds its own copy of the path,
        // as it runs after SetUp has returned.
        FrameTest::SetUp();
        vx::platform::programFolder();
        for (auto [key, value] : {std::pair{"Sp_Samples", "64"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "0"},
                                  {"StWat", "0"}})
            vx::platform::WriteIni("Gen", key, value, vx::platform::iniPath());
        makeFrame();
        vx::gui::installImportCommands(frame());
        // 64 * 4 = 256 equal samples, four times the Sp_Samples value written above.
        std::vector<int> samples(64 * 4, 1000);
        const std::string path = freshFolder("toolbar_after_load") + "/flat.wav";
        writeBytes(path, wavFile({.channels = 1, .samples = pcm16(samples)}));
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
    }

    // The buttons the active view shows, as its activation leaves them.
    std::vector<int> activeViewSet()
    {
        // This call sets the buttons itself, so a test must take its own visibleButtons() copy
        // first; otherwise it would compare the set with itself.
        frame().TBButtons_View();
        return visibleButtons();
    }
};

TEST_F(ToolbarAfterLoad, ImportAndReloadShowOnlyTheActiveViewsButtons)
{
    frame().TB_ButtonClick(1);
    ASSERT_TRUE(common().SpectrumViewOpen && common().TimeViewOpen);
    const std::vector<int> afterImport = visibleButtons();
    EXPECT_EQ(afterImport, activeViewSet());
    // Button 24 belongs to the spectrum view and 61 to the time view. Whichever view the import
    // left active, the other one's button must be hidden.
    EXPECT_FALSE(frame().buttonVisible(common().ActiveView == ViewTime ? 24 : 61));

    vx::gui::ChNewDS(frame());
    ASSERT_EQ(common().ActiveView, ViewSpectrum);
    const std::vector<int> afterReload = visibleButtons();
    EXPECT_EQ(afterReload, activeViewSet());
    EXPECT_FALSE(frame().buttonVisible(61));
    EXPECT_TRUE(frame().buttonVisible(24));
}

} // namespace
} // namespace vx::test
