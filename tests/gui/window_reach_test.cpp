// Everything the user needs lies within reach at the frame's default size:
// every toolbar button of the active view's set, every view window the
// commands open, and the dialogs placed at a view's plot.

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/frame_fixture.h"
#include "support/fixtures_import.h"
#include "mainwindow/dialog_placement.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "references/dlg_ref.h"
#include "references/reference_dialogs.h"

namespace vx::test {
namespace {

using namespace vx::gui;

class WindowReach : public FrameTest {
protected:
    static void settle() { QApplication::processEvents(); }

    // The toolbar row that holds the button, and the button's widget there.
    QWidget* buttonWidget(int index, QToolBar** row = nullptr)
    {
        for (QToolBar* bar : frame().findChildren<QToolBar*>())
            if (QWidget* w = bar->widgetForAction(frame().button(index))) {
                if (row)
                    *row = bar;
                return w;
            }
        return nullptr;
    }
};

TEST_F(WindowReach, EveryButtonOfEachViewsSetShowsAtTheDefaultFrameSize)
{
    auto& f = makeFrame();
    ASSERT_EQ(f.size(), QSize(1024, 720));
    for (ViewKind kind : {ViewTime, ViewSpectrum, ViewPhase, ViewBscan, ViewBscanTime}) {
        SCOPED_TRACE(kind);
        common().BscanShow = kind == ViewBscanTime ? 1 : 0;
        ASSERT_TRUE(f.loadView(kind));
        settle();
        int shown = 0;
        for (const ToolButtonSpec& spec : toolButtonTable()) {
            if (!f.buttonVisible(spec.index) || spec.style == ButtonStyle::Separator)
                continue;
            QToolBar* row = nullptr;
            QWidget* w = buttonWidget(spec.index, &row);
            ASSERT_NE(w, nullptr) << "button " << spec.index;
            // Not moved into the overflow menu behind the row's arrow.
            EXPECT_TRUE(w->isVisible()) << "button " << spec.index;
            EXPECT_TRUE(row->isVisible()) << "button " << spec.index;
            EXPECT_TRUE(row->rect().contains(w->geometry())) << "button " << spec.index;
            ++shown;
        }
        EXPECT_GE(shown, 19); // the waterfall's set is the smallest
        f.closeView(kind);
    }
}

TEST_F(WindowReach, AViewOpenedOnItsOwnLiesWhollyInsideTheArea)
{
    auto& f = makeFrame();
    const QRect area = f.mdiArea()->viewport()->rect();
    ASSERT_TRUE(f.loadView(ViewSpectrum));
    ASSERT_TRUE(f.loadView(ViewTime));
    f.arrange(Arrange::Horizontal);
    // The Waterfall button with two tiled views open, then the spectrum view
    // closed and opened again from the toolbar.
    common().BscanShow = 0;
    f.TB_ButtonClick(toolButtonIndex("Waterfall"));
    ASSERT_NE(f.viewWindow(ViewBscan), nullptr);
    EXPECT_TRUE(area.contains(f.viewWindow(ViewBscan)->geometry())) << "waterfall";
    f.closeView(ViewSpectrum);
    f.TB_ButtonClick(toolButtonIndex("Spectrum"));
    ASSERT_NE(f.viewWindow(ViewSpectrum), nullptr);
    EXPECT_TRUE(area.contains(f.viewWindow(ViewSpectrum)->geometry())) << "spectrum";
    ASSERT_TRUE(f.loadView(ViewPhase));
    EXPECT_TRUE(area.contains(f.viewWindow(ViewPhase)->geometry())) << "phase";
}

TEST_F(WindowReach, AllOpenAtTheDefaultFrameSizeKeepsEveryViewUsable)
{
    for (int show : {0, 1}) {
        SCOPED_TRACE(show == 0 ? "spectral waterfall" : "time waterfall");
        const std::string path = freshFolder("all_open_" + std::to_string(show)) + "/tone.wav";
        std::vector<int> tone(4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int(8000 * std::sin(0.3 * double(i)));
        writeBytes(path, wavFile({.samples = pcm16(tone)}));
        importWithEveryView(path, 256, show);
        auto& f = frame();
        f.resize(1024, 720);
        settle();
        f.allOpenFromToolbar();
        settle();
        const QRect area = f.mdiArea()->viewport()->rect();
        std::vector<QRect> placed;
        for (ViewKind kind : {ViewSpectrum, ViewTime, ViewPhase, show == 0 ? ViewBscan : ViewBscanTime}) {
            QMdiSubWindow* w = f.viewWindow(kind);
            ASSERT_NE(w, nullptr) << kind;
            QWidget* view = openView(kind)->widget();
            // The window shows the whole view, no smaller than what its axes,
            // captions and scroll bar need (a window smaller than that clips
            // the view's foot), and lies inside the area beside the others.
            EXPECT_TRUE(w->rect().contains(view->geometry())) << kind;
            EXPECT_GE(view->height(), view->minimumHeight()) << kind;
            EXPECT_TRUE(area.contains(w->geometry())) << kind;
            for (const QRect& other : placed)
                EXPECT_FALSE(other.intersects(w->geometry())) << kind;
            placed.push_back(w->geometry());
        }
    }
}

TEST_F(WindowReach, AReferenceDialogNearTheScreensFootStaysOnTheScreen)
{
    auto& f = makeFrame();
    installReferenceDialogs(f);
    const QRect screen = f.screen()->availableGeometry();
    f.move(screen.topLeft());
    ASSERT_TRUE(f.loadView(ViewSpectrum));
    QMdiSubWindow* w = f.viewWindow(ViewSpectrum);
    // The view's plot starts a little above the screen's bottom edge.
    const int areaTop = f.mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)).y();
    w->setGeometry(0, std::max(screen.bottom() - areaTop - 80, 0), 400, 300);
    settle();
    f.clickMenu("mnuRef");
    QWidget& d = dlgRef();
    ASSERT_TRUE(d.isVisible());
    settle();
    EXPECT_TRUE(screen.contains(d.frameGeometry())) << "dialog at " << d.frameGeometry().y() << ", screen ends at "
                                                    << screen.bottom();
    dlgRef().close();
}

TEST_F(WindowReach, TheTextDialogOpensAtTheWaterfallsPlot)
{
    auto& f = makeFrame();
    for (ViewKind kind : {ViewBscan, ViewBscanTime}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(f.loadView(kind));
        f.viewWindow(kind)->setGeometry(20, 20, 400, 300);
        settle();
        QDialog d(&f);
        auto* layout = new QVBoxLayout(&d);
        layout->addWidget(new QLabel("four lines of text"));
        d.move(0, 0);
        placeAtPlot(&d, kind);
        d.show();
        settle();
        View* view = openView(kind);
        const QRect plot = view->plotRect();
        const QPoint corner = view->widget()->mapToGlobal(QPoint(plot.right() + 1, plot.top()));
        // Before its first showing the dialog's frame is only estimated, so
        // its right edge may stand a border's width short of the mark.
        EXPECT_EQ(d.frameGeometry().top(), corner.y() + 7);
        EXPECT_LE(d.frameGeometry().right() + 1, corner.x() + 7);
        EXPECT_GE(d.frameGeometry().right() + 1, corner.x() + 7 - 20);
        f.closeView(kind);
    }
}

} // namespace
} // namespace vx::test
