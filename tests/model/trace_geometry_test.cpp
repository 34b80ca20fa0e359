#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/common_settings.h"
#include "model/trace_geometry.h"

namespace vx {
namespace {

struct GeometryCase {
    int64_t traces;
    int mode;
    int averageCount;
    int64_t traceMax;
    int64_t traceStep;
};

void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.traces << " traces, mode " << c.mode << ", average " << c.averageCount;
}

class TraceGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(TraceGeometry, PositionsCoverTheFileWithoutReachingPastIt)
{
    const GeometryCase& g = GetParam();
    resetCommon();
    CommonSettings& c = common();
    c.TraceCount = g.traces;
    c.SamplesPerTrace = 256;
    c.FftMode = g.mode;
    c.AverageCount = g.averageCount;
    c.CurrentTrace = 17;
    c.FirstTracePos = 1;
    BigFile();
    EXPECT_EQ(c.TraceMax, g.traceMax);
    EXPECT_EQ(c.TraceStep, g.traceStep);
    EXPECT_EQ(c.StepBytes, g.traceStep * 256 * 4);
    EXPECT_EQ(c.CurrentTrace, 0);
    EXPECT_LE(c.TraceMax, kMaxTracePosition);
    if (g.traces > 0) {
        EXPECT_LE((c.TraceMax + 1) * c.TraceStep, g.traces);
    }
    EXPECT_EQ(tracePosOf(3), 3 * c.StepBytes + 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, TraceGeometry, testing::Values(
    GeometryCase{1, ModeSingle, 4, 0, 1},
    GeometryCase{0, ModeSingle, 4, 0, 1},
    GeometryCase{2, ModeSingle, 4, 1, 1},
    GeometryCase{32767, ModeSingle, 4, 32766, 1},
    GeometryCase{32768, ModeSingle, 4, 4095, 8},     // the largest divisor decides
    GeometryCase{32769, ModeSingle, 4, 3640, 9},
    GeometryCase{32770, ModeSingle, 4, 3276, 10},
    GeometryCase{40000, ModeSingle, 4, 3999, 10},
    GeometryCase{32771, ModeSingle, 4, 16384, 2},    // no divisor from 2 to 10
    GeometryCase{1000003, ModeSingle, 4, 32257, 31}, // a prime far past the scroll range
    GeometryCase{400000, ModeSingle, 4, 30768, 13},  // divisor 10 still leaves too many
    GeometryCase{100, ModeAverage, 4, 24, 4},        // group 24 is traces 96..99 of 0..99
    GeometryCase{99, ModeAverage, 4, 23, 4},         // 24 would reach trace 99 of 0..98
    GeometryCase{98, ModeAverage, 4, 23, 4},
    GeometryCase{4, ModeAverage, 4, 0, 4},
    GeometryCase{40, ModeAverage, 2, 19, 2},         // scans 38 and 39 are the last group
    GeometryCase{40000, ModeAverage, 4, 9999, 4},    // every group, not the first tenth
    GeometryCase{40000, ModeAverage, 10, 3999, 10}));

// Average mode, whatever the trace count and the group size: the positions
// reach every whole group of the file, the last position standing on the
// last whole group; where there are more groups than a scroll bar has
// positions, positions a whole number of groups apart still span the file
// to its end. The expectation is searched for here, not computed as the
// program computes it.
TEST(TraceGeometryAveraged, EveryWholeGroupIsInReachAtEverySize)
{
    constexpr int64_t kPositions = 32768; // a scroll bar's range 0..32767
    std::vector<int64_t> counts = {0, 1, 2, 3, 5, 19, 20, 39, 40, 41, 98, 99, 100, 1000, 32767, 32768, 32769,
                                   40000, 40001, 65535, 65536, 65537, 65538, 131071, 131072, 400000, 655363,
                                   1000003};
    for (int64_t groups : {kPositions - 1, kPositions, kPositions + 1, 2 * kPositions, 2 * kPositions + 1})
        for (int a : {2, 3, 4, 7, 20})
            for (int64_t extra : {int64_t{0}, int64_t{a - 1}})
                counts.push_back(groups * a + extra);
    for (int64_t traces : counts) {
        for (int a = 2; a <= 20; ++a) {
            resetCommon();
            CommonSettings& c = common();
            c.TraceCount = traces;
            c.SamplesPerTrace = 64;
            c.FftMode = ModeAverage;
            c.AverageCount = a;
            c.CurrentTrace = 5;
            BigFile();
            SCOPED_TRACE(testing::Message() << traces << " traces, groups of " << a);
            // Whole groups: the traces of each lie in the file.
            const int64_t wholeGroups = traces / a;
            int64_t step = a, last = std::max<int64_t>(wholeGroups - 1, 0);
            if (wholeGroups > kPositions) {
                // The smallest multiple of the group whose whole steps
                // fit the scroll bar's range.
                for (int64_t m = 2;; ++m) {
                    if (traces / (a * m) <= kPositions) {
                        step = a * m;
                        last = traces / step - 1;
                        break;
                    }
                }
            }
            EXPECT_EQ(c.TraceStep, step);
            EXPECT_EQ(c.TraceMax, last);
            EXPECT_EQ(c.StepBytes, step * 64 * 4);
            EXPECT_EQ(c.CurrentTrace, 0);
            EXPECT_LE(c.TraceMax, kMaxTracePosition);
            if (traces >= a) {
                // The last position's group is whole, and less than one
                // step of traces lies beyond the positions.
                EXPECT_LE(c.TraceMax * c.TraceStep + a, traces);
                EXPECT_LT(traces - (c.TraceMax + 1) * c.TraceStep, c.TraceStep);
            }
        }
    }
}

// A position averages the group's traces that the file holds whole: all of
// them, or those left before the end (never fewer than one).
TEST(TraceGeometryAveraged, AGroupReadsOnlyTracesThatExist)
{
    struct Case {
        int64_t traces;
        int count;
        int64_t first;
        int64_t read;
    };
    const Case cases[] = {
        {40, 4, 36, 4}, {3, 4, 0, 3}, {1, 4, 0, 1}, {0, 4, 0, 1}, {10, 3, 9, 1}, {10, 3, 8, 2}, {10, 3, 6, 3},
    };
    for (const Case& k : cases)
        EXPECT_EQ(tracesInGroup(k.traces, k.count, k.first), k.read)
            << k.traces << " traces, groups of " << k.count << " from " << k.first;
}

// The geometry of the settings in force comes from the work file itself:
// whole traces of N samples (a trailing part of a trace is no trace), and
// in average mode groups of that many traces, the last reaching the end.
TEST(TraceGeometryInForce, CountsTheWorkFilesWholeTracesForTheSizeAndMode)
{
    struct Case {
        int64_t bytes;
        int n;
        int mode;
        int average;
        int64_t traces, traceMax, traceStep;
    };
    const Case cases[] = {
        {40 * 128 * 4, 128, ModeSingle, 4, 40, 39, 1},
        {40 * 128 * 4, 1024, ModeSingle, 4, 5, 4, 1},
        {40 * 128 * 4, 128, ModeAverage, 4, 40, 9, 4},
        {40 * 128 * 4, 128, ModeAverage, 8, 40, 4, 8},
        {4 * 1024 * 10 + 100, 1024, ModeSingle, 4, 10, 9, 1},
    };
    for (const Case& k : cases) {
        resetCommon();
        CommonSettings& c = common();
        c.WorkFileSize = k.bytes;
        c.SamplesPerTrace = k.n;
        c.FftMode = k.mode;
        c.AverageCount = k.average;
        c.TraceCount = 3; // what another size left
        c.CurrentTrace = 2;
        traceGeometryInForce();
        SCOPED_TRACE(testing::Message() << k.bytes << " bytes, N " << k.n << ", mode " << k.mode);
        EXPECT_EQ(c.TraceCount, k.traces);
        EXPECT_EQ(c.TraceMax, k.traceMax);
        EXPECT_EQ(c.TraceStep, k.traceStep);
        EXPECT_EQ(c.StepBytes, k.traceStep * k.n * 4);
        EXPECT_EQ(c.CurrentTrace, 0);
    }
    // No work file: the count the reader set stays.
    resetCommon();
    common().TraceCount = 7;
    common().SamplesPerTrace = 128;
    traceGeometryInForce();
    EXPECT_EQ(common().TraceCount, 7);
}

} // namespace
} // namespace vx
