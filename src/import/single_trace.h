#pragma once
// What the one-trace readers (Tektronix, CSV, DAT) share: writing their trace
// as the whole work file, and the full scale of values read from text.

#include <span>
#include <vector>

namespace vx::import {

// Fits the trace to n samples (as fitTrace does), writes it as the work file
// (common().WorkFile) and sets WorkFileSize and TraceCount = 1, warning of
// values that were not numbers (reportNonFinite). False, and no work file
// left, when it cannot be written; the caller shows its message.
bool writeSingleTrace(std::span<const float> trace, int n);

// The values as 32-bit floats, and the full scale they give: the highest
// value (the search starting at -10) or minus the lowest (starting at 0),
// whichever is larger. An all-zero trace gets 1, so no dB value divides by 0.
float textTraceFullScale(std::span<const double> values, std::vector<float>& trace);
// The full scale of a trace already held as 32-bit floats.
float textTraceFullScale(std::span<const float> trace);

} // namespace vx::import
