#pragma once
// Reading frames of the current data set from the work file.

#include <cstdint>
#include <string>

namespace vx {

// One open work file. Positions are 1-based byte positions, as TracePos and
// FirstTracePos hold them; the file holds little-endian float32 samples.
class TraceFileReader {
public:
    explicit TraceFileReader(const std::string& path);
    ~TraceFileReader();
    TraceFileReader(const TraceFileReader&) = delete;
    TraceFileReader& operator=(const TraceFileReader&) = delete;

    bool ok() const { return fd_ >= 0; }

    // Reads n floats at 1-based byte position pos into dst. Bytes past the end
    // of the file read as 0 (a last, partial trace). False for a position below
    // 1 or a read error.
    bool read(int64_t pos, float* dst, int n) const;

    // Reads the `count` traces from `firstTrace` on, each n floats, trace t at
    // samplesPerTrace * 4 * t + firstTracePos, and leaves their mean (as
    // float32) in dst. sum (n values) is the running sum and scratch (n
    // values) the buffer each trace is read into. lastPos receives the
    // position of the last trace read.
    bool readMean(int64_t firstTrace, int count, int64_t samplesPerTrace, int64_t firstTracePos,
                  float* dst, float* sum, float* scratch, int n, int64_t& lastPos) const;

private:
    int fd_ = -1;
};

// Byte position of trace t: samplesPerTrace * 4 * t + firstTracePos, in 64 bits.
inline int64_t tracePosition(int64_t trace, int64_t samplesPerTrace, int64_t firstTracePos)
{
    return samplesPerTrace * 4 * trace + firstTracePos;
}

} // namespace vx
