#pragma once
// How the traces of the work file map onto scroll positions. A data set can
// hold far more traces than a scroll bar has positions, so one position may
// stand for several traces.

#include <cstdint>

namespace vx {

// The largest last position a trace scroll bar takes.
inline constexpr int64_t kMaxTracePosition = 32767;

// Sets TraceMax, TraceStep and StepBytes from TraceCount, SamplesPerTrace,
// FftMode and AverageCount, and puts CurrentTrace at 0. Position p stands for
// trace p * TraceStep, and the positions span the whole file in every mode:
// in Average mode each whole group of AverageCount traces has its position
// (above the scroll bar's range, positions a whole number of groups apart
// reach the last ones); no position names a trace, or a group, that reaches
// past the last whole trace of the work file.
void BigFile();

// How many traces the averaged group from `firstTrace` on reads: the count,
// or the whole traces left when there are fewer (never past the last one),
// and at least the one trace every position shows.
int64_t tracesInGroup(int64_t traceCount, int averageCount, int64_t firstTrace);

// The geometry of the settings in force for the loaded data set: TraceCount
// from the work file's size and SamplesPerTrace (whole traces of N samples,
// 4 bytes each), then BigFile. Every path that changes N, the display mode
// or the average count calls this, so the positions always reach the last
// trace, or averaged group, of the work file. Puts CurrentTrace at 0, as
// BigFile does. With no work file the trace count is left as it is.
void traceGeometryInForce();

// TracePos of position p: StepBytes * p + FirstTracePos (1-based).
int64_t tracePosOf(int64_t position);

// The trace a waterfall's bottom counter names: the top row's trace less the
// image's rows. Below 0 while no trace lies at the bottom position, where the
// counter is hidden. Every path that sets the counters uses this one rule.
constexpr int64_t waterfallBottomScan(int64_t topScan, int64_t imageRows)
{
    return topScan - imageRows;
}

} // namespace vx
