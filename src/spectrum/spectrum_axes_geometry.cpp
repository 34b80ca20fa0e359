/*
 * Lays out the labels, ticks and grid lines of the spectrum plot's frequency and level axes and
 * writes their texts, without painting and without shared state. On the frequency side freqAxis
 * picks a logarithmic, span or linear layout; the last two write their texts first, then share
 * placeLinear and the thinning in hideXLabOverlap. On the level side a step function first chooses
 * the value and number of divisions, and the axis function then turns these into positions. Label
 * widths come from the caller's measure function, so a text must be set before its label can be
 * centred or right-aligned. Grid positions are relative to the plot picture, while labels and
 * ticks also include the plot's left and top.
 */
#include "spectrum/spectrum_axes_geometry.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/numbers.h"
#include "spectrum/spectrum_math.h"

namespace vx::spectrum {

namespace {

using num::roundHalfEven;

// The divisor 10 is also written out in placeLinear, linearCaptions and spanCaptions, so this
// count can't be changed on its own.
constexpr int kLinearDivisions = 10;

void hideAll(std::vector<AxisLabel>& labels, std::vector<AxisTick>& ticks)
{
    for (auto& l : labels)
        l.visible = false;
    for (auto& t : ticks)
        t.visible = false;
}

// Measures the text before moving it into the label; in the other order measure would see a
// moved-from string.
void setLabel(AxisLabel& label, std::string text, const TextWidth& measure)
{
    label.width = measure(text);
    label.text = std::move(text);
}

// Ticks and label places of the ten linear divisions; label 0 sits under the
// left edge and keeps its place in every layout.
void placeLinear(FreqAxis& axis, const PlotPlacement& plot)
{
    hideAll(axis.labels, axis.ticks);
    axis.gridColX.assign(kLinearDivisions, 0);
    const float tenth = static_cast<float>(plot.width) / 10.0f;
    // Column i stands at the end of division i, so the last one falls on the right edge. With a
    // width of 505 a tenth is 50.5, and the first columns land on 50 and 101.
    for (int i = 0; i < kLinearDivisions; ++i)
        axis.gridColX[i] = static_cast<int>(roundHalfEven(static_cast<double>((i + 1) * tenth)));
    const double y1 = plot.height + plot.top + plot.scrollHeight;
    const double y2 = y1 + 10;
    // Centring needs the width, so setLabel must have run for labels 0 to 9 before this. Label 0
    // gets no tick and stays hidden here until hideXLabOverlap finds room for it.
    axis.labels[0].left = plot.left - axis.labels[0].width / 2.0;
    axis.labels[0].top = y2 + 2;
    for (int i = 1; i < kLinearDivisions; ++i) {
        const double x = i * static_cast<double>(plot.width) / 10.0 + plot.left;
        axis.ticks[i] = {x, y1, x, y2, true};
        axis.labels[i].left = x - axis.labels[i].width / 2.0;
        axis.labels[i].top = y2 + 2;
        axis.labels[i].visible = true;
    }
}

} // namespace

namespace {

// A frequency scaled to its unit: k from 10^3 on, M from 10^6 on.
struct Scaled {
    double value;
    int power; // 0, 1 (k) or 2 (M)
};

// The limits belong to the larger unit: 1000 gives {1, 1} and 2500000 gives {2.5, 2}. Negative
// values and NaN fail both tests and come back unscaled.
Scaled scaleFrequency(double f)
{
    if (f >= 1e6)
        return {f * 1e-6, 2};
    if (f >= 1e3)
        return {f * 1e-3, 1};
    return {f, 0};
}

} // namespace

// One unit is chosen from the whole range and shared by the ten labels. With freqMax 20000 and
// viewRatio 1 the range scales to 20 k, the labels run from 0.0 to 18.0 and the caption reads "2
// kHz/div".
LinearCaptions linearCaptions(double freqMax, int viewRatio)
{
    LinearCaptions out;
    // A ratio of 0 gives a range of 0 instead of a division by zero.
    const double range = viewRatio != 0 ? freqMax / viewRatio : 0.0;
    const Scaled sc = scaleFrequency(range);
    // The power is used directly as an index here, so scaleFrequency must stay within 0 to 2.
    const std::string prefix = std::array<const char*, 3>{"", " k", " M"}[sc.power];
    for (int i = 0; i < kLinearDivisions; ++i)
        out.labels.push_back(num::format(i * sc.value / 10.0, "###0.0"));
    // The division value is shown rounded to two decimals.
    const auto perDivision = static_cast<float>(num::lenient(num::format(sc.value / 10.0, "###0.00")));
    out.freqUnitCaption = "( " + prefix + "Hz" + ")";
    out.caption = num::shortest(perDivision) + prefix + "Hz/" + "div";
    out.freqUnitText = prefix + "Hz";
    return out;
}

// Each label picks its own unit, unlike on the linear axis: a span from 900 Hz, 200 Hz wide, has
// "980.00" followed by "1.00k". The captions take their unit from the step, here 20 Hz.
SpanCaptions spanCaptions(float spanStart, float spanWidth)
{
    SpanCaptions out;
    const float step = spanWidth / 10.0f;
    for (int i = 0; i < kLinearDivisions; ++i) {
        const float f = static_cast<float>(i) * step + spanStart;
        const Scaled sc = scaleFrequency(f);
        out.labels.push_back(num::format(sc.value, "##0.00") + std::array<const char*, 3>{"", "k", "M"}[sc.power]);
    }
    const Scaled d = scaleFrequency(step);
    const std::string unit = std::array<const char*, 3>{"Hz", "kHz", "MHz"}[d.power];
    out.caption = num::format(d.value, "##0.00") + unit + "/Div";
    out.freqUnitCaption = "( " + unit + " )";
    return out;
}

// The tests run from mild to severe, and each later one overrides the result of those before it,
// so their order matters. Gaps are judged from labels 1, 2, 3 and 7, and 5 pixels or less counts
// as too close.
void hideXLabOverlap(std::vector<AxisLabel>& labels)
{
    // The loops below reach index 10, one past the last linear label.
    if (labels.size() < 11)
        return;
    auto right = [&](int i) { return labels[i].left + labels[i].width; };
    auto left = [&](int i) { return labels[i].left; };
    if (right(1) + 5 < left(2))
        for (int i = 0; i <= 9; ++i)
            labels[i].visible = true;
    // Hiding the even labels leaves the odd ones as placeLinear set them, which is visible. With
    // divisions 50 pixels apart, labels 40 wide all stay, while labels 50 wide lose the even ones.
    if (right(1) + 5 >= left(2))
        for (int i : {0, 2, 4, 6, 8})
            labels[i].visible = false;
    if (right(1) + 5 >= left(3)) {
        for (int i = 0; i <= 10; ++i)
            labels[i].visible = false;
        labels[3].visible = true;
        labels[7].visible = true;
    }
    if (right(3) + 5 >= left(7))
        for (int i = 0; i <= 10; ++i)
            labels[i].visible = false;
}

// Bin 1 lies at x 0 and each factor of ten in frequency takes perDecade pixels. With 2000 samples
// there are 3 decades, so a plot 600 wide has 200 pixels per decade; at a bin width of 10 Hz, 100
// Hz is bin 10 and lands on x 200.
FreqAxis logFreqAxis(const FreqAxisInput& in, const TextWidth& measure)
{
    FreqAxis axis;
    const PlotPlacement& plot = in.plot;
    const auto y0 = static_cast<double>(roundHalfEven(static_cast<double>(plot.height) + plot.top + 10));
    const auto x0 = static_cast<double>(plot.left);
    // A placeholder column that the first real grid line overwrites; it remains when the function
    // returns early or no tick falls inside the plot.
    axis.gridColX.assign(1, 0);
    axis.caption = "Frequency Hz";
    const double decades = viewLog10(in.samplesPerTrace / 2.0);
    // Two samples per trace give no decade, and no bin width no position.
    if (!(decades > 0) || !(in.binWidth > 0))
        return axis;
    const float perDecade = static_cast<float>(plot.width / decades);
    if (!(perDecade > 0))
        return axis;

    // The walk counts k, and k times multiplier is the frequency. Larger ranges use a coarser
    // multiplier and stride to keep the loop short, which also raises the lowest possible tick: 1
    // kHz above 10^6, 100 kHz above 10^7 and 1 MHz above 10^9.
    const double fMax = in.freqMax;
    int64_t kStep = 1;
    double multiplier = 1;
    double kLast = fMax;
    if (fMax > 1e9) {
        kStep = 100;
        multiplier = 1e4;
        kLast = fMax / 1e4;
    } else if (fMax > 1e7) {
        kStep = 100;
        multiplier = 1e3;
        kLast = fMax / 1e3;
    } else if (fMax > 1e6) {
        kStep = 10;
        multiplier = 1e2;
        kLast = fMax / 1e2;
    }
    // No rule gives a tick above 2 * 10^7, so the walk can stop there.
    const int64_t kEnd = std::min<int64_t>(kLast < 3e7 ? roundHalfEven(kLast) : 30000000, 20000000);
    const bool floorX = fMax > 1e6 && fMax <= 1e7;

    // s is the tick spacing in force at k, and 0 means no ticks. It outlives the iteration, so a k
    // that no rule covers keeps the previous spacing. t counts the labels used so far.
    int64_t s = 0;
    int t = 0;
    double lastRight = 0;
    bool firstGrid = true;
    for (int64_t k = 0; k <= kEnd; k += kStep) {
        struct Rule {
            int64_t lo;
            int64_t hi;
            bool inclusive;
            int64_t step;
        };
        static constexpr std::array<Rule, 14> rules{{
            {1, 10, true, 1},
            {10, 20, false, 0},
            {20, 100, true, 10},
            {100, 200, false, 0},
            {200, 1100, true, 100},
            {1000, 2000, false, 0},
            {2000, 11000, true, 1000},
            {10000, 20000, false, 0},
            {20000, 110000, true, 10000},
            {100000, 200000, false, 0},
            {200000, 1100000, true, 100000},
            {1000000, 2000000, false, 0},
            {2000000, 11000000, true, 1000000},
            {10000000, 20000000, false, 0},
        }};
        // The last matching rule wins, which settles the overlaps. At 1000 the spacing is 100 and
        // a tick results; at 1100 the rule for 1000 to 2000 comes later and sets 0, so there is
        // none.
        for (const Rule& r : rules) {
            const bool in = r.inclusive ? (k >= r.lo && k <= r.hi) : (k > r.lo && k < r.hi);
            if (in)
                s = r.step;
        }
        // The test for 0 must come first, as k % 0 is undefined.
        if (s <= 0 || k % s != 0)
            continue;
        const double f = static_cast<double>(k) * multiplier;
        const double exact = static_cast<double>(perDecade) * viewLog10(f / in.binWidth);
        const double xd = floorX ? std::floor(exact) : static_cast<double>(roundHalfEven(exact));
        // Written as a negation so that NaN is rejected too. Bin 1 itself, at x 0, gets no grid
        // line.
        if (!(xd > 0 && xd <= plot.width))
            continue;
        const int x = static_cast<int>(xd);
        // Turns the rounded pixel back into a bin number, the inverse of the formula for exact;
        // the label test below uses it to leave out bins up to 3.
        const auto bin = roundHalfEven(std::pow(10.0, x / static_cast<double>(perDecade)));
        if (firstGrid)
            axis.gridColX[0] = x;
        else
            axis.gridColX.push_back(x);
        firstGrid = false;
        if (t + 1 >= kFreqLabelCount)
            continue; // grid line only; every label control is in use
        // Slots are filled from index 1, so label and tick 0 stay unused and hidden on this axis.
        AxisTick& tick = axis.ticks[t + 1];
        AxisLabel& label = axis.labels[t + 1];
        tick = {x + x0, y0, x + x0, y0 + 10, false};
        std::string text;
        // Both limits belong to the smaller unit here, unlike in scaleFrequency: 1000 stays in Hz
        // and 10^6 is written in k.
        if (f <= 1000)
            text = num::shortest(f);
        else if (f <= 1e6)
            text = num::shortest(f * 1e-3) + " k";
        else
            text = num::shortest(f * 1e-6) + " M";
        setLabel(label, std::move(text), measure);
        label.left = tick.x1 - label.width / 2.0;
        label.top = y0 + 15;
        // lastRight moves only when a label is shown, so a hidden label takes no room from the
        // next. A hidden label still uses up a slot, and its grid line stays.
        if (lastRight + 20 < label.left && bin > 3) {
            label.visible = true;
            tick.visible = true;
            lastRight = label.left + label.width;
        }
        ++t;
    }
    return axis;
}

// Span is tested before the scale, so the logarithmic layout is reached only with span off. The
// unit flags are set only where the matching texts are filled.
FreqAxis freqAxis(const FreqAxisInput& in, const TextWidth& measure)
{
    if (!in.spanOn && in.xScale == 2)
        return logFreqAxis(in, measure);
    FreqAxis axis;
    if (in.spanOn) {
        const SpanCaptions sc = spanCaptions(in.spanStart, in.spanWidth);
        for (int i = 0; i < kLinearDivisions; ++i)
            setLabel(axis.labels[i], sc.labels[i], measure);
        axis.caption = sc.caption;
        axis.freqUnitCaption = sc.freqUnitCaption;
        axis.setsUnitCaption = true;
    } else if (in.xScale == 1) {
        const LinearCaptions lc = linearCaptions(in.freqMax, in.viewRatio);
        for (int i = 0; i < kLinearDivisions; ++i)
            setLabel(axis.labels[i], lc.labels[i], measure);
        axis.caption = lc.caption;
        axis.freqUnitCaption = lc.freqUnitCaption;
        axis.freqUnitText = lc.freqUnitText;
        axis.setsUnitCaption = true;
        axis.setsUnitText = true;
    } else {
        return axis; // an unknown scale lays nothing out
    }
    placeLinear(axis, in.plot);
    hideXLabOverlap(axis.labels);
    return axis;
}

// ---- level axis -----------------------------------------------------------------

LevelStep linLevelStep(float offsetLin)
{
    // Up to 100 the largest whole number from 20 down that divides the top exactly becomes the
    // step: 100 gives 20 with 5 divisions. Up to 1000 and 10000 the fixed steps give at most 100
    // divisions, the highest label index.
    const float o = offsetLin;
    auto whole = [](float q) { return std::isfinite(q) && std::floor(q) == q; };
    float step = 0;
    if (o <= 100) {
        for (int k = 20; k >= 1; --k) {
            if (whole(o / static_cast<float>(k))) {
                step = static_cast<float>(k);
                break;
            }
        }
    } else if (o <= 1000) {
        step = 10;
    } else if (o <= 10000) {
        step = 100;
    }
    // Still 0 when no whole number divides the top or the top is above 10000; a tenth of the top
    // is used then. For 2.5 that is 0.25.
    if (step == 0)
        step = o / 10.0f;
    // Infinite, NaN or huge quotients become 0 before they reach the rounding to an integer.
    auto divisions = [&](float s) -> int64_t {
        const double q = static_cast<double>(o / s);
        return std::isfinite(q) && std::fabs(q) < 1e9 ? roundHalfEven(q) : 0;
    };
    int64_t n = divisions(step);
    if (n < 5) {
        // There is no break, so the largest fitting j wins: a top of 60 starts with step 20 and 3
        // divisions and ends with step 6 and 10 divisions.
        for (int j = 1; j <= 10; ++j) {
            if (whole(o / static_cast<float>(j))) {
                step = o / static_cast<float>(j);
                n = j;
            }
        }
        // Finer steps are tried until there are 5 divisions. A top of 3 stops at 0.5 with 6
        // divisions; a top of 1 gets 2 from 0.5 and goes on to 0.2 with 5.
        for (float fine : {0.5f, 0.2f, 0.1f}) {
            if (n < 5) {
                step = fine;
                n = divisions(fine);
            }
        }
    }
    // More divisions than level labels would mean a top far beyond any real one.
    if (n > kLevelLabelCount - 1 || n < 0)
        n = 0;
    return {step, static_cast<int>(n)};
}

LevelStep dbLevelStep(int plotRange)
{
    const double r = plotRange;
    static constexpr std::array<float, 7> fine{0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f};
    static constexpr std::array<float, 13> coarse{2, 5, 10, 20, 25, 50, 100, 150, 200, 250, 300, 350, 400};
    // Takes the first step that gives 4 to 8 rounded divisions, so the lists must stay in
    // ascending order for the finest one to win. A range of 120 skips 10, which gives 12, and
    // takes 20 with 6.
    auto tryList = [&](const auto& list, LevelStep& out) {
        for (float s : list) {
            const auto n = roundHalfEven(r / static_cast<double>(s));
            if (n >= 4 && n <= 8) {
                out = {s, static_cast<int>(n)};
                return true;
            }
        }
        return false;
    };
    LevelStep out;
    if (r <= 10) {
        // Whole ranges from 1 to 10 find a step in the list, so the fallback without divisions
        // serves 0 and negative ranges.
        if (!tryList(fine, out))
            out = {2.0f, 0};
        return out;
    }
    if (tryList(coarse, out))
        return out;
    // Reached above 3400 dB, where even a step of 400 gives more than 8 divisions. The cap below
    // keeps the count within the label indices.
    float s = roundHalfEven(r / 1000.0) > 10 ? 4000.0f : 1000.0f;
    const auto n = roundHalfEven(r / s);
    out = {s, static_cast<int>(std::min<int64_t>(n, kLevelLabelCount - 1))};
    return out;
}

namespace {

// Label and tick 0 at the top edge.
void placeTop(LevelAxis& axis, const PlotPlacement& plot, std::string text, int labelHeight,
              const TextWidth& measure)
{
    AxisLabel& l = axis.labels[0];
    setLabel(l, std::move(text), measure);
    l.top = plot.top - labelHeight / 2.0;
    l.left = plot.left - l.width - 2.0;
    l.visible = true;
    axis.ticks[0] = {static_cast<double>(plot.left), plot.top + 1.0, plot.left - 2.0, plot.top + 1.0, true};
}

// Centres the label on its division and ends it 2 pixels left of the plot. The tick is left hidden
// and the label's visibility untouched, because the calling axis function decides what is shown.
void placeDivision(LevelAxis& axis, int i, float h, const PlotPlacement& plot, std::string text, int labelHeight,
                   const TextWidth& measure)
{
    AxisLabel& l = axis.labels[i];
    setLabel(l, std::move(text), measure);
    const double y = static_cast<double>(static_cast<float>(i) * h);
    l.top = y + plot.top - labelHeight / 2.0;
    l.left = plot.left - l.width - 2.0;
    axis.ticks[i] = {static_cast<double>(plot.left), y + plot.top + 1, plot.left - 2.0, y + plot.top + 1, false};
}

// The same height placeDivision uses, but rounded and without plot.top, since grid lines are
// relative to the picture.
int gridRow(int i, float h)
{
    const double y = static_cast<double>(static_cast<float>(i) * h);
    return std::isfinite(y) ? static_cast<int>(roundHalfEven(y)) : 0;
}

} // namespace

LevelAxis linLevelAxis(const PlotPlacement& plot, float offsetLin, int labelHeight, const TextWidth& measure)
{
    LevelAxis axis;
    const LevelStep st = linLevelStep(offsetLin);
    const int n = st.divisions;
    axis.step = st.step;
    axis.divisions = n;
    // The number of labels that fit one above another with 2 pixels between them.
    const int fit = labelHeight + 2 > 0 ? plot.height / (labelHeight + 2) : 0;
    const float h = n > 0 ? static_cast<float>(plot.height) / static_cast<float>(n) : 0.0f;
    placeTop(axis, plot, num::shortest(offsetLin), labelHeight, measure);
    axis.gridRowY.resize(n);
    for (int i = 1; i <= n; ++i) {
        axis.gridRowY[i - 1] = gridRow(i, h);
        const float v = offsetLin - static_cast<float>(i) * st.step;
        // Whole values are written without decimals, others with two: a top of 1 with step 0.2 has
        // "0.80" below it.
        std::string text = std::floor(v) == v ? num::shortest(std::floor(v)) : num::format(v, "##0.00");
        placeDivision(axis, i, h, plot, std::move(text), labelHeight, measure);
    }
    if (fit >= 1 && n >= fit) {
        // Too many for the height: every k-th label from the top; the bottom 0 stays hidden.
        const auto k = std::max<int64_t>(1, roundHalfEven(static_cast<double>(n) / fit));
        // With 50 divisions and room for 20 labels, k is 2 and labels 0, 2 and so on up to 48
        // show. Stopping at n - k is what leaves out the bottom one.
        for (int64_t i = 0; i <= n - k; i += k) {
            axis.labels[i].visible = true;
            axis.ticks[i].visible = true;
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            axis.labels[i].visible = true;
            axis.ticks[i].visible = true;
        }
    }
    return axis;
}

LevelAxis dbLevelAxis(const PlotPlacement& plot, int plotRange, double topLevel, int labelHeight,
                      const TextWidth& measure)
{
    LevelAxis axis;
    const LevelStep st = dbLevelStep(plotRange);
    axis.step = st.step;
    const auto top = static_cast<float>(roundHalfEven(topLevel));
    placeTop(axis, plot, num::shortest(top), labelHeight, measure);
    // A range of 0 dB has no divisions to place.
    const int n = plotRange > 0 ? st.divisions : 0;
    axis.divisions = n;
    // The height follows from pixels per dB, not from height / n, because the divisions need not
    // fill the range exactly. A range of 15 has 8 divisions of 2 dB; in a plot 300 high they are
    // 40 apart, and the eighth, at 320, falls below the edge and loses its label.
    const float h = n > 0 ? static_cast<float>(plot.height) * st.step / static_cast<float>(plotRange) : 0.0f;
    axis.gridRowY.resize(n);
    for (int i = 1; i <= n; ++i) {
        axis.gridRowY[i - 1] = gridRow(i, h);
        const float v = top - static_cast<float>(i) * st.step;
        placeDivision(axis, i, h, plot, num::shortest(v), labelHeight, measure);
        // A division on or below the bottom edge keeps its grid line but shows no label.
        const bool inside = axis.ticks[i].y1 < plot.top + plot.height;
        axis.labels[i].visible = inside;
        axis.ticks[i].visible = inside;
    }
    return axis;
}

// yDivValue and showAsDbfs matter only on a dB axis.
std::string levelCaption(bool yScaleLinear, bool showAsDbfs, float yDivValue)
{
    if (yScaleLinear)
        return "Percent Full Scale (%)";
    return num::shortest(yDivValue) + (showAsDbfs ? " dBFS/Div" : " dBc/Div");
}

// Exactly 1000 is still "Hz" here, while scaleFrequency already changes to k at that value.
std::string peakFreqUnit(double peakFreq)
{
    if (peakFreq > 1e6)
        return "MHz";
    if (peakFreq > 1e3)
        return "kHz";
    return "Hz";
}

} // namespace vx::spectrum
