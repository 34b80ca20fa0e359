#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

// Levels 0..bins where each level is its own bin number, so a group's point
// is the last bin it read.
std::vector<float> rising(int bins)
{
    std::vector<float> v(static_cast<size_t>(bins) + 1);
    for (int i = 0; i <= bins; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(i);
    return v;
}

class PlotColumns : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        common().FullScale = 100;
    }
};

struct FullCase {
    int bins, columns, groupSize, points;
};

class FullView : public PlotColumns, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullView, WholeGroupsOfTheLargestLevel)
{
    const FullCase k = GetParam();
    CommonSettings& c = common();
    c.SpectrumLevels = rising(k.bins);
    c.DisplayBins = k.bins;
    c.PlotColumns = k.columns;
    GenDraw();
    EXPECT_EQ(c.BinsPerColumn, k.groupSize);
    ASSERT_EQ(static_cast<int>(c.PlotValues.size()), k.points);
    EXPECT_EQ(c.PlotLast, k.points - 1);
    EXPECT_EQ(c.DisplayBins, k.points - 1);
    EXPECT_EQ(plotLogBins().size(), c.PlotValues.size());
    for (int p = 0; p < k.points; ++p) {
        const int lastBin = (p + 1) * k.groupSize - 1;
        ASSERT_EQ(c.PlotValues[static_cast<size_t>(p)], static_cast<float>(lastBin)) << p;
        const float logBin = lastBin == 0 ? -50.0f : static_cast<float>(std::log10(lastBin));
        ASSERT_FLOAT_EQ(plotLogBins()[static_cast<size_t>(p)], logBin);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullView,
                         ::testing::Values(FullCase{4096, 400, 11, 372}, FullCase{512, 400, 2, 256},
                                           FullCase{4096, 512, 9, 455}, FullCase{256, 400, 1, 256},
                                           FullCase{4, 400, 1, 4}));

struct SpanCase {
    const char* what;
    int first, last, columns, groupSize, points;
    float lastPoint;
};

class SpanView : public PlotColumns, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanView, GroupsFromTheFirstBinToTheBinAfterTheSpan)
{
    const SpanCase k = GetParam();
    CommonSettings& c = common();
    c.SpectrumLevels = rising(4096); // bins 0..4095 and the unused element 4096
    c.AnalysisBins = 4096;
    c.SpanFirstBin = k.first;
    c.SpanLastBin = k.last;
    c.PlotColumns = k.columns;
    GenDrawSpan();
    EXPECT_EQ(c.BinsPerColumn, k.groupSize) << k.what;
    ASSERT_EQ(static_cast<int>(c.SpanPlotValues.size()), k.points) << k.what;
    EXPECT_EQ(c.SpanPlotLast, k.points - 1);
    EXPECT_EQ(c.PlotLast, k.points - 1);
    if (k.points == 0)
        return;
    EXPECT_EQ(c.SpanPlotValues.front(), static_cast<float>(std::min(k.first + k.groupSize - 1, 4095)));
    EXPECT_EQ(c.SpanPlotValues.back(), k.lastPoint) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpanView,
    ::testing::Values(SpanCase{"wide span", 100, 1100, 400, 3, 334, 1101.0f},
                      SpanCase{"narrow span", 10, 50, 400, 1, 42, 51.0f},
                      // At the top of the spectrum the groups stop at its last bin.
                      SpanCase{"ends at the last bin", 4090, 4095, 400, 1, 6, 4095.0f},
                      SpanCase{"wide span at the top", 3000, 4095, 400, 3, 366, 4095.0f},
                      SpanCase{"reversed limits", 50, 40, 400, 1, 0, 0.0f}));

TEST_F(PlotColumns, EqualMaximaRecordTheLaterBin)
{
    CommonSettings& c = common();
    c.SpectrumLevels = {-5, -5, -9, -9, -3, -3, -3, -3, 0};
    c.DisplayBins = 8;
    c.PlotColumns = 2; // groups of 5
    GenDraw();
    ASSERT_EQ(c.PlotValues.size(), 1u);
    EXPECT_EQ(c.PlotValues[0], -3.0f);
    EXPECT_FLOAT_EQ(plotLogBins()[0], static_cast<float>(std::log10(4)));

    c.SpectrumLevels = {-1, -2, -3, -4, -5};
    c.DisplayBins = 4;
    c.PlotColumns = 2; // groups of 3: the first group's largest is bin 0
    GenDraw();
    ASSERT_EQ(c.PlotValues.size(), 1u);
    EXPECT_EQ(plotLogBins()[0], -50.0f); // Log10(0) is -FullScale / 2
}

TEST_F(PlotColumns, NoColumnsLeavesThePlotAsItWas)
{
    CommonSettings& c = common();
    c.SpectrumLevels = rising(16);
    c.DisplayBins = 16;
    c.PlotValues = {7};
    c.PlotLast = 0;
    c.PlotColumns = 0;
    GenDraw();
    GenDrawSpan();
    EXPECT_EQ(c.PlotValues, std::vector<float>{7});
    EXPECT_EQ(c.PlotLast, 0);
}

TEST_F(PlotColumns, MoreBinsAskedThanLevelsStopsAtTheLevels)
{
    CommonSettings& c = common();
    c.SpectrumLevels = rising(10);
    c.DisplayBins = 5000; // e.g. left from another data set
    c.PlotColumns = 400;
    GenDraw();
    EXPECT_EQ(c.PlotValues.size(), 10u);
    EXPECT_EQ(c.PlotLast, 9);
}

TEST_F(PlotColumns, SamToWidthResizesTheViewUnlessItIsResizing)
{
    CommonSettings& c = common();
    int resized = 0;
    viewHooks().spectrumResized = [&] { ++resized; };
    c.FftLength = 64;
    c.SpectrumLevels = rising(32);
    c.PlotColumns = 10;
    SamToWidth();
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(c.PlotValues.size(), 8u); // 32 bins in groups of 4
    c.SpectrumResizing = true;
    c.PlotValues.clear();
    SamToWidth();
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(c.PlotValues.size(), 8u);

    // With no spectrum view open the hook is empty and nothing happens.
    resetViewHooks();
    c.SpectrumResizing = false;
    SamToWidth();
}

// A re-map (the waterfall's at every new size of its image) maps the whole
// spectrum again, however often it comes: GenDraw leaves DisplayBins at its
// last point's index, and a map from there covered the lower half alone.
TEST_F(PlotColumns, EveryRemapCoversTheWholeSpectrum)
{
    CommonSettings& c = common();
    c.FftLength = 1024;
    // A peak near the top of the spectrum: the points must reach it.
    std::vector<float> levels(513, -80.0f);
    levels[500] = -3.0f;
    c.SpectrumLevels = levels;
    c.PlotColumns = 400;
    // The test's own reduction: groups of 512 / 400 + 1 = 2 bins, each its maximum.
    std::vector<float> expected;
    for (int s = 0; s + 2 <= 512; s += 2)
        expected.push_back(std::max(levels[size_t(s)], levels[size_t(s) + 1]));
    for (int round = 0; round < 3; ++round) {
        mapPlotPoints();
        EXPECT_EQ(c.PlotValues, expected) << "round " << round;
        EXPECT_EQ(c.PlotLast, 255) << "round " << round;
        EXPECT_EQ(c.BinsPerColumn, 2) << "round " << round;
    }
}

TEST_F(PlotColumns, BottomRowHasAsManyPointsAsTheCurrentRow)
{
    CommonSettings& c = common();
    c.ScrollBackward = true;
    c.BottomScan = 1;
    c.SpectrumLevels = rising(512);
    c.BottomSpectrumLevels = std::vector<float>(513, -20.0f);
    c.DisplayBins = 512;
    c.PlotColumns = 400;
    GenDraw();
    ASSERT_EQ(c.BottomPlotValues.size(), c.PlotValues.size());
    EXPECT_EQ(c.BottomPlotValues.front(), -20.0f);
    EXPECT_FLOAT_EQ(c.BottomPlotLogBins.front(), static_cast<float>(std::log10(1)));
}

class RefColumns : public PlotColumns {
protected:
    void SetUp() override
    {
        PlotColumns::SetUp();
        CommonSettings& c = common();
        c.FftRefSlot = 1;
        c.FftRef1Shown = true;
        c.FftRef1Bins = 1024;
        c.FftRef1Values = rising(1024);
        c.FftRef1BinWidth = 1.0f;
        c.FreqMax = 2048;
        c.BinWidth = 1;
        c.FftLength = 4096;
        c.PlotColumns = 400;
        c.XScale = 1;
    }
};

TEST_F(RefColumns, ReferenceUpToHalfTheAxisTakesHalfTheColumns)
{
    CommonSettings& c = common();
    int drawn = 0;
    viewHooks().drawRef = [&] { ++drawn; };
    c.FftRef1FreqMax = 1024;
    GenDraw_Ref();
    // 200 columns: groups of 1024 / 200 + 1 = 6 bins.
    EXPECT_EQ(c.BinsPerColumn, 6);
    EXPECT_EQ(c.FftRef1PlotValues.size(), 170u);
    EXPECT_EQ(c.FftRef1PlotLast, 169);
    EXPECT_EQ(c.FftRef1PlotLogBins.size(), 170u);
    EXPECT_EQ(drawn, 1);

    // A reference reaching past FreqMax takes every column.
    c.FftRef1FreqMax = 4096;
    GenDraw_Ref();
    EXPECT_EQ(c.BinsPerColumn, 1024 / 400 + 1);
    EXPECT_EQ(drawn, 2);
}

// A reference narrower than a column of this axis has no curve on it: the
// points it held for another axis go, and the redraw takes them away.
TEST_F(RefColumns, NoColumnsEmptiesTheSlotAndRedrawsOnlyWhatItHeld)
{
    CommonSettings& c = common();
    int drawn = 0;
    viewHooks().drawRef = [&] { ++drawn; };
    c.FftRef1FreqMax = 0.1f; // rounds to no column
    c.FftRef1PlotValues = {1, 2};
    c.FftRef1PlotLogBins = {0, 0.3f};
    c.FftRef1PlotLast = 1;
    GenDraw_Ref();
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(c.FftRef1PlotValues.empty());
    EXPECT_TRUE(c.FftRef1PlotLogBins.empty());
    EXPECT_EQ(c.FftRef1PlotLast, -1);
    // Nothing held, nothing mapped: nothing to redraw.
    GenDraw_Ref();
    EXPECT_EQ(drawn, 1);
}

// Each shown slot is mapped on its own: a selected slot with nothing to map
// (never set, a refused Load, bin width 0) or a curve that takes no column
// of this axis ends nothing for the other, on the whole axis and in a span.
TEST_F(RefColumns, ASlotWithNothingToMapHidesNotTheOther)
{
    struct Case {
        const char* what;
        void (*slot1)(CommonSettings&);
    };
    const Case cases[] = {
        {"selected, never set", [](CommonSettings& s) { s.FftRef1Bins = 0, s.FftRef1BinWidth = 0, s.FftRef1Values.clear(); }},
        {"selected after a refused Load", [](CommonSettings& s) { s.FftRef1BinWidth = 0; }},
        {"shown, narrower than a column", [](CommonSettings& s) { s.FftRef1Shown = true, s.FftRef1FreqMax = 0.1f, s.FftRef1BinWidth = 1e-4f; }},
    };
    for (const Case& k : cases) {
        for (bool span : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (span ? ", span" : ", whole axis"));
            SetUp();
            CommonSettings& c = common();
            c.FftRef1Shown = false;
            c.FftRef1FreqMax = 1024;
            k.slot1(c);
            c.FftRef2Shown = true;
            c.FftRef2Bins = 1024;
            c.FftRef2Values = rising(1024);
            c.FftRef2BinWidth = 1.0f;
            c.FftRef2FreqMax = 1024;
            c.SpanOn = span;
            c.SpanStart = c.SpanFirstBin = 10;
            c.SpanEnd = c.SpanLastBin = 20;
            int drawn = 0;
            viewHooks().drawRef = viewHooks().drawS = [&] { ++drawn; };
            SamToWidth_Ref();
            EXPECT_EQ(drawn, 1);
            if (span) {
                ASSERT_EQ(c.FftRef2SpanPlotValues.size(), 12u);
                EXPECT_EQ(c.FftRef2SpanPlotValues.front(), 10.0f);
                EXPECT_TRUE(c.FftRef1SpanPlotValues.empty());
            } else {
                EXPECT_EQ(c.FftRef2PlotValues.size(), 170u); // 200 columns, groups of 6
                EXPECT_EQ(c.FftRef2PlotLast, 169);
                EXPECT_TRUE(c.FftRef1PlotValues.empty());
            }
        }
    }
}

// A band edge where its quotient by the reference's bin width lies within
// float rounding of a half bin: the band's start as autotune left it, one
// float below 1218.75 Hz, over bins of 62.499996 Hz (a float's 62.5 Hz).
// Divided in float the quotient is 19.5 exactly and ties to even give 20;
// the stored floats divided in double give 19.4999992, and so bin 19.
TEST_F(RefColumns, ABandEdgeAtHalfAReferenceBinTakesTheBinOfItsQuotientInDouble)
{
    CommonSettings& c = common();
    c.FftRef1BinWidth = 62.499996f;
    c.FftRef1Bins = 64;
    c.FftRef1Values = rising(64);
    c.SpanOn = true;
    c.BinWidth = 31.25f;
    c.SpanStart = std::nextafter(1218.75f, 0.0f);
    c.SpanEnd = 1343.75f;
    c.SpanFirstBin = 39;
    c.SpanLastBin = 43;
    ASSERT_EQ(c.SpanStart / c.FftRef1BinWidth, 19.5f);
    GenDrawSpan_Ref();
    EXPECT_EQ(c.FftRef1SpanFirstBin, 19);
    ASSERT_EQ(c.FftRef1SpanPlotValues.size(), 5u); // bins 19 .. 22 and the one after
    EXPECT_EQ(c.FftRef1SpanPlotValues.front(), 19.0f);
    EXPECT_EQ(c.FftRef1SpanPlotValues.back(), 23.0f);
}

// A reference of finer bins shows from its first bin at or above one bin of
// the spectrum in force: display value i is its bin i + 2. Its points stand
// for their reference bins, and the display values past its data (0, which
// would read as 0 dB) make no point.
TEST_F(RefColumns, ValuesFromALaterFirstBinMapByTheirReferenceBins)
{
    CommonSettings& c = common();
    c.FftRef1FirstBin = 2;
    c.FftRef1Bins = 1024;
    c.FftRef1FreqMax = 4096; // every column: groups of 1024 / 400 + 1 = 3
    std::vector<float> values(1025, 0.0f);
    for (int i = 0; i <= 1022; ++i)
        values[static_cast<size_t>(i)] = -2000.0f + static_cast<float>(i + 2); // bin i + 2
    c.FftRef1Values = values;
    GenDraw_Ref();
    ASSERT_EQ(c.FftRef1BinsPerPoint, 3);
    ASSERT_EQ(c.FftRef1PlotValues.size(), 340u); // whole groups in values 0..1022
    for (float v : c.FftRef1PlotValues)
        EXPECT_LT(v, -900.0f);
    EXPECT_EQ(c.FftRef1PlotValues[0], -2000.0f + 4); // values 0..2: bins 2..4
    EXPECT_FLOAT_EQ(c.FftRef1PlotLogBins[0], std::log10(4.0f));
    EXPECT_FLOAT_EQ(c.FftRef1PlotLogBins[339], std::log10(1021.0f)); // values 1017..1019

    c.SpanOn = true;
    c.SpanStart = c.SpanFirstBin = 10;
    c.SpanEnd = c.SpanLastBin = 20;
    GenDrawSpan_Ref();
    EXPECT_EQ(c.FftRef1SpanFirstBin, 10);
    ASSERT_EQ(c.FftRef1SpanPlotValues.size(), 12u);
    EXPECT_EQ(c.FftRef1SpanPlotValues.front(), -2000.0f + 10);
    // A band from below the first bin starts at it.
    c.SpanStart = c.SpanFirstBin = 0;
    GenDrawSpan_Ref();
    EXPECT_EQ(c.FftRef1SpanFirstBin, 2);
    EXPECT_EQ(c.FftRef1SpanPlotValues.front(), -2000.0f + 2);
    // The band's end past the data stops at the last bin that holds some.
    c.SpanStart = c.SpanFirstBin = 1020;
    c.SpanEnd = c.SpanLastBin = 1030;
    GenDrawSpan_Ref();
    ASSERT_EQ(c.FftRef1SpanPlotValues.size(), 5u);
    EXPECT_EQ(c.FftRef1SpanPlotValues.back(), -2000.0f + 1024);
}

TEST_F(RefColumns, SpanOfAReferenceStartsAPointAtEveryBin)
{
    CommonSettings& c = common();
    int drawn = 0;
    viewHooks().drawS = [&] { ++drawn; };
    c.SpanOn = true;
    c.SpanStart = 10;
    c.SpanEnd = 20;
    c.SpanFirstBin = 10;
    c.SpanLastBin = 20;
    SamToWidth_Ref();
    ASSERT_EQ(c.FftRef1SpanPlotValues.size(), 12u);
    EXPECT_EQ(c.FftRef1SpanPlotLast, 11);
    EXPECT_EQ(c.FftRef1SpanPlotValues.front(), 10.0f);
    EXPECT_EQ(c.FftRef1SpanPlotValues.back(), 21.0f);
    EXPECT_EQ(drawn, 1);

    // A span past the reference's end stops at its last value.
    c.SpanStart = 1020;
    c.SpanEnd = 1030;
    c.SpanFirstBin = 1020;
    c.SpanLastBin = 1030;
    GenDrawSpan_Ref();
    EXPECT_EQ(c.FftRef1SpanPlotValues.size(), 5u);
    EXPECT_EQ(c.FftRef1SpanPlotValues.back(), 1024.0f);
}

// The reference's span points cover the span's band in Hz, whatever bins
// the live curve's width makes of it, and only the reference bins in use.
TEST_F(RefColumns, SpanOfAReferenceCoversTheBandInHz)
{
    CommonSettings& c = common();
    struct Case {
        const char* what;
        float binWidth, start, end;
        int firstBin, lastBin;
        int refBins;                 // FftRef1Bins, the bins in use
        float firstValue, lastValue; // the reference's bins at 1 Hz
    };
    const Case cases[] = {
        {"edges on the bins", 1, 10, 20, 10, 20, 1024, 10, 21},
        {"edges inside the live bins", 2, 10.8f, 19.2f, 5, 10, 1024, 11, 20},
        {"edges outside the live bins", 4, 9.4f, 22.6f, 3, 5, 1024, 9, 24},
        // Bins of another width (465..621 at 0.488 Hz stand for the band; at
        // 1.953 Hz for 908..1213 Hz): the band counts, not the bins.
        {"bins of another bin width", 1.953125f, 227, 303, 465, 621, 1024, 227, 304},
        // Values past the bins in use lie above the current axis.
        {"band past the bins in use", 1, 10, 20, 10, 20, 15, 10, 15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.SpanOn = true;
        c.BinWidth = k.binWidth;
        c.SpanStart = k.start;
        c.SpanEnd = k.end;
        c.SpanFirstBin = k.firstBin;
        c.SpanLastBin = k.lastBin;
        c.FftRef1Bins = k.refBins;
        GenDrawSpan_Ref();
        ASSERT_FALSE(c.FftRef1SpanPlotValues.empty());
        EXPECT_EQ(c.FftRef1SpanPlotValues.front(), k.firstValue);
        EXPECT_EQ(c.FftRef1SpanPlotValues.back(), k.lastValue);
    }
}

} // namespace
} // namespace vx::test
