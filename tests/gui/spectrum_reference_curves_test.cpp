// The spectrum references as polylines: ends, steps, the latched top level
// in dBc display, the logarithmic start on the bottom edge, and failed
// rebuilds.

#include <gtest/gtest.h>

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
        c.FftRef1SpanPlotValues = {-10, -20, -30, -40};
        c.FftRef1SpanPlotLast = 3;
    }
    void TearDown() override { resetCommon(); }
    RefView view{400, 200, 200, 2.0f};
    double refTop = 0;
    RefCurves out;
};

TEST_F(RefCurvesTest, LinearAxisEndsAtTheReferencesHighestFrequency)
{
    referencePointsWhole(common(), view, refTop, out);
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 20}, {50, 40}, {100, 60}, {150, 80}}));
    common().FftRef1FreqMax = 2000; // beyond FreqMax: the whole width
    referencePointsWhole(common(), view, refTop, out);
    EXPECT_EQ(out.ref1[1].x, 100);
    EXPECT_TRUE(out.ref2.empty());
}

TEST_F(RefCurvesTest, LinearLevelAxisScalesByTheReferencesFullScale)
{
    auto& c = common();
    c.YScaleLinear = true;
    c.OffsetLin = 50;
    c.FftRef1PlotValues = {0, 0.5f, 1, 2, 0};
    referencePointsWhole(c, view, refTop, out);
    // 200 px / full scale 2 * 100 / 50 % = 200 px per unit: full scale is 400 px up.
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 200}, {50, 100}, {100, 0}, {150, -200}}));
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

TEST_F(RefCurvesTest, LogAxisRisesFromTheBottomEdge)
{
    auto& c = common();
    c.XScale = 2;
    referencePointsWhole(c, view, refTop, out);
    // D = 400 / 2 decades; ends at log10(500 / 10) * 200 = 340; starts at 0;
    // stretch 340 / log10(50).
    ASSERT_EQ(out.ref1.size(), 4u);
    EXPECT_EQ(out.ref1[0], (IPoint{0, 200}));
    EXPECT_EQ(out.ref1[1], (IPoint{200, 40}));
    EXPECT_EQ(out.ref1[3].x, 340);
}

TEST_F(RefCurvesTest, SpanLastPointAtTheRightEndOnTheDbAxis)
{
    auto& c = common();
    c.SpanOn = true;
    c.SpanEnd = 600;
    c.SpanLastBin = 60; // the drawn end, 600 Hz
    c.ShowAsDbfs = false;
    c.PeakDb = -10;
    c.FftRef1LatchLevel = true;
    referencePointsSpan(c, view, refTop, out);
    EXPECT_FALSE(c.FftRef1LatchLevel);
    EXPECT_EQ(refTop, -10);
    // W = 500 * 400 / 600 = 333; dx = 166.5.
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 0}, {166, 20}, {333, 40}}));
    c.YScaleLinear = true; // the live curve's scale, 2 px per unit
    c.FftRef1SpanPlotValues = {10, 20, 30};
    referencePointsSpan(c, view, refTop, out);
    EXPECT_EQ(out.ref1, (std::vector<IPoint>{{0, 180}, {166, 160}, {333, 140}}));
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
        {"oneBinOnLog", [](CommonSettings& s) { s.XScale = 2, s.FftRef1Bins = 1; }},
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
