#pragma once
// What the benchmarks that run each measurement in a child process of their
// own share: running this program again and reading the line it printed
// ("<seconds> <bytes>", optionally followed by the trace length N measured),
// the two copies that serve as baselines, the files and the folder they work
// in.
//
// The baselines: the copy `cp` makes, inside the kernel (copy_file_range, no
// byte passing through user space), which is the limit an import that writes
// as many bytes can approach; and a user-space copy in 1 MiB blocks, the
// nearest plain program to how an import works. On a virtual machine the
// user-space copy can be several times slower than the kernel's and varies
// much from run to run, so the goals are judged against the kernel's copy
// and the other is only shown beside it.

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

#include <sys/stat.h>

#include "import_files.h"

#include "model/common_settings.h"

namespace vx::bench {

// Child: copies the file `from` to `to`, 1 MiB at a time through user
// space, or with `inKernel` as cp does (copy_file_range); prints
// "<seconds> <bytes>".
inline int copyChild(const std::string& from, const std::string& to, bool inKernel = false)
{
    // Into a new file, as the import writes its work files: truncating an
    // old one of the same size would add the freeing of its blocks.
    ::unlink(to.c_str());
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        return 1;
    std::int64_t total = 0;
    if (inKernel) {
        // As cp does on one file system: the kernel copies page by page
        // (ext4 and tmpfs cannot share the blocks instead, which would
        // make the copy free and no yardstick).
        for (ssize_t n; (n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0)) != 0; total += n)
            if (n < 0)
                return 1;
    } else {
        std::vector<char> buffer(std::size_t{1} << 20);
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0; total += n)
            if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
                return 1;
    }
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

// Child, after an import: prints "<seconds> <work-file bytes> <N>", the
// seconds -1 when the import failed. The bytes count both channels' work
// files of a stereo WAV; N is what the work file itself says: its size over
// 4 bytes times the traces, whatever the settings asked for.
inline void printImportResult(bool loaded, double seconds)
{
    const CommonSettings& c = common();
    std::int64_t work = c.WorkFileSize;
    if (c.FileIsWav && c.ChannelCount > 1)
        work *= 2;
    struct stat st {};
    const std::string& traceFile = c.TraceFile.empty() ? c.WorkFile : c.TraceFile;
    long long n = 0;
    if (loaded && c.TraceCount > 0 && ::stat(traceFile.c_str(), &st) == 0)
        n = static_cast<long long>(st.st_size) / 4 / c.TraceCount;
    std::printf("%.6f %lld %lld\n", loaded ? seconds : -1.0, static_cast<long long>(work), n);
    std::fflush(stdout);
}

struct ChildResult {
    double seconds = -1;
    std::int64_t bytes = 0;
    double peakMiB = 0;
    double cpuSeconds = 0; // the whole child's user and system time
    int n = 0;             // the trace length the child measured, 0 when it printed none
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
    int n = 0;
    const int fields = std::sscanf(output.c_str(), "%lf %lld %d", &r.seconds, &bytes, &n);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fields >= 2) {
        r.bytes = bytes;
        r.n = fields == 3 ? n : 0;
    } else {
        r.seconds = -1;
    }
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
