#include "plot/column_runs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vx::plot {

namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// Shorter-axis offset at step t of n for a total offset of `span` (>= 0):
// t * span / n rounded, halves away from the start.
int64_t minorOffset(int64_t t, int64_t span, int64_t n) { return floorDiv(2 * t * span + n, 2 * n); }

void push(std::vector<ColumnRun>& out, int x, int top, int bottom)
{
    if (!out.empty()) {
        ColumnRun& last = out.back();
        if (last.x == x && top <= last.bottom + 1 && bottom >= last.top - 1) {
            last.top = std::min(last.top, top);
            last.bottom = std::max(last.bottom, bottom);
            return;
        }
    }
    out.push_back({x, top, bottom});
}

// Steps t in [0, n) whose major coordinate start + sign * t lies in [0, limit).
bool visibleSteps(int64_t start, int sign, int64_t n, int64_t limit, int64_t& lo, int64_t& hi)
{
    lo = 0;
    hi = n - 1;
    if (sign > 0) {
        lo = std::max<int64_t>(lo, -start);
        hi = std::min<int64_t>(hi, limit - 1 - start);
    } else {
        lo = std::max<int64_t>(lo, start - (limit - 1));
        hi = std::min<int64_t>(hi, start);
    }
    return lo <= hi;
}

} // namespace

void appendSegmentRuns(std::vector<ColumnRun>& out, Point a, Point b, int width, int height)
{
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t ax = std::llabs(dx);
    const int64_t ay = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int64_t n = std::max(ax, ay);
    if (n == 0 || width <= 0 || height <= 0)
        return;

    if (ax >= ay) {
        // One pixel per column.
        int64_t lo, hi;
        if (!visibleSteps(a.x, sx, n, width, lo, hi))
            return;
        for (int64_t t = lo; t <= hi; ++t) {
            const int64_t y = a.y + sy * minorOffset(t, ay, n);
            if (y >= 0 && y < height) {
                const int x = static_cast<int>(a.x + sx * t);
                push(out, x, static_cast<int>(y), static_cast<int>(y));
            }
        }
        return;
    }

    // One run per column: the steps whose rounded x offset is k are those with
    // 2nk - n <= 2 t ax < 2nk + n.
    int64_t tLo, tHi;
    if (!visibleSteps(a.y, sy, n, height, tLo, tHi))
        return;
    const int64_t kFirst = minorOffset(tLo, ax, n);
    const int64_t kLast = minorOffset(tHi, ax, n);
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t x = a.x + sx * k;
        if (x < 0 || x >= width)
            continue;
        int64_t from = tLo, to = tHi;
        if (ax > 0) {
            from = std::max(from, ceilDiv(2 * n * k - n, 2 * ax));
            to = std::min(to, ceilDiv(2 * n * k + n, 2 * ax) - 1);
        }
        if (from > to)
            continue;
        const int64_t y1 = a.y + sy * from;
        const int64_t y2 = a.y + sy * to;
        push(out, static_cast<int>(x), static_cast<int>(std::min(y1, y2)), static_cast<int>(std::max(y1, y2)));
    }
}

std::vector<ColumnRun> polylineRuns(const std::vector<Point>& points, int width, int height)
{
    std::vector<ColumnRun> out;
    for (size_t i = 1; i < points.size(); ++i)
        appendSegmentRuns(out, points[i - 1], points[i], width, height);
    return out;
}

std::vector<ColumnRun> segmentRuns(const std::vector<Segment>& segments, int width, int height)
{
    std::vector<ColumnRun> out;
    for (const Segment& s : segments)
        appendSegmentRuns(out, s.a, s.b, width, height);
    return out;
}

} // namespace vx::plot
