// The spectrum references as polylines: each point at the place of its
// reference bin's frequency, the latched top level in dBc display, the
// logarithmic start on the bottom edge, and failed rebuilds.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/common_settings.h"
#include "spectrum/reference_curves.h"

namespace vx::spectrum {
namespace {

class RefCurvesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        auto& c = common();
        c.FreqMax = 1000;
        c.BinWidth = 10;
        c.SamplesPerTrace = 200; // 100 bins: two decades
        c.FftLength = 200;
        c.ShowAsDbfs = true;
        c.OffsetLog = 0;
        c.PlotRange = 100;
        c.XScale = 1;
        c.FftRef1Shown = true;
        c.FftRef1FreqMax = 500;
        c.FftRef1BinWidth = 10;
        c.FftRef1Bins = 50;
        c.FftRef1FullScale = 2;
        c.FftRef1PlotValues = {-10, -20, -30, -40, -50};
        c.FftRef1PlotLogBins = {0, 1, 1.5f, 1.69897f, 1.69897f};
        c.FftRef1PlotLast = 4;
        c.FftRef1BinsPerPoint = 10;
        c.FftRef1SpanPlotValues = {-10, -20, -30, -40};
        c.FftRef1SpanPlotLast = 3;
    }
    void TearDown() override { resetCommon(); }
    RefView view{400, 200, 200.0f};
    double refTop = 0;
    RefCurves out;
};

// Point j stands for reference bin j * 10 + its first bin, at the place the
// axis (1000 Hz over 400 px) gives its frequency, whatever the reference's
// own bin width and top frequency.
TEST_F(RefCurvesTest, LinearAxisPutsEachPointAtItsBinsFrequency)
{
    struct Case {
        const char* what;
        float binWidth;
        int firstBin;
        float freqMax;
    };
    const Case cases[] = {
        {"the bins in force", 10, 0, 500},
        {"up to the axis's top", 10, 0, 1000},
        {"past the axis's top", 10, 0, 2000},
        {"bins twice as wide", 20, 0, 1000},
        {"bins half as wide, from bin 2", 5, 2, 250},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto& c = common();
        c.FftRef1BinWidth = k.binWidth;
        c.FftRef1FirstBin = k.firstBin;
        c.FftRef1FreqMax = k.freqMax;
        referencePointsWhole(c, view, refTop, out);
        ASSERT_EQ(out.ref1.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            const double hz = (j * 10 + k.firstBin) * static_cast<double>(k.binWidth);
            EXPECT_EQ(out.ref1[static_cast<size_t>(j)].x, std::lround(hz * 400 / 1000)) << j;
            EXPECT_EQ(out.ref1[static_cast<size_t>(j)].y, 20 * (j + 1)) << j;
        }
        EXPECT_TRUE(out.ref2.empty());
    }
}

TEST_F(RefCurvesTest, LinearLevelAxisScalesByTheReferencesFullScale)
{
    auto& c = common();
    c.YScaleLinear = true;
    c.OffsetLin = 50;
    c.FftRef1PlotValues = {0, 0.5f, 1, 2, 0};
    referencePointsWhole(c, view, refTop, out);
    // 200 px / full scale 2 * 100 / 50 % = 200 px per unit: full scale is 400 px up.
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 200}, {40, 100}, {80, 0}, {120, -200}}));
}

TEST_F(RefCurvesTest, DbcReferencesKeepTheTopOfTheirLastLatch)
{
    auto& c = common();
    c.ShowAsDbfs = false;
    c.PlotTopDb = -10;
    c.FftRef1FullLatchLevel = true;
    c.FftRef2FullLatchLevel = true; // reference 2 not shown: used up anyway
    referencePointsWhole(c, view, refTop, out);
    EXPECT_EQ(refTop, -10);
    EXPECT_FALSE(c.FftRef1FullLatchLevel);
    EXPECT_FALSE(c.FftRef2FullLatchLevel);
    EXPECT_EQ(out.ref1[0].y, 0);
    // The live peak moves; the reference stays.
    c.PlotTopDb = -30;
    referencePointsWhole(c, view, refTop, out);
    EXPECT_EQ(out.ref1[0].y, 0);
    // dBFS: the shared top, latches untouched.
    c.ShowAsDbfs = true;
    c.FftRef1FullLatchLevel = true;
    referencePointsWhole(c, view, refTop, out);
    EXPECT_EQ(out.ref1[0].y, 20);
}

// In dBc a latch by either reference sets the one top both are drawn
// against, within the drawing that takes it: reference 1, drawn first, is
// placed under the top reference 2's latch takes, not under the one before.
TEST_F(RefCurvesTest, ALatchOfEitherReferenceSetsTheTopOfBothInTheSameDrawing)
{
    struct Case {
        const char* what;
        bool span;
        int xScale;
    };
    const Case cases[] = {{"whole linear axis", false, 1}, {"whole log axis", false, 2}, {"span", true, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        auto& c = common();
        c.ShowAsDbfs = false;
        c.XScale = k.xScale;
        c.SpanOn = k.span;
        c.SpanFirstBin = 0;
        c.SpanLastBin = 40;
        c.PeakDb = -16;
        c.PlotTopDb = -16;
        // Reference 2 holds the same values as reference 1; only 2 latches.
        c.FftRef2Shown = true;
        c.FftRef2BinWidth = c.FftRef1BinWidth;
        c.FftRef2Bins = c.FftRef1Bins;
        c.FftRef2FullScale = c.FftRef1FullScale;
        c.FftRef2PlotValues = c.FftRef1PlotValues;
        c.FftRef2PlotLogBins = c.FftRef1PlotLogBins;
        c.FftRef2PlotLast = c.FftRef1PlotLast;
        c.FftRef2BinsPerPoint = c.FftRef1BinsPerPoint;
        c.FftRef2SpanPlotValues = c.FftRef1SpanPlotValues;
        c.FftRef2SpanPlotLast = c.FftRef1SpanPlotLast;
        (k.span ? c.FftRef2LatchLevel : c.FftRef2FullLatchLevel) = true;
        refTop = 0;
        if (k.span)
            referencePointsSpan(c, view, refTop, out);
        else
            referencePointsWhole(c, view, refTop, out);
        EXPECT_EQ(refTop, -16);
        ASSERT_FALSE(out.ref1.empty());
        EXPECT_EQ(out.ref1, out.ref2);
        // -20 dB under a top of -16, a range of 100 dB on 200 px: 8 px down.
        const size_t second = 1; // on the log axis the first lies on the bottom edge
        EXPECT_EQ(out.ref1[second].y, 8);
    }
}

TEST_F(RefCurvesTest, LogAxisRisesFromTheBottomEdge)
{
    auto& c = common();
    c.XScale = 2;
    referencePointsWhole(c, view, refTop, out);
    // 200 px a decade of bins: reference bins 1, 10^1.5 and 50 of 10 Hz lie
    // where the live curve puts bins 1, 31.6 and 50.
    ASSERT_EQ(out.ref1.size(), 4u);
    EXPECT_EQ(out.ref1[0], (IPoint{0, 200}));
    EXPECT_EQ(out.ref1[1], (IPoint{200, 40}));
    EXPECT_EQ(out.ref1[2], (IPoint{300, 60}));
    EXPECT_EQ(out.ref1[3].x, 340);
    // Bins of 20 Hz: bin 10 is 200 Hz, live bin 20, log10(2) decades on.
    c.FftRef1BinWidth = 20;
    referencePointsWhole(c, view, refTop, out);
    ASSERT_EQ(out.ref1.size(), 4u);
    EXPECT_EQ(out.ref1[1].x, std::lround(std::log10(20.0) * 200));
    EXPECT_EQ(out.ref1[3].x, std::lround(std::log10(100.0) * 200));
}

// Span points stand for every reference bin from the first the mapping
// took, placed by frequency on the span's axis: 100 .. 600 Hz over 400 px.
TEST_F(RefCurvesTest, SpanPointsStandAtTheirBinsFrequencies)
{
    auto& c = common();
    c.SpanOn = true;
    c.SpanFirstBin = 10;
    c.SpanLastBin = 60;
    c.FftRef1BinWidth = 20;
    c.FftRef1SpanFirstBin = 5; // 100 Hz
    c.ShowAsDbfs = false;
    c.PeakDb = -10;
    c.FftRef1LatchLevel = true;
    referencePointsSpan(c, view, refTop, out);
    EXPECT_FALSE(c.FftRef1LatchLevel);
    EXPECT_EQ(refTop, -10);
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 0}, {16, 20}, {32, 40}}));
    // The linear level axis: 200 px over 100 % of the reference's own full
    // scale of 2, 100 px a unit, whatever the live data's full scale.
    c.YScaleLinear = true;
    c.OffsetLin = 100;
    c.FullScale = 32767;
    c.FftRef1SpanPlotValues = {0.5f, 1, 1.5f};
    c.FftRef1SpanFirstBin = 6; // 120 Hz, one reference bin on
    referencePointsSpan(c, view, refTop, out);
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{16, 150}, {32, 100}, {48, 50}}));
    // The same values over the whole spectrum stand at the same heights:
    // switching the span on does not move a reference up or down.
    c.FftRef1PlotValues = {0.5f, 1, 1.5f, 0};
    c.FftRef1PlotLast = 3;
    referencePointsWhole(c, view, refTop, out);
    ASSERT_EQ(out.ref1.size(), 3u);
    EXPECT_EQ(out.ref1[0].y, 150);
    EXPECT_EQ(out.ref1[1].y, 100);
    EXPECT_EQ(out.ref1[2].y, 50);
}

TEST_F(RefCurvesTest, FailedRebuildEmptiesTheListAndKeepsTheLatch)
{
    auto& c = common();
    referencePointsWhole(c, view, refTop, out);
    ASSERT_FALSE(out.ref1.empty());
    struct Case {
        const char* name;
        void (*spoil)(CommonSettings&);
    };
    const Case cases[] = {
        {"zeroFullScale", [](CommonSettings& s) { s.YScaleLinear = true, s.FftRef1FullScale = 0; }},
        {"zeroOffsetLin", [](CommonSettings& s) { s.YScaleLinear = true, s.OffsetLin = 0; }},
        {"noColumns", [](CommonSettings& s) { s.FftRef1PlotLast = 0; }},
        {"shortValues", [](CommonSettings& s) { s.FftRef1PlotValues.resize(2); }},
        {"noBinWidth", [](CommonSettings& s) { s.FftRef1BinWidth = 0; }},
        {"noBinWidthOnLog", [](CommonSettings& s) { s.XScale = 2, s.FftRef1BinWidth = 0; }},
        {"zeroRange", [](CommonSettings& s) { s.PlotRange = 0; }},
    };
    for (const Case& k : cases) {
        SetUp();
        auto& s = common();
        referencePointsWhole(s, view, refTop, out);
        ASSERT_FALSE(out.ref1.empty()) << k.name;
        s.OffsetLin = 100;
        s.ShowAsDbfs = false;
        s.FftRef1FullLatchLevel = true;
        k.spoil(s);
        referencePointsWhole(s, view, refTop, out);
        EXPECT_TRUE(out.ref1.empty()) << k.name;
        EXPECT_TRUE(s.FftRef1FullLatchLevel) << k.name;
    }
    SetUp();
    common().FftRef1SpanPlotLast = 1;
    out.ref1 = {{1, 1}};
    referencePointsSpan(common(), view, refTop, out);
    EXPECT_TRUE(out.ref1.empty());
}

} // namespace
} // namespace vx::spectrum
