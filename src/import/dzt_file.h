#pragma once
// GSSI DZT radar files: the reader (import and reload) and the writer (Export).
//
// Layout: a header whose length the data-offset field at byte 2 gives (below
// 1024 in units of 1024 bytes; otherwise 1024 bytes per channel), then the scans as unsigned 8-bit or
// 16-bit little-endian samples whose middle value stands for 0, N per scan,
// no per-scan header. 16-bit data is taken from 2 bytes past the header and
// the last sample of every trace is 0: files already exported rely on this
// pairing of reader and writer, so both keep it.

#include <cstdint>
#include <optional>
#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

inline constexpr std::int64_t kDztHeaderBytes = 1024;

struct DztHeader {
    int samplesPerScan = 0;     // N, offset 4
    int bits = 0;               // offset 6
    float scansPerSecond = 0;   // offset 10
    float rangeNs = 0;          // offset 26
    int channels = 0;           // offset 52
    std::int64_t headerBytes = kDztHeaderBytes; // where the scans begin
};

// 32-bit samples: a coding of the format the reader does not decode.
inline constexpr int kDztUnreadBits = 32;

// Decodes and checks the header: empty when the file is too short for it or
// its data start, or gives a samples per scan below 2, a range of 0 or less,
// or bits other than 8, 16 and 32.
std::optional<DztHeader> readDztHeader(const ByteSource& src);

// True for the sample sizes the reader decodes (8 and 16 bits).
bool dztBitsRead(int bits);

// The sample rate from the time range: the time per sample rounded to a
// float32 first, as the format's own software does.
double DztSampleRate(float rangeNs, int samplesPerScan);
// True when a header's time range is a positive number that gives a sample rate.
bool dztRangeHolds(float rangeNs, int samplesPerScan);

// The whole read of ImportPath into the work file.
ReadResult ReadDztFile();
ReadResult ReadDztFrom(const ByteSource& src);

// One sample of the loaded data set as the unsigned 16-bit value the writer
// stores: x + 32768 when FullScale is 32767, else the value scaled to a full
// scale of 32768; rounded half to even and held to 0..65535. x must be a
// number: WriteDztFile() refuses a data set holding any other.
std::uint16_t dztWord(float x, float fullScale);

// The full scale the writer gives dztWord() for data whose samples lie in
// [minimum, maximum]: FullScale itself wherever no word would clip with it,
// otherwise the largest magnitude, so that every sample keeps its sign and
// shape (1 for data that is all 0 under a FullScale of 0 or less).
float dztExportScale(float fullScale, float minimum, float maximum);

// The refusal of a data set whose traces are too long for the header's
// 16-bit samples-per-scan field.
std::string dztTooLongMessage(int samplesPerTrace);
// The refusal of a work file holding samples that are not numbers (the
// import stores none, so the file was changed since): no word stands for one.
inline constexpr const char* kDztNotNumbers =
    "The work file holds samples that are not numbers; the data set cannot be exported.";

// Writes the loaded data set (the traces of TraceFile) as a DZT file, scaled
// by dztExportScale() of the data's range (found by a first pass over the
// work file). Refuses, with a message, an N above 32767 and samples that are
// not numbers; any write failure is reported and leaves an existing file at
// `path` untouched.
WriteResult WriteDztFile(const std::string& path);

} // namespace vx::import
