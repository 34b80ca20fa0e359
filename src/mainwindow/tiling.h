#pragma once
// Child-window arrangement: horizontal tiling stacks the windows as full-width
// strips from top to bottom, vertical tiling puts full-height columns side by
// side. QMdiArea's own tiling makes a grid, which is neither; its cascade
// shrinks a lone window to its minimum size.

#include <QRect>
#include <vector>

namespace vx::gui {

enum class TileMode { Horizontal, Vertical };

// The rectangles of `count` windows in `area`, first window first. The strips
// share the area evenly; the last one takes what the division leaves over.
// Strips thinner than `minimum` (a window's smallest usable size) would cut
// off axes and scroll bars, so when the area holds fewer strips of that size
// than there are windows, the strips are laid out in several columns (rows,
// for vertical tiling) side by side, the first window at the top left: as
// many columns as the windows fill, sharing the whole area. Where even that
// leaves a strip below `minimum`, no rectangle is: the windows of a column
// keep their minimum and overlap, the first at the column's top, the last at
// its foot.
std::vector<QRect> tileRects(const QRect& area, int count, TileMode mode, QSize minimum = {});

// The rectangles of `count` cascaded windows in `area`, the back one first:
// each is `step` pixels right of and below the one behind it. All are the
// same size, the area less the cascade's offsets but never under two thirds
// of it, so every plot stays usable; a window that would leave the area
// starts a new cascade at the top left.
std::vector<QRect> cascadeRects(const QRect& area, int count, int step);

} // namespace vx::gui
