// One trace step in the spectrum view (the spectrum pass of the new trace and
// the redraw of the curve into the plot picture) against the pass alone, for
// N = 4096 and 65536, in line and bar style. Prints the ratio per size: what
// the drawing adds to a step.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "spectrum/frm_fft_a.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;

// kTraces traces of n samples: a tone whose frequency moves from trace to
// trace, over a little noise.
std::string writeWorkFile(int n)
{
    const std::string path = folder() + "/redraw_" + std::to_string(n) + ".vx";
    std::vector<float> samples(static_cast<size_t>(n) * kTraces);
    unsigned x = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const double noise = (static_cast<int>((x >> 16) & 0x7FFF) - 16384) / 16384.0;
        const double f = 0.05 + 0.03 * static_cast<double>(i / static_cast<size_t>(n));
        samples[i] = static_cast<float>(8000.0 * std::sin(2 * M_PI * f * static_cast<double>(i)) + 20.0 * noise);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    return path;
}

void setUpDataSet(int n, int curveStyle)
{
    vx::resetCommon();
    vx::resetPipelineState();
    vx::resetViewHooks();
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
    c.FftMode = vx::ModeSingle;
    c.AverageCount = 1;
    c.FftWindow = vx::WindowBlackmanHarris;
    c.XScale = 1;
    c.PlotRange = 120;
    c.FftLineColor = "255";
    c.FftBackColor = "16777215";
    c.FftGridColor = "12632256";
    c.FftShowGrid = 1;
    c.CurveStyle = curveStyle;
    c.TimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
    vx::SetWindowType();
    vx::SetupFFTFrame();
    vx::BigFile();
    c.PlotColumns = 600;
    vx::FyllSpData();
}

void BM_PassAlone(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n, 0);
    vx::CommonSettings& c = vx::common();
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % kTraces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosOf(t);
        if (!vx::FyllSpData())
            state.SkipWithError("the pass failed");
        benchmark::DoNotOptimize(c.PlotValues.data());
    }
}

// A step from the view's scroll bar: the pass, then the curve (the other
// views are closed). A plot of 1200 by 600 pixels.
void stepBenchmark(benchmark::State& state, int curveStyle)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n, curveStyle);
    auto view = std::make_unique<vx::gui::FrmFftA>();
    view->resize(1312, 730);
    view->show();
    QApplication::processEvents();
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % kTraces;
        view->setScrollValue(t);
        benchmark::DoNotOptimize(view->plotImage().constBits());
    }
}

void BM_StepLine(benchmark::State& state) { stepBenchmark(state, 0); }
void BM_StepBars(benchmark::State& state) { stepBenchmark(state, 1); }

BENCHMARK(BM_PassAlone)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepLine)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBars)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv)
{
    if (!makeScratchFolder())
        return 1;
    // The program folder and its work folder go into the same scratch folder.
    setenv("VX_HOME", folder().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto time = [&](const char* name, int n) { return reporter.time(name, n); };
    std::printf("\n%8s %12s %12s %12s %10s %10s\n", "N", "pass (us)", "line (us)", "bars (us)", "line/pass",
                "bars/pass");
    for (int n : {4096, 65536}) {
        const double pass = time("BM_PassAlone", n);
        const double line = time("BM_StepLine", n);
        const double bars = time("BM_StepBars", n);
        if (pass <= 0)
            continue;
        std::printf("%8d %12.2f %12.2f %12.2f %10.2f %10.2f\n", n, pass, line, bars, line / pass, bars / pass);
    }

    vx::resetViewHooks();
    removeScratchFolder();
    return 0;
}
