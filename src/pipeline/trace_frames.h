#pragma once
// Reading frames of the current data set from the work file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vx {

// One open work file, read with pread. Positions are 1-based byte positions,
// as TracePos and FirstTracePos hold them; the file holds little-endian
// float32 samples. A read of a trace shorter than a block goes through one
// block of the file the reader keeps (a system call costs as much as the
// whole pass of a short trace); a longer one goes straight to the caller.
//
// Not through a mapping of the file, for two reasons. A mapped file that
// another program cuts short kills the process (SIGBUS) at the next read past
// its new end; a read into a buffer just comes back short. And on a virtual
// machine that shadows the guest's page tables, the first touch of each page
// of a fresh mapping traps to the hypervisor: on a survey of a few hundred MB,
// where a playback or a pass over every trace touches new pages at every
// trace, that trap cost several times the copy itself, while the kernel's
// copy reads the page cache through mappings that already exist.
//
// The program itself never changes a work file in place (a new one is
// written beside and renamed over the old). A file shorter than the size the
// import wrote (`expectedBytes`, WorkFileSize) means that someone else cut or
// overwrote it: every read compares the file's size with it, a read served
// from the kept block too, so a cut shows at the next read whichever trace it
// asks for, and a reader opened after the cut sees it at its first read. The
// read fails, and so does every later read of this reader, and the handler of
// setWorkFileCutHandler hears of it once. A read the system refuses (an I/O
// error) ends the reader the same way, its reason kept for the message.
class TraceFileReader {
public:
    // expectedBytes <= 0: the size the file has when it is opened.
    explicit TraceFileReader(const std::string& path, int64_t expectedBytes = 0);
    ~TraceFileReader();
    TraceFileReader(const TraceFileReader&) = delete;
    TraceFileReader& operator=(const TraceFileReader&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // False once the open file has lost its name: a new import has renamed a
    // new work file over it, or the file was deleted. For a long pass that
    // yields between traces; a step's pass asks nothing of the file system.
    bool stillNamed() const;

    // Reads n floats at 1-based byte position pos into dst. Bytes past the
    // expected size read as 0 (a last, partial trace). False for a position
    // below 1, a read error, or a file found cut short.
    bool read(int64_t pos, float* dst, int n) const;

    // The n floats at pos where the reader keeps them, valid until its next
    // read: a trace the kept block holds whole, checked as read checks it.
    // Null otherwise (a long trace, the file's last one: read those), with
    // `failed` set when read would fail: a cut or the block's read failed.
    const float* view(int64_t pos, int n, bool& failed) const;

    // A read found the file shorter than expected, or failed.
    bool cut() const { return cut_; }
    // Why: 0 for a file cut short, else the system's error number.
    int readError() const { return readError_; }

    // Reads the `count` traces from `firstTrace` on, each n floats, trace t at
    // samplesPerTrace * 4 * t + firstTracePos, and leaves their mean (as
    // float32) in dst. sum (n values) is the running sum and scratch (n
    // values) the buffer each trace is read into. lastPos receives the
    // position of the last trace read.
    bool readMean(int64_t firstTrace, int count, int64_t samplesPerTrace, int64_t firstTracePos,
                  float* dst, float* sum, float* scratch, int n, int64_t& lastPos) const;

    // Traces shorter than this are served from a block of this size the
    // reader keeps; longer ones are read each on their own.
    static constexpr size_t kBlockBytes = size_t{256} << 10;

private:

    // Reads `wanted` bytes at `offset` into dst; false on an error or a cut.
    bool readBytes(int64_t offset, char* dst, size_t wanted, size_t& got) const;
    // The kept block's bytes at `offset`, reading the block that holds
    // `wanted` bytes there first when it is not the kept one; got: how many
    // of them the file holds. Null when that read fails.
    const char* inBlock(int64_t offset, size_t wanted, size_t& got) const;
    // False, after noteCut, once the file is shorter than expected.
    bool stillWhole() const;
    void noteCut(int error = 0) const;

    std::string path_;
    int fd_ = -1;
    int64_t expectedSize_ = 0;
    mutable bool cut_ = false;
    mutable int readError_ = 0;
    mutable std::vector<char> block_;
    mutable int64_t blockStart_ = -1; // file offset of block_, -1 while it holds nothing
    mutable size_t blockHeld_ = 0;    // bytes of it the file held (fewer at its end)
};

// What happens when a read finds a work file cut short or cannot read it
// (the user interface closes the data set). Runs inside the read, at most
// once per reader; it must not close views or run a pass itself, only
// arrange for that to happen. lastWorkFileReadError() tells it why.
void setWorkFileCutHandler(std::function<void()> handler);
// Why the last reader that failed did: 0 for a file cut short, else the
// system's error number.
int lastWorkFileReadError();

// The call the readers read with (pread); tests put one in that fails, since
// an I/O error cannot be had from a file on demand. Null puts pread back.
using WorkFileReadCall = ssize_t (*)(int fd, void* buffer, size_t count, off_t offset);
void setWorkFileReadCall(WorkFileReadCall call);

// Counts the work files replaced or removed so far: a handler that acts later
// can tell whether the data set it heard of is still the one loaded.
uint64_t workFileGeneration();

// Whoever replaces or removes a work file says so here (the import's writer
// and the work-file removal do); the passes then open it afresh. A pass never
// asks the file system whether its file is still the one at its path.
void noteWorkFileReplaced();

// The work file the spectrum passes read, kept open from pass to pass (a pass
// costs one read, not an open, a read and a close). It is opened afresh when
// the path differs or a work file was replaced since it was opened.
// Null when the file cannot be opened. The caller shares ownership, so a
// nested pass that reopens the file never pulls it from under the caller.
// expectedBytes as for TraceFileReader (WorkFileSize).
std::shared_ptr<const TraceFileReader> passTraceFile(const std::string& path, int64_t expectedBytes = 0);
// Closes the kept file (tests, and whoever deletes the work file).
void closePassTraceFile();

// At start-up: the block the first reader of the work file keeps, made now
// (see zeroedBySystem), for that reader to take.
void prepareTraceBlock();

// Sets `bytes` bytes at p to zero by reading them from /dev/zero (or, where
// that cannot be read, in place). Where the kernel has page tables of its
// own, as on some virtual machines, the first time it writes one of our
// pages (a read into it) costs a fault besides the one our own first write
// took; a buffer a read will fill later has that fault taken here.
void zeroedBySystem(void* p, size_t bytes);

// Byte position of trace t: samplesPerTrace * 4 * t + firstTracePos, in 64 bits.
inline int64_t tracePosition(int64_t trace, int64_t samplesPerTrace, int64_t firstTracePos)
{
    return samplesPerTrace * 4 * trace + firstTracePos;
}

} // namespace vx
