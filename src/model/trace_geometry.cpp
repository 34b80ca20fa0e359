#include "model/trace_geometry.h"

#include <algorithm>

#include "model/common_settings.h"

namespace vx {

namespace {

// Average mode: a position stands for a group of AverageCount traces, the
// mean of which the views show. Every whole group gets a position while they
// fit the scroll bar; beyond that the positions move by whole multiples of
// the group, so that they still span the file to its end.
void averagedGeometry(CommonSettings& c)
{
    const int64_t traces = c.TraceCount;
    const int64_t count = c.AverageCount;
    const int64_t groups = traces / count;
    const int64_t positions = kMaxTracePosition + 1;
    // The smallest m with floor(groups / m) <= positions.
    const int64_t m = groups / (positions + 1) + 1;
    c.TraceStep = count * m;
    c.TraceMax = std::max<int64_t>(traces / c.TraceStep - 1, 0);
}

} // namespace

void BigFile()
{
    CommonSettings& c = common();
    const int64_t traces = c.TraceCount;
    if (c.FftMode == ModeAverage && c.AverageCount >= 1) {
        averagedGeometry(c);
    } else if (traces <= 1) {
        // One trace (or none): a single position. Step and bytes are set too,
        // so nothing keeps the geometry of the previous file.
        c.TraceMax = 0;
        c.TraceStep = 1;
    } else if (traces <= kMaxTracePosition) {
        c.TraceMax = traces - 1;
        c.TraceStep = 1;
    } else {
        c.TraceStep = 0;
        for (int64_t k = 2; k <= 10; ++k) {
            if (traces % k == 0) {
                c.TraceStep = k;
                c.TraceMax = traces / k - 1;
            }
        }
        // No divisor from 2 to 10, or still too many positions: the smallest
        // step that fits the scroll bar, leaving the last partial step out.
        if (c.TraceStep == 0 || c.TraceMax > kMaxTracePosition) {
            c.TraceStep = (traces + kMaxTracePosition) / (kMaxTracePosition + 1);
            c.TraceMax = traces / c.TraceStep - 1;
        }
    }
    c.CurrentTrace = 0;
    c.StepBytes = c.TraceStep * static_cast<int64_t>(c.SamplesPerTrace) * 4;
}

int64_t tracesInGroup(int64_t traceCount, int averageCount, int64_t firstTrace)
{
    // Fewer whole traces than the count (a short file, a larger N, a count
    // kept against the file): the mean is of those there are. A work file
    // without one whole trace still has its first, partial one.
    return std::max<int64_t>(std::min<int64_t>(averageCount, traceCount - firstTrace), 1);
}

void traceGeometryInForce()
{
    CommonSettings& c = common();
    if (c.WorkFileSize > 0 && c.SamplesPerTrace > 0)
        c.TraceCount = c.WorkFileSize / (4 * int64_t{c.SamplesPerTrace});
    BigFile();
}

int64_t tracePosOf(int64_t position)
{
    const CommonSettings& c = common();
    return c.StepBytes * position + c.FirstTracePos;
}

} // namespace vx
