#pragma once
// The two reference curves of the spectrum view as polylines in plot pixels,
// built from the per-column values the plot-column mapping leaves for each
// slot. Plain functions of the data model and the view's scale.
//
// In dBc display the live curve is drawn against its own peak, while the
// references keep the top level of their last latch: a latch (set when a
// reference is set, loaded or changed) takes the live curve's top level once.

#include <vector>

#include "spectrum/spectrum_curve_geometry.h"

namespace vx {
struct CommonSettings;
}

namespace vx::spectrum {

// The view's scale as the reference curves use it.
struct RefView {
    int plotWidth = 0;
    int plotHeight = 0;
    float decadeWidth = 0;     // the live curve's pixels per decade of bins
};

struct RefCurves {
    std::vector<IPoint> ref1;
    std::vector<IPoint> ref2;
};

// The references over the whole spectrum on the current frequency axis. Uses
// and clears the whole-spectrum latches; refTopDb is the shared latched top.
// A reference that cannot be placed (no values, a zero full scale, range or
// bin count) gets an empty list and keeps its latch.
void referencePointsWhole(CommonSettings& c, const RefView& v, double& refTopDb, RefCurves& out);

// The same over the span, with the span latches. Sets PlotTopDb first.
void referencePointsSpan(CommonSettings& c, const RefView& v, double& refTopDb, RefCurves& out);

} // namespace vx::spectrum
