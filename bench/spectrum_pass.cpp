// One spectrum pass (read the trace from the work file, window, FFT,
// magnitudes, levels, peak, phase and plot columns) against FFTW's execute of
// the same transform alone, for N = 1024 to 65536. Prints the ratio per size;
// the goal is a pass costing at most twice the transform.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/eofft.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;
constexpr double kGoal = 2.0;

// A work file of kTraces traces of n samples: a tone over a little noise.
std::string writeWorkFile(int n)
{
    const std::string path = folder() + "/temp_" + std::to_string(n) + ".vx";
    std::vector<float> samples(static_cast<size_t>(n) * kTraces);
    unsigned x = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const double noise = (static_cast<int>((x >> 16) & 0x7FFF) - 16384) / 16384.0;
        samples[i] = static_cast<float>(8000.0 * std::sin(2 * M_PI * 0.1234 * static_cast<double>(i)) + 20.0 * noise);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    return path;
}

void setUpDataSet(int n)
{
    vx::resetCommon();
    vx::resetPipelineState();
    vx::CommonSettings& c = vx::common();
    c.Pi = 3.14159265358979;
    c.TraceFile = writeWorkFile(n);
    c.SamplesPerTrace = n;
    c.FftLength = n;
    c.TraceCount = kTraces;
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

void BM_SpectrumPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    // The first pass of a size plans its transforms and sizes the arrays;
    // the steady state is what stepping through traces costs.
    vx::FyllSpData();
    int64_t t = 0;
    for (auto _ : state) {
        c.CurrentTrace = t;
        c.TracePos = t * n * 4 + c.FirstTracePos;
        if (!vx::FyllSpData())
            state.SkipWithError("the pass failed");
        benchmark::DoNotOptimize(c.PlotValues.data());
        t = (t + 1) % kTraces;
    }
}

// The same pass without the phase: read, window, FFT, magnitudes, then the
// level pass (levels, peak, plot columns), through the calls the pass makes.
// Shows what the phase costs.
void BM_PassWithoutPhase(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    vx::PipelineState& st = vx::pipelineState();
    vx::FyllSpData();
    int64_t t = 0;
    for (auto _ : state) {
        const auto file = vx::passTraceFile(c.TraceFile);
        c.TracePos = t * n * 4 + c.FirstTracePos;
        c.DisplayBins = n / 2;
        if (!file || !file->read(c.TracePos, c.FftSamples.data() + 1, n))
            state.SkipWithError("the read failed");
        const int handle = vx::EoFFTInit(n, vx::kFftForward);
        vx::WindowFrameTo(vx::EoFFTInput(handle));
        vx::EoFFTFromInput(handle, c.FftSamples.data() + 1, st.FftImag.data() + 1);
        vx::fillMagnitudes(c.FftSamples, st.FftImag, c.DisplayBins, c.WindowGain, c.SpectrumMag);
        vx::CreatedBArray();
        benchmark::DoNotOptimize(c.PlotValues.data());
        t = (t + 1) % kTraces;
    }
}

void BM_FftAlone(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int handle = vx::EoFFTInit(n, vx::kFftForward);
    vx::EoFFTExecuteRaw(handle);
    for (auto _ : state) {
        vx::EoFFTExecuteRaw(handle);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SpectrumPass)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassWithoutPhase)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftAlone)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv)
{
    if (!makeScratchFolder())
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%8s %12s %12s %12s %8s %12s\n", "N", "pass (us)", "no phase", "FFT (us)", "ratio",
                "no phase");
    bool met = true;
    const auto time = [&](const char* name, int n) { return reporter.time(name, n); };
    for (int n = 1024; n <= 65536; n *= 4) {
        const double pass = time("BM_SpectrumPass", n);
        const double noPhase = time("BM_PassWithoutPhase", n);
        const double fft = time("BM_FftAlone", n);
        if (pass <= 0 || fft <= 0)
            continue;
        met = met && pass / fft <= kGoal;
        std::printf("%8d %12.2f %12.2f %12.2f %8.2f %12.2f\n", n, pass, noPhase, fft, pass / fft, noPhase / fft);
    }
    std::printf("goal (pass <= %.0f x FFT at every size): %s\n", kGoal, met ? "met" : "NOT met");

    removeScratchFolder();
    return 0;
}
