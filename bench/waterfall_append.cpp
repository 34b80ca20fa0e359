// One waterfall row appended at N = 4096 against the spectrum pass alone:
// the spectral waterfall (its row from the plot points) and the time
// waterfall (its row from the N time samples, stretched to the image width).
// Prints what the append adds to a step as a ratio to the pass.

#include <benchmark/benchmark.h>

#include "qt_bench_support.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;
constexpr int kN = 4096;

void setUpDataSet()
{
    const std::string path = writeToneWorkFile("waterfall.vx", kN, kTraces, 0.05, 0.03);
    setUpSpectrumDataSet(path, kN, kTraces);
    vx::CommonSettings& c = vx::common();
    c.PlotRange = 120;
    c.PaletteName = "pal4.pal";
    c.SpectrumViewOpen = true;
    c.TraceCount = 1 << 30; // the counters never stop the append
    c.TraceMax = c.TraceCount - 1;
    vx::BigFile();
    c.TraceMax = c.TraceCount - 1;
    vx::FyllSpData();
    vx::GenDraw();
}

void pass(vx::CommonSettings& c, int64_t& t)
{
    t = (t + 1) % kTraces;
    c.CurrentTrace = t;
    c.TracePos = vx::tracePosOf(t);
    vx::FyllSpData();
}

void BM_PassAlone(benchmark::State& state)
{
    setUpDataSet();
    vx::CommonSettings& c = vx::common();
    int64_t t = 0;
    for (auto _ : state) {
        pass(c, t);
        benchmark::DoNotOptimize(c.PlotValues.data());
    }
}

// The append only: the pass ran once; every iteration adds the same row, as
// a step forward does after its pass. An image of 1000 by 600 pixels.
template <typename Window>
void appendBenchmark(benchmark::State& state)
{
    setUpDataSet();
    vx::CommonSettings& c = vx::common();
    auto view = std::make_unique<Window>();
    view->resize(1122, 700);
    view->show();
    QApplication::processEvents();
    c.ScrollBackward = false;
    int64_t trace = 0;
    for (auto _ : state) {
        c.CurrentTrace = ++trace;
        view->ScrallBScan();
        benchmark::ClobberMemory();
    }
}

void BM_AppendSpectral(benchmark::State& state) { appendBenchmark<vx::gui::FrmBscan>(state); }
void BM_AppendTime(benchmark::State& state) { appendBenchmark<vx::gui::FrmBscanTime>(state); }

BENCHMARK(BM_PassAlone)->Arg(kN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSpectral)->Arg(kN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendTime)->Arg(kN)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        const double p = reporter.time("BM_PassAlone", kN);
        const double s = reporter.time("BM_AppendSpectral", kN);
        const double t = reporter.time("BM_AppendTime", kN);
        if (p > 0)
            std::printf("\nN = %d: pass %.2f us; spectral row %.2f us (%.3f of the pass); time row %.2f us (%.3f)\n",
                        kN, p, s, s / p, t, t / p);
    });
}
