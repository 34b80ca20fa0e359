// Axis labels, ticks, grid positions and curve points of the spectrum view,
// computed without a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/numbers.h"

#include "spectrum/spectrum_axes_geometry.h"
#include "spectrum/spectrum_curve_geometry.h"

namespace vx::spectrum {
namespace {

// Six pixels per character: wide enough to make the thinning rules bite.
int fixedWidth(const std::string& s) { return static_cast<int>(s.size()) * 6; }

std::vector<std::string> visibleTexts(const std::vector<AxisLabel>& labels)
{
    std::vector<std::string> out;
    for (const auto& l : labels)
        if (l.visible)
            out.push_back(l.text);
    return out;
}

// ---- linear and span captions ---------------------------------------------------

struct LinearCase {
    double freqMax;
    int viewRatio;
    std::vector<std::string> labels;
    std::string caption;
    std::string unitCaption;
    std::string unitText;
};

class LinearCaptionsTest : public testing::TestWithParam<LinearCase> {};

TEST_P(LinearCaptionsTest, LabelsCaptionAndUnits)
{
    const LinearCase& c = GetParam();
    const LinearCaptions lc = linearCaptions(c.freqMax, c.viewRatio);
    EXPECT_EQ(lc.labels, c.labels);
    EXPECT_EQ(lc.caption, c.caption);
    EXPECT_EQ(lc.freqUnitCaption, c.unitCaption);
    EXPECT_EQ(lc.freqUnitText, c.unitText);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LinearCaptionsTest,
    testing::Values(
        LinearCase{20000, 1, {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0", "12.0", "14.0", "16.0", "18.0"},
                   "2 kHz/div", "(  kHz)", " kHz"},
        LinearCase{20000, 2, {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0"},
                   "1 kHz/div", "(  kHz)", " kHz"},
        LinearCase{500, 1, {"0.0", "50.0", "100.0", "150.0", "200.0", "250.0", "300.0", "350.0", "400.0", "450.0"},
                   "50Hz/div", "( Hz)", "Hz"},
        LinearCase{1000, 1, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"},
                   "0.1 kHz/div", "(  kHz)", " kHz"},
        LinearCase{25e6, 1, {"0.0", "2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0", "22.5"},
                   "2.5 MHz/div", "(  MHz)", " MHz"}));

TEST(SpanCaptions, PrefixSwitchesAtOneKilohertz)
{
    const SpanCaptions sc = spanCaptions(900.0f, 200.0f);
    const std::vector<std::string> expected{"900.00", "920.00", "940.00", "960.00", "980.00",
                                            "1.00k",  "1.02k",  "1.04k",  "1.06k",  "1.08k"};
    EXPECT_EQ(sc.labels, expected);
    EXPECT_EQ(sc.caption, "20.00Hz/Div");
    EXPECT_EQ(sc.freqUnitCaption, "( Hz )");

    const SpanCaptions wide = spanCaptions(2.0e6f, 12500.0f * 10);
    EXPECT_EQ(wide.labels[0], "2.00M");
    EXPECT_EQ(wide.caption, "12.50kHz/Div");
    EXPECT_EQ(wide.freqUnitCaption, "( kHz )");
}

// ---- linear layout and thinning -------------------------------------------------

TEST(FreqAxisLinear, TicksGridAndLabelPlaces)
{
    FreqAxisInput in;
    in.plot = {56, 40, 500, 300, 12};
    in.freqMax = 20000;
    in.viewRatio = 1;
    const FreqAxis axis = freqAxis(in, fixedWidth);
    const std::vector<int> grid{50, 100, 150, 200, 250, 300, 350, 400, 450, 500};
    EXPECT_EQ(axis.gridColX, grid);
    EXPECT_FALSE(axis.ticks[0].visible);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(axis.ticks[i].visible);
        EXPECT_DOUBLE_EQ(axis.ticks[i].x1, 56 + 50.0 * i);
        EXPECT_DOUBLE_EQ(axis.ticks[i].y1, 352);
        EXPECT_DOUBLE_EQ(axis.ticks[i].y2, 362);
        EXPECT_DOUBLE_EQ(axis.labels[i].left + axis.labels[i].width / 2.0, axis.ticks[i].x1);
        EXPECT_DOUBLE_EQ(axis.labels[i].top, 364);
    }
    // Room enough: all ten labels, label 0 under the left edge.
    EXPECT_EQ(visibleTexts(axis.labels).size(), 10u);
    EXPECT_DOUBLE_EQ(axis.labels[0].left + axis.labels[0].width / 2.0, 56);
    EXPECT_EQ(axis.caption, "2 kHz/div");
}

struct ThinCase {
    int plotWidth;
    std::vector<std::string> visible;
};

class FreqAxisThinning : public testing::TestWithParam<ThinCase> {};

TEST_P(FreqAxisThinning, KeepsLabelsApart)
{
    FreqAxisInput in;
    in.plot = {56, 40, GetParam().plotWidth, 300, 12};
    in.freqMax = 20000;
    in.viewRatio = 1;
    const FreqAxis axis = freqAxis(in, fixedWidth);
    EXPECT_EQ(visibleTexts(axis.labels), GetParam().visible);
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(axis.ticks[i].visible) << "tick marks stay: " << i;
}

// Labels "2.0".."18.0" are 18 to 24 pixels wide; a division of w/10 pixels.
INSTANTIATE_TEST_SUITE_P(
    Widths, FreqAxisThinning,
    testing::Values(ThinCase{400, {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0", "12.0", "14.0", "16.0", "18.0"}},
                    // gap between labels 1 and 2 at most 5 pixels: the odd ones stay
                    ThinCase{220, {"2.0", "6.0", "10.0", "14.0", "18.0"}},
                    // label 1 also near label 3: labels 3 and 7 only
                    ThinCase{110, {"6.0", "14.0"}},
                    // label 3 near label 7: none
                    ThinCase{60, {}}));

TEST(FreqAxisSpan, SpanLayoutWhateverTheScale)
{
    FreqAxisInput in;
    in.plot = {56, 40, 600, 300, 12};
    in.spanOn = true;
    in.spanStart = 900;
    in.spanWidth = 200;
    for (int xScale : {1, 2}) {
        in.xScale = xScale;
        const FreqAxis axis = freqAxis(in, fixedWidth);
        EXPECT_EQ(axis.caption, "20.00Hz/Div") << xScale;
        EXPECT_EQ(axis.gridColX.size(), 10u) << xScale;
        EXPECT_EQ(axis.labels[5].text, "1.00k") << xScale;
        EXPECT_TRUE(axis.setsUnitCaption);
        EXPECT_EQ(axis.freqUnitCaption, "( Hz )");
    }
}

// ---- logarithmic axis -----------------------------------------------------------

FreqAxisInput logInput(double sampleRate, int n, int width)
{
    FreqAxisInput in;
    in.plot = {56, 40, width, 300, 12};
    in.xScale = 2;
    in.samplesPerTrace = n;
    in.binWidth = static_cast<float>(sampleRate / n);
    in.freqMax = in.binWidth * n / 2.0;
    return in;
}

TEST(FreqAxisLog, TicksAtOneToNineTimesPowersOfTen)
{
    // 1000 Hz bins: bin 1 at the left edge, bin 512 at the right.
    const FreqAxisInput in = logInput(1.024e6, 1024, 540);
    const FreqAxis axis = logFreqAxis(in, fixedWidth);
    EXPECT_EQ(axis.caption, "Frequency Hz");
    EXPECT_FALSE(axis.setsUnitCaption);
    // Ticks from 2 kHz (1000 Hz is bin 1, on the left edge: x 0 is outside).
    std::vector<std::string> texts;
    for (int i = 1; i < kFreqLabelCount && !axis.labels[i].text.empty(); ++i)
        texts.push_back(axis.labels[i].text);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "2 k");
    EXPECT_EQ(texts[1], "3 k");
    EXPECT_EQ(texts.size(), axis.gridColX.size());
    // 2 and 3 bins: grid lines, no label or tick mark.
    EXPECT_FALSE(axis.labels[1].visible);
    EXPECT_FALSE(axis.ticks[1].visible);
    EXPECT_FALSE(axis.labels[2].visible);
    // Grid lines rise along the axis and stay inside the plot.
    for (size_t i = 1; i < axis.gridColX.size(); ++i)
        EXPECT_GT(axis.gridColX[i], axis.gridColX[i - 1]);
    EXPECT_LE(axis.gridColX.back(), 540);
    // Shown labels keep more than 20 pixels between them.
    double right = -1e9;
    for (const auto& l : axis.labels) {
        if (!l.visible)
            continue;
        EXPECT_GT(l.left, right + 20);
        right = l.left + l.width;
    }
}

TEST(FreqAxisLog, CaptionsOfTheDecades)
{
    // Bins of 1 Hz over 32768 bins: ticks from 4 Hz to 30 kHz.
    const FreqAxisInput in = logInput(65536, 65536, 2000);
    const FreqAxis axis = logFreqAxis(in, [](const std::string&) { return 1; });
    std::vector<std::string> texts;
    for (const auto& l : axis.labels)
        if (!l.text.empty())
            texts.push_back(l.text);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("1000"));
    EXPECT_TRUE(has("500"));
    EXPECT_TRUE(has("2 k"));
    EXPECT_TRUE(has("30 k"));
    EXPECT_FALSE(has("1 k"));
}

struct LogBandCase {
    double freqMax;
    double lowestTick; // Hz
};

class FreqAxisLogBands : public testing::TestWithParam<LogBandCase> {};

TEST_P(FreqAxisLogBands, NoTickBelowTheBandsFirst)
{
    const LogBandCase& c = GetParam();
    FreqAxisInput in = logInput(c.freqMax * 2, 65536, 4000);
    const FreqAxis axis = logFreqAxis(in, [](const std::string&) { return 1; });
    ASSERT_FALSE(axis.labels[1].text.empty());
    double lowest = 1e300;
    for (const auto& l : axis.labels) {
        if (l.text.empty())
            continue;
        double v = num::lenient(l.text);
        if (l.text.find(" k") != std::string::npos)
            v *= 1e3;
        if (l.text.find(" M") != std::string::npos)
            v *= 1e6;
        lowest = std::min(lowest, v);
    }
    EXPECT_GE(lowest, c.lowestTick);
}

INSTANTIATE_TEST_SUITE_P(Bands, FreqAxisLogBands,
                         testing::Values(LogBandCase{5e6, 1000}, LogBandCase{5e8, 1e5}, LogBandCase{5e9, 1e6}));

TEST(FreqAxisLog, TwoSamplesPerTraceHaveNoDecades)
{
    const FreqAxis axis = logFreqAxis(logInput(1000, 2, 500), fixedWidth);
    EXPECT_EQ(axis.gridColX, std::vector<int>{0});
    EXPECT_TRUE(visibleTexts(axis.labels).empty());
}

// ---- level axes -----------------------------------------------------------------

struct LinStepCase {
    float offsetLin;
    float step;
    int divisions;
};

class LinLevelStepTest : public testing::TestWithParam<LinStepCase> {};

TEST_P(LinLevelStepTest, StepAndDivisions)
{
    const LevelStep s = linLevelStep(GetParam().offsetLin);
    EXPECT_FLOAT_EQ(s.step, GetParam().step);
    EXPECT_EQ(s.divisions, GetParam().divisions);
}

INSTANTIATE_TEST_SUITE_P(Tops, LinLevelStepTest,
                         testing::Values(LinStepCase{100, 20, 5}, LinStepCase{30, 3, 10}, LinStepCase{300, 10, 30},
                                         LinStepCase{3, 0.5f, 6}, LinStepCase{2, 0.2f, 10}, LinStepCase{1, 0.2f, 5},
                                         LinStepCase{0.5f, 0.05f, 10}, LinStepCase{1000, 10, 100}));

TEST(LinLevelAxis, LabelsFromTopToZero)
{
    const PlotPlacement plot{56, 40, 500, 300, 12};
    const LevelAxis axis = linLevelAxis(plot, 100, 13, fixedWidth);
    EXPECT_EQ(visibleTexts(axis.labels), (std::vector<std::string>{"100", "80", "60", "40", "20", "0"}));
    EXPECT_EQ(axis.gridRowY, (std::vector<int>{60, 120, 180, 240, 300}));
    // Right-aligned two pixels left of the plot, centred on the division.
    EXPECT_DOUBLE_EQ(axis.labels[1].left + axis.labels[1].width, 54);
    EXPECT_DOUBLE_EQ(axis.labels[1].top, 60 + 40 - 6.5);
    EXPECT_DOUBLE_EQ(axis.ticks[1].y1, 101);

    const LevelAxis fine = linLevelAxis(plot, 0.5f, 13, fixedWidth);
    EXPECT_EQ(fine.labels[1].text, "0.45");
}

TEST(LinLevelAxis, ThinnedWhenTheHeightHoldsFewerLabels)
{
    // 300 pixels hold 20 labels of 13 + 2 pixels; 30 divisions show every second.
    const LevelAxis axis = linLevelAxis({56, 40, 500, 300, 12}, 300, 13, fixedWidth);
    std::vector<std::string> expected;
    for (int v = 300; v >= 20; v -= 20)
        expected.push_back(std::to_string(v));
    EXPECT_EQ(visibleTexts(axis.labels), expected);
    EXPECT_EQ(axis.gridRowY.size(), 30u);
}

struct DbStepCase {
    int range;
    float step;
    int divisions;
};

class DbLevelStepTest : public testing::TestWithParam<DbStepCase> {};

TEST_P(DbLevelStepTest, StepAndDivisions)
{
    const LevelStep s = dbLevelStep(GetParam().range);
    EXPECT_FLOAT_EQ(s.step, GetParam().step);
    EXPECT_EQ(s.divisions, GetParam().divisions);
}

INSTANTIATE_TEST_SUITE_P(Ranges, DbLevelStepTest,
                         testing::Values(DbStepCase{50, 10, 5}, DbStepCase{100, 20, 5}, DbStepCase{150, 20, 8},
                                         DbStepCase{200, 25, 8}, DbStepCase{300, 50, 6}, DbStepCase{5, 0.75f, 7},
                                         DbStepCase{1, 0.2f, 5}, DbStepCase{3400, 400, 8}, DbStepCase{0, 2, 0}));

TEST(DbLevelAxis, BottomLabelHiddenGridKept)
{
    const PlotPlacement plot{56, 40, 500, 300, 12};
    const LevelAxis dbc = dbLevelAxis(plot, 100, 0, 13, fixedWidth);
    EXPECT_EQ(visibleTexts(dbc.labels), (std::vector<std::string>{"0", "-20", "-40", "-60", "-80"}));
    EXPECT_EQ(dbc.gridRowY, (std::vector<int>{60, 120, 180, 240, 300}));
    EXPECT_FLOAT_EQ(dbc.step, 20);

    const LevelAxis dbfs = dbLevelAxis(plot, 100, -10, 13, fixedWidth);
    EXPECT_EQ(visibleTexts(dbfs.labels), (std::vector<std::string>{"-10", "-30", "-50", "-70", "-90"}));

    // 150 dB in 8 divisions of 20 reach 160 dB: the last two lie below the plot.
    const LevelAxis deep = dbLevelAxis(plot, 150, 0, 13, fixedWidth);
    EXPECT_EQ(deep.gridRowY.size(), 8u);
    EXPECT_EQ(visibleTexts(deep.labels).back(), "-140");

    const LevelAxis none = dbLevelAxis(plot, 0, 0, 13, fixedWidth);
    EXPECT_EQ(visibleTexts(none.labels), std::vector<std::string>{"0"});
    EXPECT_TRUE(none.gridRowY.empty());
}

TEST(LevelCaption, TextsAndPeakUnit)
{
    EXPECT_EQ(levelCaption(false, false, 10), "10 dBc/Div");
    EXPECT_EQ(levelCaption(false, true, 2.5f), "2.5 dBFS/Div");
    EXPECT_EQ(levelCaption(true, true, 10), "Percent Full Scale (%)");
    EXPECT_EQ(peakFreqUnit(1000), "Hz");
    EXPECT_EQ(peakFreqUnit(1000.5), "kHz");
    EXPECT_EQ(peakFreqUnit(1e6), "kHz");
    EXPECT_EQ(peakFreqUnit(1.5e6), "MHz");
}

// ---- curve points ---------------------------------------------------------------

CurveScale dbScale()
{
    CurveScale s;
    s.plotWidth = 400;
    s.plotHeight = 200;
    s.plotTopDb = 0;
    s.plotRange = 100;
    s.pointSpacing = 10;
    s.decadeWidth = 100;
    return s;
}

TEST(CurveLevels, DbAndLinearMapping)
{
    CurveScale s = dbScale();
    EXPECT_EQ(levelY(s, 0), 0);
    EXPECT_EQ(levelY(s, -100), 200);
    EXPECT_EQ(levelY(s, -50), 100);
    EXPECT_EQ(levelY(s, 10), -20);       // above the top: drawn outside, not clipped
    EXPECT_EQ(levelY(s, -0.25f), 0);     // 0.5 pixel rounds to the even 0
    EXPECT_EQ(levelY(s, -0.75f), 2);     // 1.5 rounds to 2
    EXPECT_EQ(levelY(s, 10.25f), -20);   // -20.5 to the even -20
    EXPECT_EQ(levelY(s, 10.75f), -22);   // -21.5 to the even -22
    EXPECT_EQ(levelY(s, -0.2f), 0);      // 0.4
    EXPECT_EQ(levelY(s, -50.3f), 101);   // 100.6
    s.plotTopDb = -20;
    EXPECT_EQ(levelY(s, -20), 0);
    s.yLinear = true;
    s.linScaleY = 2.0f;
    EXPECT_EQ(levelY(s, 0), 200);
    EXPECT_EQ(levelY(s, 50), 100);
    // Silence in dB is minus infinity: far below, still a valid pixel.
    s.yLinear = false;
    EXPECT_GT(levelY(s, -std::numeric_limits<float>::infinity()), 1000000);
}

struct LineCase {
    const char* name;
    CurveKind kind;
    bool yLinear;
    bool stacked;
    std::vector<IPoint> expected;
};

class CurveLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CurveLineTest, PointsOfTheLine)
{
    const LineCase& c = GetParam();
    CurveScale s = dbScale();
    s.yLinear = c.yLinear;
    s.linScaleY = 1.0f;
    // Five points; dB levels 0, -10, -20, -30, -40, linear 0, 10, 20, 30, 40.
    const std::vector<float> db{0, -10, -20, -30, -40};
    const std::vector<float> lin{0, 10, 20, 30, 40};
    const std::vector<float> logBins{-5, 0, 0.30103f, 0.47712f, 0.60206f};
    CurveRequest r;
    r.kind = c.kind;
    r.stacked = c.stacked;
    r.values = c.yLinear ? &lin : &db;
    r.logBins = &logBins;
    r.last = 4;
    EXPECT_EQ(curveShape(r, s).line, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurveLineTest,
    testing::Values(
        // dB: every point to the last, x = spacing * j, and on one pixel at
        // the last level so that the last point's pixel is painted
        LineCase{"lin dB", CurveKind::Linear, false, false, {{0, 0}, {10, 20}, {20, 40}, {30, 60}, {40, 80}, {41, 80}}},
        // linear levels: every point as well
        LineCase{"lin linear", CurveKind::Linear, true, false,
                 {{0, 200}, {10, 190}, {20, 180}, {30, 170}, {40, 160}, {41, 160}}},
        // log: x = log10(bin) * decade width; bin 0 far left of the picture
        LineCase{"log dB", CurveKind::Log, false, false, {{-500, 0}, {0, 20}, {30, 40}, {48, 60}, {60, 80}, {61, 80}}},
        // span: x = spacing * j as well, each point at its bin's frequency
        // (the view passes the spacing of the span's bins), none pulled to
        // the right edge
        LineCase{"span dB", CurveKind::Span, false, false, {{0, 0}, {10, 20}, {20, 40}, {30, 60}}},
        // stacked: a segment from the bottom left corner first
        LineCase{"lin dB stacked", CurveKind::Linear, false, true,
                 {{0, 200}, {0, 0}, {10, 20}, {20, 40}, {30, 60}, {40, 80}, {41, 80}}},
        // stacked log in dB: from the level of point 1 on the left edge
        LineCase{"log dB stacked", CurveKind::Log, false, true,
                 {{0, 20}, {-500, 0}, {0, 20}, {30, 40}, {48, 60}, {60, 80}, {61, 80}}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(CurveBars, OutlinesCentredOnTheirPoints)
{
    CurveScale s = dbScale();
    const std::vector<float> db{0, -50, -25, -75};
    CurveRequest r;
    r.kind = CurveKind::Linear;
    r.style = CurveStyle::Bars;
    r.values = &db;
    r.last = 3;
    // Every point has its bar, centred on it, DC and the last point
    // included: point 0 spans -5..5 at y 0, point 1 5..15 at y 100, point 2
    // 15..25 at y 50, and the last 25..35 at y 150.
    const std::vector<Segment> expected{
        {{-5, 0}, {-5, 200}},   {{-5, 0}, {5, 0}},     {{5, 0}, {5, 200}},
        {{5, 100}, {5, 200}},   {{5, 100}, {15, 100}}, {{15, 100}, {15, 200}},
        {{15, 50}, {15, 200}},  {{15, 50}, {25, 50}},  {{25, 50}, {25, 200}},
        {{25, 150}, {25, 200}}, {{25, 150}, {35, 150}}, {{35, 150}, {35, 200}},
    };
    EXPECT_EQ(curveShape(r, s).bars, expected);
}

TEST(CurveBars, StackedSpanLeavesTheLastTwoPoints)
{
    CurveScale s = dbScale();
    const std::vector<float> db{0, -50, -25, -75, -10};
    CurveRequest r;
    r.kind = CurveKind::Span;
    r.style = CurveStyle::Bars;
    r.values = &db;
    r.last = 4;
    EXPECT_EQ(curveShape(r, s).bars.size(), 3u * 4); // start + points 0..2 draw, point 3 ends the walk
    r.stacked = true;
    EXPECT_EQ(curveShape(r, s).bars.size(), 3u * 3);
}

// A band that reaches the spectrum's last bin has no point for the bin after
// it: every point is the band's and is drawn. A band of the last two bins
// has two points, which drew a single point before, and so no line at all.
TEST(CurveSpan, ABandEndingAtTheLastBinDrawsEveryPoint)
{
    CurveScale s = dbScale();
    s.pointSpacing = 10;
    const std::vector<float> db{0, -50};
    CurveRequest r;
    r.kind = CurveKind::Span;
    r.values = &db;
    r.last = 1;
    EXPECT_EQ(curveShape(r, s).line.size(), 1u); // the second is the bin after the band
    r.endsAtTop = true;
    EXPECT_EQ(curveShape(r, s).line, (std::vector<IPoint>{{0, 0}, {10, 100}}));
    // Bars: each point its own, the last one too.
    r.style = CurveStyle::Bars;
    const std::vector<Segment> bars = curveShape(r, s).bars;
    ASSERT_EQ(bars.size(), 3u * 3); // the start's (no height), points 0 and 1
    EXPECT_EQ(bars[4], (Segment{{-5, 0}, {5, 0}}));
    EXPECT_EQ(bars[7], (Segment{{5, 100}, {15, 100}}));
}

TEST(CurveShapeGuards, ShortArraysAndNoRangeDrawNothing)
{
    CurveScale s = dbScale();
    const std::vector<float> two{0, -10};
    CurveRequest r;
    r.values = &two;
    r.last = 10; // more points asked for than the array holds
    EXPECT_TRUE(curveShape(r, s).line.empty());
    r.last = 1;
    s.plotRange = 0;
    EXPECT_TRUE(curveShape(r, s).line.empty());
}

TEST(GridSegments, LastColumnLeftOutUnlessAll)
{
    const std::vector<int> cols{50, 100, 150};
    const std::vector<int> rows{20, 40};
    EXPECT_EQ(gridSegments(cols, rows, 150, 60, false).size(), 4u);
    const auto all = gridSegments(cols, rows, 150, 60, true);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[2], (Segment{{150, 0}, {150, 60}}));
    EXPECT_EQ(all[4], (Segment{{0, 40}, {150, 40}}));
}

} // namespace
} // namespace vx::spectrum
