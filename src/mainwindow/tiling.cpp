#include "mainwindow/tiling.h"

namespace vx::gui {

std::vector<QRect> tileRects(const QRect& area, int count, TileMode mode)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    const bool horizontal = mode == TileMode::Horizontal;
    const int extent = horizontal ? area.height() : area.width();
    const int share = extent / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * share;
        const int size = i == count - 1 ? extent - start : share;
        if (horizontal)
            rects.emplace_back(area.left(), area.top() + start, area.width(), size);
        else
            rects.emplace_back(area.left() + start, area.top(), size, area.height());
    }
    return rects;
}

} // namespace vx::gui
