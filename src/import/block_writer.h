#pragma once
// One writer for every file the import and export produce: the work files
// (temp.vx, temp_l.vx, temp_r.vx) and the exported DZT and .vdx files.
//
// Bytes go, in large blocks, to a temporary file in the target's folder;
// commit() renames it over the target. Until then the target is untouched,
// and a writer destroyed without commit() (an error, a Stop, an early return)
// removes its temporary file, so a half-written file is never left behind
// under the real name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx::import {

class BlockWriter {
public:
    static constexpr std::size_t kDefaultBlockBytes = std::size_t{4} << 20;

    explicit BlockWriter(std::string targetPath, std::size_t blockBytes = kDefaultBlockBytes);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // False once anything failed (opening, writing, the rename).
    bool ok() const { return ok_; }
    const std::string& targetPath() const { return target_; }
    // Bytes written so far.
    std::int64_t size() const { return size_; }

    bool writeBytes(std::span<const std::uint8_t> bytes);
    bool writeZeros(std::int64_t count);
    // Appends little-endian IEEE 754 32-bit floats (the work-file layout).
    bool writeFloats(std::span<const float> samples);
    // Appends little-endian unsigned 16-bit values.
    bool writeU16(std::span<const std::uint16_t> values);

    // Flushes, closes and renames the temporary file over the target.
    // False (and nothing left behind) on any error.
    bool commit();
    // Drops everything written; the target stays as it was.
    void discard();

private:
    bool flush();
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = true;
    bool done_ = false;
    std::int64_t size_ = 0;
    std::size_t blockBytes_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace vx::import
