#include "mainwindow/tiling.h"

#include <algorithm>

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

std::vector<QRect> cascadeRects(const QRect& area, int count, int step)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    step = std::max(step, 1);
    auto extentFor = [&](int full) { return std::max(full - (count - 1) * step, full * 2 / 3); };
    const int w = extentFor(area.width());
    const int h = extentFor(area.height());
    const int fit = std::min((area.width() - w) / step, (area.height() - h) / step) + 1;
    for (int i = 0; i < count; ++i) {
        const int k = i % fit;
        rects.emplace_back(area.left() + k * step, area.top() + k * step, w, h);
    }
    return rects;
}

} // namespace vx::gui
