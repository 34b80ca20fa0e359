// One trace step in the spectrum view (the spectrum pass of the new trace and
// the redraw of the curve into the plot picture) against the pass alone, for
// N = 4096 and 65536, in line and bar style. Prints the ratio per size: what
// the drawing adds to a step.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "spectrum/frm_fft_a.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;

// The tone's frequency moves from trace to trace, so every step redraws a
// different curve.
void setUpDataSet(int n, int curveStyle)
{
    const std::string path = writeToneWorkFile("redraw_" + std::to_string(n) + ".vx", n, kTraces, 0.05, 0.03);
    setUpSpectrumDataSet(path, n, kTraces);
    vx::resetViewHooks();
    vx::CommonSettings& c = vx::common();
    c.PlotRange = 120;
    c.FftLineColor = "255";
    c.FftBackColor = "16777215";
    c.FftGridColor = "12632256";
    c.FftShowGrid = 1;
    c.CurveStyle = curveStyle;
    vx::BigFile();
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
