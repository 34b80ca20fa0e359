#pragma once
// What the benchmark programs share: a scratch folder for their work files
// and a reporter that keeps each run's time so the program can print ratios.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"

namespace vx::bench {

// The scratch folder of this run ("" until makeScratchFolder succeeds).
inline std::string& folder()
{
    static std::string f;
    return f;
}

// Creates the scratch folder under the system's temporary folder.
inline bool makeScratchFolder()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return false;
    }
    folder() = tmpl;
    return true;
}

inline void removeScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

// A work file named `name` in the scratch folder: `traces` traces of n
// samples, a tone of frequency + drift * trace cycles per sample over a little
// noise (the same noise in every run).
inline std::string writeToneWorkFile(const std::string& name, int n, int traces, double frequency, double drift)
{
    const std::string path = folder() + "/" + name;
    std::vector<float> samples(static_cast<size_t>(n) * static_cast<size_t>(traces));
    unsigned x = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const double noise = (static_cast<int>((x >> 16) & 0x7FFF) - 16384) / 16384.0;
        const double f = frequency + drift * static_cast<double>(i / static_cast<size_t>(n));
        samples[i] = static_cast<float>(8000.0 * std::sin(2 * M_PI * f * static_cast<double>(i)) + 20.0 * noise);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    return path;
}

// A work file of `traces` traces of n samples written trace by trace (a file
// of a few hundred MB never sits in memory whole): the tone of
// writeToneWorkFile, its frequency drifting by `drift` per trace.
inline std::string writeLargeToneWorkFile(const std::string& name, int n, int traces, double frequency,
                                          double drift)
{
    const std::string path = folder() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    std::vector<float> trace(static_cast<size_t>(n));
    unsigned x = 12345;
    for (int t = 0; t < traces; ++t) {
        const double f = frequency + drift * (t % 64);
        for (int i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            const double noise = (static_cast<int>((x >> 16) & 0x7FFF) - 16384) / 16384.0;
            trace[static_cast<size_t>(i)] = static_cast<float>(8000.0 * std::sin(2 * M_PI * f * i) + 20.0 * noise);
        }
        out.write(reinterpret_cast<const char*>(trace.data()), static_cast<std::streamsize>(trace.size() * 4));
    }
    return path;
}

// Size of the large work files: a survey of a few hundred MB.
inline constexpr int64_t kLargeFileBytes = int64_t{320} << 20;

// Reads a file of `bytes` bytes other than the work file (written on first
// use), so that the work file's pages are no longer the ones last touched:
// what a pass over a large survey meets after the user has done other work.
inline void touchAnotherFile(int64_t bytes)
{
    const std::string path = folder() + "/other_" + std::to_string(bytes) + ".bin";
    std::vector<char> block(1 << 20, 1);
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (int64_t done = 0; done < bytes; done += static_cast<int64_t>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::ifstream in(path, std::ios::binary);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())))
        benchmark::DoNotOptimize(block.data());
}

// A fresh record as after importing the work file at `path` (`traces` traces
// of n samples, 48 kHz, 16-bit full scale) and the frame set-up: single
// mode, Blackman-Harris window, linear frequency axis of 600 columns.
inline void setUpSpectrumDataSet(const std::string& path, int n, int traces)
{
    vx::resetCommon();
    vx::resetPipelineState();
    vx::CommonSettings& c = vx::common();
    c.Pi = 3.14159265358979;
    c.TraceFile = path;
    c.SamplesPerTrace = n;
    c.FftLength = n;
    c.TraceCount = traces;
    c.SampleRate = 48000;
    c.DownsampleStep = 1;
    c.FullScale = 32768;
    c.FirstTracePos = 1;
    c.TracePos = 1;
    c.TraceStep = 1;
    c.FftMode = vx::ModeSingle;
    c.AverageCount = 1;
    c.FftWindow = vx::WindowBlackmanHarris;
    c.XScale = 1;
    c.PlotColumns = 600;
    c.TimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
    vx::SetWindowType();
    vx::SetupFFTFrame();
}

// The median of v (0 when empty).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Microseconds per call of step over a batch of calls.
template <typename F>
double timeBatch(int calls, F step)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        step();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

// Microseconds of this thread's processor time per call of step over a
// batch of calls. On a machine shared with other work a wall-clock batch
// counts the time the thread waited for a processor; this does not, while it
// still counts the system calls the step makes.
template <typename F>
double cpuTimeBatch(int calls, F step)
{
    const auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    const double start = now();
    for (int i = 0; i < calls; ++i)
        step();
    return (now() - start) / calls;
}

// Console output plus the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // The time of benchmark `name` at argument n, 0 when it did not run.
    double time(const char* name, int n) const { return time(std::string(name) + "/" + std::to_string(n)); }
    // The time of the run named `run` in full ("BM_X/4096/1"), 0 when it did not run.
    double time(const std::string& run) const
    {
        const auto it = times.find(run);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> times;
};

} // namespace vx::bench
