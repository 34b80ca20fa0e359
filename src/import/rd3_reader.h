#pragma once
// MALÅ RD3 radar files. The .rd3 file holds nothing but the traces, S signed
// 16-bit little-endian samples each, trace t at byte 2 * S * t. Beside it a
// .rad text header of the same name gives S and the time window:
//
//   SAMPLES:512            S: the five characters from byte 8
//   ...
//   TIMEWINDOW:422.061312  the ten characters after "TIMEWINDOW:", in ns
//
// The header is read as bytes, not as lines: the time window is found where
// the letters T, W and W stand 0, 4 and 9 bytes apart.

#include <optional>

#include "import/reader_toolkit.h"

namespace vx::import {

struct RadHeader {
    double samples = 0;      // S as the header gives it (a fraction is possible)
    double timeWindow = 0;   // ns, as read
};

// Decodes the .rad header; empty when the time window is not found, or S or
// the time window is not a positive number (the file is then corrupted).
std::optional<RadHeader> ReadRadHeader(const ByteSource& rad);

// The whole read: ImportPath's .rd3 with its .rad (same name, any case, same
// folder) into the work file.
ReadResult ReadMalaFile();
ReadResult ReadMalaFrom(const ByteSource& rad, const ByteSource& rd3);

} // namespace vx::import
