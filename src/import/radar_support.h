#pragma once
// What the radar readers (RD3, DT1, Zon DT) share: numbers read from their
// header texts (found with the toolkit's findFirst), their trace-length rule,
// and the loop that turns traces of signed 16-bit samples into the work file.
//
// Every read here stays inside the source and counts positions in 64 bits, so
// neither a long header nor a large damaged data file can make a reader look
// outside the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "import/reader_toolkit.h"

namespace vx::import {

// The number that the `count` bytes at offset begin with, read leniently;
// bytes past the end read as 0 and end the number.
double numberAt(const ByteSource& src, std::int64_t offset, std::size_t count);

// N for a file of samplesInFile samples per trace, by the trace-length rule
// (common().PadToPow2), written to SamplesPerTrace. Where the rule finds no
// power of two it keeps the previous N; when that N cannot hold the file's
// samples the file is refused (empty, SamplesPerTrace untouched) rather than
// written with traces cut at an arbitrary length.
std::optional<int> fittedTraceLength(double samplesInFile);

// Where a format keeps its traces of signed 16-bit little-endian samples:
// trace t at first + stride x t.
struct Int16Traces {
    std::int64_t count = 0;        // traces to write
    std::int64_t first = 0;        // byte offset of trace 0
    std::int64_t stride = 0;       // bytes from one trace to the next
    std::size_t samples = 0;       // samples read per trace
};

// The running extremes of the samples written, when a reader wants them
// (both start where the caller set them). Its name is its own in vx::import:
// two classes of one name there would share one inline constructor at link
// time, and the other class's fields would be left unset.
struct WrittenRange {
    float maximum = 0;
    float minimum = 0;
};

// Turns the samples read for one trace into the trace to store (before it is
// fitted to N). The default converts each sample to float.
using TraceConvert = std::function<void(std::span<const std::int16_t> read, std::vector<float>& trace)>;

// Writes layout.count traces to WorkFile, each read from its offset (bytes
// past the end read as 0), converted, fitted to n samples (fitTrace), with the
// import progress and Stop. Without a convert the samples are decoded straight
// into the work file's buffer, and `range` (when given) is widened to the
// samples that reach the traces. Sets TraceFile and WorkFileSize on success.
ReadResult writeInt16Traces(const ByteSource& src, const Int16Traces& layout, int n,
                            const TraceConvert& convert = {}, WrittenRange* range = nullptr);

} // namespace vx::import
