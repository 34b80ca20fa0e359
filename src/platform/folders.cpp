#include "platform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vx::platform {

namespace {

struct Folders {
    std::string program;
    std::string work;
};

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

// Copies every file of the resources folder that the program folder lacks;
// the user's own files (VX.ini, palettes, references) are never overwritten.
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
        if (it->is_directory(e2))
            fs::create_directories(target, e2);
        else if (!fs::exists(target, e2))
            fs::copy_file(it->path(), target, e2);
    }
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

std::string workFolder()
{
    Folders& f = cache();
    if (!f.work.empty())
        return f.work;
    std::string pattern = joinPath(programFolder(), "work-" + std::to_string(::getpid()) + "-XXXXXX");
    // mkdtemp creates the folder exclusively with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        // No writable program folder: fall back to the system's temporary folder.
        std::error_code ec;
        pattern = (fs::temp_directory_path(ec) / ("vornadexalis-work-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return {};
    }
    f.work = pattern;
    return f.work;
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
