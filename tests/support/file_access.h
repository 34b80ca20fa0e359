#pragma once
// Premises about file access that the tests need also when they run as root:
//
// - OwnerAccess: this thread checks permissions as an ordinary owner would,
//   so a file or folder without write permission cannot be written. Root
//   loses the capability that overrides the permission bits (on this thread
//   only, and back when the guard ends); for anyone else nothing changes.
// - ReadOnlyMount: an empty read-only file system on a folder, seen by this
//   thread alone (a mount namespace of its own, left when the guard ends, so
//   no mount outlives the test even if it crashes). Needs the right to
//   mount, which an ordinary user lacks: made() is then false and whyNot()
//   says why.
// - SmallFileSystem: the same for a small writable file system, which the
//   test fills or makes read-only once its files are in place.

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

namespace vx::test {

class OwnerAccess {
public:
    OwnerAccess()
    {
        if (::geteuid() != 0) {
            made_ = true;
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0; // this thread
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            whyNot_ = std::string("capget: ") + std::strerror(errno);
            return;
        }
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        if (::syscall(SYS_capset, &header_, lowered) != 0) {
            whyNot_ = std::string("capset: ") + std::strerror(errno);
            return;
        }
        made_ = restore_ = true;
    }
    ~OwnerAccess()
    {
        if (restore_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    OwnerAccess(const OwnerAccess&) = delete;
    OwnerAccess& operator=(const OwnerAccess&) = delete;

    bool made() const { return made_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool made_ = false;
    bool restore_ = false;
    std::string whyNot_;
};

// A mount namespace of this thread's own, left when the guard ends (and
// with it every mount made in it), so that no mount outlives the test even
// if it crashes. Needs the right to mount, which an ordinary user lacks:
// made() is then false and whyNot() says why.
class OwnMountNamespace {
public:
    OwnMountNamespace()
    {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            cwd_ = cwd;
        home_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (home_ < 0) {
            whyNot_ = std::string("no mount namespace to come back to: ") + std::strerror(errno);
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            whyNot_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        left_ = true;
        // Nothing mounted here may reach the namespace the rest runs in.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            whyNot_ = std::string("mounts stay shared: ") + std::strerror(errno);
            return;
        }
        made_ = true;
    }
    ~OwnMountNamespace()
    {
        if (left_ && ::setns(home_, CLONE_NEWNS) == 0 && !cwd_.empty())
            (void)!::chdir(cwd_.c_str()); // setns puts the thread at the root
        if (home_ >= 0)
            ::close(home_);
    }
    OwnMountNamespace(const OwnMountNamespace&) = delete;
    OwnMountNamespace& operator=(const OwnMountNamespace&) = delete;

    bool made() const { return made_; }
    const std::string& whyNot() const { return whyNot_; }

protected:
    void failed(const std::string& why)
    {
        made_ = false;
        whyNot_ = why + ": " + std::strerror(errno);
    }

private:
    int home_ = -1;
    bool left_ = false;
    bool made_ = false;
    std::string cwd_;
    std::string whyNot_;
};

// An empty read-only file system on a folder, seen by this thread alone.
class ReadOnlyMount : public OwnMountNamespace {
public:
    explicit ReadOnlyMount(const std::string& folder)
    {
        if (made() && ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                              "size=16k") != 0)
            failed("cannot mount a read-only file system");
    }
};

// A small empty file system of `bytes` on a folder, seen by this thread
// alone: the test puts its files there, then fills it (every later write
// meets a full disk, ENOSPC) or makes it read-only (EROFS).
class SmallFileSystem : public OwnMountNamespace {
public:
    SmallFileSystem(const std::string& folder, std::size_t bytes) : folder_(folder)
    {
        const std::string options = "size=" + std::to_string(bytes);
        if (made() && ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) != 0)
            failed("cannot mount a small file system");
    }
    // Takes every free byte into a file of its own, ".filler"; false when
    // the file system took more than it should hold.
    bool fill()
    {
        const std::string filler = folder_ + "/.filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        std::size_t size = sizeof block;
        for (;;) {
            const ssize_t n = ::write(fd, block, size);
            if (n > 0)
                continue;
            if (n < 0 && errno == ENOSPC && size > 1) {
                size = 1; // the last partial page
                continue;
            }
            break;
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    bool makeReadOnly()
    {
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                       nullptr) == 0;
    }

private:
    std::string folder_;
};

} // namespace vx::test
