#pragma once
// Reduction of per-bin display values to one point per plot column: the
// largest value of each group of neighbouring bins (of equal maxima the later
// bin), with the log10 of the bin it came from for the logarithmic axis.

#include <vector>

namespace vx {

// One group of the reduction: its largest value and that value's bin.
struct ColumnPoint {
    float value;
    int bin;
};

// Largest of values[from..to] (both inclusive, inside the array); of equal
// maxima the later bin counts.
ColumnPoint groupMaximum(const std::vector<float>& values, int from, int to);

// Full view or span of the current spectrum, then the spectrum view's resize.
void SamToWidth();
// SamToWidth's mapping alone, without the spectrum view's resize: the plot
// points of the current spectrum over the whole axis or the span in force.
// Every re-map goes through here or SamToWidth.
void mapPlotPoints();
// The current spectrum over the whole axis: PlotValues, PlotLast, and
// PlotLogBins as plotLogBins() gives it. Maps DisplayBins bins and leaves
// DisplayBins at the last point's index, so only a caller that has just set
// the bin count (mapPlotPoints) calls it.
void GenDraw();
// PlotLogBins of the last GenDraw, filled when first asked for (only the
// logarithmic axis reads it); every reader reads it through this.
const std::vector<float>& plotLogBins();
// The current spectrum over SpanFirstBin..SpanLastBin: SpanPlotValues.
void GenDrawSpan();
// The last bin of the current spectrum that has a level; a span's groups
// stop there.
int lastLevelBin();

// The same for the two spectrum reference curves.
void SamToWidth_Ref();
void GenDraw_Ref();
void GenDrawSpan_Ref();
// The span part of GenDrawSpan_Ref without the redraw: the shown references
// over SpanFirstBin..SpanLastBin, each slot on its own. True when either
// slot's points changed (a slot with nothing to map is emptied).
bool mapSpanReferences();
// The same for the whole spectrum (GenDraw_Ref without its redraw).
bool mapFullReferences();
// The shown references mapped for the axis in use, span or whole, without a
// redraw: a view maps them before it draws them.
void mapReferences();

} // namespace vx
