#include "import/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::import {

struct ByteSource::Storage {
    int fd = -1;                       // a file, or
    std::vector<std::uint8_t> bytes;   // bytes in memory
    std::int64_t size = 0;
    ~Storage()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Reads [offset, offset + n) wholly inside the storage.
    bool readInside(std::int64_t offset, std::uint8_t* out, std::size_t n) const
    {
        if (fd < 0) {
            std::copy_n(bytes.data() + offset, n, out);
            return true;
        }
        while (n > 0) {
            ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false; // an error, or the file shrank under us
            out += got;
            offset += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
};

std::optional<ByteSource> ByteSource::openFile(const std::string& path)
{
    // Without O_NONBLOCK a named pipe would hold the program in open() until
    // a writer appears; anything but a regular file is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    auto storage = std::make_shared<Storage>();
    storage->fd = fd;
    storage->size = static_cast<std::int64_t>(st.st_size);
    return ByteSource(storage, 0, storage->size);
}

ByteSource ByteSource::fromBytes(std::vector<std::uint8_t> bytes)
{
    auto storage = std::make_shared<Storage>();
    storage->size = static_cast<std::int64_t>(bytes.size());
    storage->bytes = std::move(bytes);
    return ByteSource(storage, 0, storage->size);
}

bool ByteSource::contains(std::int64_t offset, std::int64_t count) const
{
    return offset >= 0 && count >= 0 && offset <= length_ && count <= length_ - offset;
}

bool ByteSource::read(std::int64_t offset, std::span<std::uint8_t> out) const
{
    if (!contains(offset, static_cast<std::int64_t>(out.size())))
        return false;
    if (out.empty())
        return true;
    return storage_->readInside(base_ + offset, out.data(), out.size());
}

bool ByteSource::readZeroFill(std::int64_t offset, std::span<std::uint8_t> out) const
{
    std::int64_t n = static_cast<std::int64_t>(out.size());
    // The part of [offset, offset + n) that lies inside [0, length_); only
    // the bytes outside it are zeroed, the rest is read over.
    std::int64_t from = std::max<std::int64_t>(offset, 0);
    std::int64_t to = std::min<std::int64_t>(length_, offset > length_ - n ? length_ : offset + n);
    if (to <= from) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return true;
    }
    const auto head = static_cast<std::size_t>(from - offset);
    const auto inside = static_cast<std::size_t>(to - from);
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(head), std::uint8_t{0});
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(head + inside), out.end(), std::uint8_t{0});
    return storage_->readInside(base_ + from, out.data() + head, inside);
}

ByteSource ByteSource::window(std::int64_t offset, std::int64_t length) const
{
    std::int64_t from = std::clamp<std::int64_t>(offset, 0, length_);
    std::int64_t len = std::clamp<std::int64_t>(length, 0, length_ - from);
    return ByteSource(storage_, base_ + from, len);
}

std::optional<std::string> ByteSource::text(std::int64_t offset, std::size_t count) const
{
    std::string s(count, '\0');
    if (!read(offset, std::span(reinterpret_cast<std::uint8_t*>(s.data()), count)))
        return std::nullopt;
    return s;
}

} // namespace vx::import
