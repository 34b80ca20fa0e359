#pragma once
// The spectrum curve as pixels of the plot picture: which plot points are
// drawn, where each lands, and the outlines of the bar style. Plain functions;
// the view paints what they return.

#include <vector>

#include "plot/column_runs.h"

namespace vx::spectrum {

// Pixels of the plot picture, as the shared drawing layer takes them.
using IPoint = plot::Point;
using Segment = plot::Segment;

// How levels and plot points map to the picture.
struct CurveScale {
    int plotWidth = 0;
    int plotHeight = 0;
    bool yLinear = false;     // level axis in per cent of full scale, else dB
    double plotTopDb = 0;     // dB level on the top edge
    int plotRange = 0;        // dB from the top edge to the bottom edge
    float linScaleY = 0;      // pixels per amplitude unit on the linear axis
    // Pixels between points on the linear axes (whole spectrum and span):
    // each point at its first bin's frequency on the drawn axis.
    float pointSpacing = 0;
    float decadeWidth = 0;    // pixels per decade, logarithmic frequency axis
    bool silent = false;      // dB levels of a silent spectrum: all on the bottom pixel row
};

enum class CurveKind {
    Linear, // whole spectrum, linear frequency axis
    Log,    // whole spectrum, logarithmic frequency axis
    Span,   // the span, linear axis
};

enum class CurveStyle { Line = 0, Bars = 1 };

struct CurveRequest {
    CurveKind kind = CurveKind::Linear;
    CurveStyle style = CurveStyle::Line;
    bool stacked = false;             // stacked mode: lines as segments from a start point
    const std::vector<float>* values = nullptr;  // PlotValues or SpanPlotValues
    const std::vector<float>* logBins = nullptr; // PlotLogBins (log axis)
    int last = 0;                     // PlotLast or SpanPlotLast
    // Span: the band reaches the spectrum's last bin, so no point stands for
    // the bin after it and the last point is one of the band's.
    bool endsAtTop = false;
};

struct CurveShape {
    // Line style: the polyline, in order. In stacked mode its first point is
    // the start point on the left edge and the line is drawn as segments.
    std::vector<IPoint> line;
    // Bar style: three strokes per bar (left side, top, right side).
    std::vector<Segment> bars;
};

// y pixel of a level: dB levels run from plotTopDb on the top edge to
// plotTopDb - plotRange on the bottom edge; linear ones from 0 on the bottom
// edge up by linScaleY per unit. Nothing is clipped: a level outside the plot
// lands outside it (kept within a far bound so it stays a valid pixel).
int levelY(const CurveScale& scale, float level);

// The curve of one drawing. Empty when the scale cannot place levels (no dB
// range) or the arrays hold fewer points than asked for.
CurveShape curveShape(const CurveRequest& request, const CurveScale& scale);
// The same into `shape`, whose lists keep their storage from drawing to drawing.
void curveShape(const CurveRequest& request, const CurveScale& scale, CurveShape& shape);

// The vertical and horizontal grid lines a drawing repaints: every vertical
// line but the last (the right edge) unless allColumns, and every row.
std::vector<Segment> gridSegments(const std::vector<int>& gridColX, const std::vector<int>& gridRowY,
                                  int plotWidth, int plotHeight, bool allColumns);

} // namespace vx::spectrum
