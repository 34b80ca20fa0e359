// Dragging a time cursor by its handle: the bar follows the pointer across
// the plot (Qt's implicit grab keeps the moves coming, the code clamps them
// to the plot), and the drop reads the trace at its new column.

#include <QMouseEvent>
#include <algorithm>

#include "timeview/frm_time.h"

namespace vx::gui {

QRect FrmTime::handleRect(int i) const
{
    const int x = picRect_.left() + cursorLeft_[static_cast<size_t>(i)];
    return QRect(x - 6, picRect_.top() - kHandleHeight, 13, kHandleHeight);
}

bool FrmTime::cursorPress(QMouseEvent* event)
{
    if (!cursorsShown_)
        return false;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < 2; ++i) {
        if (!handleRect(i).contains(at))
            continue;
        CursorIndex = i;
        if (event->button() == Qt::LeftButton) {
            dragCursor_ = i;
            dragOffset_ = at.x() - (picRect_.left() + cursorLeft_[static_cast<size_t>(i)]);
            dragX_ = cursorLeft_[static_cast<size_t>(i)];
            repaintCursors();
        }
        return true;
    }
    return false;
}

bool FrmTime::cursorMove(QMouseEvent* event)
{
    if (dragCursor_ < 0)
        return false;
    const int x = static_cast<int>(event->position().x()) - dragOffset_ - picRect_.left();
    dragX_ = std::clamp(x, 0, std::max(picRect_.width() - 1, 0));
    repaintCursors();
    return true;
}

bool FrmTime::cursorRelease(QMouseEvent* event)
{
    if (dragCursor_ < 0 || event->button() != Qt::LeftButton)
        return dragCursor_ >= 0;
    const int i = dragCursor_;
    dragCursor_ = -1;
    // The drop: the bar stands at the band's column and meets the trace there.
    cursorLeft_[static_cast<size_t>(i)] = dragX_;
    setCursorTime(i, dragX_);
    placeCursors(false);
    return true;
}

} // namespace vx::gui
