#include "plot/column_runs.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace vx::plot {

namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}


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

    // The shorter axis' offset at step t is floor((2 t a + n) / 2n) for a
    // total offset a: it is carried from step to step (a remainder that
    // overflows 2n adds one), so a step costs no division.
    if (ax >= ay) {
        // One pixel per column.
        int64_t lo, hi;
        if (!visibleSteps(a.x, sx, n, width, lo, hi))
            return;
        const int64_t twoN = 2 * n;
        const int64_t first = 2 * lo * ay + n;
        int64_t offset = lo == 0 ? 0 : first / twoN;
        int64_t rest = lo == 0 ? n : first - offset * twoN;
        for (int64_t t = lo; t <= hi; ++t) {
            const int64_t y = a.y + sy * offset;
            if (y >= 0 && y < height)
                push(out, static_cast<int>(a.x + sx * t), static_cast<int>(y), static_cast<int>(y));
            rest += 2 * ay;
            if (rest >= twoN) {
                rest -= twoN;
                ++offset;
            }
        }
        return;
    }

    // One run per column: the steps whose rounded x offset is k are those with
    // 2nk - n <= 2 t ax < 2nk + n.
    int64_t tLo, tHi;
    if (!visibleSteps(a.y, sy, n, height, tLo, tHi))
        return;
    auto run = [&](int64_t x, int64_t from, int64_t to) {
        if (x < 0 || x >= width || from > to)
            return;
        const int64_t y1 = a.y + sy * from;
        const int64_t y2 = a.y + sy * to;
        push(out, static_cast<int>(x), static_cast<int>(std::min(y1, y2)), static_cast<int>(std::max(y1, y2)));
    };
    if (ax == 0) {
        run(a.x, tLo, tHi);
        return;
    }
    // An unclipped line (the common case) ends in column ax, or ax - 1 when
    // its last step rounds down.
    const int64_t kFirst = tLo == 0 ? 0 : (2 * tLo * ax + n) / (2 * n);
    const int64_t kLast = tHi == n - 1 ? (n >= 2 * ax ? ax : ax - 1) : (2 * tHi * ax + n) / (2 * n);
    // The first step of column k is ceil((2nk - n) / 2ax); from one column to
    // the next the numerator grows by 2n = q 2ax + r. A curve's points lie a
    // power of two of pixels apart more often than not: its divisions are shifts.
    const int64_t d = 2 * ax;
    const bool powerOfTwo = (ax & (ax - 1)) == 0;
    const int shift = std::countr_zero(static_cast<uint64_t>(d));
    auto floorByD = [&](int64_t a) { return powerOfTwo ? a >> shift : floorDiv(a, d); };
    const int64_t q = floorByD(2 * n);
    const int64_t r = 2 * n - q * d;
    int64_t start = -floorByD(n - 2 * n * kFirst);
    int64_t rest = start * d - (2 * n * kFirst - n); // 0 <= rest < d
    for (int64_t k = kFirst; k <= kLast; ++k) {
        int64_t next = start + q;
        rest -= r;
        if (rest < 0) {
            rest += d;
            ++next;
        }
        run(a.x + sx * k, std::max(tLo, start), std::min(tHi, next - 1));
        start = next;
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
