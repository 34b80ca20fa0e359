#include "pipeline/trace_frames.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vx {

TraceFileReader::TraceFileReader(const std::string& path) : path_(path)
{
    if (path.empty())
        return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > SIZE_MAX)
        return;
    void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED)
        return; // read with pread instead
    map_ = static_cast<const unsigned char*>(m);
    mapSize_ = static_cast<size_t>(st.st_size);
}

TraceFileReader::~TraceFileReader()
{
    if (map_)
        ::munmap(const_cast<unsigned char*>(map_), mapSize_);
    if (fd_ >= 0)
        ::close(fd_);
}

bool TraceFileReader::stillNamed() const
{
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

bool TraceFileReader::read(int64_t pos, float* dst, int n) const
{
    if (fd_ < 0 || pos < 1 || n < 0)
        return false;
    auto* bytes = reinterpret_cast<char*>(dst);
    const size_t wanted = static_cast<size_t>(n) * sizeof(float);
    size_t got = 0;
    off_t offset = static_cast<off_t>(pos - 1);
    if (map_) {
        const auto at = static_cast<uint64_t>(pos - 1);
        got = at < mapSize_ ? static_cast<size_t>(std::min<uint64_t>(wanted, mapSize_ - at)) : 0;
        if (got > 0)
            std::memcpy(bytes, map_ + at, got);
    }
    while (!map_ && got < wanted) {
        const ssize_t r = ::pread(fd_, bytes + got, wanted - got, offset + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    std::memset(bytes + got, 0, wanted - got);
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, dst + i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(dst + i, &v, 4);
        }
    }
    return true;
}

const float* TraceFileReader::view(int64_t pos, int n) const
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    if (!map_ || pos < 1 || n < 0)
        return nullptr;
    const auto at = static_cast<uint64_t>(pos - 1);
    const uint64_t bytes = static_cast<uint64_t>(n) * sizeof(float);
    if (at > mapSize_ || bytes > mapSize_ - at)
        return nullptr;
    const unsigned char* p = map_ + at;
    if (reinterpret_cast<uintptr_t>(p) % alignof(float) != 0)
        return nullptr;
    return reinterpret_cast<const float*>(p);
}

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
    const float a = static_cast<float>(count);
    for (int i = 0; i < n; ++i)
        dst[i] = sum[i] / a;
    return true;
}

namespace {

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

} // namespace

void noteWorkFileReplaced()
{
    ++replacements();
}

std::shared_ptr<const TraceFileReader> passTraceFile(const std::string& path)
{
    std::shared_ptr<const TraceFileReader>& kept = keptTraceFile();
    if (kept && kept->path() == path && keptAt() == replacements())
        return kept;
    kept.reset();
    auto file = std::make_shared<const TraceFileReader>(path);
    if (!file->ok())
        return nullptr;
    kept = file;
    keptAt() = replacements();
    return kept;
}

void closePassTraceFile()
{
    keptTraceFile().reset();
}

} // namespace vx
