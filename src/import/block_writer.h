#pragma once
// One writer for every file the import and export produce: the work files
// (temp.vx, temp_l.vx, temp_r.vx) and the exported DZT and .vdx files.
//
// Bytes go, in large blocks, to the program's one atomic file
// (platform/atomic_file.h); commit() renames it over the target. Until then the target is untouched,
// and a writer destroyed without commit() (an error, a Stop, an early return)
// removes its temporary file, so a half-written file is never left behind
// under the real name.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vx::platform {
class AtomicFile;
}

namespace vx::import {

// Files kept in memory by their path instead of on disk. While a store is
// installed every BlockWriter commits into it rather than renaming a file
// into place, so that the fuzz targets spend an input on the code that reads
// it rather than on the file system. The program never installs one.
struct MemoryFiles {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Buffers of files removed, which the next writers fill again instead of
    // growing new ones.
    std::vector<std::vector<std::uint8_t>> spare;
    // When not 0, the most bytes one file may hold: a write past it fails as
    // on a full disk (ENOSPC), so that a header asking for a huge file costs
    // a fuzz target no more than a file of this size.
    std::size_t limitBytes = 0;
};
void setMemoryFiles(MemoryFiles* files);

// The system's error number of the last failed write of any BlockWriter
// (0 when none failed yet), for messages that have no writer at hand.
int lastWriteError();

class BlockWriter {
public:
    // Large enough that the system calls cost nothing, small enough that
    // what a reader decodes into the block is still in the processor's cache
    // when the block is written: with the block a reader reads (about as
    // large) and the file pages the write copies it into, within a
    // second-level cache of 1 MiB. (512 KiB made the 32-bit imports about
    // 0.1 of a copy's time slower.)
    static constexpr std::size_t kDefaultBlockBytes = std::size_t{256} << 10;

    explicit BlockWriter(std::string targetPath, std::size_t blockBytes = kDefaultBlockBytes);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // False once anything failed (opening, writing, the rename).
    bool ok() const { return ok_; }
    // The system's error number of the first failure, 0 while none.
    int error() const { return error_; }
    const std::string& targetPath() const { return target_; }
    // Bytes written so far.
    std::int64_t size() const { return size_; }

    bool writeBytes(std::span<const std::uint8_t> bytes);
    bool writeZeros(std::int64_t count);
    // Appends little-endian IEEE 754 32-bit floats (the work-file layout).
    // Here, and in appendFloats(), NaN and infinities are written as 0 and
    // counted: each call is one trace of the work file.
    bool writeFloats(std::span<const float> samples);
    // Appends little-endian unsigned 16-bit values.
    bool writeU16(std::span<const std::uint16_t> values);

    // Appends count floats that fill(std::span<float>) stores straight into
    // the write buffer, so a reader decodes into the block it writes instead
    // of into a trace buffer copied afterwards. fill must set every element.
    template <class Fill>
    bool appendFloats(std::size_t count, Fill&& fill)
    {
        const std::size_t bytes = count * sizeof(float);
        float* place = floatRoom(bytes);
        if (!place) {
            // The buffer is not at a float boundary (bytes were written before):
            // fill a scratch array and copy it.
            scratch_.resize(count);
            fill(std::span<float>(scratch_));
            zeroNonFiniteOf(scratch_);
            return writeFloats(scratch_);
        }
        fill(std::span<float>(place, count));
        zeroNonFiniteOf(std::span<float>(place, count));
        if constexpr (std::endian::native == std::endian::big) {
            auto* b = reinterpret_cast<std::uint8_t*>(place);
            for (std::size_t i = 0; i < bytes; i += 4) {
                std::swap(b[i], b[i + 3]);
                std::swap(b[i + 1], b[i + 2]);
            }
        }
        return advance(bytes);
    }

    // Appends count bytes that fill(std::span<std::uint8_t>) stores straight
    // into the write buffer (bytes read from a file land where they are
    // written from, with no copy between). fill returns false when it could
    // not fill them: nothing is appended, and false is returned with ok()
    // still true, so the caller can tell a failed read from a failed write.
    template <class Fill>
    bool appendBytes(std::size_t count, Fill&& fill)
    {
        std::uint8_t* place = room(count, 1);
        if (!place || !fill(std::span<std::uint8_t>(place, count)))
            return false;
        return advance(count);
    }

    // Counts a trace that held `samples` values that were not numbers
    // (stored as 0 by whoever wrote it); a trace of none is not counted.
    void noteNonFinite(std::size_t samples);
    // The samples written as 0 because they were NaN or infinite, and the
    // traces (float writes) that held them.
    std::int64_t nonFiniteSamples() const { return nonFiniteSamples_; }
    std::int64_t nonFiniteTraces() const { return nonFiniteTraces_; }

    // Flushes, closes and renames the temporary file over the target.
    // False (and nothing left behind) on any error.
    bool commit();
    // Drops everything written; the target stays as it was.
    void discard();

private:
    bool flush();
    void zeroNonFiniteOf(std::span<float> samples);
    // Room for `bytes` at the end of the buffer, at a multiple of `alignment`
    // (flushing first when it would not fit), or nullptr when there is none or
    // a write failed.
    std::uint8_t* room(std::size_t bytes, std::size_t alignment);
    float* floatRoom(std::size_t bytes) { return reinterpret_cast<float*>(room(bytes, alignof(float))); }
    // Counts `bytes` placed at the end of the buffer; flushes a full buffer.
    bool advance(std::size_t bytes);
    void fail(int error);
    // Writes n bytes to the file, or appends them to memory_.
    bool put(const std::uint8_t* data, std::size_t n);
    std::string target_;
    // The temporary file renamed over the target (none in memory).
    std::unique_ptr<platform::AtomicFile> file_;
    bool ok_ = true;
    int error_ = 0;
    bool done_ = false;
    std::int64_t size_ = 0;
    std::size_t blockBytes_;
    // Not a vector: growing it would first fill with zeros bytes that are
    // then overwritten.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::vector<float> scratch_;
    std::vector<float> cleaned_;
    std::int64_t nonFiniteSamples_ = 0;
    std::int64_t nonFiniteTraces_ = 0;
    // The store this writer commits into, and what it has written so far.
    MemoryFiles* memoryStore_ = nullptr;
    std::vector<std::uint8_t> memory_;
};

} // namespace vx::import
