// The whole Import as the user waits for it: the read, the finish of the load
// and the spectrum of the first trace, each run in a fresh process as at a
// start of the program, against the read alone in a fresh process.
//
//  - First start: no stored FFT wisdom, so every size of the run is new to
//    the planner. Goal: at most 0.1 s more than the read.
//  - Second start: the wisdom the first start stored is there. Goal: at most
//    1.5 times the read.
//  - Without the planner: the planner's thread is not started, so the first
//    spectrum waits for a measured plan, as at every start before the wisdom
//    was kept. No goal: the figure the two above are to be read against.
//
// Small files of 2 MB (16-bit DZT of 512 samples a scan, and 16-bit stereo
// WAV cut into traces of 2048 and of 65536 samples), and one large file,
// whose whole Import (planning included) is compared with a plain copy of as
// many bytes as it wrote to its work file (read and write in 1 MiB blocks).
// Goal: at most 1.5 times the copy.
//
// The runs of one file take turns (read, first, second, without, and the
// copy for the large file) so that a machine busy with other work shifts them
// alike; each goal is judged on the median over the rounds of the ratio (or
// difference) of a run to the read or copy of its own round.
//
//   whole_import [MB of the large file, default 400] [rounds, default 7]
//
// VX_BENCH_DIR sets the folder for the files (default: the system's
// temporary folder); it must have room for about three times the large file.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "import_files.h"

#include "import/import_flow.h"
#include "import/import_kinds.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "pipeline/eofft.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

using namespace vx::bench;
using Clock = std::chrono::steady_clock;

constexpr double kSecondStartGoal = 1.5;  // times the read
constexpr double kFirstStartGoal = 0.1;   // seconds more than the read
constexpr double kLargeGoal = 1.5;        // times the copy

// ---- in the child process -----------------------------------------------------------

// What the program does once when it starts, untimed: its folders, VX.ini
// read into the record and the fixed start-up values; then the trace length
// of the settings is set to `n` (the WAV reader cuts its traces to it). The
// start of the FFT planner is untimed too: it runs while the program's window
// opens and the user chooses a file, which takes longer.
bool startLikeTheProgram(int n)
{
    if (vx::platform::workFolder().empty())
        return false;
    vx::CommonSettings& c = vx::common();
    c.Pi = 3.14159265358979;
    c.DownsampleMode = 0;
    c.ViewRatio = 1;
    c.AutotuneDb = 10;
    c.XScale = 1;
    c.WavChannel = 1;
    vx::ReadINI();
    c.SamplesPerTrace = n;
    c.PadToPow2 = true;
    return true;
}

// Child: reads the file only (importFile after the resets importData makes), or runs the whole Import
// (importData: the read, the finish and the first spectrum), with or without
// the planner's thread. Prints "<seconds> <work-file bytes>".
int importChild(const std::string& mode, const std::string& path, int n, const std::string& wisdom)
{
    if (!startLikeTheProgram(n))
        return 1;
    if (mode == "--whole") {
        // As the program does when it starts; the planner's thread sets up
        // FFTW and reads the wisdom while the user chooses the file.
        vx::startFftPlanner(wisdom);
        vx::waitForFftPlanner();
    }
    const auto filters = vx::import::importFilters(1);
    const auto start = Clock::now();
    bool loaded = false;
    if (mode == "--read") {
        vx::import::beginLoad(vx::common());
        vx::import::resetProcessing(vx::common());
        loaded = vx::import::importFile(path, 1, filters) == vx::import::LoadOutcome::Loaded;
    }
    else
        loaded = vx::import::importData(path, 1, filters).outcome == vx::import::LoadOutcome::Loaded;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const vx::CommonSettings& c = vx::common();
    std::int64_t work = c.WorkFileSize;
    if (c.FileIsWav && c.ChannelCount > 1)
        work *= 2; // both channels' work files
    std::printf("%.6f %lld\n", loaded ? seconds : -1.0, static_cast<long long>(work));
    std::fflush(stdout);
    // The user looks at the spectrum a while: long enough for the planner to
    // measure and store what this start will find next time.
    vx::waitForFftPlanner();
    vx::stopFftPlanner();
    vx::platform::removeWorkFolder();
    return 0;
}

// ---- in the parent --------------------------------------------------------------------

std::string range(const std::vector<double>& v, double scale, const char* format)
{
    if (v.empty())
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, format, median(v) * scale, *std::min_element(v.begin(), v.end()) * scale,
                  *std::max_element(v.begin(), v.end()) * scale);
    return text;
}

struct Case {
    const char* label;
    const char* fileName;
    std::function<void(const std::string&, std::int64_t)> write;
    int n;              // the trace length of the settings
    bool large = false; // compared with a copy of its work-file bytes
};

// Seconds of each kind of run over the rounds of one file.
struct Runs {
    std::vector<double> read, first, second, without, copy;
    std::vector<double> firstMinusRead, secondOverRead, withoutOverRead, firstOverCopy, secondOverCopy;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && (std::string(argv[1]) == "--read" || std::string(argv[1]) == "--whole" ||
                      std::string(argv[1]) == "--without"))
        return importChild(argv[1], argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--copy")
        return copyChild(argv[2], argv[3]);

    const double largeMb = argc > 1 ? std::atof(argv[1]) : 400.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string folder = makeFolder();
    ::setenv("VX_HOME", folder.c_str(), 1);
    const std::string wisdom = vx::platform::fftWisdomPath();

    const std::vector<Case> cases = {
        {"DZT 2 MB, N 512", "small.dzt", writeDzt, 512},
        {"WAV 2 MB, N 2048", "small2048.wav", writeWav, 2048},
        {"WAV 2 MB, N 65536", "small65536.wav", writeWav, 65536},
        {"DZT large, N 512", "large.dzt", writeDzt, 512, true},
    };

    std::printf("Whole Import (read, finish, first spectrum) in a fresh process; %d rounds, median [min-max]; "
                "%u cores.\n",
                rounds, static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("  first start: no stored wisdom; second start: the wisdom the first stored; without planner: "
                "measured at the first set-up, as at every start before.\n");
    bool allMet = true;
    for (const Case& k : cases) {
        const std::string path = folder + "/" + k.fileName;
        const std::int64_t bytes = k.large ? static_cast<std::int64_t>(largeMb * 1e6) : 2'000'000;
        k.write(path, bytes);
        ::sync();
        const std::string n = std::to_string(k.n);
        const std::string copyFrom = folder + "/copy_from.bin";
        const std::string copyTo = folder + "/copy_to.bin";
        if (k.large) {
            const ChildResult probe = runChild({"--read", path, n, wisdom});
            if (probe.seconds < 0) {
                std::printf("%-20s import failed\n", k.label);
                allMet = false;
                continue;
            }
            makeFileOf(copyFrom, probe.bytes);
            ::sync();
        }
        Runs r;
        bool failed = false;
        for (int i = 0; i < rounds && !failed; ++i) {
            const ChildResult read = runChild({"--read", path, n, wisdom});
            if (k.large)
                ::sync();
            fs::remove(wisdom);
            const ChildResult first = runChild({"--whole", path, n, wisdom});
            if (k.large)
                ::sync();
            const ChildResult second = runChild({"--whole", path, n, wisdom});
            if (k.large)
                ::sync();
            const ChildResult without = runChild({"--without", path, n, wisdom});
            ChildResult copy;
            if (k.large) {
                ::sync();
                copy = runChild({"--copy", copyFrom, copyTo});
                ::sync();
            }
            failed = read.seconds <= 0 || first.seconds <= 0 || second.seconds <= 0 || without.seconds <= 0 ||
                     (k.large && copy.seconds <= 0);
            if (failed)
                break;
            r.read.push_back(read.seconds);
            r.first.push_back(first.seconds);
            r.second.push_back(second.seconds);
            r.without.push_back(without.seconds);
            r.firstMinusRead.push_back(first.seconds - read.seconds);
            r.secondOverRead.push_back(second.seconds / read.seconds);
            r.withoutOverRead.push_back(without.seconds / read.seconds);
            if (k.large) {
                r.copy.push_back(copy.seconds);
                r.firstOverCopy.push_back(first.seconds / copy.seconds);
                r.secondOverCopy.push_back(second.seconds / copy.seconds);
            }
        }
        if (failed) {
            std::printf("%-20s a run failed\n", k.label);
            allMet = false;
            continue;
        }
        std::printf("\n%s (%.1f MB)\n", k.label, static_cast<double>(fs::file_size(path)) / 1e6);
        std::printf("  read alone         %s ms\n", range(r.read, 1e3, "%.1f [%.1f-%.1f]").c_str());
        std::printf("  without planner    %s ms   %s x the read\n", range(r.without, 1e3, "%.1f [%.1f-%.1f]").c_str(),
                    range(r.withoutOverRead, 1, "%.2f [%.2f-%.2f]").c_str());
        std::printf("  first start        %s ms   %s ms more than the read\n",
                    range(r.first, 1e3, "%.1f [%.1f-%.1f]").c_str(),
                    range(r.firstMinusRead, 1e3, "%.1f [%.1f-%.1f]").c_str());
        std::printf("  second start       %s ms   %s x the read\n", range(r.second, 1e3, "%.1f [%.1f-%.1f]").c_str(),
                    range(r.secondOverRead, 1, "%.2f [%.2f-%.2f]").c_str());
        if (k.large) {
            const double firstRatio = median(r.firstOverCopy);
            const double secondRatio = median(r.secondOverCopy);
            const bool met = firstRatio <= kLargeGoal && secondRatio <= kLargeGoal;
            allMet = allMet && met;
            std::printf("  copy of %.0f MB    %s ms\n", static_cast<double>(fs::file_size(copyFrom)) / 1e6,
                        range(r.copy, 1e3, "%.1f [%.1f-%.1f]").c_str());
            std::printf("  goal: whole Import <= %.1f x the copy: first start %s, second start %s: %s\n", kLargeGoal,
                        range(r.firstOverCopy, 1, "%.2f [%.2f-%.2f]").c_str(),
                        range(r.secondOverCopy, 1, "%.2f [%.2f-%.2f]").c_str(), met ? "met" : "MISSED");
        } else {
            const bool firstMet = median(r.firstMinusRead) <= kFirstStartGoal;
            const bool secondMet = median(r.secondOverRead) <= kSecondStartGoal;
            allMet = allMet && firstMet && secondMet;
            std::printf("  goals: first start <= read + %.0f ms: %s; second start <= %.1f x the read: %s\n",
                        kFirstStartGoal * 1e3, firstMet ? "met" : "MISSED", kSecondStartGoal,
                        secondMet ? "met" : "MISSED");
        }
        std::fflush(stdout);
        std::error_code ec;
        for (const std::string& p : {path, copyFrom, copyTo})
            fs::remove(p, ec);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::printf("\nGoals: %s\n", allMet ? "all met" : "not all met");
    return 0;
}
