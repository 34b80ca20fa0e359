#pragma once
// Child-window arrangement: horizontal tiling stacks the windows as full-width
// strips from top to bottom, vertical tiling puts full-height columns side by
// side. QMdiArea's own tiling makes a grid, which is neither.

#include <QRect>
#include <vector>

namespace vx::gui {

enum class TileMode { Horizontal, Vertical };

// The rectangles of `count` windows in `area`, first window first. The strips
// share the area evenly; the last one takes what the division leaves over.
std::vector<QRect> tileRects(const QRect& area, int count, TileMode mode);

} // namespace vx::gui
