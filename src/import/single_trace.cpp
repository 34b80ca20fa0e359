/*
 * Writes one trace as the whole work file, cut or zero-padded to n, and separately derives a full
 * scale from every value passed in, including those the cut would drop.
 */
#include "import/single_trace.h"

#include <algorithm>
#include <cmath>

#include "import/reader_toolkit.h"

namespace vx::import {

bool writeSingleTrace(std::span<const float> trace, int n)
{
    CommonSettings& c = common();
    // Fitted as it is written: the trace's first N values, then zeros.
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t kept = std::min(count, trace.size());
    BlockWriter work(c.WorkFile);
    // With n = 8 and 5 values, 5 floats and 12 zero bytes are written. The settings change only
    // after commit() succeeds.
    if (!work.writeFloats(trace.first(kept)) ||
        !work.writeZeros(static_cast<std::int64_t>((count - kept) * sizeof(float))) || !work.commit())
        return false;
    c.WorkFileSize = work.size();
    c.TraceCount = 1;
    reportNonFinite(work);
    return true;
}

float textTraceFullScale(std::span<const double> values, std::vector<float>& trace)
{
    trace.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        trace[i] = static_cast<float>(values[i]);
    return textTraceFullScale(trace);
}

float textTraceFullScale(std::span<const float> trace)
{
    float maximum = -10.0f, minimum = 0.0f;
    for (float v : trace) {
        // A value beyond the float range is stored as 0 (BlockWriter).
        if (!std::isfinite(v))
            v = 0.0f;
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
    }
    // Values -3 and 2 give 3. An empty trace leaves -10 and 0, so -minimum is chosen and the zero
    // becomes 1.
    float fullScale = (-minimum <= maximum) ? maximum : -minimum;
    return fullScale == 0.0f ? 1.0f : fullScale;
}

} // namespace vx::import
