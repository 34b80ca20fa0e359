#pragma once
// What the spectrum view's readouts say and where they stand: the six
// measurement captions along the top edge, the peak readout, and the
// frequency and level under the cursor. Plain functions; the view shows what
// they return.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/measurements.h"

namespace vx::spectrum {

// Readout labels An(0..6): SNR, THD, SINAD, SFDR, ENOB, THD+N, band width.
inline constexpr int kReadoutCount = 7;
enum ReadoutIndex { ReadSnr = 0, ReadThd, ReadSinad, ReadSfdr, ReadEnob, ReadThdn, ReadBandwidth };

// The caption of readout `index` (0..5) for the figures. A figure that is
// undefined reads "N/A". The SFDR is shown negated, as a level below the
// fundamental.
std::string readoutCaption(int index, const vx::Measurements& m, bool thdInDb);

// Where the readouts stand: the visible ones in index order from plotLeft,
// 3 pixels apart, along the top edge (row 0) as far as `right`; the first
// always there (one too long for it is moved left as far as 0). From the first
// that does not end by `right` on, they take rows 1, 2, ... inside the plot,
// from its left edge. Hidden readouts get row -1.
struct ReadoutPlace {
    int left = -1;
    int row = -1;
};
std::array<ReadoutPlace, kReadoutCount> readoutPlaces(int plotLeft, int right,
                                                      const std::array<int, kReadoutCount>& widths,
                                                      const std::array<bool, kReadoutCount>& visible);

// A frequency as the readouts show it: Hz, kHz above 10^3, MHz above 10^6.
struct ShownFreq {
    double value = 0;   // in `unit`
    std::string unit;
};
ShownFreq shownFreq(double hz);

// The peak readout: status panel 6 and the label above the plot.
struct PeakReadout {
    std::string panel;
    std::string label;
};
// A silent spectrum has no peak: both say so.
PeakReadout peakReadout(double peakFreq, double peakDb, bool showAsDbfs, bool silent = false);

// ---- the cursor ---------------------------------------------------------------

// The frequency axis the cursor reads.
struct CursorAxis {
    int xScale = 1;       // 1 linear, 2 logarithmic
    bool spanOn = false;
    double spanStart = 0, spanEnd = 0;
    double freqMax = 0;
    double binWidth = 0;
    int samplesPerTrace = 0;
    int plotWidth = 0;    // PlotWidth
    int scaleWidth = 0;   // inner width of the plot
};

// Frequency in Hz at column x; none where the axis gives no number.
std::optional<double> cursorFrequency(const CursorAxis& axis, double x);

// "F = 12.50kHz".
std::string frequencyReadout(double hz);

// The level axis the cursor reads.
struct CursorLevels {
    bool yScaleLinear = false;
    bool showAsDbfs = true;
    double offsetLin = 100;
    double offsetLog = 0;
    int plotRange = 100;
    int plotHeight = 0;
    int scaleHeight = 0;
};

// Level at row y (per cent of full scale or dB), worked out in single
// precision; none where the axis gives no number.
std::optional<float> cursorLevel(const CursorLevels& levels, double y);

// The level text: truncated toward zero with its unit (" % " for the
// per-cent axis in normal mode, "%  " while placing markers).
std::string levelReadout(const CursorLevels& levels, float level, bool placing);

} // namespace vx::spectrum
