#pragma once
// The loop both export writers share: a header, then every trace of the
// loaded data set (read from TraceFile) converted and appended, written to a
// temporary file renamed over `path` when complete.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

// Appends one trace (its 4 x N raw work-file bytes) to the output.
using TraceEncoder = std::function<bool(std::span<const std::uint8_t> rawTrace, BlockWriter& out)>;

// A work file shorter than TraceCount traces reads as 0 past its end. Any
// failure is reported ("File corrupted!" for an unreadable work file, the
// write message for the target) and leaves an existing file untouched.
WriteResult writeTracesAfterHeader(const std::string& path, std::span<const std::uint8_t> header,
                                   const TraceEncoder& encode);

// The smallest and largest finite sample of the loaded data set, the range
// widened to hold 0, and the count of samples that are not numbers, from one
// pass over TraceFile with the progress bar. Empty, after "File corrupted!",
// when the work file cannot be read.
struct SampleRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::int64_t nonFinite = 0;
};
std::optional<SampleRange> scanTraceFileRange();

} // namespace vx::import
