#pragma once
// What the waterfalls write around their images: the colour legend's values,
// the frequency and time axes under the image, the rotated caption's place
// and the cursor readouts. Plain functions; the windows paint what they return.
//
// Positions are pixels of the window, x to the right and y downwards.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "spectrum/span_setup.h"
#include "spectrum/spectrum_axes_geometry.h"

namespace vx::bscan {

using spectrum::AxisLabel;
using spectrum::AxisTick;
using spectrum::TextWidth;

// The image inside the window.
struct ImageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// ---- spectral legend ------------------------------------------------------------

// Values of the five legend levels, top to bottom, and the unit above them.
// In dBc mode the legend starts at 0 dB, so OffsetLog becomes 0.
struct SpectralLegend {
    std::array<std::string, 5> values;
    std::string unit;
};
SpectralLegend spectralLegend(CommonSettings& c);

// y of the five legend levels beside a strip `height` pixels high whose top is
// at `top`: level 0 marks the top pixel row, level 4 the bottom one.
std::array<double, 5> legendLevelsY(int top, int height);

// Palette index of pixel row y of a legend strip `height` rows high: the
// 256 indices spread over the rows, 255 on the top row and 0 on the bottom
// one whatever the height, falling evenly between.
int legendStripIndex(int y, int height);

// ---- spectral frequency axis ----------------------------------------------------

// Ticks, labels and caption under the spectral waterfall's image. The axis
// origin never carries a label.
spectrum::FreqAxis spectralFreqAxis(const CommonSettings& c, const ImageRect& image, const TextWidth& measure);
// The same with the span's band given: the band the rows were drawn in,
// which autotune may since have moved.
spectrum::FreqAxis spectralFreqAxis(const CommonSettings& c, const spectrum::DrawnSpan& band, const ImageRect& image,
                                    const TextWidth& measure);

// Top of the axis caption, a text `textHeight` high: centred 40 pixels under
// the image, or lower where a shown value label reaches that far (the
// logarithmic axis puts its labels lower than the linear one).
int freqCaptionTop(const spectrum::FreqAxis& axis, const ImageRect& image, int textHeight);

// ---- time axis ------------------------------------------------------------------

struct TimeUnit {
    float perDiv = 0;  // in the unit below
    std::string unit;  // "s", "ms", "us", "ns" or "ps"
};
// The unit that makes the time per division (seconds) at least 1.
TimeUnit pickTimeUnit(float secondsPerDiv);

inline constexpr int kTimeLabelCount = 11;
struct TimeAxis {
    TimeUnit perDiv;
    std::string caption;       // "2.3ms/div"
    std::string timeRangeText; // "23 ms"
    double timeRange = 0;      // seconds across the ten divisions
    std::vector<AxisLabel> labels = std::vector<AxisLabel>(kTimeLabelCount);
    std::vector<AxisTick> ticks = std::vector<AxisTick>(kTimeLabelCount);
    double captionTop = 0;
};
// Ten divisions over one trace of n samples at sampleRate.
TimeAxis timeAxis(int n, double sampleRate, const ImageRect& image, int labelHeight, const TextWidth& measure);

// ---- amplitude legend of the time waterfall -------------------------------------

struct AmplitudeLegend {
    std::array<std::string, 9> values; // top (largest) to bottom
    std::string unit;                  // "Volt" or "Bits"
    std::array<bool, 9> visible{};
    bool volts = false;
    float voltsPerUnit = 1; // volts a sample unit stands for
    int decimals = 2;       // of the values; -1 whole bits
};
// Values for the unit in use, written as the time view writes its labels,
// from the full scale the rows are coloured by; Volt mode leaves the time
// view's value per division in RefDel.
AmplitudeLegend amplitudeLegend(CommonSettings& c);
// Hides labels that would overlap beside a strip `stripHeight` high.
void thinAmplitudeLegend(AmplitudeLegend& legend, int stripHeight, int labelHeight);

// ---- rotated caption ------------------------------------------------------------

// Start point of a text rotated by escapement tenths of a degree so that its
// glyphs (cell height less internal leading) are centred on (x, y).
struct TextOrigin {
    double x = 0;
    double y = 0;
};
TextOrigin rotatedTextOrigin(double x, double y, int escapement, double textWidth, double cellHeight,
                             double internalLeading);

// ---- cursor readouts ------------------------------------------------------------

// "5  kHz": the frequency under x on an image `width` wide; empty when the
// axis has no extent.
// With a span the band is the one the axis shows (by default the span's
// drawn band now).
std::string freqAtCursor(const CommonSettings& c, float x, float width,
                         std::optional<spectrum::DrawnSpan> band = std::nullopt);
// "2.3 ms": the time within the trace under x.
std::string timeAtCursor(const TimeUnit& perDiv, float x, int imageWidth);
// 1-based sample under x, clamped to 1..n.
int sampleAtCursor(float x, int n, float width);
// "2.00  volt" or "-12  bits": a sample in the legend's unit (a sample at
// full scale reads the legend's top); empty without a legend.
std::string amplitudeText(float v, const AmplitudeLegend& legend);
// "Trace :40"
std::string traceText(double trace);

} // namespace vx::bscan
