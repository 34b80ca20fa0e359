// Import throughput per format on files of about 200 MB that this program
// writes itself: SEG-Y of 16-bit integers, of IBM floats and of IEEE floats,
// 16-bit DZT, DT1 with its .hd, and 16-bit stereo WAV. Each import runs in a child process
// of its own, so its time and its peak resident memory (ru_maxrss) are the
// import's alone. The time is reported as a ratio to a plain copy (read and
// write in 1 MiB blocks) of as many bytes as the import wrote to its work
// files: imports and copies take turns, and the ratio quoted is the median of
// the ratios of each import to the copy run just before it, so that a machine
// busy with other work shifts both alike. Goals: a median ratio of at most
// 1.5, and a peak memory that does not grow with the file (under 100 MB).
// The median ratio of the processor time (user and system) of the same pairs
// is shown beside it: on a shared machine it is the steadier of the two.
//
//   import_throughput [MB per file, default 200]
//
// VX_BENCH_DIR sets the folder for the files (default: the system's temporary
// folder); it must have room for about 1.5 GB.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "import/import_flow.h"
#include "import/import_kinds.h"
#include "model/common_settings.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRepeats = 7;
constexpr double kRatioGoal = 1.5;
constexpr int kTraceLength = 1024; // N from VX.ini

using Clock = std::chrono::steady_clock;

// ---- writing the input files, in large blocks --------------------------------------------

class Out {
public:
    explicit Out(const std::string& path)
        : fd_(::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644)), buffer_(kBlock)
    {
        if (fd_ < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    ~Out()
    {
        flush();
        ::close(fd_);
    }
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        while (n > 0) {
            const std::size_t take = std::min(n, kBlock - used_);
            std::memcpy(buffer_.data() + used_, b, take);
            used_ += take;
            b += take;
            n -= take;
            if (used_ == kBlock)
                flush();
        }
    }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
    void zeros(std::size_t n)
    {
        static const std::uint8_t kZeros[4096] = {};
        for (; n > sizeof kZeros; n -= sizeof kZeros)
            bytes(kZeros, sizeof kZeros);
        bytes(kZeros, n);
    }
    template <class T>
    void le(T v)
    {
        bytes(&v, sizeof v); // the benchmark hosts are little-endian
    }
    template <class T>
    void be(T v)
    {
        std::uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        std::reverse(b, b + sizeof v);
        bytes(b, sizeof v);
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    void flush()
    {
        if (used_ > 0 && ::write(fd_, buffer_.data(), used_) != static_cast<ssize_t>(used_)) {
            std::perror("write");
            std::exit(1);
        }
        used_ = 0;
    }
    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// A sample that varies along and across traces.
std::int16_t sample(std::int64_t trace, int k)
{
    return static_cast<std::int16_t>(8000.0 * std::sin(0.05 * k + 0.001 * static_cast<double>(trace)));
}

std::uint32_t ibmBits(double value)
{
    if (value == 0)
        return 0;
    std::uint32_t sign = value < 0 ? 0x80000000u : 0u;
    double m = std::fabs(value);
    int exponent = 64;
    for (; m >= 1.0; m /= 16.0)
        ++exponent;
    for (; m < 1.0 / 16.0; m *= 16.0)
        --exponent;
    return sign | static_cast<std::uint32_t>(exponent) << 24 | static_cast<std::uint32_t>(m * 16777216.0);
}

// SEG-Y, big-endian, S = 1024: code 3 (16-bit integers), 1 (IBM floats) or
// 5 (IEEE floats).
void writeSegy(const std::string& path, std::int64_t bytes, int code)
{
    const int s = 1024;
    const int sampleBytes = code == 3 ? 2 : 4;
    const std::int64_t traces = (bytes - 3600) / (240 + std::int64_t{sampleBytes} * s);
    Out out(path);
    out.zeros(3216);
    out.be<std::uint16_t>(1000); // 3216 interval, us
    out.be<std::uint16_t>(0);
    out.be<std::uint16_t>(s); // 3220
    out.be<std::uint16_t>(0);
    out.be<std::uint16_t>(static_cast<std::uint16_t>(code)); // 3224
    out.zeros(3600 - 3226);
    for (std::int64_t t = 0; t < traces; ++t) {
        out.zeros(114);
        out.be<std::uint16_t>(s);
        out.be<std::uint16_t>(1000);
        out.zeros(240 - 118);
        for (int k = 0; k < s; ++k) {
            if (code == 1)
                out.be<std::uint32_t>(ibmBits(sample(t, k) / 1000.0));
            else if (code == 5)
                out.be<float>(static_cast<float>(sample(t, k) / 1000.0));
            else
                out.be<std::int16_t>(sample(t, k));
        }
    }
}

// GSSI DZT, 16-bit, 512 samples per scan, one channel.
void writeDzt(const std::string& path, std::int64_t bytes)
{
    const int n = 512;
    const std::int64_t scans = (bytes - 1024) / (2 * n);
    Out out(path);
    std::vector<std::uint8_t> header(1024, 0);
    auto put16 = [&](int at, std::int16_t v) { std::memcpy(&header[at], &v, 2); };
    auto putF = [&](int at, float v) { std::memcpy(&header[at], &v, 4); };
    put16(0, 255);
    put16(2, 1024);
    put16(4, n);
    put16(6, 16);
    putF(10, 100.0f);
    putF(26, 50.0f);
    put16(52, 1);
    out.bytes(header.data(), header.size());
    for (std::int64_t t = 0; t < scans; ++t)
        for (int k = 0; k < n; ++k)
            out.le<std::uint16_t>(static_cast<std::uint16_t>(sample(t, k) + 32768));
}

// Sensors & Software DT1 with its .hd: 512 points per trace.
void writeDt1(const std::string& path, std::int64_t bytes)
{
    const int p = 512;
    const std::int64_t traces = bytes / (128 + 2 * p);
    {
        const std::string eol = "\r\r\n";
        Out hd(fs::path(path).replace_extension(".hd").string());
        hd.text("1234" + eol + "Data Collected with pE PRO" + eol + "2017-04-11 " + eol + "NUMBER OF TRACES   = " +
                std::to_string(traces) + " " + eol + "NUMBER OF PTS/TRC  = " + std::to_string(p) + " " + eol +
                "TIMEZERO AT POINT  = 34.07 " + eol + "TOTAL TIME WINDOW  = 100.000 " + eol);
    }
    Out out(path);
    for (std::int64_t t = 0; t < traces; ++t) {
        out.zeros(128);
        for (int k = 0; k < p; ++k)
            out.le<std::int16_t>(sample(t, k));
    }
}

// RIFF WAVE, 16-bit stereo, 44.1 kHz.
void writeWav(const std::string& path, std::int64_t bytes)
{
    const std::int64_t frames = (bytes - 44) / 4;
    const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
    Out out(path);
    out.text("RIFF");
    out.le<std::uint32_t>(36 + dataBytes);
    out.text("WAVEfmt ");
    out.le<std::uint32_t>(16);
    out.le<std::int16_t>(1);
    out.le<std::int16_t>(2);
    out.le<std::int32_t>(44100);
    out.le<std::int32_t>(44100 * 4);
    out.le<std::int16_t>(4);
    out.le<std::int16_t>(16);
    out.text("data");
    out.le<std::uint32_t>(dataBytes);
    for (std::int64_t f = 0; f < frames; ++f) {
        out.le<std::int16_t>(sample(f / 1024, static_cast<int>(f % 1024)));
        out.le<std::int16_t>(sample(f / 1024 + 7, static_cast<int>(f % 1024)));
    }
}

struct Format {
    const char* label;
    const char* fileName;
    std::function<void(const std::string&, std::int64_t)> write;
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> list = {
        {"SEG-Y int16", "bench.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 3); }},
        {"SEG-Y IBM float", "bench_ibm.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 1); }},
        {"SEG-Y IEEE float", "bench_ieee.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 5); }},
        {"DZT 16-bit", "bench.dzt", writeDzt},
        {"DT1 + HD", "bench.dt1", writeDt1},
        {"WAV 16-bit stereo", "bench.wav", writeWav},
    };
    return list;
}

// ---- the measured work, in a child process ---------------------------------------------

// Child: imports the file and prints "<seconds> <work-file bytes>".
int importChild(const std::string& path)
{
    vx::CommonSettings& c = vx::common();
    c.SamplesPerTrace = kTraceLength;
    c.PadToPow2 = true;
    c.DownsampleStep = 1;
    c.DownsampleMode = 0;
    const auto filters = vx::import::importFilters(1);
    const auto start = Clock::now();
    const auto outcome = vx::import::importFile(path, 1, filters);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::int64_t work = c.WorkFileSize;
    if (c.FileIsWav && c.ChannelCount > 1)
        work *= 2; // both channels' work files
    std::printf("%.6f %lld\n", outcome == vx::import::LoadOutcome::Loaded ? seconds : -1.0,
                static_cast<long long>(work));
    vx::platform::removeWorkFolder();
    return 0;
}

// Child: copies the file `from` to `to`, 1 MiB at a time; prints "<seconds> <bytes>".
int copyChild(const std::string& from, const std::string& to)
{
    // Into a new file, as the import writes its work files: truncating an
    // old one of the same size would add the freeing of its blocks.
    ::unlink(to.c_str());
    const auto start = Clock::now();
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0; total += n)
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            return 1;
    ::close(out);
    ::close(in);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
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
ChildResult runChild(const std::vector<std::string>& args)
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

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

void makeFileOf(const std::string& path, std::int64_t bytes)
{
    Out out(path);
    std::vector<std::uint8_t> block(std::size_t{1} << 20, 0x5A);
    for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(block.size()))
        out.bytes(block.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size()))));
}

std::string makeFolder()
{
    const char* dir = std::getenv("VX_BENCH_DIR");
    std::string pattern = (fs::path(dir && *dir ? dir : fs::temp_directory_path().string()) / "vxbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--import")
        return importChild(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--copy")
        return copyChild(argv[2], argv[3]);

    const double mb = argc > 1 ? std::atof(argv[1]) : 200.0;
    const std::int64_t large = static_cast<std::int64_t>(mb * 1e6);
    const std::int64_t small = large / 4;
    const std::string folder = makeFolder();
    ::setenv("VX_HOME", folder.c_str(), 1);

    std::printf("Import throughput: files of %.0f MB (and %.0f MB for the memory comparison); %d interleaved pairs, "
                "medians; %u cores.\n",
                static_cast<double>(large) / 1e6, static_cast<double>(small) / 1e6, kRepeats,
                static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("%-18s %8s %9s %9s %9s %7s %9s %12s %12s %6s\n", "format", "file MB", "work MB", "import s",
                "copy s", "ratio", "cpu ratio", "RSS MB small", "RSS MB large", "goals");
    bool allMet = true;
    for (const Format& f : formats()) {
        const std::string path = folder + "/" + f.fileName;
        f.write(path, small);
        ::sync();
        const ChildResult smallRun = runChild({"--import", path});
        f.write(path, large);
        ::sync();
        const ChildResult first = runChild({"--import", path});
        if (first.seconds < 0 || smallRun.seconds < 0) {
            std::printf("%-18s import failed\n", f.label);
            allMet = false;
            continue;
        }
        const std::string copyFrom = folder + "/copy_from.bin";
        const std::string copyTo = folder + "/copy_to.bin";
        makeFileOf(copyFrom, first.bytes);
        // Imports and copies take turns, each after the page cache has
        // written out what the one before left, so that neither pays for
        // the other's write-back.
        std::vector<double> imports, copies, ratios, cpuRatios;
        double peak = first.peakMiB;
        for (int i = 0; i < kRepeats; ++i) {
            ::sync();
            const ChildResult copy = runChild({"--copy", copyFrom, copyTo});
            ::sync();
            const ChildResult run = runChild({"--import", path});
            peak = std::max(peak, run.peakMiB);
            if (copy.seconds <= 0 || run.seconds < 0)
                continue;
            imports.push_back(run.seconds);
            copies.push_back(copy.seconds);
            ratios.push_back(run.seconds / copy.seconds);
            if (copy.cpuSeconds > 0)
                cpuRatios.push_back(run.cpuSeconds / copy.cpuSeconds);
        }
        const double ratio = median(ratios);
        const bool met = ratio >= 0 && ratio <= kRatioGoal && peak < 100.0 && peak < smallRun.peakMiB * 1.25 + 4.0;
        allMet = allMet && met;
        std::printf("%-18s %8.1f %9.1f %9.3f %9.3f %7.2f %9.2f %12.1f %12.1f %6s\n", f.label,
                    static_cast<double>(fs::file_size(path)) / 1e6, static_cast<double>(first.bytes) / 1e6,
                    median(imports), median(copies), ratio, median(cpuRatios), smallRun.peakMiB, peak,
                    met ? "met" : "MISSED");
        std::fflush(stdout);
        std::error_code ec;
        for (const std::string& p : {path, copyFrom, copyTo})
            fs::remove(p, ec);
        fs::remove(fs::path(path).replace_extension(".hd"), ec);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::printf("Goals (median ratio <= 1.5, peak memory under 100 MB and not growing with the file): %s\n",
                allMet ? "all met" : "not all met");
    return 0;
}
