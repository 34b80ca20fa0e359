// One playback step with every view open (spectrum, time, phase, spectral and
// time waterfall, each a shown window, paints included) against the spectrum
// pass alone, for N = 4096 and 65536. Prints the ratio per size: what the
// views add to the heartbeat of a playback. The step is the frame's: the pass,
// then every open view draws from its results.

#include <benchmark/benchmark.h>

#include "qt_bench_support.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "mainwindow/qt_seams.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "phase/frm_fasa.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"
#include "pipeline/view_hooks.h"
#include "platform/seams.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 8;

// The record and the views' settings for the work file at `path`.
void setUpDataSetFrom(const std::string& path, int n, int inFile, int traces)
{
    setUpSpectrumDataSet(path, n, inFile);
    vx::resetViewHooks();
    vx::CommonSettings& c = vx::common();
    c.PlotRange = 120;
    c.FftLineColor = "255";
    c.FftBackColor = "16777215";
    c.FftGridColor = "12632256";
    c.FftShowGrid = 1;
    c.TimeLineColor = "65280";
    c.TimeBackColor = std::string("0"); // not the literal itself: GCC 12 -Wrestrict false alarm at -O3
    c.TimeGridColor = "8421504";
    c.TimeShowGrid = 1;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 5;
    c.VertHalfRange = 32767;
    c.PaletteName = "pal4.pal";
    c.SpectrumViewOpen = true;
    vx::BigFile();
    // The waterfalls' counters never stop the append however long the run.
    c.TraceCount = traces > 0 ? traces : 1 << 30;
    c.TraceMax = c.TraceCount - 1;
    vx::FyllSpData();
    vx::GenDraw();
}

// `traces` traces in the work file; 0 for the endless playback of kTraces.
void setUpDataSet(int n, int traces = 0)
{
    const int inFile = traces > 0 ? traces : kTraces;
    const std::string path = writeToneWorkFile("play_" + std::to_string(n) + "_" + std::to_string(inFile) + ".vx",
                                               n, inFile, 0.05, 0.03 / inFile * kTraces);
    setUpDataSetFrom(path, n, inFile, traces);
}

// A survey of kLargeFileBytes (written on first use) whose pages were last
// touched long ago: another file as large has been read since, and the pass
// opens the work file afresh. Returns its trace count.
int setUpLargeDataSet(int n)
{
    const int traces = static_cast<int>(kLargeFileBytes / (int64_t{4} * n));
    const std::string name = "large_" + std::to_string(n) + ".vx";
    const std::string path = folder() + "/" + name;
    if (!std::filesystem::exists(path))
        writeLargeToneWorkFile(name, n, traces, 0.05, 0.0005);
    vx::closePassTraceFile();
    touchAnotherFile(kLargeFileBytes);
    setUpDataSetFrom(path, n, traces, traces);
    return traces;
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

enum ViewMask : int {
    kSpectrum = 1,
    kTime = 2,
    kPhase = 4,
    kSpectral = 8,
    kTimeWaterfall = 16,
    kEveryView = 31,
};

// The views of `mask`, each window of the size a tiled frame gives it; the
// paints run before the next step.
struct OpenViews {
    explicit OpenViews(int mask)
    {
        if (mask & kSpectrum)
            spectrum = shown<vx::gui::FrmFftA>(800, 480);
        if (mask & kTime)
            time = shown<vx::gui::FrmTime>(800, 480);
        if (mask & kPhase)
            phase = shown<vx::gui::FrmFasa>(800, 480);
        if (mask & kSpectral)
            spectral = shown<vx::gui::FrmBscan>(800, 480);
        if (mask & kTimeWaterfall)
            timeWaterfall = shown<vx::gui::FrmBscanTime>(800, 480);
        QApplication::processEvents();
    }
    // What the frame's step asks of each open view after the pass; then the
    // event queue runs, so the step's paints are in it.
    void draw()
    {
        drawOnly();
        QApplication::processEvents();
    }
    void drawOnly()
    {
        if (spectrum)
            spectrum->DrawTimer();
        if (time)
            time->TimerDraw();
        if (phase)
            phase->Draw_s();
        if (spectral)
            spectral->ScrallBScan();
        if (timeWaterfall)
            timeWaterfall->ScrallBScan();
    }
    std::unique_ptr<vx::gui::FrmFftA> spectrum;
    std::unique_ptr<vx::gui::FrmTime> time;
    std::unique_ptr<vx::gui::FrmFasa> phase;
    std::unique_ptr<vx::gui::FrmBscan> spectral;
    std::unique_ptr<vx::gui::FrmBscanTime> timeWaterfall;
};

// `paced`: the queue runs as in the program's playback loop, through its
// yield, which hands the queue a turn at most every few milliseconds; the
// paints of the steps in between come together in one.
void stepBenchmark(benchmark::State& state, int mask, bool paced = false)
{
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    OpenViews views(mask);
    c.ScrollBackward = false;
    c.ScrollEventsOn = false;
    int64_t step = 0;
    for (auto _ : state) {
        pass(c, ++step);
        if (paced) {
            views.drawOnly();
            vx::platform::yieldEvents();
        } else {
            views.draw();
        }
        benchmark::ClobberMemory();
    }
    c.ScrollEventsOn = true;
}

// Stepping backwards with every view open and the waterfalls full, so each
// step also brings the row of the trace below the image in at the bottom
// (the pass prepares its spectrum, the time waterfall reads its samples).
// The file holds a few more traces than the waterfall has rows; when the
// bottom reaches the file's start, untimed forward steps fill the image again.
void BM_StepBackEveryView(benchmark::State& state)
{
    constexpr int kBackTraces = 480;
    const int n = static_cast<int>(state.range(0));
    setUpDataSet(n, kBackTraces);
    vx::CommonSettings& c = vx::common();
    OpenViews views(kEveryView);
    c.ScrollEventsOn = false;
    auto step = [&](int64_t to, bool backward) {
        c.ScrollBackward = backward;
        c.CurrentTrace = to;
        c.TracePos = vx::tracePosOf(to);
        vx::FyllSpData();
        views.draw();
    };
    auto fillForward = [&] {
        while (c.CurrentTrace < c.TraceMax)
            step(c.CurrentTrace + 1, false);
    };
    fillForward();
    for (auto _ : state) {
        if (c.BottomScan <= 1) {
            state.PauseTiming();
            fillForward();
            state.ResumeTiming();
        }
        step(c.CurrentTrace - 1, true);
        benchmark::ClobberMemory();
    }
    c.ScrollEventsOn = true;
}

// Playback through a large survey, one step per iteration, each to a trace
// no step of the run has read before: the pass alone, and the step with
// every view open, painted.
constexpr int kLargeFileSteps = 1000;

void largeFileSteps(benchmark::State& state, int mask)
{
    const int n = static_cast<int>(state.range(0));
    const int traces = setUpLargeDataSet(n);
    vx::CommonSettings& c = vx::common();
    std::unique_ptr<OpenViews> views = mask ? std::make_unique<OpenViews>(mask) : nullptr;
    c.ScrollBackward = false;
    c.ScrollEventsOn = false;
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % traces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosOf(t);
        vx::FyllSpData();
        if (views)
            views->draw();
        benchmark::ClobberMemory();
    }
    c.ScrollEventsOn = true;
}

void BM_PassAloneLargeFile(benchmark::State& state) { largeFileSteps(state, 0); }
void BM_StepEveryViewLargeFile(benchmark::State& state) { largeFileSteps(state, kEveryView); }

void BM_StepSpectrum(benchmark::State& state) { stepBenchmark(state, kSpectrum); }
void BM_StepTime(benchmark::State& state) { stepBenchmark(state, kTime); }
void BM_StepPhase(benchmark::State& state) { stepBenchmark(state, kPhase); }
void BM_StepSpectralWaterfall(benchmark::State& state) { stepBenchmark(state, kSpectral); }
void BM_StepTimeWaterfall(benchmark::State& state) { stepBenchmark(state, kTimeWaterfall); }
void BM_StepEveryView(benchmark::State& state) { stepBenchmark(state, kEveryView); }
void BM_StepEveryViewAsPlayed(benchmark::State& state) { stepBenchmark(state, kEveryView, true); }

BENCHMARK(BM_PassAloneLargeFile)->Arg(4096)->Arg(65536)->Iterations(kLargeFileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEveryViewLargeFile)
    ->Arg(4096)
    ->Arg(65536)
    ->Iterations(kLargeFileSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAlone)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEveryViewAsPlayed)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBackEveryView)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSpectrum)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepTime)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPhase)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSpectralWaterfall)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepTimeWaterfall)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEveryView)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(
        argc, argv,
        [](const RatioReporter& reporter) {
            // Each step as a ratio to the pass alone at the same N.
            const std::vector<std::pair<const char*, const char*>> rows{
                {"BM_StepSpectrum", "spectrum view"},
                {"BM_StepTime", "time view"},
                {"BM_StepPhase", "phase view"},
                {"BM_StepSpectralWaterfall", "spectral waterfall"},
                {"BM_StepTimeWaterfall", "time waterfall"},
                {"BM_StepEveryView", "all five views"},
                {"BM_StepBackEveryView", "all five, backward"},
                {"BM_StepEveryViewAsPlayed", "all five, paced paints"},
            };
            std::printf("\n%-22s %14s %14s\n", "step / pass", "N=4096", "N=65536");
            std::printf("%-22s %12.2fus %12.2fus\n", "pass alone", reporter.time("BM_PassAlone", 4096),
                        reporter.time("BM_PassAlone", 65536));
            for (const auto& [name, label] : rows) {
                std::printf("%-22s", label);
                for (int n : {4096, 65536}) {
                    const double p = reporter.time("BM_PassAlone", n);
                    const double t = reporter.time(name, n);
                    if (p > 0 && t > 0)
                        std::printf(" %13.2fx", t / p);
                    else
                        std::printf(" %14s", "-");
                }
                std::printf("\n");
            }
            // The survey: a step against the frame it must fit in.
            constexpr double kGoalUs = 1e6 / 60 / 4;
            std::printf("\n%d MB work file, %d steps to traces not read before (goal: a step with every view "
                        "open under a quarter of a 60 Hz frame, %.0f us)\n",
                        static_cast<int>(kLargeFileBytes >> 20), kLargeFileSteps, kGoalUs);
            std::printf("%8s %12s %16s %10s %8s\n", "N", "pass (us)", "step, all (us)", "step/pass", "goal");
            for (int n : {4096, 65536}) {
                const auto at = [&](const char* name) {
                    return reporter.time(std::string(name) + "/" + std::to_string(n) +
                                         "/iterations:" + std::to_string(kLargeFileSteps));
                };
                const double p = at("BM_PassAloneLargeFile");
                const double t = at("BM_StepEveryViewLargeFile");
                if (p <= 0 || t <= 0)
                    continue;
                std::printf("%8d %12.1f %16.1f %9.2fx %8s\n", n, p, t, t / p, t <= kGoalUs ? "met" : "NOT met");
            }
        },
        [] { vx::gui::installQtSeams(); });
}
