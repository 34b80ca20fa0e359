#pragma once
// Lines as pixel columns: every view's curve, bar and grid line becomes a
// list of vertical runs, one per pixel column a line crosses (consecutive
// segments that meet in a column share one run). Plain functions, no Qt;
// PlotLayer draws what they return.
//
// Lines are drawn as the classic one-pixel line primitive does: from the
// start point up to, but not including, the end point, one pixel per step of
// the longer axis, the shorter axis rounded half away from the start.

#include <cstddef>
#include <vector>

namespace vx::plot {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// A line from a to b (b itself not drawn).
struct Segment {
    Point a;
    Point b;
    bool operator==(const Segment&) const = default;
};

// Rows top..bottom (both included) of column x.
struct ColumnRun {
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const ColumnRun&) const = default;
};

// Appends the pixels of one line inside a picture of width by height. A run
// that touches or overlaps the last one of out in the same column is merged
// into it, so a polyline yields one run per column it crosses.
void appendSegmentRuns(std::vector<ColumnRun>& out, Point a, Point b, int width, int height);

// A polyline (each point joined to the next, the last point not drawn) or
// separate lines, in order, appended to out as appendSegmentRuns appends each
// line; a run merges only into runs of out from index `from` on.
void appendPolylineRuns(std::vector<ColumnRun>& out, const std::vector<Point>& points, int width, int height,
                        size_t from = 0);
void appendSegmentListRuns(std::vector<ColumnRun>& out, const std::vector<Segment>& segments, int width, int height,
                           size_t from = 0);

// A polyline: each point joined to the next; the last point is not drawn.
std::vector<ColumnRun> polylineRuns(const std::vector<Point>& points, int width, int height);

// Separate lines (bar outlines, grid lines), in order.
std::vector<ColumnRun> segmentRuns(const std::vector<Segment>& segments, int width, int height);

} // namespace vx::plot
