#pragma once
// The work files: temp.vx, or temp_l.vx and temp_r.vx for a WAV file of two
// or more channels, in the private work folder of this process.
//
// Layout: no header; N little-endian 32-bit floats per trace, trace k at byte
// 4 * N * k; the file is exactly 4 * N * TraceCount bytes. Positions counted
// from 1 (FirstTracePos, TracePos) are the design's; byte offsets are from 0.

#include <cstdint>
#include <string>

#include "model/common_settings.h"

namespace vx::import {

inline constexpr const char* kWorkFileName = "temp.vx";
inline constexpr const char* kWorkFileLeftName = "temp_l.vx";
inline constexpr const char* kWorkFileRightName = "temp_r.vx";

// Paths in the work folder; "" when there is no work folder.
std::string workFilePath();
std::string workFileLeftPath();
std::string workFileRightPath();

// Deletes a file; a missing file or a failure is not reported.
void KillTempFile(const std::string& path);

// What the import and the reload do before a reader runs: deletes temp.vx,
// temp_l.vx, temp_r.vx, test.bmp and span.vx in the work folder, then sets
// WorkFile, WorkFileLeft and WorkFileRight to the three work-file paths.
// A work folder deleted since it was made is made again. False, with the three paths "" and nothing deleted, when no private work
// folder could be made.
bool prepareWorkFiles(CommonSettings& c);

// Reads the first sample of the loaded data set's work file, so that a file
// someone cut short since the load is found (and its handler told) before a
// view that reads nothing yet opens on it. False when it is not whole.
bool checkWorkFile();

// 1-based byte position of trace k (64-bit throughout).
inline std::int64_t tracePosition(std::int64_t k, int samplesPerTrace, std::int64_t firstTracePos = 1)
{
    return std::int64_t{4} * samplesPerTrace * k + firstTracePos;
}

} // namespace vx::import
