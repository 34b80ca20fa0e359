/*
 * Turns window sizes, phase values and cursor positions into pixels, axis labels and readout
 * texts, with no state kept between calls. The plot size from windowLayout goes into plotScale,
 * whose result phaseCurve needs to place its points. Grid spacing feeds both the grid lines and
 * the degree labels, so the two stay aligned. The cursor texts run the other way, from a plot
 * position back to a frequency or a phase.
 */
#include "phase/phase_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace vx::phase {

namespace {

constexpr int kWidthMargin = 112;
constexpr int kHeightMargin = 130;
constexpr int kDegreeLabels = 9;

// Pixels stay far inside int whatever a damaged value asks for.
int nearest(double v)
{
    // A NaN would pass through std::clamp unchanged, and converting it to int is undefined, so NaN
    // and both infinities become 0 first.
    if (!std::isfinite(v))
        return 0;
    // Finite and clamped: rint rounds halves to even as roundHalfEven does,
    // without saving and restoring the exception flags per point.
    return static_cast<int>(std::rint(std::clamp(v, -1.0e6, 1.0e6)));
}

// With halfHeight 200, +180 degrees gives y 0, 90 gives 100, 0 gives 200 and -180 gives 400.
int phaseY(double degrees, int halfHeight) { return nearest(halfHeight - degrees * halfHeight / 180.0); }

} // namespace

WindowLayout windowLayout(int windowWidth, int windowHeight)
{
    WindowLayout out;
    // Smaller windows are laid out as if they were 209 by 216, so the plot never shrinks below 97
    // by 86.
    const int w = std::max(windowWidth, kMinWindowWidth) - kWidthMargin;
    const int h = std::max(windowHeight, kMinWindowHeight) - kHeightMargin;
    if (w <= 0 || h <= 0)
        return out;
    out.valid = true;
    out.plotWidth = w;
    out.plotHeight = h;
    out.captionTop = out.plotTop + h + 40;
    return out;
}

PlotScale plotScale(int plotWidth, int plotHeight, int phaseCount)
{
    PlotScale s;
    // Set before the early return, so a plot without bins still knows where 0 degrees lies.
    s.halfHeight = nearest(plotHeight / 2.0);
    if (plotWidth <= 0 || phaseCount <= 0)
        return s;
    const double c = phaseCount;
    if (phaseCount >= plotWidth) {
        s.pointsPerPixel = std::max(nearest(c / plotWidth), 1);
        // The spacing is worked out again from the rounded step so that the curve still fills the
        // width: 1000 bins on 300 pixels give step 3, about 333 points and 0.9 pixels between
        // them.
        s.pixelsPerPoint = static_cast<float>(plotWidth / (c / s.pointsPerPixel));
    } else {
        s.pointsPerPixel = 1;
        s.pixelsPerPoint = static_cast<float>(plotWidth / c);
    }
    return s;
}

std::vector<IPoint> phaseCurve(const std::vector<float>& phaseDeg, int phaseCount, const PlotScale& scale)
{
    std::vector<IPoint> points;
    phaseCurve(phaseDeg, phaseCount, scale, points);
    return points;
}

void phaseCurve(const std::vector<float>& phaseDeg, int phaseCount, const PlotScale& scale,
                std::vector<IPoint>& points)
{
    // Cleared before the early return, so a step without usable bins leaves no old curve behind.
    points.clear();
    // The array is indexed by bin, so its last bin is size - 1; an empty array gives -1 and no
    // points.
    const int last = std::min<int64_t>(phaseCount, static_cast<int64_t>(phaseDeg.size()) - 1);
    const int step = std::max(scale.pointsPerPixel, 1);
    if (last < 1)
        return;
    points.reserve(static_cast<size_t>(last / step + 1));
    // Counts drawn points, not bins: bin 1 lands on x 0 and the next drawn bin one pixelsPerPoint
    // further.
    int n = 0;
    for (int b = 1; b <= last; b += step, ++n)
        points.push_back({nearest(static_cast<double>(scale.pixelsPerPoint) * n), phaseY(phaseDeg[b], scale.halfHeight)});
}

std::vector<IPoint> referenceCurve(const std::vector<float>& degrees, int count, float refFreqMax, float freqMax,
                                   int plotWidth, int plotHeight)
{
    std::vector<IPoint> points;
    const int n = std::min<int64_t>(count, static_cast<int64_t>(degrees.size()));
    // Written as a negated comparison so that a NaN freqMax is rejected too.
    if (n < 1 || !(freqMax > 0))
        return points;
    const int halfHeight = nearest(plotHeight / 2.0);
    const int width = refFreqMax <= freqMax ? nearest(static_cast<double>(refFreqMax) * plotWidth / freqMax) : plotWidth;
    // Divides by count rather than n, so a short array keeps its spacing and ends early instead of
    // stretching. A 5 kHz reference of 100 points on a 10 kHz axis 400 pixels wide covers 200
    // pixels in steps of 2, with point 0 at x -2.
    const float step = static_cast<float>(width) / static_cast<float>(count);
    points.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        points.push_back({nearest(static_cast<double>(step) * (j - 1)), phaseY(degrees[j], halfHeight)});
    return points;
}

Grid grid(int plotWidth, int plotHeight)
{
    Grid g;
    g.stepX = static_cast<float>(plotWidth) / 10.0f;
    // An eighth of the height is 45 degrees, the distance between two degree labels.
    g.stepY = static_cast<float>(plotHeight) / 8.0f;
    for (int k = 0; k < 10; ++k)
        g.gridX.push_back(static_cast<float>(k + 1) * g.stepX);
    for (int k = 0; k < 9; ++k)
        g.gridY.push_back(static_cast<float>(k + 1) * g.stepY);
    return g;
}

std::vector<Segment> gridSegments(const Grid& g, int plotWidth, int plotHeight)
{
    std::vector<Segment> lines;
    for (float x : g.gridX)
        lines.push_back({{nearest(x), 0}, {nearest(x), plotHeight}});
    for (float y : g.gridY)
        lines.push_back({{0, nearest(y)}, {plotWidth, nearest(y)}});
    return lines;
}

Axes axes(const WindowLayout& layout, double freqMax, int viewRatio, int labelHeight, const TextWidth& measure)
{
    Axes out;
    const Grid g = grid(layout.plotWidth, layout.plotHeight);
    for (int i = 0; i < kDegreeLabels; ++i) {
        AxisLabel l;
        l.text = std::to_string(180 - 45 * i);
        l.width = measure(l.text);
        l.left = layout.plotLeft - l.width - 2;
        // Centres the text on its grid line, the first label on the plot's top edge.
        l.top = i * static_cast<double>(g.stepY) + layout.plotTop - labelHeight / 2.0;
        l.visible = true;
        out.degreeLabels.push_back(std::move(l));
    }

    // The linear frequency axis is the spectrum view's, with no scroll bar
    // between plot and ticks and the ticks one pixel further right.
    spectrum::FreqAxisInput in;
    in.plot = {layout.plotLeft, layout.plotTop, layout.plotWidth, layout.plotHeight, 0};
    in.xScale = 1;
    in.freqMax = freqMax;
    in.viewRatio = viewRatio;
    spectrum::FreqAxis f = spectrum::freqAxis(in, [&measure](const std::string& t) { return measure(t); });
    // Needs at least ten ticks and ten labels from freqAxis; each label moves with its tick.
    for (int i = 1; i <= 9; ++i) {
        f.ticks[i].x1 += 1;
        f.ticks[i].x2 += 1;
        f.labels[i].left += 1;
    }
    f.labels[0].visible = false; // 0 Hz on the left edge has no label
    out.freqLabels = std::move(f.labels);
    out.freqTicks = std::move(f.ticks);
    out.caption = std::move(f.caption);
    out.freqUnitText = std::move(f.freqUnitText);
    return out;
}

std::string cursorFreqText(float x, int plotWidth, float freqMax)
{
    auto tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    // Below 1 kHz the value is shown unrounded, as a single.
    const float f = plotWidth != 0 ? freqMax * x / static_cast<float>(plotWidth) : 0.0f;
    if (f > 1e6f)
        return num::shortest(tenth(f * 1e-6)) + " MHz";
    // Exactly 1000 Hz still takes the Hz form, as the comparison is strict.
    if (f > 1000.0f)
        return num::shortest(tenth(f * 1e-3)) + " kHz";
    return num::general7(f) + " Hz";
}

std::string cursorPhaseText(float y, int plotHeight)
{
    // Rounded as plotScale does it, so the readout matches the drawn curve: for height 400, k is
    // 0.9 and y 250 reads -45.
    const int h = nearest(plotHeight / 2.0);
    const float k = h != 0 ? 180.0f / static_cast<float>(h) : 0.0f;
    const float phase = 180.0f - k * y;
    return std::to_string(num::truncate(phase)) + "  degrees";
}

} // namespace vx::phase
