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

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::string& folder)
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
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k") !=
            0) {
            whyNot_ = std::string("cannot mount a read-only file system: ") + std::strerror(errno);
            return;
        }
        made_ = true;
    }
    ~ReadOnlyMount()
    {
        if (left_ && ::setns(home_, CLONE_NEWNS) == 0 && !cwd_.empty())
            (void)!::chdir(cwd_.c_str()); // setns puts the thread at the root
        if (home_ >= 0)
            ::close(home_);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool made() const { return made_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    int home_ = -1;
    bool left_ = false;
    bool made_ = false;
    std::string cwd_;
    std::string whyNot_;
};

} // namespace vx::test
