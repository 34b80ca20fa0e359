#pragma once
// The time view's geometry as plain functions: the point geometry of the
// polyline, the trace points in whole and zoom mode, grid positions, the
// value and time labels, label thinning, the zoom window's relabelling and the
// texts of the pointer, cursor and amplitude readouts. The view only paints
// what these return.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/common_settings.h"

namespace vx::timeview {

struct IPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IPoint&) const = default;
};

// ---- units and point geometry ------------------------------------------------

struct UnitChoice {
    float unitFactor = 1; // volts per data unit of the readouts
    std::string word;     // "Volt" or "Bits"
};

// The unit of the value axis and readouts. `previous` is kept where no rule
// applies (an unknown unit, or a zero range that has no volts per unit).
// `physical`: the file's samples are volts already (CSV, DAT, oscilloscope
// tables), so Volt mode shows them as they are.
UnitChoice unitRule(int verticalUnit, bool fileIsSht, float voltRange, float vertHalfRange,
                    const UnitChoice& previous, bool physical = false);

// The data value at the top grid line for `voltRange` volts over the 8
// divisions: samples that are volts already put half the volts there, other
// samples their full scale for the reference volts.
float voltHalfRange(bool physical, float voltRange, float fullScale, float referenceVolts);

struct PointGeometry {
    float pixelsPerPoint = 0;
    int drawStep = 1;
    int pointCount = 0;
};

// Thinning of the whole-trace polyline to about one point per pixel column.
PointGeometry pointGeometry(float graphWidth, int samplesPerTrace, int shownSamples);

struct TraceScale {
    float zeroLineY = 0;
    float pixelsPerValue = 0;
    bool flipped = false;
    // The plot's last row, when known: a value at the edge of the range
    // (-VertHalfRange, or +VertHalfRange flipped) maps one row past it.
    int bottomRow = -1;
};

// The y pixel of a sample value; a value at the bottom edge of the range is
// kept on the plot's last row.
int sampleY(float value, const TraceScale& scale);

// The whole trace (all N samples, each at its time, the last one held to the
// plot's right edge) across the plot: the zoom window of samples 0 .. N - 1.
// With more than one sample per pixel column every sample counts: each column
// shows the span from its lowest to its highest sample, joined to its
// neighbours. With one sample per column or fewer, the polyline through them.
std::vector<IPoint> wholeTracePoints(const float* samples, int n, float graphWidth, const PointGeometry& g,
                                     const TraceScale& scale);
// The same into `pts` (its storage kept from step to step).
void wholeTracePoints(const float* samples, int n, float graphWidth, const PointGeometry& g, const TraceScale& scale,
                      std::vector<IPoint>& pts);

// The zoom window: samples first .. last - 1 across the plot width, sample
// first + j at j x width / count; the last sample's line runs on to the
// plot's right edge, for it stands for the time up to the window's end. Above
// `envelopeFrom` samples per pixel the points of each pixel column are reduced
// to its first, lowest, highest and last point, which covers the same pixels.
std::vector<IPoint> zoomTracePoints(const float* samples, int n, int first, int last, float graphWidth,
                                    const TraceScale& scale, float envelopeFrom = 4.0f);
void zoomTracePoints(const float* samples, int n, int first, int last, float graphWidth, const TraceScale& scale,
                     std::vector<IPoint>& pts, float envelopeFrom = 4.0f);

// The sample a plot column stands for: the one at the column's time, in a
// window of `count` samples from `first` drawn across `graphWidth` columns
// (count / graphWidth samples per column). Clamped to the window.
int columnSample(int column, float graphWidth, int first, int count);

// ---- grid and value labels -------------------------------------------------------

struct Grid {
    std::array<int, 9> rowY{};  // rows 0..6, entries 7 and 8 stay 0 (top edge)
    std::array<int, 10> colX{}; // entry 9 is the right edge
    bool operator==(const Grid&) const = default;
};
Grid gridLines(float graphWidth, float graphHeight);

struct ValueAxis {
    float valuePerDiv = 0;
    std::array<std::string, 9> labels; // top to bottom
    std::string caption;               // rotated unit caption, e.g. "0.25 Volt /Div"
    bool setsRefDel = false;           // Volt mode writes RefDel = valuePerDiv
    // Decimals of the labels: -1 for whole bits (the integer rule), else the
    // decimals that keep neighbouring labels apart. Readouts of the axis's
    // values use them too.
    int decimals = 2;
};

struct ValueAxisInput {
    int verticalUnit = 1;
    bool fileIsSht = false;
    float tekVoltPerDiv = 0;
    float voltRange = 0;
    float vertHalfRange = 0;
    std::string unitWord; // "Volt" or "Bits"
    bool physical = false; // samples are volts already (CSV, DAT, oscilloscope tables)
};

// The input of the data model's scale of now, in the unit `unitWord` shows.
ValueAxisInput valueAxisInputOf(const CommonSettings& c, const std::string& unitWord);

// Value per division, value labels and caption text. Labels carry the
// decimals their division needs, so that no two neighbours read alike, and
// the caption states the division to three significant digits (whole bits
// from 100 bits up).
ValueAxis valueAxis(const ValueAxisInput& in, const ValueAxis& previous);

// A division as the caption and the vertical scale dialog write it.
std::string divisionText(float perDiv, bool bits);

// ---- time axis -------------------------------------------------------------------

struct TimeAxis {
    float timePerDiv = 0;        // in units of unitText
    std::string unitText;        // "s", "ms", "us", "ns", "ps" or ""
    int exponent = 0;            // 0, -3, ... -12
    double timeScale = 1;        // seconds per unit
    double timeRange = 0;        // seconds
    float shownTime = 0;         // the shown window in units
    std::string perDivText;      // "9.3ms/div"
    std::string rangeText;       // "93 ms"
    std::array<std::string, 11> labels;
    float rightValue = 0;        // the value label 10 shows
    float start = 0;             // time at the left edge
};

// The unzoomed time axis for n samples. `previousExponent` is kept below one
// picosecond per division.
TimeAxis timeAxis(double sampleRate, int n, int previousExponent);

// The axis of a zoom window from start time s to end time e (in units);
// the unit, exponent and scale are those of `base`.
TimeAxis relabel(const TimeAxis& base, float s, float e);

// ---- label thinning --------------------------------------------------------------

struct LabelBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Visibility of time labels 0..9 after thinning; label 0 is the hidden label
// at its design place.
std::array<bool, 10> thinTimeLabels(const std::array<LabelBox, 10>& labels);
// Visibility of value labels 0..8 after thinning.
std::array<bool, 9> thinValueLabels(const std::array<LabelBox, 9>& labels);

// ---- readouts --------------------------------------------------------------------

// Rounds the way the display pattern shows a number, kept as a number.
double shownValue(double value, const char* pattern);

// The value of the pointer or a cursor: "0" for exactly 0, the integer part in
// Bits mode, two decimals in Volt mode. `decimals` (those of the value axis)
// adds what a finer division needs: as many decimals in Bits mode, at least
// two in Volt mode.
std::string amplitudeText(float value, int verticalUnit, int decimals = -1);

std::string pointerTimeText(float time, const std::string& unitText, bool withBlank);
std::string pointerAmplText(float value, int verticalUnit, const std::string& unitWord, int decimals = -1);

// How the rate of the difference line is rounded by each readout builder.
enum class RateRounding { OneDecimal, TwoDecimals };

struct CursorValues {
    float time = 0;        // time as shown (two decimals)
    float value = 0;       // value as shown
};

struct Rate {
    double value = 0;
    std::string unit; // "" when dt is 0
};
Rate cursorRate(double dV, double dt, int timeExponent, const std::string& unitWord, RateRounding rounding);

std::string cursorLine(int index, const std::string& valueText, const std::string& unitWord,
                       const std::string& timeText, const std::string& timeUnit);
// dV, dt and the rate from the two cursors' shown values.
std::string differenceLine(const CursorValues& c1, const CursorValues& c2, int timeExponent,
                           const std::string& unitWord, const std::string& timeUnit, RateRounding rounding);

// ---- amplitude readouts ------------------------------------------------------------

struct Extremes {
    float maxAmp = 0;
    float minAmp = 0;
};
// Largest and smallest of samples 4 .. N - 4.
Extremes maxMin(const float* samples, int n);

struct AmplitudeLine {
    bool shown = false;
    std::string text;
};
// `decimals`: those of the value axis; the readouts show at least two.
std::array<AmplitudeLine, 3> amplitudeLines(const Extremes& e, float unitFactor, const std::string& unitWord,
                                            bool maxOn, bool minOn, bool peakPeakOn, int decimals = 2);

// Left edges of the shown readout lines, in a row from `left` with 10-pixel gaps.
std::array<int, 3> amplitudeLefts(const std::array<AmplitudeLine, 3>& lines, const std::array<int, 3>& widths,
                                  int left);

// Where each shown readout line goes when the row above the plot ends at
// `right`: row 0 is that row (from `left`, 10-pixel gaps; a first line too
// long for it is moved left as far as 0); the lines from the first that does
// not end by `right` on take rows 1, 2, ... inside the plot. Hidden lines get
// row -1.
struct AmplitudePlace {
    int left = -1;
    int row = -1;
};
std::array<AmplitudePlace, 3> amplitudePlaces(const std::array<AmplitudeLine, 3>& lines,
                                              const std::array<int, 3>& widths, int left, int right);

} // namespace vx::timeview
