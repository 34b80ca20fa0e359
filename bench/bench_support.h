#pragma once
// What the benchmark programs share: a scratch folder for their work files
// and a reporter that keeps each run's time so the program can print ratios.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
