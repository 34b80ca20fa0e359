// The time waterfall's rows read again from a small work file.

#include <gtest/gtest.h>

#include "bscan/time_rebuild.h"
#include "bscan/waterfall_rows.h"
#include "pipeline/pipeline_support.h"

namespace vx::bscan {
namespace {

using test::numberedTraces;
using test::Trace;

class TimeRebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        resetPipelineState();
        c.Pi = test::kTestPi;
        c.FullScale = 10;
        c.SamplesPerTrace = c.FftLength = kN;
        c.FftWindow = WindowUniform;
        c.FftMode = ModeSingle;
        c.FirstTracePos = 1;
    }
    void load(const std::vector<Trace>& traces, int64_t traceStep = 1)
    {
        c.TraceFile = test::writeWorkFile(test::freshFolder("rebuild"), traces);
        c.TraceCount = static_cast<int64_t>(traces.size());
        c.TraceStep = traceStep;
        c.StepBytes = traceStep * kN * 4;
        c.TraceMax = (c.TraceCount - 1) / traceStep;
    }
    // Trace positions shown by the rows, read back from the first pixel.
    std::vector<std::vector<uint8_t>> rebuild(int64_t top, int64_t count)
    {
        std::vector<std::vector<uint8_t>> rows;
        TimeRowReader reader(c);
        EXPECT_TRUE(reader.ok());
        reader.rows(top, count, [&](int64_t r, const std::vector<uint8_t>& idx) {
            EXPECT_EQ(r, static_cast<int64_t>(rows.size()));
            rows.push_back(idx);
        });
        return rows;
    }
    static constexpr int kN = 8;
    CommonSettings& c = common();
};

TEST_F(TimeRebuild, RowsShowThePositionsFromTheTopDownwards)
{
    load(numberedTraces(kN, 6));
    const auto rows = rebuild(4, 3);
    ASSERT_EQ(rows.size(), 3u);
    // Trace t holds the value t; full scale 10: index rnd(127 * (10 + t) / 10).
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows[r], std::vector<uint8_t>(kN, timeIndex(static_cast<float>(4 - r), 10))) << r;
    EXPECT_EQ(rebuild(1, 5).size(), 2u); // positions 1 and 0 only
    EXPECT_TRUE(rebuild(9, 2).empty());  // beyond the data set
}

TEST_F(TimeRebuild, PositionsStepByTraceStepAndAverageModeTakesTheGroupMean)
{
    load(numberedTraces(kN, 9), 3);
    auto rows = rebuild(2, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], timeIndex(6, 10)); // position 2 is trace 6

    c.FftMode = ModeAverage;
    c.AverageCount = 3;
    rows = rebuild(1, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], timeIndex(4, 10)); // mean of traces 3, 4 and 5
}

TEST_F(TimeRebuild, GainAndPolarityFollowTheLiveRows)
{
    load(numberedTraces(kN, 3));
    c.GainOn = true;
    c.GainFactor = 2.5f; // the factor as set, not rounded to a whole number
    auto rows = rebuild(2, 1);
    EXPECT_EQ(rows[0][0], timeIndex(5, 10));
    c.WaveformFlipped = true;
    rows = rebuild(2, 1);
    EXPECT_EQ(rows[0][0], timeIndex(-5, 10));
}

TEST_F(TimeRebuild, WindowedRowsOnlyWhenTheTimeDisplayIsWindowed)
{
    load({Trace(kN, 10.0f)});
    c.FftWindow = WindowHann;
    auto rows = rebuild(0, 1);
    EXPECT_EQ(rows[0], std::vector<uint8_t>(kN, 254));
    c.TimeWindowed = 1;
    rows = rebuild(0, 1);
    EXPECT_LT(rows[0][0], 254); // the window's edge pulls the samples towards 0
}

TEST_F(TimeRebuild, FilterBandTakesTheToneOutsideIt)
{
    load({test::tone(kN, 1, 5.0)});
    c.BoxFilterOn = true;
    c.FilterBinWidth = 1;
    c.BoxFilterLowEdge = 2.5f; // bin 1 (the tone) lies below the band
    c.BoxFilterHighEdge = 8;
    c.BoxFilterLowEdgeBin = c.BoxFilterHighEdgeBin = 0;
    c.BoxFilterHpBin = c.BoxFilterLpBin = -1;
    const auto rows = rebuild(0, 1);
    for (uint8_t b : rows[0])
        EXPECT_NEAR(b, 127, 1);
}

TEST_F(TimeRebuild, UnreadableWorkFileGivesNoRows)
{
    c.TraceFile = test::freshFolder("rebuild-missing") + "/none.vx";
    c.TraceMax = 3;
    TimeRowReader reader(c);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.rows(3, 3, [](int64_t, const std::vector<uint8_t>&) {}), 0);
}

} // namespace
} // namespace vx::bscan
