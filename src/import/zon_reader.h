#pragma once
// Zon DT radar files: a binary header located by markers rather than fixed
// offsets, then traces of S signed 16-bit little-endian samples, each trace
// preceded by a four-byte tag.
//
//   m   the header marker 20 48 15 04, the first from byte 99 on
//   m+13  S, signed 16-bit
//   d   the third point (2E) from m + 35 on: the time window's mantissa,
//       such as "50.0000", stands around it
//   e   the first "E" among the 21 bytes from d - 2: the exponent text
//       (three characters, such as "-09") follows it; the time window is in s
//   g   the first trace tag from e on: 52 followed by 00, 37, 38 or 39, then
//       00 00; trace t's samples start at g + 4 + t * (2S + 4)
//
// Each search starts where the previous item was found, so the items must
// stand in this order.

#include <cstdint>
#include <optional>

#include "import/reader_toolkit.h"

namespace vx::import {

struct ZonHeader {
    int samples = 0;               // S
    float timeWindow = 0;          // seconds
    std::int64_t firstTag = 0;     // g
};

// Decodes the header; empty when a marker, the point, the exponent or the
// trace tag is not found, or S or the time window is not positive.
std::optional<ZonHeader> ReadZonHeader(const ByteSource& src);

// The whole read of ImportPath into the work file.
ReadResult ReadZonFile();
ReadResult ReadZonFrom(const ByteSource& src);

} // namespace vx::import
