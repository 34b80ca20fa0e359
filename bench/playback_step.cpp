// One playback step with every view open (spectrum, time, phase, spectral and
// time waterfall, each a shown window, paints included) against the spectrum
// pass alone, for N = 4096 and 65536. Prints the ratio per size: what the
// views add to the heartbeat of a playback. The step is the frame's: the pass,
// then every open view draws from its results.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "phase/frm_fasa.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;

void setUpDataSet(int n)
{
    const std::string path = writeToneWorkFile("play_" + std::to_string(n) + ".vx", n, kTraces, 0.05, 0.03);
    setUpSpectrumDataSet(path, n, kTraces);
    vx::resetViewHooks();
    vx::CommonSettings& c = vx::common();
    c.PlotRange = 120;
    c.FftLineColor = "255";
    c.FftBackColor = "16777215";
    c.FftGridColor = "12632256";
    c.FftShowGrid = 1;
    c.TimeLineColor = "65280";
    c.TimeBackColor = "0";
    c.TimeGridColor = "8421504";
    c.TimeShowGrid = 1;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 5;
    c.VertHalfRange = 32767;
    c.PaletteName = "pal4.pal";
    c.SpectrumViewOpen = true;
    vx::BigFile();
    // The waterfalls' counters never stop the append however long the run.
    c.TraceCount = 1 << 30;
    c.TraceMax = c.TraceCount - 1;
    vx::FyllSpData();
    vx::GenDraw();
}

// Trace `step` of an endless playback: the counters move on, the work file
// is read round its few traces.
void pass(vx::CommonSettings& c, int64_t step)
{
    c.CurrentTrace = step;
    c.TracePos = vx::tracePosOf(step % kTraces);
    vx::FyllSpData();
}

void BM_PassAlone(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    int64_t step = 0;
    for (auto _ : state) {
        pass(c, ++step);
        benchmark::DoNotOptimize(c.PlotValues.data());
    }
}

template <typename W>
std::unique_ptr<W> shown(int width, int height)
{
    auto w = std::make_unique<W>();
    w->resize(width, height);
    w->show();
    return w;
}

// The spectrum view alone, and all five views: each window of the size a
// tiled frame gives it, the paints run before the next step.
void stepBenchmark(benchmark::State& state, bool everyView)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    auto spectrum = shown<vx::gui::FrmFftA>(800, 480);
    std::unique_ptr<vx::gui::FrmTime> time;
    std::unique_ptr<vx::gui::FrmFasa> phase;
    std::unique_ptr<vx::gui::FrmBscan> spectral;
    std::unique_ptr<vx::gui::FrmBscanTime> timeWaterfall;
    if (everyView) {
        time = shown<vx::gui::FrmTime>(800, 480);
        phase = shown<vx::gui::FrmFasa>(800, 480);
        spectral = shown<vx::gui::FrmBscan>(800, 480);
        timeWaterfall = shown<vx::gui::FrmBscanTime>(800, 480);
    }
    QApplication::processEvents();
    c.ScrollBackward = false;
    c.ScrollEventsOn = false;
    int64_t step = 0;
    for (auto _ : state) {
        pass(c, ++step);
        spectrum->DrawTimer();
        if (everyView) {
            time->TimerDraw();
            phase->Draw_s();
            spectral->ScrallBScan();
            timeWaterfall->ScrallBScan();
        }
        QApplication::processEvents();
        benchmark::ClobberMemory();
    }
    c.ScrollEventsOn = true;
}

void BM_StepSpectrum(benchmark::State& state) { stepBenchmark(state, false); }
void BM_StepEveryView(benchmark::State& state) { stepBenchmark(state, true); }

BENCHMARK(BM_PassAlone)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSpectrum)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEveryView)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!makeScratchFolder())
        return 1;
    setenv("VX_HOME", folder().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%8s %12s %14s %14s %14s %14s\n", "N", "pass (us)", "spectrum (us)", "all five (us)",
                "spectrum/pass", "all five/pass");
    for (int n : {4096, 65536}) {
        const double p = reporter.time("BM_PassAlone", n);
        const double s = reporter.time("BM_StepSpectrum", n);
        const double a = reporter.time("BM_StepEveryView", n);
        if (p <= 0)
            continue;
        std::printf("%8d %12.2f %14.2f %14.2f %14.2f %14.2f\n", n, p, s, a, s / p, a / p);
    }
    vx::resetViewHooks();
    removeScratchFolder();
    return 0;
}
