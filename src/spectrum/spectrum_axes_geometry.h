#pragma once
// Where the spectrum view's axis labels, tick marks and grid lines go, and
// what the labels say. Plain functions of the plot's placement and the scale
// settings; the view only paints what they return.
//
// Positions are pixels of the view window (labels, ticks) or of the plot
// picture (grid lines), x to the right and y downwards.

#include <functional>
#include <string>
#include <vector>

namespace vx::spectrum {

// Width in pixels of a label showing the text (the view measures with its
// font; tests pass a fixed-width rule).
using TextWidth = std::function<int(const std::string&)>;

// The plot picture inside the window, and the height of the scroll bar under it.
struct PlotPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scrollHeight = 12;
};

struct AxisLabel {
    std::string text;
    double left = 0;
    double top = 0;
    int width = 0;
    bool visible = false;
};

// A short straight tick mark beside a label.
struct AxisTick {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
};

// ---- frequency axis -------------------------------------------------------------

inline constexpr int kFreqLabelCount = 51; // labels and ticks 0..50

struct FreqAxis {
    std::vector<AxisLabel> labels = std::vector<AxisLabel>(kFreqLabelCount);
    std::vector<AxisTick> ticks = std::vector<AxisTick>(kFreqLabelCount);
    std::vector<int> gridColX;     // x of each vertical grid line in the plot
    std::string caption;           // the line under the scroll bar
    bool setsUnitCaption = false;  // the log axis leaves the unit fields as they were
    std::string freqUnitCaption;
    std::string freqUnitText;
    bool setsUnitText = false;
};

// Captions of the linear axis over 0 .. freqMax / viewRatio (labels 0..9).
struct LinearCaptions {
    std::vector<std::string> labels; // 10 texts
    std::string caption;             // "2 kHz/div"
    std::string freqUnitCaption;     // "(  kHz)"
    std::string freqUnitText;        // " kHz"
};
LinearCaptions linearCaptions(double freqMax, int viewRatio);

// Captions of a span starting at spanStart, spanWidth wide (labels 0..9).
struct SpanCaptions {
    std::vector<std::string> labels; // 10 texts
    std::string caption;             // "20.00Hz/Div"
    std::string freqUnitCaption;     // "( Hz )"
};
SpanCaptions spanCaptions(float spanStart, float spanWidth);

// Thins the labels 0..10 of a linear or span axis whose neighbours come too
// close; the tick marks are not touched.
void hideXLabOverlap(std::vector<AxisLabel>& labels);

// The whole frequency axis for the settings. With span on, the span layout is
// used whatever the scale: the curve is drawn as a span then.
struct FreqAxisInput {
    PlotPlacement plot;
    int xScale = 1;          // 1 linear, 2 logarithmic
    bool spanOn = false;
    float spanStart = 0;
    float spanWidth = 0;
    double freqMax = 0;
    int viewRatio = 1;
    int samplesPerTrace = 0;
    float binWidth = 0;
};
FreqAxis freqAxis(const FreqAxisInput& in, const TextWidth& measure);

// Logarithmic axis on its own (ticks at 1..9 times each power of ten).
FreqAxis logFreqAxis(const FreqAxisInput& in, const TextWidth& measure);

// ---- level axis -----------------------------------------------------------------

inline constexpr int kLevelLabelCount = 101; // labels and ticks 0..100

struct LevelAxis {
    std::vector<AxisLabel> labels = std::vector<AxisLabel>(kLevelLabelCount);
    std::vector<AxisTick> ticks = std::vector<AxisTick>(kLevelLabelCount);
    std::vector<int> gridRowY;  // y of each horizontal grid line, divisions 1..n
    float step = 0;             // value of one division
    int divisions = 0;
};

// The value of one division of a level axis and how many divisions it has.
struct LevelStep {
    float step = 0;
    int divisions = 0;
};

// The step of the per-cent axis whose top is offsetLin.
LevelStep linLevelStep(float offsetLin);

// The step of a dB axis plotRange deep.
LevelStep dbLevelStep(int plotRange);

// labelHeight is the height of one level label.
LevelAxis linLevelAxis(const PlotPlacement& plot, float offsetLin, int labelHeight, const TextWidth& measure);
LevelAxis dbLevelAxis(const PlotPlacement& plot, int plotRange, double topLevel, int labelHeight,
                      const TextWidth& measure);

// The rotated caption left of the plot.
std::string levelCaption(bool yScaleLinear, bool showAsDbfs, float yDivValue);

// "Hz", "kHz" or "MHz" for a peak frequency (strictly above 10^3 and 10^6).
std::string peakFreqUnit(double peakFreq);

} // namespace vx::spectrum
