#pragma once
// Where the spectrum markers stand: the key a marker keeps, the x it is put
// back at after a redraw, the row of the curve under it and its level, and
// the shapes drawn for it. Plain functions; the view paints what they return
// above the plot picture.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::spectrum {

inline constexpr int kMaxMarkers = 20;

// The frequency axis the markers are placed on.
struct MarkerAxis {
    int xScale = 1;        // 1 linear, 2 logarithmic
    bool spanOn = false;
    double spanStart = 0, spanEnd = 0;
    double freqMax = 0;
    double binWidth = 0;
    int plotWidth = 0;     // PlotWidth
    int scaleWidth = 0;    // inner width of the plot
    // The whole spectrum on the linear axis: markers keep their frequency.
    bool keepsFrequency() const { return xScale == 1 && !spanOn; }
};

// The key kept for a marker placed at column x with the readout showing
// readoutFreq (Hz): the frequency on the linear whole-spectrum axis, else the
// width ratio PlotWidth / x, which keeps the marker's place across a resize.
// A marker on the left edge keeps 0, which stands for x = 0.
double markerKey(const MarkerAxis& axis, double readoutFreq, double x);

// The column of a key on the axis.
int markerColumn(const MarkerAxis& axis, double key);

// The frequency of a key in Hz: the key itself on the linear whole-spectrum
// axis, else the span's frequency at the key's column.
double markerFrequency(const MarkerAxis& axis, double key);

// First row 0 .. plotHeight (inclusive) of the column whose pixel is the
// curve's; none when no row is.
std::optional<int> curveRow(const std::function<bool(int row)>& isCurve, int plotHeight);

// A marker put back on the current curve.
struct MarkerLevelInput {
    bool yScaleLinear = false;
    bool showAsDbfs = true;
    int xScale = 1;
    double offsetLin = 100;
    double offsetLog = 0;
    int plotRange = 100;
    int plotHeight = 0;
    int scaleHeight = 0;
    double peakDb = 0;
    double binWidth = 0;
    const std::vector<float>* levels = nullptr; // SpectrumLevels
};
struct MarkerSpot {
    int y = 0;
    double level = 0;
};
// The row and level of a marker at frequency `freq` whose column holds the
// curve at curveY (none when the column holds no curve pixel). Where neither
// the curve nor the spectrum gives a row, the marker keeps previousY.
MarkerSpot markerSpot(const MarkerLevelInput& in, double freq, std::optional<int> curveY, int previousY);

// The shapes of one marker around (x, y): two diagonals of an 8 by 8 cross,
// a 14 by 14 selection frame, and the number label's top left corner.
struct MarkerShape {
    int x1a, y1a, x2a, y2a; // lnCL: (x - 4, y + 4) to (x + 4, y - 4)
    int x1b, y1b, x2b, y2b; // lnCR: (x - 4, y - 4) to (x + 4, y + 4)
    int frameLeft, frameTop;
    int labelLeft, labelTop;
};
// pendingLabel: the marker still follows the pointer, and its label stands a
// label width further right.
MarkerShape markerShape(int x, int y, int labelWidth, int labelHeight, bool pendingLabel);

} // namespace vx::spectrum
