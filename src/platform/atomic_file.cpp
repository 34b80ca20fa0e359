#include "platform/atomic_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::platform {

std::string fileErrorText(int error)
{
    if (error == kNotRegularFile)
        return "it is not a regular file";
    if (error == EISDIR)
        return "it is a folder";
    if (error == kDanglingLink)
        return "it is a link to a file that does not exist";
    return std::strerror(error != 0 ? error : EIO);
}

int replaceError(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    if (!S_ISREG(old.st_mode))
        return kNotRegularFile;
    if ((old.st_mode & 0222) == 0)
        return EACCES;
    // Whether this user may write the file itself (and whether its file
    // system is writable) is what an open for writing says; it changes
    // nothing.
    const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0)
        return errno;
    ::close(probe);
    return 0;
}

namespace {

// The file a write to `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (a relative link
// read from the link's own folder), so that the link stays a link and the
// file it names gets the new contents. 0, or the errno why there is no such
// file to write: kDanglingLink for a link to nothing, ELOOP for a chain that
// does not end.
int linkTarget(const std::string& path, std::string& resolved)
{
    // As many links as the system itself follows in one path.
    constexpr int kMaxLinks = 40;
    std::string at = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            const int error = errno;
            // A new file is fine; a link whose file is missing is not: a file
            // made at its end would appear where the user does not look.
            if (error == ENOENT && links > 0)
                return kDanglingLink;
            resolved = at;
            return error == ENOENT ? 0 : error;
        }
        if (!S_ISLNK(st.st_mode)) {
            resolved = at;
            return 0;
        }
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0)
            return errno;
        to.resize(static_cast<std::size_t>(n));
        if (to.empty())
            return kDanglingLink;
        if (to.front() != '/') {
            const std::size_t slash = at.rfind('/');
            to = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + to;
        }
        at = std::move(to);
    }
    return ELOOP;
}

} // namespace

AtomicFile::AtomicFile(std::string target, FileAccess access, FileSync sync)
    : target_(std::move(target)), sync_(sync)
{
    if (const int error = linkTarget(target_, destination_)) {
        fail(error);
        return;
    }
    if (const int error = replaceError(destination_)) {
        fail(error);
        return;
    }
    struct stat old {};
    const bool replacing = ::stat(destination_.c_str(), &old) == 0;
    temp_ = destination_ + ".part-XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        fail(error);
        return;
    }
    // The permissions of the file replaced, or those a plain new file would
    // get; not mkstemp's 0600 (which OwnerOnly keeps).
    if (access == FileAccess::Default) {
        mode_t mode = old.st_mode & 0777;
        if (!replacing) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
    }
}

AtomicFile::~AtomicFile()
{
    if (!done_)
        discard();
}

void AtomicFile::fail(int error)
{
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

bool AtomicFile::write(const void* data, std::size_t bytes)
{
    if (!ok())
        return false;
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd_, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n == 0 ? EIO : errno);
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (done_) {
        errno = error_;
        return error_ == 0;
    }
    if (error_ == 0 && sync_ == FileSync::Sync && ::fsync(fd_) != 0)
        fail(errno);
    if (fd_ >= 0 && ::close(fd_) != 0)
        fail(errno);
    fd_ = -1;
    if (error_ == 0 && std::rename(temp_.c_str(), destination_.c_str()) != 0)
        fail(errno);
    if (error_ != 0 && !temp_.empty())
        ::unlink(temp_.c_str());
    done_ = true;
    errno = error_;
    return error_ == 0;
}

void AtomicFile::discard()
{
    if (done_)
        return;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    fail(ECANCELED);
    done_ = true;
}

bool writeFileAtomically(const std::string& path, std::string_view contents, FileAccess access, FileSync sync)
{
    AtomicFile file(path, access, sync);
    file.write(contents.data(), contents.size());
    return file.commit();
}

} // namespace vx::platform
