#pragma once
// Where the phase view puts everything: the plot inside the window, the phase
// curve and the reference curves as pixels of the plot, the grid lines, the
// degree and frequency axes, and the texts of the cursor readout. Plain
// functions; the view paints what they return.
//
// The phase axis is fixed (+180 degrees on the top edge, -180 on the bottom
// edge) and the frequency axis is always linear from 0 to FreqMax.

#include <string>
#include <vector>

#include "spectrum/spectrum_axes_geometry.h"
#include "spectrum/spectrum_curve_geometry.h"

namespace vx::phase {

using spectrum::AxisLabel;
using spectrum::AxisTick;
using spectrum::IPoint;
using spectrum::Segment;
using spectrum::TextWidth;

// ---- layout ------------------------------------------------------------------------

inline constexpr int kPlotLeft = 56;
inline constexpr int kPlotTop = 40;
// The smallest window: 3132 by 3240 twips at 15 twips per pixel.
inline constexpr int kMinWindowWidth = 209;
inline constexpr int kMinWindowHeight = 216;

struct WindowLayout {
    bool valid = false;  // false: the window is too small for a plot; nothing is placed
    int plotLeft = kPlotLeft;
    int plotTop = kPlotTop;
    int plotWidth = 0;   // W
    int plotHeight = 0;  // H
    int captionTop = 0;  // the step caption under the frequency labels
};

// The plot for a window of the given size in pixels (margins of 112 and 130).
WindowLayout windowLayout(int windowWidth, int windowHeight);

// ---- curves ------------------------------------------------------------------------

struct PlotScale {
    int halfHeight = 0;       // y of 0 degrees, and pixels per 180 degrees
    int pointsPerPixel = 1;   // bin step of the drawn points
    float pixelsPerPoint = 0; // x distance between drawn points
};

// Scale of a W x H plot showing phaseCount bins: every bin when there are
// fewer bins than columns, else every nearest(C / W)-th, spread over the width.
PlotScale plotScale(int plotWidth, int plotHeight, int phaseCount);

// The polyline of bins 1, 1 + P, ... up to phaseCount (phaseDeg indexed by bin).
// Bins the array does not hold are left out.
std::vector<IPoint> phaseCurve(const std::vector<float>& phaseDeg, int phaseCount, const PlotScale& scale);
// The same into `points` (its storage kept from step to step).
void phaseCurve(const std::vector<float>& phaseDeg, int phaseCount, const PlotScale& scale,
                std::vector<IPoint>& points);

// The polyline of a stored phase reference of `count` points taken up to
// refFreqMax, on a plot whose axis ends at freqMax: points 0..count-1, point 0
// one step left of the plot. A reference taken at a lower highest frequency
// covers the left part of the plot in proportion.
std::vector<IPoint> referenceCurve(const std::vector<float>& degrees, int count, float refFreqMax, float freqMax,
                                   int plotWidth, int plotHeight);

// ---- grid and axes -----------------------------------------------------------------

struct Grid {
    float stepX = 0;              // W / 10
    float stepY = 0;              // H / 8
    std::vector<float> gridX;     // 10 entries: (k + 1) * stepX, the last on the right edge
    std::vector<float> gridY;     // 9 entries: (k + 1) * stepY, the last two on and below the bottom
};
Grid grid(int plotWidth, int plotHeight);

// The lines the curve painter draws over the plot: the vertical lines, then
// the horizontal ones.
std::vector<Segment> gridSegments(const Grid& g, int plotWidth, int plotHeight);

struct Axes {
    std::vector<AxisLabel> degreeLabels;  // 9: "180" .. "-180"
    std::vector<AxisLabel> freqLabels;    // 0..50, label 0 never shown
    std::vector<AxisTick> freqTicks;      // 0..50, ticks 1..9 shown
    std::string caption;                  // "2.5 kHz/div"
    std::string freqUnitText;             // " kHz", " MHz" or "Hz"
};

// Axes of the plot placed by `layout`, for an axis span of freqMax / viewRatio.
Axes axes(const WindowLayout& layout, double freqMax, int viewRatio, int labelHeight, const TextWidth& measure);

// ---- cursor readout ----------------------------------------------------------------

// The frequency under x on a plot w pixels wide whose axis runs linearly from
// 0 to freqMax, the phase view's own axis whatever scale the spectrum view
// uses: "451.8443 Hz" (unrounded below 1 kHz), "11 kHz".
std::string cursorFreqText(float x, int plotWidth, float freqMax);
// The phase under y on a plot h pixels high, truncated: "-45  degrees".
std::string cursorPhaseText(float y, int plotHeight);

} // namespace vx::phase
