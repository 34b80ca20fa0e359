#pragma once
// Reading frames of the current data set from the work file.

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

// One open work file, read through a mapping of the whole file (a trace's
// read is a copy, no system call); where the file cannot be mapped, through
// pread. Positions are 1-based byte positions, as TracePos and FirstTracePos
// hold them; the file holds little-endian float32 samples.
//
// Work files are never changed in place: a new one is written beside and
// renamed over the old, so a mapping stays valid while it is open.
class TraceFileReader {
public:
    explicit TraceFileReader(const std::string& path);
    ~TraceFileReader();
    TraceFileReader(const TraceFileReader&) = delete;
    TraceFileReader& operator=(const TraceFileReader&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // False once the open file has lost its name: a new import has renamed a
    // new work file over it, or the file was deleted. For a long pass that
    // yields between traces; a step's pass asks nothing of the file system.
    bool stillNamed() const;

    // Reads n floats at 1-based byte position pos into dst. Bytes past the end
    // of the file read as 0 (a last, partial trace). False for a position below
    // 1 or a read error.
    bool read(int64_t pos, float* dst, int n) const;

    // The n floats at 1-based byte position pos straight from the mapping,
    // when all of them lie inside it and can be read in place (aligned, on a
    // little-endian machine); null otherwise, and read() is the way. Valid
    // while this reader is open.
    const float* view(int64_t pos, int n) const;

    // Reads the `count` traces from `firstTrace` on, each n floats, trace t at
    // samplesPerTrace * 4 * t + firstTracePos, and leaves their mean (as
    // float32) in dst. sum (n values) is the running sum and scratch (n
    // values) the buffer each trace is read into. lastPos receives the
    // position of the last trace read.
    bool readMean(int64_t firstTrace, int count, int64_t samplesPerTrace, int64_t firstTracePos,
                  float* dst, float* sum, float* scratch, int n, int64_t& lastPos) const;

private:
    std::string path_;
    int fd_ = -1;
    const unsigned char* map_ = nullptr;
    size_t mapSize_ = 0;
};

// Whoever replaces or removes a work file says so here (the import's writer
// and the work-file removal do); the passes then open it afresh. A pass never
// asks the file system whether its file is still the one at its path.
void noteWorkFileReplaced();

// The work file the spectrum passes read, kept open from pass to pass (a pass
// costs one read, not an open, a read and a close). It is opened afresh when
// the path differs or a work file was replaced since it was opened.
// Null when the file cannot be opened. The caller shares ownership, so a
// nested pass that reopens the file never pulls it from under the caller.
std::shared_ptr<const TraceFileReader> passTraceFile(const std::string& path);
// Closes the kept file (tests, and whoever deletes the work file).
void closePassTraceFile();

// Byte position of trace t: samplesPerTrace * 4 * t + firstTracePos, in 64 bits.
inline int64_t tracePosition(int64_t trace, int64_t samplesPerTrace, int64_t firstTracePos)
{
    return samplesPerTrace * 4 * trace + firstTracePos;
}

} // namespace vx
