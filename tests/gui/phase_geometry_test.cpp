// The phase view's geometry without a window: layout, curve points, reference
// curves, grid, axes and the cursor readout texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phase/phase_geometry.h"

namespace vx::phase {
namespace {

// Every character 6 pixels wide.
int width6(const std::string& text) { return 6 * static_cast<int>(text.size()); }

// At 15 twips to the pixel the window is 600 by 400 pixels. The margins take 112 pixels of width
// and 130 of height, which leaves a plot of 488 by 270. The caption starts 40 pixels below the
// plot's bottom edge at 310.
TEST(PhaseLayout, WindowOf9000By6000Twips)
{
    const WindowLayout l = windowLayout(600, 400);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(l.plotLeft, 56);
    EXPECT_EQ(l.plotTop, 40);
    EXPECT_EQ(l.plotWidth, 488);
    EXPECT_EQ(l.plotHeight, 270);
    EXPECT_EQ(l.captionTop, 350);
    EXPECT_EQ(plotScale(488, 270, 512).halfHeight, 135);
}

// A window of 50 by 20 is smaller than the margins alone, so the layout is computed from the
// minimum size and stays valid instead of giving a negative plot.
TEST(PhaseLayout, SmallWindowSpringsBackToTheSmallestSize)
{
    const WindowLayout l = windowLayout(50, 20);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(l.plotWidth, kMinWindowWidth - 112);
    EXPECT_EQ(l.plotHeight, kMinWindowHeight - 130);
}

TEST(PhaseCurve, PointsPerPixelAndSpacing)
{
    struct Case {
        int bins;
        // Bins advanced from one curve point to the next: with 1024 bins on 488 pixels the curve
        // takes bins 1, 3, 5 and so on, hence 512 points.
        int pointsPerPixel;
        float pixelsPerPoint;
        size_t points;
        // Truncated x of the last point: 255 steps of 1.90625 give 486.09, so 486.
        int lastX;
        int secondBin; // the bin drawn as the second point
    } cases[] = {
        {512, 1, 0.953125f, 512, 487, 2},
        {1024, 2, 0.953125f, 512, 487, 3},
        {256, 1, 1.90625f, 256, 486, 2},
    };
    for (const Case& k : cases) {
        const PlotScale s = plotScale(488, 270, k.bins);
        EXPECT_EQ(s.pointsPerPixel, k.pointsPerPixel) << k.bins;
        EXPECT_FLOAT_EQ(s.pixelsPerPoint, k.pixelsPerPoint) << k.bins;
        // Each bin's phase tells which bin a point was taken from.
        std::vector<float> deg(k.bins + 1);
        // Bins count from 1 and entry 0 is not drawn, so the array needs one entry more than there
        // are bins.
        for (int b = 1; b <= k.bins; ++b)
            deg[b] = b % 2 ? 0.0f : 180.0f; // odd bins on the middle line, even ones on top
        const auto pts = phaseCurve(deg, k.bins, s);
        ASSERT_EQ(pts.size(), k.points) << k.bins;
        EXPECT_EQ(pts.front(), (IPoint{0, 135})) << "bin 1 at x 0, phase 0";
        EXPECT_EQ(pts[1].y, k.secondBin % 2 ? 135 : 0) << k.bins;
        EXPECT_EQ(pts.back().x, k.lastX) << k.bins;
    }
}

// The middle line is y 135 and 180 degrees span 135 pixels. Both 90 and -90 degrees land on a half
// pixel, 67.5 and 202.5, and halves go to the even number: 68 and 202.
TEST(PhaseCurve, DegreesMapOntoTheHeight)
{
    const PlotScale s = plotScale(488, 270, 4);
    const std::vector<float> deg{0, 180, 0, -180, 90, -90};
    const auto pts = phaseCurve(deg, 5, s);
    ASSERT_EQ(pts.size(), 5u);
    std::vector<int> ys;
    for (const IPoint& p : pts)
        ys.push_back(p.y);
    EXPECT_EQ(ys, (std::vector<int>{0, 135, 270, 68, 202}));
}

// An array of 100 entries holds bins 1 to 99 only, so the curve ends there although 512 bins are
// asked for.
TEST(PhaseCurve, BinsMissingFromTheArrayAreLeftOut)
{
    const PlotScale s = plotScale(488, 270, 512);
    EXPECT_EQ(phaseCurve(std::vector<float>(100, 0.0f), 512, s).size(), 99u);
    EXPECT_TRUE(phaseCurve({}, 512, s).empty());
}

TEST(PhaseReference, LowerHighestFrequencyCoversThePlotInProportion)
{
    // Taken at half the current FreqMax: 244 pixels wide, 4 points.
    const std::vector<float> deg{0, 180, -180, 90, 45};
    // The reference spans 488 * 11025 / 22050 = 244 pixels, so its 4 points lie 61 apart. Entry 1
    // sits at x 0, which puts entry 0 one step left of the plot, at -61.
    const auto half = referenceCurve(deg, 4, 11025.0f, 22050.0f, 488, 270);
    ASSERT_EQ(half.size(), 4u); // entry n is not drawn
    EXPECT_EQ(half[0], (IPoint{-61, 135}));
    EXPECT_EQ(half[1], (IPoint{0, 0}));
    EXPECT_EQ(half[2], (IPoint{61, 270}));
    EXPECT_EQ(half[3], (IPoint{122, 68}));
    // Taken at a higher one: squeezed onto the whole width.
    const auto high = referenceCurve(deg, 4, 44100.0f, 22050.0f, 488, 270);
    // The width is capped at 488, giving steps of 122 and entry 3 at 2 * 122. Without the cap the
    // step would be 244 and this point would be at 488.
    EXPECT_EQ(high[3].x, 244);
    EXPECT_TRUE(referenceCurve(deg, 0, 11025.0f, 22050.0f, 488, 270).empty());
}

TEST(PhaseAxes, GridLinesAndDegreeLabels)
{
    const Grid g = grid(480, 600);
    ASSERT_EQ(g.gridY.size(), 9u);
    ASSERT_EQ(g.gridX.size(), 10u);
    EXPECT_FLOAT_EQ(g.gridY[0], 75.0f);
    EXPECT_FLOAT_EQ(g.gridY[6], 525.0f);
    EXPECT_FLOAT_EQ(g.gridX[9], 480.0f); // on the right edge
    const auto lines = gridSegments(g, 480, 600);
    // The 10 vertical lines come first, so index 10 is the first horizontal one.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], (Segment{{48, 0}, {48, 600}}));
    EXPECT_EQ(lines[10], (Segment{{0, 75}, {480, 75}}));

    WindowLayout l{true, 56, 40, 480, 600, 680};
    const Axes a = axes(l, 500, 1, 14, width6);
    ASSERT_EQ(a.degreeLabels.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.degreeLabels[i].text, std::to_string(180 - 45 * i));
        // The text is 14 pixels high, so its middle is 7 below its top.
        EXPECT_DOUBLE_EQ(a.degreeLabels[i].top + 7, 40 + 75.0 * i) << "centred on level line " << i;
        // Labels are right-aligned, ending 2 pixels left of the plot's edge at 56.
        EXPECT_DOUBLE_EQ(a.degreeLabels[i].left + a.degreeLabels[i].width, 54);
    }
}

// One division is freqMax / viewRatio / 10: 20000 Hz at ratio 4 gives 500 Hz, shown as 0.5 kHz. A
// maximum of exactly 1000 already switches the axis to kHz, unlike the cursor text, which keeps
// 1000 in Hz.
TEST(PhaseAxes, FrequencyLabelsAndCaption)
{
    struct Case {
        double freqMax;
        int viewRatio;
        const char* first;
        const char* ninth;
        const char* caption;
        const char* unit;
    } cases[] = {
        {500, 1, "50.0", "450.0", "50Hz/div", "Hz"},
        {1000, 1, "0.1", "0.9", "0.1 kHz/div", " kHz"},
        {20000, 4, "0.5", "4.5", "0.5 kHz/div", " kHz"},
        {2000000, 1, "0.2", "1.8", "0.2 MHz/div", " MHz"},
    };
    // A width of 900 leaves a plot of 788 pixels, the figure used in the tick positions below.
    const WindowLayout l = windowLayout(900, 400);
    for (const Case& k : cases) {
        const Axes a = axes(l, k.freqMax, k.viewRatio, 14, width6);
        EXPECT_EQ(a.freqLabels[1].text, k.first) << k.freqMax;
        EXPECT_EQ(a.freqLabels[9].text, k.ninth) << k.freqMax;
        EXPECT_EQ(a.caption, k.caption) << k.freqMax;
        EXPECT_EQ(a.freqUnitText, k.unit) << k.freqMax;
        EXPECT_FALSE(a.freqLabels[0].visible);
        for (int i = 1; i <= 9; ++i) {
            EXPECT_TRUE(a.freqLabels[i].visible) << k.freqMax << " label " << i;
            const AxisTick& t = a.freqTicks[i];
            EXPECT_TRUE(t.visible);
            EXPECT_DOUBLE_EQ(t.x1, i * 788 / 10.0 + 56 + 1);
            EXPECT_DOUBLE_EQ(t.y1, 40 + 270);
            EXPECT_DOUBLE_EQ(t.y2, 40 + 280);
            EXPECT_DOUBLE_EQ(a.freqLabels[i].top, 40 + 282);
        }
    }
}

// Labels are kept at every division, every second or every fourth, depending on which spacing
// holds the text: 48.8, 97.6 or 195.2 pixels. A width of 120 would fit three divisions, yet the
// step goes from two to four. At 200 no spacing is enough and all labels go.
TEST(PhaseAxes, CrowdedLabelsAreThinnedButTicksStay)
{
    auto shown = [](const Axes& a) {
        std::vector<int> v;
        for (int i = 0; i <= 9; ++i)
            if (a.freqLabels[i].visible)
                v.push_back(i);
        return v;
    };
    // Gives a measuring function that reports the same width for any text. The width is captured
    // by value because the returned function outlives this call.
    auto wide = [](int w) { return [w](const std::string&) { return w; }; };
    const WindowLayout l = windowLayout(600, 400); // divisions of 48.8 pixels
    EXPECT_EQ(shown(axes(l, 22050, 1, 14, wide(40))), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(shown(axes(l, 22050, 1, 14, wide(60))), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(shown(axes(l, 22050, 1, 14, wide(120))), (std::vector<int>{3, 7}));
    const Axes none = axes(l, 22050, 1, 14, wide(200));
    EXPECT_TRUE(shown(none).empty());
    EXPECT_TRUE(none.freqTicks[5].visible);
    EXPECT_FALSE(none.caption.empty());
}

// The frequency is x * freqMax / width, so 10 * 22050 / 488 gives 451.8443 Hz. Above 1 kHz it is
// rounded to a tenth and a zero decimal is dropped: 11.025 reads 11 kHz. A width of 0 must give 0
// Hz rather than divide by it.
TEST(PhaseCursor, FrequencyReadsTheLinearAxis)
{
    struct Case {
        float x;
        int width;
        float freqMax;
        std::string text;
    };
    const Case cases[] = {
        {10, 488, 22050, "451.8443 Hz"},
        {244, 488, 22050, "11 kHz"},
        {100, 200, 2000, "1000 Hz"}, // exactly 1 kHz stays in Hz
        {122, 488, 4800, "1.2 kHz"},
        {244, 488, 5.0e6f, "2.5 MHz"},
        {0, 488, 22050, "0 Hz"},
        {488, 488, 5120, "5.1 kHz"},
        {0, 0, 22050, "0 Hz"}, // no plot yet
    };
    for (const Case& k : cases)
        EXPECT_EQ(cursorFreqText(k.x, k.width, k.freqMax), k.text) << k.x << " of " << k.width;
}

TEST(PhaseCursor, PhaseIsTruncatedTowardsZero)
{
    EXPECT_EQ(cursorPhaseText(0, 270), "180  degrees");
    EXPECT_EQ(cursorPhaseText(135, 270), "0  degrees");
    EXPECT_EQ(cursorPhaseText(270, 270), "-180  degrees");
    EXPECT_EQ(cursorPhaseText(169.275f, 270), "-45  degrees"); // -45.7
    EXPECT_EQ(cursorPhaseText(101.6f, 270), "44  degrees");    // 44.53
}

} // namespace
} // namespace vx::phase
