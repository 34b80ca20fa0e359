/*
 * Reads float32 samples with positioned reads, straight into the caller's buffer or through one
 * kept block, and holds one reader open from pass to pass. read and view check the open file's
 * size first, then share inBlock, which loads its block through readBytes. Failures found in the
 * size check or in readBytes end in noteCut, and from then on the reader refuses to read. The
 * block changes inside const methods and the shared state sits in function-local statics without
 * locks, so calls must not overlap between threads.
 */
#include "pipeline/trace_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace vx {

namespace {

// The block prepareTraceBlock made, until a reader takes it.
std::vector<char>& spareBlock()
{
    static std::vector<char> block;
    return block;
}

WorkFileReadCall& readCall()
{
    static WorkFileReadCall call = &::pread;
    return call;
}

int& lastReadError()
{
    // Shared by all readers, so the reason outlives the reader that failed.
    static int error = 0;
    return error;
}

} // namespace

void setWorkFileReadCall(WorkFileReadCall call)
{
    readCall() = call ? call : &::pread;
}

int lastWorkFileReadError()
{
    return lastReadError();
}

TraceFileReader::TraceFileReader(const std::string& path, int64_t expectedBytes) : path_(path)
{
    if (path.empty())
        return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Only a regular file has a size the later cut checks can rely on, so a directory or pipe is
    // turned away here.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        // Makes ok() report the failure and keeps the destructor from closing the same descriptor
        // number twice.
        fd_ = -1;
        return;
    }
    if (fd_ >= 0) {
        // A file already shorter than expected is found at the first read.
        expectedSize_ = expectedBytes > 0 ? expectedBytes : static_cast<int64_t>(st.st_size);
        // Passes read trace after trace: let the kernel read well ahead.
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

TraceFileReader::~TraceFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TraceFileReader::stillNamed() const
{
    struct stat st;
    // A rename over the file or a deletion drops its link count to 0, though the open descriptor
    // still reads the old contents.
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

bool TraceFileReader::readBytes(int64_t offset, char* dst, size_t wanted, size_t& got) const
{
    got = 0;
    while (got < wanted) {
        // pread may return fewer bytes than asked, so each turn continues behind what has already
        // arrived.
        const ssize_t r =
            readCall()(fd_, dst + got, wanted - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            noteCut(errno);
            return false;
        }
        // End of file is not yet an error; the check after the loop decides whether it came too
        // early.
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    // What the file holds at this offset by its expected size must all come.
    const int64_t held = std::clamp<int64_t>(expectedSize_ - offset, 0, static_cast<int64_t>(wanted));
    // With an expected size of 1000, offset 900 and wanted 400, 100 bytes must come: got 100
    // passes, got 60 is a cut. At or past the expected size nothing is required.
    if (static_cast<int64_t>(got) < held) {
        noteCut();
        return false;
    }
    return true;
}

bool TraceFileReader::stillWhole() const
{
    // One fstat a read: a trace served from the kept block would otherwise
    // show what the file held before someone cut it.
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        noteCut(errno);
        return false;
    }
    if (static_cast<int64_t>(st.st_size) < expectedSize_) {
        noteCut();
        return false;
    }
    return true;
}

const char* TraceFileReader::inBlock(int64_t offset, size_t wanted, size_t& got) const
{
    const auto blockEnd = [this] { return blockStart_ + static_cast<int64_t>(kBlockBytes); };
    if (blockStart_ < 0 || offset < blockStart_ || offset + static_cast<int64_t>(wanted) > blockEnd()) {
        // Blocks lie on multiples of their size, so stepping either way
        // finds the neighbouring traces in the block; a trace across a
        // block's edge starts a block of its own.
        int64_t start = offset / static_cast<int64_t>(kBlockBytes) * static_cast<int64_t>(kBlockBytes);
        // With blocks of 262144 bytes, 4000 bytes at offset 260000 would end at 264000, so the
        // block starts at 260000 instead of 0. Both callers ask for less than a block, so it then
        // fits.
        if (offset + static_cast<int64_t>(wanted) > start + static_cast<int64_t>(kBlockBytes))
            start = offset;
        // The swap leaves this reader's old buffer, empty on first use, in the spare slot.
        if (block_.size() != kBlockBytes && spareBlock().size() == kBlockBytes)
            block_.swap(spareBlock());
        block_.resize(kBlockBytes);
        // Cleared before the read, because a failed read may leave the block partly overwritten
        // and it must not be served afterwards.
        blockStart_ = -1;
        if (!readBytes(start, block_.data(), kBlockBytes, blockHeld_))
            return nullptr;
        blockStart_ = start;
    }
    const int64_t from = offset - blockStart_;
    // With 10000 bytes held, from 9000 and wanted 4000, got is 1000; a start beyond the held bytes
    // gives 0.
    got = static_cast<size_t>(
        std::clamp<int64_t>(static_cast<int64_t>(blockHeld_) - from, 0, static_cast<int64_t>(wanted)));
    return block_.data() + from;
}

bool TraceFileReader::read(int64_t pos, float* dst, int n) const
{
    // Testing cut_ ahead of stillWhole is what limits noteCut, and so the handler, to one call per
    // reader.
    if (fd_ < 0 || cut_ || pos < 1 || n < 0 || !stillWhole())
        return false;
    auto* bytes = reinterpret_cast<char*>(dst);
    const size_t wanted = static_cast<size_t>(n) * sizeof(float);
    const int64_t offset = pos - 1;
    size_t got = 0;
    if (wanted >= kBlockBytes) {
        if (!readBytes(offset, bytes, wanted, got))
            return false;
    } else {
        const char* held = inBlock(offset, wanted, got);
        if (!held)
            return false;
        std::memcpy(bytes, held, got);
    }
    std::memset(bytes + got, 0, wanted - got);
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < n; ++i) {
            uint32_t v;
            // Swapped as an integer, since a byte-reversed pattern handled as a float could be
            // altered on the way.
            std::memcpy(&v, dst + i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(dst + i, &v, 4);
        }
    }
    return true;
}

const float* TraceFileReader::view(int64_t pos, int n, bool& failed) const
{
    failed = false;
    const size_t wanted = static_cast<size_t>(std::max(n, 0)) * sizeof(float);
    // Null with failed still false only means that no view can be given; the caller turns to read,
    // which gives the final verdict. The position must fall on a multiple of 4 bytes for the
    // pointer to be usable as floats.
    if (std::endian::native != std::endian::little || fd_ < 0 || pos < 1 || n < 1 || wanted >= kBlockBytes ||
        (pos - 1) % static_cast<int64_t>(sizeof(float)) != 0)
        return nullptr;
    if (cut_ || !stillWhole()) {
        failed = true;
        return nullptr;
    }
    size_t got = 0;
    const char* held = inBlock(pos - 1, wanted, got);
    if (!held) {
        failed = true;
        return nullptr;
    }
    // A last, partial trace is read into a buffer, which gets its zeros.
    if (got < wanted || reinterpret_cast<uintptr_t>(held) % alignof(float) != 0)
        return nullptr;
    return reinterpret_cast<const float*>(held);
}

// dst is written only after every trace has been read; on a failed read lastPos names the trace
// that failed.
bool TraceFileReader::readMean(int64_t firstTrace, int count, int64_t samplesPerTrace, int64_t firstTracePos,
                               float* dst, float* sum, float* scratch, int n, int64_t& lastPos) const
{
    if (count < 1)
        return false;
    std::memset(sum, 0, static_cast<size_t>(n) * sizeof(float));
    for (int64_t j = firstTrace; j < firstTrace + count; ++j) {
        lastPos = tracePosition(j, samplesPerTrace, firstTracePos);
        if (!read(lastPos, scratch, n))
            return false;
        for (int i = 0; i < n; ++i)
            sum[i] += scratch[i];
    }
    // Zeros read past the file's end still count: with count 2, a sample of 8 and a missing one
    // average to 4.
    const float a = static_cast<float>(count);
    for (int i = 0; i < n; ++i)
        dst[i] = sum[i] / a;
    return true;
}

void prepareTraceBlock()
{
    std::vector<char>& block = spareBlock();
    if (!block.empty())
        return;
    block.resize(TraceFileReader::kBlockBytes);
    zeroedBySystem(block.data(), block.size());
}

void zeroedBySystem(void* p, size_t bytes)
{
    auto* at = static_cast<char*>(p);
    size_t done = 0;
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    while (zero >= 0 && done < bytes) {
        const ssize_t r = ::read(zero, at + done, bytes - done);
        if (r < 0 && errno == EINTR)
            continue;
        // An error or an early end just leaves the loop; the memset below clears what remains.
        if (r <= 0)
            break;
        done += static_cast<size_t>(r);
    }
    if (zero >= 0)
        ::close(zero);
    std::memset(at + done, 0, bytes - done);
}

namespace {

std::function<void()>& cutHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::shared_ptr<const TraceFileReader>& keptTraceFile()
{
    static std::shared_ptr<const TraceFileReader> file;
    return file;
}

// Replacements so far, and how many there had been when the kept file opened.
uint64_t& replacements()
{
    static uint64_t n = 0;
    return n;
}

uint64_t& keptAt()
{
    static uint64_t n = 0;
    return n;
}

int64_t& keptExpected()
{
    static int64_t n = 0;
    return n;
}

} // namespace

void TraceFileReader::noteCut(int error) const
{
    cut_ = true;
    // The reason is stored before the handler runs, so the handler can already ask for it.
    readError_ = error;
    lastReadError() = error;
    if (cutHandler())
        cutHandler()();
}

void setWorkFileCutHandler(std::function<void()> handler)
{
    cutHandler() = std::move(handler);
}

uint64_t workFileGeneration()
{
    return replacements();
}

void noteWorkFileReplaced()
{
    ++replacements();
}

std::shared_ptr<const TraceFileReader> passTraceFile(const std::string& path, int64_t expectedBytes)
{
    std::shared_ptr<const TraceFileReader>& kept = keptTraceFile();
    // The expected size is compared too, because a reader measures cuts against the size it was
    // opened with. A reader that was cut still matches, and goes on failing until one of these
    // values changes or the kept file is closed.
    if (kept && kept->path() == path && keptAt() == replacements() && keptExpected() == expectedBytes)
        return kept;
    // Dropped before the new open, so a failed open leaves nothing kept and the next call tries
    // again. The old descriptor stays open while a pass still shares it.
    kept.reset();
    auto file = std::make_shared<const TraceFileReader>(path, expectedBytes);
    if (!file->ok())
        return nullptr;
    kept = file;
    keptAt() = replacements();
    keptExpected() = expectedBytes;
    return kept;
}

void closePassTraceFile()
{
    keptTraceFile().reset();
}

} // namespace vx
