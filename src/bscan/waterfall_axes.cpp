/*
 * Works out the texts, positions and visibility of what surrounds a waterfall image: the level
 * legends, the frequency and time axes, and the readouts under the cursor. Nothing is drawn here;
 * text widths come from the caller's measure function and the results are plain values. The legend
 * and unit built for an axis are also what the readouts take, so amplitudeText needs a filled
 * AmplitudeLegend and timeAtCursor the unit of the time axis. Both legend functions can write to
 * the settings record they are given, while the other functions only read theirs.
 */
#include "bscan/waterfall_axes.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "spectrum/spectrum_math.h"
#include "timeview/time_geometry.h"

namespace vx::bscan {

namespace {
using num::format;
using num::shortest;
using num::truncate;

// "0.00", "0.000", ...: a number with `decimals` digits after the point.
std::string pattern(int decimals)
{
    // Two decimals give "0.00"; zero or fewer give "0", without a point.
    return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
}
} // namespace

// Five level texts from the top of the strip to its bottom, at equal steps. In dBc the offset is
// set to 0 in the record itself, so later users of OffsetLog see the change too.
SpectralLegend spectralLegend(CommonSettings& c)
{
    SpectralLegend out;
    if (c.YScaleLinear) {
        const float l = c.OffsetLin;
        // Moved in from a string of its own: GCC 12 wrongly warns
        // (-Wrestrict) on assigning a one-letter literal in place.
        out.unit = std::string("%");
        // The steps between are cut to whole numbers: a top of 10 gives 10, 7, 5, 2 and 0.
        out.values = {shortest(l), std::to_string(truncate(l / 4.0f * 3.0f)), std::to_string(truncate(l / 2.0f)),
                      std::to_string(truncate(l / 4.0f)), "0"};
        return out;
    }
    if (c.ShowAsDbfs) {
        out.unit = " dBFS";
    } else {
        out.unit = "dBc";
        c.OffsetLog = 0;
    }
    const double t = c.OffsetLog;
    const double r = c.PlotRange;
    // The cut comes before the sign is turned. With an offset of -10 and a range of 100 the values
    // are -10, -35, -60, -85 and -110.
    out.values = {std::to_string(c.OffsetLog), std::to_string(-truncate(r / 4.0 - t)),
                  std::to_string(-truncate(r / 2.0 - t)), std::to_string(-truncate(3.0 * r / 4.0 - t)),
                  std::to_string(c.OffsetLog - c.PlotRange)};
    return out;
}

// The first three levels are measured down from the top and the last two up from the last pixel
// row, so the end level stays inside the strip. Top 10 and height 256 give 10, 74, 138, 201 and
// 265.
std::array<double, 5> legendLevelsY(int top, int height)
{
    const float h = static_cast<float>(height);
    const float h2 = h / 2.0f;
    const float h4 = h2 / 2.0f;
    const double bottom = static_cast<double>(top) + height - 1;
    return {static_cast<double>(top), top + static_cast<double>(h4), top + static_cast<double>(h2),
            bottom - static_cast<double>(h4), bottom};
}

// Index 255 is at the top row and 0 at the last one; rows outside the strip take the index of the
// nearer end. A strip of one row or less returns early, since the formula divides by height - 1.
// With height 101, row 50 lies at 127.5, which rounds to 128 and gives index 127.
int legendStripIndex(int y, int height)
{
    if (height <= 1)
        return 255;
    const int64_t row = std::clamp<int64_t>(y, 0, height - 1);
    // Nearest index, halves up, in whole numbers.
    return 255 - static_cast<int>((row * 255 * 2 + (height - 1)) / (2 * static_cast<int64_t>(height - 1)));
}

// Uses the band the settings give now; the overload below takes a band from the caller, for rows
// that were drawn with another one.
spectrum::FreqAxis spectralFreqAxis(const CommonSettings& c, const ImageRect& image, const TextWidth& measure)
{
    return spectralFreqAxis(c, spectrum::drawnSpan(c), image, measure);
}

spectrum::FreqAxis spectralFreqAxis(const CommonSettings& c, const spectrum::DrawnSpan& band, const ImageRect& image,
                                    const TextWidth& measure)
{
    spectrum::FreqAxisInput in;
    in.plot = {image.left, image.top, image.width, image.height, 0};
    in.xScale = c.XScale;
    in.spanOn = c.SpanOn;
    // The band the rows spread across the width.
    in.spanStart = band.start;
    in.spanWidth = band.width();
    in.freqMax = c.FreqMax;
    in.viewRatio = c.ViewRatio;
    in.samplesPerTrace = c.SamplesPerTrace;
    in.binWidth = c.BinWidth;
    // A span's rows spread its band linearly on either frequency scale, as
    // the spectrum view draws a span: the axis under them names that band.
    const bool logAxis = c.XScale == 2 && !c.SpanOn;
    spectrum::FreqAxis axis = logAxis ? spectrum::logFreqAxis(in, measure) : spectrum::freqAxis(in, measure);
    if (!logAxis && !axis.labels.empty())
        axis.labels[0].visible = false;
    return axis;
}

// The caption is centred 40 pixels below the image unless a visible label reaches into it, which
// pushes it down. With the image's lower edge at 300 and text 16 high it starts at 332, but a
// label at 320.4 moves it to 321 + 16 + 1 = 338.
int freqCaptionTop(const spectrum::FreqAxis& axis, const ImageRect& image, int textHeight)
{
    double top = image.top + image.height + 40 - textHeight / 2;
    for (const auto& l : axis.labels)
        if (l.visible)
            top = std::max(top, std::ceil(l.top) + textHeight + 1);
    return static_cast<int>(top);
}

// Goes from the largest unit to the smallest and stops at the first that brings the value to 1 or
// more: 0.0002 s fails as 0.2 ms and becomes 200 us. A value too small even for ps, zero included,
// stays in seconds.
TimeUnit pickTimeUnit(float secondsPerDiv)
{
    TimeUnit out{secondsPerDiv, "s"};
    if (secondsPerDiv >= 1)
        return out;
    static const std::array<std::pair<int, const char*>, 5> units{
        {{0, "s"}, {3, "ms"}, {6, "us"}, {9, "ns"}, {12, "ps"}}};
    for (const auto& [e, name] : units) {
        const double scaled = std::pow(10.0, e) * secondsPerDiv;
        if (scaled >= 1) {
            out.perDiv = static_cast<float>(scaled);
            out.unit = name;
            return out;
        }
    }
    return out;
}

// The width stands for n samples in ten divisions: 1000 samples at 1 MHz make 100 us per division.
// A sample rate of zero or below gives a time range of 0 instead of a division by zero.
TimeAxis timeAxis(int n, double sampleRate, const ImageRect& image, int labelHeight, const TextWidth& measure)
{
    TimeAxis axis;
    const double seconds = sampleRate > 0 ? (1.0 / sampleRate) * n / 10.0 : 0.0;
    const auto perDivSeconds = static_cast<float>(seconds);
    axis.timeRange = static_cast<double>(perDivSeconds) * 10.0;
    axis.perDiv = pickTimeUnit(perDivSeconds);
    // The caption and the range text both start from the value rounded to one decimal, so they
    // agree with each other: 1.24 shows as 1.2 and 12. The axis labels and timeRange use the
    // unrounded value.
    const double v = num::lenient(format(axis.perDiv.perDiv, "0.#"));
    axis.caption = shortest(v) + axis.perDiv.unit + "/div";
    axis.timeRangeText = shortest(v * 10.0) + " " + axis.perDiv.unit;

    const double xs = image.width / 10.0;
    const double y = static_cast<double>(image.top) + image.height;
    for (int k = 0; k < kTimeLabelCount; ++k) {
        const double x = image.left + k * xs;
        axis.ticks[k] = {x, y, x, y + 10, false};
        AxisLabel& l = axis.labels[k];
        l.text = k == 0 ? "0" : k < 10 ? format(k * static_cast<double>(axis.perDiv.perDiv), "0.0") : "";
        l.width = measure(l.text);
        l.left = x - l.width / 2.0;
        l.top = y + 10 + 2;
        l.visible = k < 10;
        axis.ticks[k].visible = k >= 1 && k <= 9;
    }
    // The origin keeps its label; labels thin out when neighbours touch.
    auto right = [&](int i) { return static_cast<float>(axis.labels[i].left + axis.labels[i].width + 5); };
    // The right edge includes a gap of 5 pixels, so labels closer than that count as touching.
    const float a = right(1);
    if (a >= axis.labels[2].left)
        for (int k = 0; k <= 9; ++k)
            axis.labels[k].visible = false;
    if (a >= axis.labels[3].left) {
        for (auto& l : axis.labels)
            l.visible = false;
        // Has to come after the test above, which hides these two labels as well.
        axis.labels[3].visible = axis.labels[7].visible = true;
    }
    if (right(3) >= axis.labels[7].left)
        for (auto& l : axis.labels)
            l.visible = false;
    axis.captionTop = axis.labels[1].top + labelHeight + 2;
    return axis;
}

// Leaves the values empty when the unit is neither volts nor bits, which amplitudeText takes as
// nothing to show. The value axis is computed twice: first with the time view's own settings, for
// RefDel alone, then with the full scale, for the legend. RefDel must be taken from the first
// result, before the input is changed.
AmplitudeLegend amplitudeLegend(CommonSettings& c)
{
    AmplitudeLegend out;
    out.visible.fill(true);
    // The time view's value axis: its unit (oscilloscope tables are always
    // in volts) and its labels' rule, so both views write a value alike.
    const bool volts = c.FileIsSht || c.VerticalUnit == 1;
    if (!volts && c.VerticalUnit != 2)
        return out;
    timeview::ValueAxisInput in = timeview::valueAxisInputOf(c, volts ? "Volt" : "Bits");
    // Volt mode leaves the time view's value per division in RefDel; in
    // bits it stays as it is.
    const timeview::ValueAxis now = timeview::valueAxis(in, {});
    if (now.setsRefDel)
        c.RefDel = now.valuePerDiv;
    // The rows map the samples' full scale onto the palette whatever the time
    // view's vertical zoom, so the legend names the full scale: FullScale in
    // bits, and in volts the reference volts span it, or the samples reach
    // it in volts themselves (text columns, DAT files, oscilloscope tables).
    in.voltRange = c.ReferenceVolts;
    in.vertHalfRange = c.FullScale;
    const timeview::ValueAxis full = timeview::valueAxis(in, {});
    out.values = full.labels;
    out.unit = in.unitWord;
    out.volts = volts;
    // Volts for one sample unit. With 2 reference volts and a full scale of 128 this is 0.0078125,
    // so a sample of 64 reads 0.5 volt.
    out.voltsPerUnit = in.physical ? 1.0f : c.ReferenceVolts / 2.0f / c.FullScale;
    out.decimals = full.decimals;
    return out;
}

// Keeps all labels, every second, every fourth or none, whichever is the first to leave a label's
// height between neighbours. For labels 16 high, a strip of 200 shows all, 100 every second, 50
// labels 0, 4 and 8, and 20 none.
void thinAmplitudeLegend(AmplitudeLegend& legend, int stripHeight, int labelHeight)
{
    const float p = static_cast<float>(stripHeight);
    const auto h = static_cast<float>(labelHeight);
    legend.visible.fill(p / 8.0f >= h);
    if (p / 8.0f >= h)
        return;
    if (p / 4.0f >= h) {
        for (int k : {0, 2, 4, 6, 8})
            legend.visible[k] = true;
        return;
    }
    if (p / 2.0f >= h)
        for (int k : {0, 4, 8})
            legend.visible[k] = true;
}

// Finds where to start text turned by escapement, in tenths of a degree, so that its visible box
// is centred on x, y. The box sums hold for angles from 0 to 90 degrees.
TextOrigin rotatedTextOrigin(double x, double y, int escapement, double textWidth, double cellHeight,
                             double internalLeading)
{
    constexpr double kPi = 3.14159265;
    const double w = textWidth;
    const double bigH = cellHeight;
    const double h = cellHeight - internalLeading;
    const double a = escapement / 10.0 / 180.0 * kPi;
    const double b = kPi / 2.0 - a;
    // The first pair is the box without the internal leading, the second the box of the full cell;
    // their difference shifts the origin so the leading does not push the text off centre. With
    // width 40, cell 16 and leading 4, level text starts at x - 20, y - 10, and text at 900 at x -
    // 10, y + 20.
    const double x1 = w * std::cos(a) + h * std::cos(b);
    const double y1 = w * std::sin(a) + h * std::sin(b);
    const double x2 = w * std::cos(a) + bigH * std::cos(b);
    const double y2 = w * std::sin(a) + bigH * std::sin(b);
    return {x - x1 / 2.0 - (x2 - x1), y - y1 / 2.0 + w * std::sin(a) - (y2 - y1)};
}

namespace {

// The value with one decimal as shown, read back, and its unit.
std::string scaledFreq(double f, bool roundPlain)
{
    auto oneDecimal = [](double v) { return static_cast<float>(num::lenient(format(v, "###.0"))); };
    // The limits are exclusive: exactly 1e6 is still written in kHz, and exactly 1000 in Hz.
    if (f > 1e6)
        return shortest(oneDecimal(f * 1e-6)) + "  MHz";
    if (f > 1000)
        return shortest(oneDecimal(f * 1e-3)) + "  kHz";
    return shortest(roundPlain ? oneDecimal(f) : static_cast<float>(f)) + "  Hz";
}

} // namespace

// Here x counts from the left edge of the image. The scale is chosen as in spectralFreqAxis, with
// a span going before the log scale, so the readout agrees with the axis below the rows. A width
// that is not positive gives an empty text.
std::string freqAtCursor(const CommonSettings& c, float x, float width, std::optional<spectrum::DrawnSpan> band)
{
    if (!(width > 0))
        return {};
    if (c.XScale == 2 && !c.SpanOn) {
        const double decades = spectrum::viewLog10(c.SamplesPerTrace / 2.0);
        if (!(decades > 0))
            return {};
        const float perDecade = static_cast<float>(width / decades);
        // The left edge stands for one bin width. At 100 pixels per decade, x = 200 is 100 bin
        // widths.
        const double g = std::pow(10.0, x / perDecade);
        return scaledFreq(static_cast<double>(c.BinWidth) * g, true);
    }
    if (c.SpanOn) {
        const spectrum::DrawnSpan shown = band ? *band : spectrum::drawnSpan(c);
        const float span = shown.width();
        if (!(span != 0))
            return {};
        // With a band of 4000 Hz from 1000 Hz over 400 pixels, x = 100 reads 2000 Hz.
        const float perHz = width / span;
        return scaledFreq(static_cast<double>(x / perHz + shown.start), true);
    }
    return scaledFreq(static_cast<double>(c.FreqMax) * x / width, false);
}

std::string timeAtCursor(const TimeUnit& perDiv, float x, int imageWidth)
{
    if (imageWidth <= 0)
        return {};
    // The width is ten divisions: at 100 us each over 500 pixels, x = 250 is 500 us.
    const float t = (perDiv.perDiv * 10.0f / static_cast<float>(imageWidth)) * x;
    return format(t, "0.##") + " " + perDiv.unit;
}

// Sample numbers run from 1 to n. Halves go to the even number, so 2.5 gives sample 2, and the
// left edge, which rounds to 0, gives 1.
int sampleAtCursor(float x, int n, float width)
{
    if (!(width > 0))
        return 1;
    const double k = static_cast<double>(num::roundHalfEven(static_cast<double>(x) * n / width));
    // The limits are tested before the conversion to int, which a far-off x could otherwise
    // overflow.
    if (k > n)
        return n;
    return k <= 0 ? 1 : static_cast<int>(k);
}

std::string amplitudeText(float v, const AmplitudeLegend& legend)
{
    if (legend.values[0].empty())
        return {};
    if (legend.volts) {
        // A full scale of 0 makes the factor infinite or not a number, and the readout then stays
        // empty.
        if (!std::isfinite(legend.voltsPerUnit))
            return {};
        return format(v * legend.voltsPerUnit, pattern(std::max(legend.decimals, 2)).c_str()) + "  volt";
    }
    // Whole bits are cut; a fractional full scale keeps the legend's decimals.
    if (legend.decimals > 0)
        return shortest(num::lenient(format(v, pattern(legend.decimals).c_str()))) + "  bits";
    return std::to_string(truncate(v)) + "  bits";
}

std::string traceText(double trace)
{
    return "Trace :" + shortest(trace);
}

} // namespace vx::bscan
