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

// Traces past the end of the work file the import wrote (WorkFileSize) read
// as 0. Any failure is reported ("File corrupted!" for an unreadable work
// file, the write message for the target) and leaves an existing file
// untouched; a work file found cut short since the import is reported by the
// work file's cut handler, and the export writes nothing.
WriteResult writeTracesAfterHeader(const std::string& path, std::span<const std::uint8_t> header,
                                   const TraceEncoder& encode);

// The smallest and largest finite sample of the loaded data set, the range
// widened to hold 0, and the count of samples that are not numbers, from one
// pass over TraceFile with the progress bar. Empty, after "File corrupted!" or
// the cut handler, when the work file cannot be read.
struct SampleRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::int64_t nonFinite = 0;
};
std::optional<SampleRange> scanTraceFileRange();

} // namespace vx::import
