// Import throughput per format on files of about 200 MB that this program
// writes itself (bench/import_files.h): SEG-Y of 16-bit integers, of IBM
// floats and of IEEE floats, 16-bit DZT, DT1 with its .hd, 16-bit stereo WAV,
// MALÅ RD3 with its .rad, SEG-2 of 16-bit and 32-bit integers and of IEEE
// floats, Zon DT, and the program's own .vdx (opened, as File Open does).
// Each import runs in a child process of its own, so its time and its peak
// resident memory (ru_maxrss) are the import's alone; the child first makes
// the folders the program makes when it starts, untimed. The time is reported as
// a ratio to the copy cp makes (inside the kernel, copy_file_range) of as
// many bytes as the import wrote to its work files, and beside it the ratio
// to a copy through user space (read and write in 1 MiB blocks): imports and
// copies take turns, and the ratios quoted are the medians of the ratios of
// each import to the copies run just before it, so that a machine busy with
// other work shifts them alike. Goals: a median ratio to the in-kernel copy
// of at most 1.5, and a peak memory that does not grow with the file (under
// 100 MB). The median ratio of the processor time (user and system) to the
// in-kernel copy's is shown too: on a shared machine it is the steadier.
// Each row shows the trace length N of the work file the import wrote.
//
// The single-trace formats (Tektronix tabular, CSV, DAT with its .hdr) hold
// one trace of at most 65536 values, so their files are as long as that
// allows rather than of the size asked for. A text import parses every value
// while its work file is 4 bytes a value: their ratio is to a copy of the
// text file itself, the bytes the parse must at least read, and has no goal;
// the time per value is shown beside it.
//
//   import_throughput [MB per file, default 200]
//
// VX_BENCH_DIR sets the folder for the files (default: the system's temporary
// folder); it must have room for about 1.5 GB. VX_BENCH_ONLY, a list of
// words separated by commas, runs only the formats whose label holds one.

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

#include "child_process.h"
#include "import_files.h"

#include "import/import_flow.h"
#include "import/import_kinds.h"
#include "model/common_settings.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

using namespace vx::bench;

constexpr int kRepeats = 7;
constexpr double kRatioGoal = 1.5;
constexpr int kTraceLength = 1024; // N from VX.ini

using Clock = std::chrono::steady_clock;

// How the program reads a format.
enum class Entry { Import, Open };

struct Format {
    const char* label;
    const char* fileName;
    std::function<void(const std::string&, std::int64_t)> write;
    Entry entry = Entry::Import;
    // The single-trace formats: the writer takes a count of values (this
    // many for the large file, a quarter for the small), and the copy is of
    // the file itself.
    std::int64_t values = 0;
    std::vector<const char*> companions = {}; // extensions of the files written beside it
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> list = {
        {"SEG-Y int16", "bench.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 3); }},
        {"SEG-Y IBM float", "bench_ibm.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 1); }},
        {"SEG-Y IEEE float", "bench_ieee.sgy", [](const std::string& p, std::int64_t b) { writeSegy(p, b, 5); }},
        {"DZT 16-bit", "bench.dzt", writeDzt},
        {"DT1 + HD", "bench.dt1", writeDt1, Entry::Import, 0, {".hd"}},
        {"WAV 16-bit stereo", "bench.wav", writeWav},
        {"RD3 + RAD", "bench.rd3", writeRd3, Entry::Import, 0, {".rad"}},
        {"SEG-2 int16", "bench16.sg2", [](const std::string& p, std::int64_t b) { writeSeg2(p, b, 1); }},
        {"SEG-2 int32", "bench32.sg2", [](const std::string& p, std::int64_t b) { writeSeg2(p, b, 2); }},
        {"SEG-2 IEEE float", "bench.sg2", [](const std::string& p, std::int64_t b) { writeSeg2(p, b, 4); }},
        {"Zon DT", "bench.dt", writeZon},
        {"VDX (own, Open)", "bench.vdx", writeVdx, Entry::Open},
        {"Tektronix tabular", "bench.sht", writeTek, Entry::Import, 32768},
        {"CSV", "bench.csv", writeCsv, Entry::Import, 65000},
        {"DAT + HDR", "bench.dat", writeDat, Entry::Import, 65000, {".hdr"}},
    };
    return list;
}

// ---- the measured work, in a child process ---------------------------------------------

// Child: imports the file (or opens it, with `open`) and prints "<seconds> <work-file bytes>".
int importChild(const std::string& path, bool open)
{
    vx::CommonSettings& c = vx::common();
    c.SamplesPerTrace = kTraceLength;
    c.PadToPow2 = true;
    c.DownsampleStep = 1;
    c.DownsampleMode = 0;
    const auto filters = vx::import::importFilters(1);
    // What the program does once when it starts, before any import: its
    // folder (seeded with the shipped files) and its private work folder are
    // made. Timed, they would count a start-up cost as each file's own.
    if (vx::platform::workFolder().empty())
        return 1;
    const auto start = Clock::now();
    const auto outcome = open ? vx::import::openOwnFile(path) : vx::import::importFile(path, 1, filters);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printImportResult(outcome == vx::import::LoadOutcome::Loaded, seconds);
    vx::platform::removeWorkFolder();
    return 0;
}

// True when VX_BENCH_ONLY is unset or names a word of the label.
bool chosen(const Format& f)
{
    const char* only = std::getenv("VX_BENCH_ONLY");
    if (!only || !*only)
        return true;
    const std::string list = only;
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t to = list.find(',', from);
        if (to == std::string::npos)
            to = list.size();
        const std::string word = list.substr(from, to - from);
        if (!word.empty() && std::string(f.label).find(word) != std::string::npos)
            return true;
        from = to + 1;
    }
    return false;
}

// The CSV reader reads as many lines as the user's settings allow (1000 by
// default); the benchmark's files are longer.
void allowLongCsv(const std::string& folder)
{
    const std::string config = folder + "/config";
    fs::create_directories(config + "/vornadexalis");
    Out settings(config + "/vornadexalis/settings.ini");
    settings.text("[Settings]\nMaximumLinesToRead=70000\n");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::string(argv[1]) == "--import" || std::string(argv[1]) == "--open"))
        return importChild(argv[2], std::string(argv[1]) == "--open");
    if (argc == 4 && (std::string(argv[1]) == "--copy" || std::string(argv[1]) == "--kernel-copy"))
        return copyChild(argv[2], argv[3], std::string(argv[1]) == "--kernel-copy");

    const double mb = argc > 1 ? std::atof(argv[1]) : 200.0;
    const std::int64_t large = static_cast<std::int64_t>(mb * 1e6);
    const std::int64_t small = large / 4;
    const std::string folder = makeFolder();
    ::setenv("VX_HOME", folder.c_str(), 1);
    allowLongCsv(folder);

    std::printf("Import throughput: files of %.0f MB (and %.0f MB for the memory comparison); %d interleaved pairs, "
                "medians; %u cores.\n",
                static_cast<double>(large) / 1e6, static_cast<double>(small) / 1e6, kRepeats,
                static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("Ratios to the in-kernel copy (as cp, the goal's yardstick) and to a user-space copy (1 MiB "
                "blocks, shown only).\n");
    std::printf("%-18s %6s %8s %8s %8s %8s %8s %7s %7s %7s %8s %8s %s\n", "format", "N", "file MB", "work MB",
                "import s", "kcopy s", "ucopy s", "/kcopy", "/ucopy", "cpu/k", "RSS smal", "RSS larg", "goals");
    bool allMet = true;
    bool textHeading = false;
    for (const Format& f : formats()) {
        if (!chosen(f))
            continue;
        const bool single = f.values > 0;
        if (single && !textHeading) {
            std::printf("Single-trace formats (one trace of at most 65536 values; ratio to a copy of the file "
                        "itself, no goal):\n");
            textHeading = true;
        }
        const std::string path = folder + "/" + f.fileName;
        const char* mode = f.entry == Entry::Open ? "--open" : "--import";
        f.write(path, single ? f.values / 4 : small);
        ::sync();
        const ChildResult smallRun = runChild({mode, path});
        f.write(path, single ? f.values : large);
        ::sync();
        const ChildResult first = runChild({mode, path});
        if (first.seconds < 0 || smallRun.seconds < 0) {
            std::printf("%-18s import failed\n", f.label);
            allMet = false;
            continue;
        }
        const auto fileBytes = static_cast<std::int64_t>(fs::file_size(path));
        const std::string copyFrom = folder + "/copy_from.bin";
        const std::string copyTo = folder + "/copy_to.bin";
        makeFileOf(copyFrom, single ? fileBytes : first.bytes);
        // Imports and copies take turns, each after the page cache has
        // written out what the one before left, so that neither pays for
        // the other's write-back.
        std::vector<double> imports, kernelCopies, userCopies, ratios, userRatios, cpuRatios;
        double peak = first.peakMiB;
        for (int i = 0; i < kRepeats; ++i) {
            ::sync();
            const ChildResult userCopy = runChild({"--copy", copyFrom, copyTo});
            ::sync();
            const ChildResult kernelCopy = runChild({"--kernel-copy", copyFrom, copyTo});
            ::sync();
            const ChildResult run = runChild({mode, path});
            peak = std::max(peak, run.peakMiB);
            if (kernelCopy.seconds <= 0 || userCopy.seconds <= 0 || run.seconds < 0)
                continue;
            imports.push_back(run.seconds);
            kernelCopies.push_back(kernelCopy.seconds);
            userCopies.push_back(userCopy.seconds);
            ratios.push_back(run.seconds / kernelCopy.seconds);
            userRatios.push_back(run.seconds / userCopy.seconds);
            if (kernelCopy.cpuSeconds > 0)
                cpuRatios.push_back(run.cpuSeconds / kernelCopy.cpuSeconds);
        }
        const double ratio = median(ratios);
        const bool memoryMet = peak < 100.0 && peak < smallRun.peakMiB * 1.25 + 4.0;
        const bool met = memoryMet && (single || (ratio >= 0 && ratio <= kRatioGoal));
        allMet = allMet && met;
        std::printf("%-18s %6d %8.1f %8.1f %8.3f %8.3f %8.3f %7.2f %7.2f %7.2f %8.1f %8.1f %s", f.label, first.n,
                    static_cast<double>(fileBytes) / 1e6, static_cast<double>(first.bytes) / 1e6, median(imports),
                    median(kernelCopies), median(userCopies), ratio, median(userRatios), median(cpuRatios),
                    smallRun.peakMiB, peak, met ? "met" : "NOT met");
        if (single)
            std::printf("  %.0f ns a value", median(imports) * 1e9 / static_cast<double>(f.values));
        std::printf("\n");
        std::fflush(stdout);
        std::error_code ec;
        for (const std::string& p : {path, copyFrom, copyTo})
            fs::remove(p, ec);
        for (const char* extension : f.companions)
            fs::remove(fs::path(path).replace_extension(extension), ec);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::printf("Goals (median ratio to the in-kernel copy <= 1.5 for the multi-trace formats, peak memory under "
                "100 MB and not growing with the file): %s\n",
                allMet ? "all met" : "NOT all met");
    return 0;
}
