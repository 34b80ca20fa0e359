#include "platform/folders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/profile.h"

namespace fs = std::filesystem;

namespace vx::platform {

namespace {

struct Folders {
    std::string program;
    std::string work;
    std::string workError;
};

constexpr const char* kWorkPrefix = "work-";                 // in the program folder
constexpr const char* kTempWorkPrefix = "vornadexalis-work-"; // in the temporary folder

Folders& cache()
{
    static Folders f;
    return f;
}

std::string envOr(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::optional<std::string> readWhole(const fs::path& path)
{
    std::string bytes;
    if (!readRegularFile(path.string(), bytes))
        return std::nullopt;
    return bytes;
}

// A shipped file that an interrupted first start left empty or cut short: a
// strict prefix of the shipped one. A file the user changed is never that.
bool isCutShort(const fs::path& target, const fs::path& shipped)
{
    std::error_code ec;
    const auto have = fs::file_size(target, ec);
    if (ec)
        return false;
    const auto full = fs::file_size(shipped, ec);
    if (ec || have >= full)
        return false;
    auto mine = readWhole(target);
    auto theirs = readWhole(shipped);
    return mine && theirs && theirs->compare(0, mine->size(), *mine) == 0;
}

// Copies every file of the resources folder that the program folder lacks,
// or holds only in part; the user's own files (VX.ini, palettes, references)
// are never overwritten. Each copy is written beside its target and renamed
// when complete, so a full disk leaves no partial file.
void seed(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path rel = fs::relative(it->path(), from, ec);
        if (ec)
            break;
        fs::path target = to / rel;
        std::error_code e2;
        if (it->is_directory(e2)) {
            fs::create_directories(target, e2);
            continue;
        }
        if (fs::exists(fs::symlink_status(target, e2)) && !isCutShort(target, it->path()))
            continue;
        if (auto bytes = readWhole(it->path()))
            writeFileAtomically(target.string(), *bytes);
    }
}

// The process id in a work folder's name ("work-1234-Ab3xYz"), 0 when the
// name is not one.
pid_t ownerOf(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    std::size_t i = prefix.size();
    long pid = 0;
    std::size_t digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10) {
        pid = pid * 10 + (name[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i >= name.size() || name[i] != '-' || name.size() - i != 7)
        return 0;
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid)
{
    if (pid == ::getpid())
        return true;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

int removeStaleIn(const fs::path& folder, const std::string& prefix)
{
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const pid_t pid = ownerOf(it->path().filename().string(), prefix);
        if (pid <= 0 || isRunning(pid))
            continue;
        // Only real folders of this user: never follow a link, never touch
        // another user's folder in a shared temporary folder.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        std::error_code e2;
        if (fs::remove_all(it->path(), e2) != static_cast<std::uintmax_t>(-1) && !e2)
            ++removed;
    }
    return removed;
}

std::string systemTempFolder()
{
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? std::string() : tmp.string();
}

} // namespace

std::string resourcesFolder()
{
    std::string env = envOr("VX_RESOURCES");
    if (!env.empty())
        return env;
    std::error_code ec;
    std::string exeDir = executableFolder();
    if (!exeDir.empty() && fs::is_directory(fs::path(exeDir) / "resources", ec))
        return (fs::path(exeDir) / "resources").string();
#ifdef VX_SOURCE_RESOURCES
    return VX_SOURCE_RESOURCES;
#else
    return {};
#endif
}

std::string programFolder()
{
    Folders& f = cache();
    if (!f.program.empty())
        return f.program;
    fs::path dir;
    std::string home = envOr("VX_HOME");
    if (!home.empty()) {
        dir = home;
    } else {
        std::string data = envOr("XDG_DATA_HOME");
        if (data.empty())
            data = (fs::path(envOr("HOME")) / ".local" / "share").string();
        dir = fs::path(data) / "vornadexalis";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    seed(resourcesFolder(), dir);
    f.program = dir.string();
    return f.program;
}

std::string iniPath()
{
    return joinPath(programFolder(), "VX.ini");
}

std::string fftWisdomPath()
{
    return joinPath(programFolder(), "fftw.wisdom");
}

std::string workFolder()
{
    Folders& f = cache();
    if (!f.work.empty())
        return f.work;
    const std::string pid = std::to_string(::getpid());
    std::string pattern = joinPath(programFolder(), kWorkPrefix + pid + "-XXXXXX");
    // mkdtemp creates the folder exclusively with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int programError = errno;
        // No writable program folder: fall back to the system's temporary
        // folder, and only to a real one (never the current folder).
        const std::string tmp = systemTempFolder();
        pattern = tmp.empty() ? std::string() : joinPath(tmp, kTempWorkPrefix + pid + "-XXXXXX");
        if (pattern.empty() || ::mkdtemp(pattern.data()) == nullptr) {
            f.workError = std::strerror(programError);
            return {};
        }
    }
    f.work = pattern;
    f.workError.clear();
    return f.work;
}

void forgetWorkFolderIfGone()
{
    Folders& f = cache();
    if (f.work.empty())
        return;
    // Its own folder still: a folder (not a link put in its place) of ours.
    struct stat st;
    if (::lstat(f.work.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        return;
    // Whatever took its name is not ours to remove.
    f.work.clear();
}

std::string workPath(const std::string& name)
{
    const std::string folder = workFolder();
    return folder.empty() ? std::string() : joinPath(folder, name);
}

std::string workFolderError()
{
    return cache().workError;
}

int removeStaleWorkFolders()
{
    int removed = removeStaleIn(programFolder(), kWorkPrefix);
    const std::string tmp = systemTempFolder();
    if (!tmp.empty())
        removed += removeStaleIn(tmp, kTempWorkPrefix);
    return removed;
}

bool ensureFolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        return true;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    std::error_code there;
    if (fs::is_directory(folder, there))
        return true;
    // The message gives this reason, not whatever failed before.
    errno = ec ? ec.value() : ENOTDIR;
    return false;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool removeWorkFolder()
{
    Folders& f = cache();
    if (f.work.empty())
        return true;
    std::error_code ec;
    fs::remove_all(f.work, ec);
    bool gone = !fs::exists(f.work, ec);
    f.work.clear();
    return gone;
}

void resetFolders()
{
    cache() = Folders{};
}

} // namespace vx::platform
