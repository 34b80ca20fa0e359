// One spectrum pass (read the trace from the work file, window, FFT,
// magnitudes, levels, peak, phase and plot columns) against FFTW's execute of
// the same transform alone, for N = 1024 to 65536. Prints the ratio per size;
// the goal is a pass costing at most twice the transform.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <string>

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

void setUpDataSet(int n)
{
    const std::string path = writeToneWorkFile("temp_" + std::to_string(n) + ".vx", n, kTraces, 0.1234, 0.0);
    setUpSpectrumDataSet(path, n, kTraces);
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
        c.TracePos = vx::tracePosition(t, n, c.FirstTracePos);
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
        c.TracePos = vx::tracePosition(t, n, c.FirstTracePos);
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
