#include "import/block_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/byte_source.h"
#include "import/sample_decode.h"
#include "platform/atomic_file.h"
#include "pipeline/trace_frames.h"

namespace vx::import {

namespace {

// A span written while the buffer is empty goes to the file without passing
// through it from this size on (or from a whole block, if that is smaller):
// its system call costs nothing next to its copy.
constexpr std::size_t kDirectBytes = std::size_t{64} << 10;

int& lastError()
{
    static int error = 0;
    return error;
}

MemoryFiles*& memoryFiles()
{
    static MemoryFiles* files = nullptr;
    return files;
}

// A block that costs no large allocation per writer: in memory a flush is a copy.
constexpr std::size_t kMemoryBlockBytes = 4096;

} // namespace

void setMemoryFiles(MemoryFiles* files)
{
    memoryFiles() = files;
}

int lastWriteError()
{
    return lastError();
}

void BlockWriter::fail(int error)
{
    if (ok_ || error_ == 0) {
        error_ = error != 0 ? error : EIO;
        lastError() = error_;
    }
    ok_ = false;
}

BlockWriter::BlockWriter(std::string targetPath, std::size_t blockBytes)
    : target_(std::move(targetPath)), blockBytes_(blockBytes < 4096 ? 4096 : blockBytes)
{
    memoryStore_ = memoryFiles();
    if (memoryStore_) {
        if (!memoryStore_->spare.empty()) {
            memory_ = std::move(memoryStore_->spare.back());
            memoryStore_->spare.pop_back();
            memory_.clear();
        }
        blockBytes_ = kMemoryBlockBytes;
        capacity_ = blockBytes_;
        buffer_.reset(new std::uint8_t[capacity_]);
        return;
    }
    // Work files and exports are large and scratch or easily made again: no
    // sync before the rename.
    file_ = std::make_unique<platform::AtomicFile>(target_, platform::FileAccess::Default, platform::FileSync::NoSync);
    if (!file_->ok()) {
        fail(file_->error());
    } else {
        capacity_ = blockBytes_;
        buffer_.reset(new std::uint8_t[capacity_]);
    }
}

BlockWriter::~BlockWriter()
{
    if (!done_)
        discard();
}

bool BlockWriter::flush()
{
    if (!ok_)
        return false;
    if (used_ > 0) {
        if (!put(buffer_.get(), used_))
            fail(errno);
        used_ = 0;
    }
    return ok_;
}

std::uint8_t* BlockWriter::room(std::size_t bytes, std::size_t alignment)
{
    if (!ok_ || done_)
        return nullptr;
    if (used_ % alignment != 0)
        return nullptr;
    if (bytes > capacity_ - used_) {
        if (!flush())
            return nullptr;
        // One append larger than a block (a trace longer than the block) gets a
        // buffer of its own size.
        if (bytes > capacity_) {
            capacity_ = bytes;
            buffer_.reset(new std::uint8_t[capacity_]);
        }
    }
    return buffer_.get() + used_;
}

bool BlockWriter::advance(std::size_t bytes)
{
    used_ += bytes;
    size_ += static_cast<std::int64_t>(bytes);
    if (used_ >= blockBytes_)
        return flush();
    return true;
}

bool BlockWriter::writeBytes(std::span<const std::uint8_t> bytes)
{
    if (!ok_ || done_)
        return false;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        if (used_ >= capacity_ && !flush())
            return false;
        if (used_ == 0 && n >= std::min(blockBytes_, kDirectBytes)) {
            // A large span goes to the file from where it is: copied into the
            // buffer first it would only be copied again.
            if (!put(p, n)) {
                fail(errno);
                return false;
            }
            size_ += static_cast<std::int64_t>(n);
            return true;
        }
        std::size_t room = capacity_ - used_;
        std::size_t take = n < room ? n : room;
        std::memcpy(buffer_.get() + used_, p, take);
        p += take;
        n -= take;
        if (!advance(take))
            return false;
    }
    return true;
}

bool BlockWriter::writeZeros(std::int64_t count)
{
    static const std::uint8_t zeros[4096] = {};
    while (count > 0 && ok_) {
        std::size_t take = count < 4096 ? static_cast<std::size_t>(count) : 4096;
        writeBytes(std::span(zeros, take));
        count -= static_cast<std::int64_t>(take);
    }
    return ok_;
}

void BlockWriter::noteNonFinite(std::size_t samples)
{
    if (samples == 0)
        return;
    nonFiniteSamples_ += static_cast<std::int64_t>(samples);
    ++nonFiniteTraces_;
}

void BlockWriter::zeroNonFiniteOf(std::span<float> samples)
{
    noteNonFinite(zeroNonFinite(samples));
}

bool BlockWriter::writeFloats(std::span<const float> samples)
{
    if (anyNonFinite(samples)) {
        cleaned_.assign(samples.begin(), samples.end());
        zeroNonFiniteOf(cleaned_);
        samples = cleaned_;
    }
    if constexpr (std::endian::native == std::endian::little) {
        return writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()));
    } else {
        std::uint8_t b[4];
        for (float v : samples) {
            encodeLE(b, v);
            if (!writeBytes(b))
                return false;
        }
        return ok_;
    }
}

bool BlockWriter::writeU16(std::span<const std::uint16_t> values)
{
    if constexpr (std::endian::native == std::endian::little) {
        return writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()));
    } else {
        std::uint8_t b[2];
        for (std::uint16_t v : values) {
            encodeLE(b, v);
            if (!writeBytes(b))
                return false;
        }
        return ok_;
    }
}

bool BlockWriter::put(const std::uint8_t* data, std::size_t n)
{
    if (!memoryStore_) {
        if (file_->write(data, n))
            return true;
        errno = file_->error();
        return false;
    }
    if (memoryStore_->limitBytes != 0 && memory_.size() + n > memoryStore_->limitBytes) {
        errno = ENOSPC;
        return false;
    }
    memory_.insert(memory_.end(), data, data + n);
    return true;
}

bool BlockWriter::commit()
{
    if (done_)
        return ok_;
    flush();
    if (memoryStore_) {
        noteWorkFileReplaced();
        if (ok_)
            memoryStore_->files[target_] = std::move(memory_);
        memory_ = {};
        done_ = true;
        return ok_;
    }
    // Passes that keep the old file open read the new one from now on.
    noteWorkFileReplaced();
    if (ok_ && !file_->commit())
        fail(file_->error());
    else if (!ok_)
        file_->discard();
    done_ = true;
    return ok_;
}

void BlockWriter::discard()
{
    if (done_)
        return;
    memory_ = {};
    if (file_)
        file_->discard();
    used_ = 0;
    ok_ = false;
    done_ = true;
}

} // namespace vx::import
