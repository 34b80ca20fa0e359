#include "plot/column_runs.h"

#include "plot/strip_kernels.h"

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


// The most columns a short line crosses past its first.
constexpr int kShortColumns = kernels::kShortLineColumns;

// Appends runs to a vector used as a buffer: its size grows ahead of the
// runs written (value-initialised a stretch at a time, not run by run) and is
// cut back to them by done(). Only the first run a line gives can share a column
// with the run before it: a line's own runs lie in different columns.
class RunWriter {
public:
    RunWriter(std::vector<ColumnRun>& out, size_t from)
        : out_(out), used_(out.size()), start_(out.size()), from_(from)
    {
    }

    // Room for `more` runs after the ones written. The size grows in
    // proportion to the runs this writer wrote, not to the list: a caller
    // appending one line at a time to a long list would otherwise fill its
    // tail on every line.
    void reserve(int64_t more)
    {
        constexpr size_t kLeast = 8;
        if (used_ + static_cast<size_t>(more) > out_.size())
            out_.resize(used_ + std::max(static_cast<size_t>(more), used_ - start_ + kLeast));
        runs_ = out_.data();
    }
    // The first run of a line: it joins the last run written (from index
    // from_ on) in the same column that it touches or overlaps.
    void first(int x, int top, int bottom)
    {
        if (used_ > from_) {
            ColumnRun& last = runs_[used_ - 1];
            if (last.x == x && top <= last.bottom + 1 && bottom >= last.top - 1) {
                last.top = std::min(last.top, top);
                last.bottom = std::max(last.bottom, bottom);
                return;
            }
        }
        runs_[used_++] = {x, top, bottom};
    }
    void next(int x, int top, int bottom) { runs_[used_++] = {x, top, bottom}; }
    // first() without branches: whether the run joins the one before depends
    // on the curve, which a branch would guess wrong half the time.
    void firstSelect(int x, int top, int bottom)
    {
        if (used_ == from_) {
            runs_[used_++] = {x, top, bottom};
            return;
        }
        const ColumnRun last = runs_[used_ - 1];
        // & rather than &&, which would be branches.
        const bool join = (last.x == x) & (top <= last.bottom + 1) & (bottom >= last.top - 1);
        const size_t at = join ? used_ - 1 : used_;
        runs_[at] = {x, join ? std::min(last.top, top) : top, join ? std::max(last.bottom, bottom) : bottom};
        used_ = at + 1;
    }
    // A run written only when `keep` (the slot is overwritten otherwise).
    void nextIf(bool keep, int x, int top, int bottom)
    {
        runs_[used_] = {x, top, bottom};
        used_ += keep ? 1 : 0;
    }
    // Runs in columns x, x + sx, ... from tops[i * stride] and bottoms[i *
    // stride], of which the first `keep` are kept (room for kShortColumns
    // reserved).
    void nextRuns(int x, int sx, const int* tops, const int* bottoms, ptrdiff_t stride, int keep)
    {
        for (int i = 0; i < kShortColumns; ++i, x += sx)
            runs_[used_ + static_cast<size_t>(i)] = {x, tops[i * stride], bottoms[i * stride]};
        used_ += static_cast<size_t>(keep);
    }
    void done() { out_.resize(used_); }

private:
    std::vector<ColumnRun>& out_;
    ColumnRun* runs_ = nullptr;
    size_t used_;
    size_t start_;
    size_t from_;
};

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

namespace {

// A line inside the picture in 32 bits: its lengths along x and y and their
// directions.
struct Lengths {
    int ax, ay, sx, sy;
};

Lengths lengths(Point a, Point b)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    return {std::abs(dx), std::abs(dy), dx < 0 ? -1 : 1, dy < 0 ? -1 : 1};
}

// A line inside the picture (as below) crossing 1 to kShortColumns columns
// past its first, as the points of a curve a few pixels apart are joined:
// every column is computed whether the line reaches it or not, without a
// branch on the line's slope or length, which a noisy curve makes
// unpredictable. Step t of the longer axis lies in column
// floor((2 t ax + n) / 2n) and row floor((2 t ay + n) / 2n) from the start, so
// column k holds the steps up to ceil((2k + 1) n / 2ax) - 1.
//
// The divisions by 2ax are multiplications by floor(2^32 / 2ax) + 1, exact for
// numerators below 2^29 (callers keep n below 2^20).
void writeShortSegment(RunWriter& out, Point a, Point b)
{
    static constexpr uint64_t kInverse[kShortColumns + 1] = {
        0, (1ull << 32) / 2 + 1, (1ull << 32) / 4 + 1, (1ull << 32) / 6 + 1, (1ull << 32) / 8 + 1};
    const auto [ax, ay, sx, sy] = lengths(a, b);
    const bool steep = ay > ax;
    const int n = steep ? ay : ax;
    const int d = 2 * ax;
    const uint64_t inverse = kInverse[ax];
    auto byD = [inverse](int p) { return static_cast<int>((static_cast<uint64_t>(p) * inverse) >> 32); };
    out.reserve(kShortColumns + 1);
    int from = 0; // the column's first step
    for (int k = 0; k <= kShortColumns; ++k) {
        const int to = std::min(byD((2 * k + 1) * n + d - 1) - 1, n - 1);
        // A shallow line has one step, k, in each column but the last.
        const int shallowRow = byD(2 * k * ay + ax);
        const int y1 = a.y + sy * (steep ? from : shallowRow);
        const int y2 = a.y + sy * (steep ? to : shallowRow);
        const int x = a.x + sx * k;
        if (k == 0)
            out.firstSelect(x, std::min(y1, y2), std::max(y1, y2));
        else
            out.nextIf(k <= ax && from <= to, x, std::min(y1, y2), std::max(y1, y2));
        from = to + 1;
    }
}

// Whether writeShortSegment draws the line from a to b.
bool isShortInside(Point a, Point b, int width, int height)
{
    const auto w = static_cast<unsigned>(width);
    const auto h = static_cast<unsigned>(height);
    const int columns = std::abs(b.x - a.x);
    return static_cast<unsigned>(a.x) < w && static_cast<unsigned>(b.x) < w && static_cast<unsigned>(a.y) < h &&
           static_cast<unsigned>(b.y) < h && columns >= 1 && columns <= kShortColumns &&
           std::abs(b.y - a.y) < (1 << 20);
}

// The lists shortLineRuns reads and writes for a polyline.
struct PolylineScratch {
    std::vector<int> x, y, tops, bottoms, columns;
};

// A line both of whose ends lie inside the picture (so does every pixel of
// it): the walk of writeSegment without its clipping, in 32 bits (the
// picture's size bounds every number) and with one division.
void writeInsideSegment(RunWriter& out, Point a, Point b)
{
    const auto [ax, ay, sx, sy] = lengths(a, b);
    if (ax >= ay) {
        if (ax == 0)
            return;
        out.reserve(ax);
        int x = a.x;
        int y = a.y;
        int rest = ax;
        out.first(x, y, y);
        for (int t = 1; t < ax; ++t) {
            rest += 2 * ay;
            if (rest >= 2 * ax) {
                rest -= 2 * ax;
                y += sy;
            }
            x += sx;
            out.next(x, y, y);
        }
        return;
    }
    const int n = ay;
    const int last = a.y + sy * (n - 1);
    out.reserve(ax + 1);
    if (ax == 0) {
        out.first(a.x, std::min(a.y, last), std::max(a.y, last));
        return;
    }
    // Column k holds the steps from ceil((2nk - n) / d) on, d = 2 ax.
    const int d = 2 * ax;
    const int half = n / d;
    const int halfRest = n - half * d;
    const int q = 2 * half + (2 * halfRest >= d ? 1 : 0);
    const int r = 2 * n - q * d;
    const int kLast = n >= d ? ax : ax - 1;
    int start = -half;
    int rest = halfRest;
    int x = a.x;
    for (int k = 0; k <= kLast; ++k, x += sx) {
        int next = start + q;
        rest -= r;
        if (rest < 0) {
            rest += d;
            ++next;
        }
        const int y1 = a.y + sy * std::max(start, 0);
        const int y2 = a.y + sy * std::min(next - 1, n - 1);
        if (k == 0)
            out.first(x, std::min(y1, y2), std::max(y1, y2));
        else
            out.next(x, std::min(y1, y2), std::max(y1, y2));
        start = next;
    }
}

// The cells of a line along one axis from `from` up to `to` (left out), cut
// to 0..limit - 1: lo..hi, false when none.
bool axisCells(int from, int to, int limit, int64_t& lo, int64_t& hi)
{
    if (from == to)
        return false;
    const int64_t end = to > from ? static_cast<int64_t>(to) - 1 : static_cast<int64_t>(to) + 1;
    lo = std::max<int64_t>(std::min<int64_t>(from, end), 0);
    hi = std::min<int64_t>(std::max<int64_t>(from, end), static_cast<int64_t>(limit) - 1);
    return lo <= hi;
}

// A vertical or horizontal line (a bar's side or top, a grid line): its one
// run, or its one row, b's left out, cut to the picture. False for any other
// line.
inline __attribute__((always_inline)) bool writeAxisSegment(RunWriter& out, Point a, Point b, int width,
                                                              int height)
{
    if (a.x == b.x) {
        int64_t top, bottom;
        if (static_cast<unsigned>(a.x) < static_cast<unsigned>(width) && axisCells(a.y, b.y, height, top, bottom)) {
            out.reserve(1);
            out.first(a.x, static_cast<int>(top), static_cast<int>(bottom));
        }
        return true;
    }
    if (a.y != b.y)
        return false;
    int64_t left, right;
    if (static_cast<unsigned>(a.y) >= static_cast<unsigned>(height) || !axisCells(a.x, b.x, width, left, right))
        return true;
    out.reserve(right - left + 1);
    // From a's end, as the line is walked.
    const int sx = b.x > a.x ? 1 : -1;
    int x = static_cast<int>(sx > 0 ? left : right);
    out.first(x, a.y, a.y);
    for (int64_t i = left; i < right; ++i) {
        x += sx;
        out.next(x, a.y, a.y);
    }
    return true;
}

void writeSegment(RunWriter& out, Point a, Point b, int width, int height)
{
    if (writeAxisSegment(out, a, b, width, height))
        return;
    auto inside = [width, height](Point p) {
        return static_cast<unsigned>(p.x) < static_cast<unsigned>(width) &&
               static_cast<unsigned>(p.y) < static_cast<unsigned>(height);
    };
    if (isShortInside(a, b, width, height)) {
        writeShortSegment(out, a, b);
        return;
    }
    if (inside(a) && inside(b)) {
        writeInsideSegment(out, a, b);
        return;
    }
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
        out.reserve(hi - lo + 1);
        bool any = false;
        for (int64_t t = lo; t <= hi; ++t) {
            const int64_t y = a.y + sy * offset;
            if (y >= 0 && y < height) {
                const int x = static_cast<int>(a.x + sx * t);
                if (any)
                    out.next(x, static_cast<int>(y), static_cast<int>(y));
                else
                    out.first(x, static_cast<int>(y), static_cast<int>(y));
                any = true;
            }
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
    bool any = false;
    auto run = [&](int64_t x, int64_t from, int64_t to) {
        if (x < 0 || x >= width || from > to)
            return;
        const int64_t y1 = a.y + sy * from;
        const int64_t y2 = a.y + sy * to;
        const int top = static_cast<int>(std::min(y1, y2));
        const int bottom = static_cast<int>(std::max(y1, y2));
        if (any)
            out.next(static_cast<int>(x), top, bottom);
        else
            out.first(static_cast<int>(x), top, bottom);
        any = true;
    };
    if (ax == 0) {
        out.reserve(1);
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
    out.reserve(std::min<int64_t>(kLast - kFirst + 1, width));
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

} // namespace

void appendSegmentRuns(std::vector<ColumnRun>& out, Point a, Point b, int width, int height)
{
    RunWriter writer(out, 0);
    writeSegment(writer, a, b, width, height);
    writer.done();
}

void appendPolylineRuns(std::vector<ColumnRun>& out, const std::vector<Point>& points, int width, int height,
                        size_t from)
{
    RunWriter writer(out, from);
    if (points.size() <= static_cast<size_t>(kernels::kStripWidth)) {
        for (size_t i = 1; i < points.size(); ++i)
            writeSegment(writer, points[i - 1], points[i], width, height);
        writer.done();
        return;
    }
    // A curve's lines are short and nearly all inside the picture: their
    // runs come from shortLineRuns, eight lines at a time, and only the
    // others take the walk of writeSegment. The lists are kept from curve to
    // curve (one drawing thread at a time each).
    thread_local PolylineScratch scratch;
    const int lines = static_cast<int>(points.size() - 1);
    const int count = (lines + kernels::kStripWidth - 1) / kernels::kStripWidth * kernels::kStripWidth;
    scratch.x.resize(static_cast<size_t>(count) + 1);
    scratch.y.resize(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= lines; ++i) {
        scratch.x[static_cast<size_t>(i)] = points[static_cast<size_t>(i)].x;
        scratch.y[static_cast<size_t>(i)] = points[static_cast<size_t>(i)].y;
    }
    for (int i = lines + 1; i <= count; ++i) {
        scratch.x[static_cast<size_t>(i)] = scratch.x[static_cast<size_t>(i) - 1] + 1;
        scratch.y[static_cast<size_t>(i)] = scratch.y[static_cast<size_t>(i) - 1];
    }
    const auto cells = static_cast<size_t>(kShortColumns + 1) * static_cast<size_t>(count);
    scratch.tops.resize(cells);
    scratch.bottoms.resize(cells);
    scratch.columns.resize(static_cast<size_t>(count));
    kernels::shortLineRuns(scratch.x.data(), scratch.y.data(), count, scratch.tops.data(), scratch.bottoms.data(),
                           scratch.columns.data());
    const int* tops = scratch.tops.data();
    const int* bottoms = scratch.bottoms.data();
    const int* columns = scratch.columns.data();
    // Room for every short line at once (and again for the rest after any
    // other line, which makes its own).
    constexpr int kShortRuns = kShortColumns + 1;
    writer.reserve(static_cast<int64_t>(lines) * kShortRuns);
    for (int j = 0; j < lines; ++j) {
        const Point a = points[static_cast<size_t>(j)];
        const Point b = points[static_cast<size_t>(j) + 1];
        if (!isShortInside(a, b, width, height)) {
            writeSegment(writer, a, b, width, height);
            writer.reserve(static_cast<int64_t>(lines - j) * kShortRuns);
            continue;
        }
        const int sx = b.x < a.x ? -1 : 1;
        writer.firstSelect(a.x, tops[j], bottoms[j]);
        writer.nextRuns(a.x + sx, sx, tops + count + j, bottoms + count + j, count, columns[j] - 1);
    }
    writer.done();
}

void appendSegmentListRuns(std::vector<ColumnRun>& out, const std::vector<Segment>& segments, int width, int height,
                           size_t from)
{
    RunWriter writer(out, from);
    // Bars and grids are all vertical and horizontal lines: those are cut here.
    for (const Segment& s : segments)
        if (!writeAxisSegment(writer, s.a, s.b, width, height))
            writeSegment(writer, s.a, s.b, width, height);
    writer.done();
}

std::vector<ColumnRun> polylineRuns(const std::vector<Point>& points, int width, int height)
{
    std::vector<ColumnRun> out;
    appendPolylineRuns(out, points, width, height);
    return out;
}

std::vector<ColumnRun> segmentRuns(const std::vector<Segment>& segments, int width, int height)
{
    std::vector<ColumnRun> out;
    appendSegmentListRuns(out, segments, width, height);
    return out;
}

} // namespace vx::plot
