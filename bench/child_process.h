#pragma once
// What the benchmarks that run each measurement in a child process of their
// own share: running this program again and reading the line it printed
// ("<seconds> <bytes>"), the plain copy that serves as the baseline, the
// files and the folder they work in.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "import_files.h"

namespace vx::bench {

// Child: copies the file `from` to `to`, 1 MiB at a time; prints "<seconds> <bytes>".
inline int copyChild(const std::string& from, const std::string& to)
{
    // Into a new file, as the import writes its work files: truncating an
    // old one of the same size would add the freeing of its blocks.
    ::unlink(to.c_str());
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0; total += n)
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            return 1;
    ::close(out);
    ::close(in);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(total));
    // Removed at once, as the import child removes its work files: the
    // memory both free then waits alike for the next run. (Under a hypervisor
    // that takes back free memory, pages freed just before a run are much
    // cheaper to fill than pages freed a while ago, which favoured the copy.)
    ::unlink(to.c_str());
    return 0;
}

struct ChildResult {
    double seconds = -1;
    std::int64_t bytes = 0;
    double peakMiB = 0;
    double cpuSeconds = 0; // the whole child's user and system time
};

// Runs this program again with `args`, and reads what it printed and its peak memory.
inline ChildResult runChild(const std::vector<std::string>& args)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], STDOUT_FILENO);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        std::vector<char*> argv;
        static std::string self = "/proc/self/exe";
        argv.push_back(self.data());
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    std::string output;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeFd[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ChildResult r;
    long long bytes = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(output.c_str(), "%lf %lld", &r.seconds, &bytes) == 2)
        r.bytes = bytes;
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return r;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

inline void makeFileOf(const std::string& path, std::int64_t bytes)
{
    Out out(path);
    std::vector<std::uint8_t> block(std::size_t{1} << 20, 0x5A);
    for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(block.size()))
        out.bytes(block.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size()))));
}

inline std::string makeFolder()
{
    const char* dir = std::getenv("VX_BENCH_DIR");
    std::string pattern = (std::filesystem::path(dir && *dir ? dir : std::filesystem::temp_directory_path().string()) / "vxbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

} // namespace vx::bench
