#include "model/trace_geometry.h"

#include "model/common_settings.h"
#include "platform/numbers.h"

namespace vx {

void BigFile()
{
    CommonSettings& c = common();
    const int64_t traces = c.TraceCount;
    if (traces <= 1) {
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
    if (c.FftMode == ModeAverage && traces > 1 && c.AverageCount >= 1) {
        int64_t last = num::roundHalfEven(static_cast<double>(c.TraceMax) / c.AverageCount - 1.0);
        c.TraceStep = c.AverageCount;
        // Rounding up would name a group reaching past the last trace.
        while (last > 0 && (last + 1) * c.TraceStep > traces)
            --last;
        c.TraceMax = last < 0 ? 0 : last;
    }
    c.CurrentTrace = 0;
    c.StepBytes = c.TraceStep * static_cast<int64_t>(c.SamplesPerTrace) * 4;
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
