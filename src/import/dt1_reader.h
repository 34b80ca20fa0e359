#pragma once
// Sensors & Software DT1 radar files. The .dt1 file is a sequence of trace
// records with no file header: record k starts at byte (2 * P + 128) * k and
// holds a 128-byte trace header (not used) and P signed 16-bit little-endian
// samples. Beside it a .hd text header of the same name gives, in this order:
//
//   NUMBER OF TRACES   = 164
//   NUMBER OF PTS/TRC  = 1900
//   TOTAL TIME WINDOW  = 760.000      (ns)
//
// The header is read as bytes, not as lines. Each keyword is looked for from
// where the previous value was read, its letters compared in upper case at
// fixed offsets, and its value is the number the six bytes at a fixed
// distance from the match begin with.

#include <cstdint>
#include <optional>
#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

struct HdHeader {
    std::int64_t traceCount = 0;
    int pointsPerTrace = 0;   // P
    float timeWindowNs = 0;
};

// Decodes the .hd header; empty when a keyword is missing (or out of order),
// the trace count is negative, or P or the time window is not positive.
std::optional<HdHeader> ReadHdHeader(const ByteSource& hd);

// The sample rate from the time window: the sample interval held as a float32.
double Dt1SampleRate(float timeWindowNs, int pointsPerTrace);

// The .hd file beside the .dt1 file dataPath (same name, any case).
std::optional<std::string> Dt1HeaderPath(const std::string& dataPath);

// The whole read: ImportPath's .dt1 with its .hd into the work file.
ReadResult ReadDt1File();
ReadResult ReadDt1From(const ByteSource& hd, const ByteSource& dt1);

} // namespace vx::import
