#pragma once
// The one way the program replaces a file: the new contents go to a
// temporary file beside the target, which is renamed over the target only
// when complete. Until then the target is untouched, and a write that fails
// (a full disk, a read-only file system) or is given up leaves no temporary
// file behind. Every writer of the program (settings, palettes, pictures,
// references, work files, exports) goes through here, so that each failure
// keeps the old file and names the system's own reason.

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace vx::platform {

// Who may read a file written atomically: everyone the user's umask allows,
// or the owner alone. OwnerOnly never looks at the umask, which cannot be
// read without changing it, so it is the one to use off the user-interface
// thread.
enum class FileAccess { Default, OwnerOnly };

// Whether the new contents reach the disk before the rename (the settings,
// palettes and references: small and kept), or are left to the system (the
// work files and exports: large, and a sync would cost more than the write).
enum class FileSync { Sync, NoSync };

// errno of a target that is no regular file (a pipe, a device, a socket).
inline constexpr int kNotRegularFile = ENODEV;
// errno of a target that is a symbolic link to nothing.
inline constexpr int kDanglingLink = ENOLINK;

// The reason to show for errno `error` of a failed read or write.
std::string fileErrorText(int error);

// Whether `path` may be replaced: 0 when nothing is there or it is a regular
// file this user may write to, else the errno that says why not. A file
// without any write permission counts as read-only for every user, root
// included: the system lets root write to it, but its owner made it
// read-only on purpose. (The rename asks only the folder, so without this
// check a read-only file in a writable folder would be replaced.)
int replaceError(const std::string& path);

class AtomicFile {
public:
    explicit AtomicFile(std::string target, FileAccess access = FileAccess::Default,
                        FileSync sync = FileSync::Sync);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once anything failed (the check of the target, the temporary
    // file, a write, the rename).
    bool ok() const { return error_ == 0 && !done_; }
    // The system's error number of the first failure, 0 while none.
    int error() const { return error_; }
    const std::string& target() const { return target_; }

    // Appends bytes; false (and error() set) when they could not be written.
    bool write(const void* data, std::size_t bytes);
    // Closes the temporary file and renames it over the target. False, the
    // target as it was and no temporary file left, on any failure; errno
    // then holds error().
    bool commit();
    // Drops what was written; the target stays as it was.
    void discard();

private:
    void fail(int error);

    std::string target_;
    std::string destination_; // target_, or the file its links lead to
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool done_ = false;
    FileSync sync_;
};

// Writes a whole file through an AtomicFile. False (and the target
// untouched) on any failure, with errno telling the failed step's reason
// (kNotRegularFile for a target that is no regular file, EISDIR for a
// folder, EACCES for a file without write permission, kDanglingLink for a
// link to nothing). A link keeps its place: the file it leads to is
// replaced, beside itself.
bool writeFileAtomically(const std::string& path, std::string_view contents,
                         FileAccess access = FileAccess::Default, FileSync sync = FileSync::Sync);

} // namespace vx::platform
