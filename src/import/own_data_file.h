#pragma once
// The program's own data file (*.vdx): a 59-byte header and the traces
// exactly as the work file holds them.
//
//   0  int16  8          2  int16  13         4  13 bytes "Vornadexalis®" (Windows-1252)
//   19 int32  N          29 int32  TraceCount 39 int16  BitsPerWord
//   41 float64 SampleRate (Hz)                49 float32 FullScale
//   59 the traces, N little-endian float32 each; every other byte 0.

#include <cstdint>
#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

inline constexpr std::int64_t kOwnHeaderBytes = 59;

// Writes the loaded data set (the traces of TraceFile) to `path`. The sample
// rate written is that of the samples in the work file, after down-sampling.
// Any failure is reported and leaves an existing file at `path` untouched.
WriteResult SaveDataFile(const std::string& path);

// Reads a .vdx into the work file: checks the header's marker, 2 <= N <= 65536,
// at least one trace and a file of exactly 59 + 4 x N x TraceCount bytes
// ("File corrupted!" otherwise), then sets WorkFile, TraceFile, FilePath,
// FileTitle, the data-set fields and FileIsOwnFormat, and copies the traces.
ReadResult ReadOwnDataFile(const std::string& path);
ReadResult ReadOwnDataFrom(const ByteSource& src, const std::string& path);

} // namespace vx::import
