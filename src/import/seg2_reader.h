#pragma once
// The SEG-2 reader, standard and ERA SPRScan (Seg2Era).
//
// Layout: the file descriptor (block id 55 3A little-endian or 3A 55
// big-endian, trace count at 6, the trace pointer table at 32), then for each
// trace, where its pointer says, a descriptor block of its own size D followed
// by its S samples in its own format code. N comes from the first trace; a
// longer trace is cut, a shorter one padded with zeros. Samples are 16-bit
// (code 1) or 32-bit (code 2) integers, IEEE single (4) or double (5) in the
// file's byte order; a trace in any other code makes the file one the program
// does not read. The sample interval is the number after the keyword
// SAMPLE_INTERVAL (or the SAMPLING_INTERVAL form
// written by ERA instruments) in the descriptor strings: seconds in a
// standard file, picoseconds in an ERA file.

#include <optional>
#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

// Reads ImportPath into WorkFile; the interval unit follows common().Seg2Era.
ReadResult ReadSeg2File();
// The same over any byte source (tests build files in memory).
ReadResult ReadSeg2From(const ByteSource& src);

// True when the source begins as a SEG-2 record does: the block id, and a
// trace descriptor where the first trace pointer says. Recorders name their
// records NNNN.DAT, so such a file may reach other readers.
bool isSeg2Record(const ByteSource& src);

// The text after the first interval keyword in [0, end) of the source, up to
// the end of its string; empty when there is none.
std::optional<std::string> findSeg2IntervalText(const ByteSource& src, std::int64_t end);

} // namespace vx::import
