// Playback as the frame runs it: the program's window with every view open
// (spectrum, time, phase and the waterfall BscanShow selects), a WAV file
// imported through the Import button, and the transport commands. Times per
// step of Fwd and Rew over the whole file (the event queue turns before every
// step, so each step's paints are included), and First and End, against the
// spectrum pass alone over the same file in the same run; N = 4096 and 65536.

#include <benchmark/benchmark.h>

#include "mono_wav.h"
#include "qt_bench_support.h"

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bscan/install_waterfalls.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "phase/frm_fasa.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"

namespace {

using namespace vx::bench;

constexpr int kTraces = 48;

// A mono 16-bit WAV of kTraces traces of n samples: a tone drifting in pitch
// and level from trace to trace, so every step draws something new.
std::string writeWav(int n)
{
    const std::string path = folder() + "/play_" + std::to_string(n) + ".wav";
    vx::bench::writeMonoWav16(path, static_cast<uint32_t>(n) * kTraces, [n](uint32_t i) {
        const double t = static_cast<double>(i / static_cast<uint32_t>(n));
        return static_cast<int>((6000 + 300 * t) * std::sin(2 * M_PI * (0.01 + 0.002 * t) * i));
    });
    return path;
}

// The program's window with every view open and the file of N samples a
// trace imported. `show` picks the waterfall (0 spectral, 1 time).
class Program {
public:
    Program(int n, int show)
    {
        vx::resetCommon();
        vx::resetPipelineState();
        vx::resetViewHooks();
        vx::platform::resetFolders();
        vx::platform::programFolder();
        const std::string ini = vx::platform::iniPath();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Sp_Samples", std::to_string(n)},
                 {"StSp", "1"},
                 {"StOs", "1"},
                 {"StPh", "1"},
                 {"StWat", "1"},
                 {"BscanShow", std::to_string(show)}})
            vx::platform::WriteIni("Gen", key, value, ini);
        frame_ = std::make_unique<vx::gui::FrmMain>();
        frame_->resize(1400, 1000);
        frame_->show();
        vx::gui::installImportCommands(*frame_);
        vx::gui::installSpectrumView(*frame_);
        vx::gui::installPhaseView(*frame_);
        vx::gui::installTimeView(*frame_);
        vx::gui::installWaterfallViews(*frame_);
        const std::string path = writeWav(n);
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
        frame_->TB_ButtonClick(1);
        // Every turn of the loop runs the queue: each step is painted.
        vx::platform::setYieldHandler([] { QCoreApplication::processEvents(); });
        QApplication::processEvents();
    }
    ~Program()
    {
        frame_.reset();
        vx::platform::resetSeams();
        vx::resetViewHooks();
    }
    vx::gui::FrmMain& frame() { return *frame_; }
    bool ready() const { return vx::common().TraceCount == kTraces; }

private:
    std::unique_ptr<vx::gui::FrmMain> frame_;
};

bool skipUnlessReady(benchmark::State& state, const Program& p)
{
    if (p.ready())
        return false;
    state.SkipWithError("the import did not load the file");
    return true;
}

// The pass over the file's traces in turn, with the views open (so the pass
// computes what they ask of it).
void BM_Pass(benchmark::State& state)
{
    Program p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (skipUnlessReady(state, p))
        return;
    auto& c = vx::common();
    int64_t t = 0;
    for (auto _ : state) {
        t = (t + 1) % kTraces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosOf(t);
        vx::FyllSpData();
        benchmark::DoNotOptimize(c.PlotValues.data());
    }
}

// One iteration: Fwd from the first trace to the last (kTraces - 1 steps).
void BM_PlayForward(benchmark::State& state)
{
    Program p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (skipUnlessReady(state, p))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        p.frame().commandFirst();
        QApplication::processEvents();
        state.ResumeTiming();
        p.frame().commandFwd();
        QApplication::processEvents();
    }
}

// One iteration: Rew from the last trace to the first (kTraces - 1 steps).
void BM_PlayBackward(benchmark::State& state)
{
    Program p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (skipUnlessReady(state, p))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        p.frame().commandEnd();
        QApplication::processEvents();
        state.ResumeTiming();
        p.frame().commandRew();
        QApplication::processEvents();
    }
}

// First or End from the middle of the file, painted.
void transportCommand(benchmark::State& state, void (vx::gui::FrmMain::*command)())
{
    Program p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (skipUnlessReady(state, p))
        return;
    auto& c = vx::common();
    for (auto _ : state) {
        state.PauseTiming();
        c.CurrentTrace = kTraces / 2;
        c.TracePos = vx::tracePosOf(c.CurrentTrace);
        vx::FyllSpData();
        QApplication::processEvents();
        state.ResumeTiming();
        (p.frame().*command)();
        QApplication::processEvents();
    }
}

void BM_First(benchmark::State& state) { transportCommand(state, &vx::gui::FrmMain::commandFirst); }
void BM_End(benchmark::State& state) { transportCommand(state, &vx::gui::FrmMain::commandEnd); }

void sizes(benchmark::internal::Benchmark* b)
{
    for (int show : {0, 1})
        for (int n : {4096, 65536})
            b->Args({n, show});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Pass)->Apply(sizes);
BENCHMARK(BM_PlayForward)->Apply(sizes);
BENCHMARK(BM_PlayBackward)->Apply(sizes);
BENCHMARK(BM_First)->Apply(sizes);
BENCHMARK(BM_End)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        const auto at = [&](const char* name, int n, int show) {
            return reporter.time(std::string(name) + "/" + std::to_string(n) + "/" + std::to_string(show));
        };
        std::printf("\nPer step, as a ratio to the pass alone (steps of a play: %d)\n", kTraces - 1);
        std::printf("%-10s %8s %10s %10s %10s %10s %10s\n", "waterfall", "N", "pass (us)", "Fwd step", "Rew step",
                    "First", "End");
        for (int show : {0, 1})
            for (int n : {4096, 65536}) {
                const double pass = at("BM_Pass", n, show);
                if (pass <= 0)
                    continue;
                std::printf("%-10s %8d %10.2f %9.2fx %9.2fx %9.2fx %9.2fx\n", show == 0 ? "spectral" : "time", n,
                            pass, at("BM_PlayForward", n, show) / (kTraces - 1) / pass,
                            at("BM_PlayBackward", n, show) / (kTraces - 1) / pass, at("BM_First", n, show) / pass,
                            at("BM_End", n, show) / pass);
            }
    });
}
