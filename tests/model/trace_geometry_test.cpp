#include <gtest/gtest.h>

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
    GeometryCase{40000, ModeAverage, 10, 399, 10}));

} // namespace
} // namespace vx
