// The view windows as the frame tiles them, in frames from the smallest the
// user is likely to keep to a large one: after the import that opens every
// view, after All open from the toolbar, after All open once a view closed,
// and after the menu's All open. The expectations come from the workspace's
// size and the windows' least sizes, never from the tiling's own arithmetic.

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QScrollBar>

#include "gui/frame_fixture.h"
#include "gui/sequences/sequence_screen.h"
#include "mainwindow/view_registry.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using namespace vx::gui;

// A view window's least outer size: 3132 by 3240 twips at 15 twips to the pixel.
const QSize kLeastOuter(209, 216);

class TiledViews : public FrameTest, public ::testing::WithParamInterface<QSize> {
protected:
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    std::string toneFile(int show)
    {
        const std::string path = freshFolder("tiled_" + std::to_string(show)) + "/tone.wav";
        std::vector<int> tone(4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int(8000 * std::sin(0.3 * double(i)));
        writeBytes(path, wavFile({.samples = pcm16(tone)}));
        return path;
    }

    // Every open view window keeps its least size and lies in the workspace,
    // its view whole inside it, and on the screen the view's own painting;
    // together the windows cover the workspace, and where a grid of columns
    // holds them all at their least size, none overlaps another.
    void expectTiledWhole(const std::string& after)
    {
        SCOPED_TRACE("after " + after);
        settle();
        FrmMain& f = frame();
        const QRect area = f.mdiArea()->viewport()->rect();
        std::vector<QMdiSubWindow*> windows;
        QSize least = kLeastOuter;
        for (ViewKind kind : {ViewSpectrum, ViewTime, ViewPhase, ViewBscan, ViewBscanTime})
            if (QMdiSubWindow* w = f.viewWindow(kind)) {
                windows.push_back(w);
                least = least.expandedTo(w->minimumSizeHint());
            }
        ASSERT_EQ(windows.size(), 4u);
        const int n = int(windows.size());
        bool gridFits = false;
        for (int columns = 1; columns <= n; ++columns)
            gridFits = gridFits || (area.width() / columns >= least.width() &&
                                    area.height() / ((n + columns - 1) / columns) >= least.height());
        QRegion covered;
        for (QMdiSubWindow* w : windows) {
            SCOPED_TRACE(w->windowTitle().toStdString());
            QWidget* view = w->widget();
            const QRect g = w->geometry();
            EXPECT_GE(g.width(), std::max(w->minimumSizeHint().width(), kLeastOuter.width()));
            EXPECT_GE(g.height(), std::max(w->minimumSizeHint().height(), kLeastOuter.height()));
            EXPECT_TRUE(area.contains(g)) << "window at " << g.x() << "," << g.y() << ", " << g.width() << "x"
                                          << g.height() << " in " << area.width() << "x" << area.height();
            if (auto cut = seq::cutByItsWindow(view))
                ADD_FAILURE() << *cut;
            for (QScrollBar* bar : view->findChildren<QScrollBar*>())
                if (bar->isVisibleTo(view)) {
                    EXPECT_TRUE(view->rect().contains(bar->geometry())) << "scroll bar outside the view";
                }
            if (gridFits) {
                EXPECT_FALSE(covered.intersects(g)) << "overlaps a window tiled before it";
            }
            covered += g;
            const QImage painted = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (auto d = seq::screenDiffers(seq::onScreen(view), painted))
                ADD_FAILURE() << *d;
        }
        EXPECT_TRUE((QRegion(area) - covered).isEmpty()) << "part of the workspace left bare";
    }
};

TEST_P(TiledViews, EveryViewStaysWholeAndOnTheScreen)
{
    for (int show : {0, 1}) {
        SCOPED_TRACE(show == 0 ? "spectral waterfall" : "time waterfall");
        importWithEveryView(toneFile(show), 256, show, GetParam());
        ASSERT_EQ(frame().size(), GetParam());
        expectTiledWhole("the import");
        frame().allOpenFromToolbar();
        expectTiledWhole("All open");
        frame().closeView(ViewTime);
        settle();
        frame().allOpenFromToolbar();
        expectTiledWhole("All open with the O-scope closed");
        frame().closeView(ViewPhase);
        settle();
        frame().clickMenu("mnuOlOp");
        expectTiledWhole("the menu's All open with the phase view closed");
    }
}

// 700 x 520 is the smallest frame the command sequences choose; 731 x 557
// leaves room for three columns of windows but not for two windows in one.
INSTANTIATE_TEST_SUITE_P(Frames, TiledViews,
                         ::testing::Values(QSize(700, 520), QSize(731, 557), QSize(900, 640), QSize(1280, 800)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
} // namespace vx::test
