// One trace step in the time view (the spectrum pass that reads the new trace
// and the redraw of the trace into the plot picture) against the pass alone,
// for N = 4096 and 65536, whole trace and zoomed to its base level. Prints the
// ratio per size: what the time view adds to a step.

#include <benchmark/benchmark.h>

#include "qt_bench_support.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "timeview/frm_time.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;

void setUpDataSet(int n)
{
    const std::string path = writeToneWorkFile("time_" + std::to_string(n) + ".vx", n, kTraces, 0.01, 0.003);
    setUpSpectrumDataSet(path, n, kTraces);
    vx::resetViewHooks();
    vx::CommonSettings& c = vx::common();
    c.TimeLineColor = "65280";
    c.TimeBackColor = std::string("0"); // not the literal itself: GCC 12 -Wrestrict false alarm at -O3
    c.TimeGridColor = "8421504";
    c.TimeShowGrid = 1;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 5;
    c.VertHalfRange = 32767;
    vx::BigFile();
    vx::FyllSpData();
}

void BM_PassAlone(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % kTraces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosOf(t);
        if (!vx::FyllSpData())
            state.SkipWithError("the pass failed");
        benchmark::DoNotOptimize(c.TimeSamples.data());
    }
}

// A step from the view's scroll bar (the other views closed), a plot of 1200
// by 600 pixels; zoomed, the base level of the zoom: every sample but the last.
void stepBenchmark(benchmark::State& state, bool zoomed)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    auto view = std::make_unique<vx::gui::FrmTime>();
    view->resize(1312, 730);
    view->show();
    QApplication::processEvents();
    if (zoomed)
        view->ZoomIn(true);
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % kTraces;
        view->setScrollValue(t);
        benchmark::DoNotOptimize(view->plotImage().constBits());
    }
}

void BM_Step(benchmark::State& state) { stepBenchmark(state, false); }
void BM_StepZoomed(benchmark::State& state) { stepBenchmark(state, true); }

BENCHMARK(BM_PassAlone)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepZoomed)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        const auto time = [&](const char* name, int n) { return reporter.time(name, n); };
        std::printf("\n%8s %12s %12s %12s %10s %12s\n", "N", "pass (us)", "step (us)", "zoomed (us)", "step/pass",
                    "zoomed/pass");
        for (int n : {4096, 65536}) {
            const double pass = time("BM_PassAlone", n);
            const double step = time("BM_Step", n);
            const double zoomed = time("BM_StepZoomed", n);
            if (pass <= 0)
                continue;
            std::printf("%8d %12.2f %12.2f %12.2f %10.2f %12.2f\n", n, pass, step, zoomed, step / pass,
                        zoomed / pass);
        }
    });
}
