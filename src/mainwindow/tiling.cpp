#include "mainwindow/tiling.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vx::gui {

namespace {

// Where the window `index` of `count` in a row of `length` pixels starts, and
// how long it is. The row is shared evenly, the last window taking what the
// division leaves over; where the shares are shorter than `least`, every
// window keeps `least` and they overlap, spread so that the first starts at
// the row's start and the last ends at its end, each still partly in view.
std::pair<int, int> place(int index, int count, int length, int least)
{
    const int share = length / count;
    if (share >= least) {
        const int start = index * share;
        return {start, index == count - 1 ? length - start : share};
    }
    if (count == 1 || length <= least)
        return {0, std::max(length, least)};
    return {int(int64_t(index) * (length - least) / (count - 1)), least};
}

} // namespace

std::vector<QRect> tileRects(const QRect& area, int count, TileMode mode, QSize minimum)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    const bool horizontal = mode == TileMode::Horizontal;
    // "Along" runs across the strips (the height of horizontal strips), "across"
    // runs along them; a line is one column of horizontal strips.
    const int along = horizontal ? area.height() : area.width();
    const int across = horizontal ? area.width() : area.height();
    const int minAlong = std::max(horizontal ? minimum.height() : minimum.width(), 0);
    const int minAcross = std::max(horizontal ? minimum.width() : minimum.height(), 0);
    int perLine = minAlong > 0 ? std::clamp(along / minAlong, 1, count) : count;
    int lines = (count + perLine - 1) / perLine;
    if (minAcross > 0 && lines > 1) {
        // Lines narrower than a window's minimum would only trade one cut-off
        // for another: as many as fit, the strips in them thinner. Only the
        // lines the windows then fill share the area, none is left bare.
        lines = std::clamp(across / minAcross, 1, lines);
        perLine = (count + lines - 1) / lines;
        lines = (count + perLine - 1) / perLine;
    }
    for (int line = 0, first = 0; line < lines && first < count; ++line) {
        const int inLine = std::min(perLine, count - first);
        const auto [lineStart, lineSize] = place(line, lines, across, minAcross);
        for (int i = 0; i < inLine; ++i) {
            const auto [start, size] = place(i, inLine, along, minAlong);
            if (horizontal)
                rects.emplace_back(area.left() + lineStart, area.top() + start, lineSize, size);
            else
                rects.emplace_back(area.left() + start, area.top() + lineStart, size, lineSize);
        }
        first += inLine;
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
