#include "mainwindow/dialog_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "mainwindow/views.h"

namespace vx::gui {

namespace {

// The window's outer size. Before its first showing the window system has
// not framed it yet; a title bar and borders are allowed for then.
QSize outerSize(const QWidget* dialog)
{
    // A window never sized yet takes the size its contents ask for.
    const QSize inner = dialog->testAttribute(Qt::WA_Resized) || dialog->isVisible() ? dialog->size()
                                                                                   : dialog->sizeHint();
    const QSize outer = dialog->frameGeometry().size();
    if (outer.width() > inner.width() && outer.height() > inner.height())
        return outer;
    const int border = std::max(dialog->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 4);
    const int title = std::max(dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    return inner + QSize(2 * border, title + 2 * border);
}

} // namespace

void moveOnScreen(QWidget* dialog, const QPoint& at)
{
    if (!dialog)
        return;
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint to = at;
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = outerSize(dialog);
        to.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        to.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    dialog->move(to);
}

void placeAtPlot(QWidget* dialog, int activeView)
{
    if (!dialog || activeView < ViewTime || activeView > ViewBscanTime)
        return;
    View* view = openView(static_cast<ViewKind>(activeView));
    QWidget* w = view ? view->widget() : nullptr;
    if (!w || !w->isVisible())
        return;
    // 100 twips at 15 a pixel.
    constexpr int margin = 7;
    const QRect plot = view->plotRect();
    const QPoint topRight = w->mapToGlobal(QPoint(plot.right() + 1, plot.top()));
    moveOnScreen(dialog, QPoint(topRight.x() + margin - outerSize(dialog).width(), topRight.y() + margin));
}

} // namespace vx::gui
