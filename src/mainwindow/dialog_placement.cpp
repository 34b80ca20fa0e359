#include "mainwindow/dialog_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "mainwindow/views.h"

namespace vx::gui {

void placeAtPlot(QWidget* dialog, int activeView)
{
    if (!dialog || activeView < ViewTime || activeView > ViewPhase)
        return;
    View* view = openView(static_cast<ViewKind>(activeView));
    QWidget* w = view ? view->widget() : nullptr;
    if (!w || !w->isVisible())
        return;
    // 100 twips at 15 a pixel.
    constexpr int margin = 7;
    const QRect plot = view->plotRect();
    const QPoint topRight = w->mapToGlobal(QPoint(plot.right() + 1, plot.top()));
    const QSize size = dialog->frameGeometry().size().isEmpty() ? dialog->sizeHint() : dialog->frameGeometry().size();
    QPoint at(topRight.x() + margin - size.width(), topRight.y() + margin);
    if (const QScreen* screen = w->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    dialog->move(at);
}

} // namespace vx::gui
