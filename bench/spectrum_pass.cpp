// One spectrum pass as a trace step runs it (read the trace from the work
// file, window, transform, magnitudes, levels, peak and plot columns; the
// phase only while a phase view shows it) against FFTW's execute of the same
// transform alone, for N = 1024 to 65536: the very plan the pass runs (the
// same N, real to complex), as many transforms as passes in each batch. The two are interleaved in rounds
// and the medians of the per-round ratios are printed, so a busy machine
// slows both alike; the times are the thread's processor time, which a
// machine shared with other work disturbs far less than the wall clock. Goal: a pass at most 2x the transform at 1024 and 4096,
// 1.5x from 16384 on. The "file check" column is the one system call every
// pass makes besides its reads (the fstat that finds a work file cut under
// it), timed alone in the same rounds: at small N it alone can take longer
// than the transform.
//
// Where a goal is missed, a line under the row says where the pass's time
// goes, each part timed alone in the same rounds against the same transform:
// the file check, the window (with the time view's copy), the walk over the
// bins (magnitudes, levels, peak, plot columns), and the rest (reading the
// trace, the set-ups, the calls between). The file check is timed with a
// transform after it, less the transform alone: on a virtual machine a system
// call can leave the caches and address translations cold for the work that
// follows, and that is part of what the check costs.
//
// Usage: spectrum_pass [rounds [N]]   (default 41 rounds, every N)

#include "bench_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// Enough traces that a step reads a trace the last steps did not.
constexpr int kTraces = 64;

struct Result {
    double pass, fft, ratio, phaseRatio, check;
    // The parts of a pass, each over the transform: file check, window,
    // bin walk, the rest.
    double checkRatio, windowRatio, walkRatio, restRatio;
    double checkAlone; // the file check's system call alone, over the transform
};

Result measure(int n, int rounds)
{
    const std::string path = writeToneWorkFile("pass_" + std::to_string(n) + ".vx", n, kTraces, 0.1234, 0.0);
    setUpSpectrumDataSet(path, n, kTraces);
    vx::CommonSettings& c = vx::common();
    // The first pass of a size plans its transforms and sizes the arrays;
    // the steady state is what stepping through traces costs.
    vx::FyllSpData();
    int64_t t = 0;
    auto pass = [&] {
        t = (t + 1) % kTraces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosition(t, n, c.FirstTracePos);
        vx::FyllSpData();
    };
    const int handle = vx::EoFFTInit(n, vx::kFftForward);
    auto fft = [&] { vx::EoFFTExecuteRaw(handle); };

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto check = [&] {
        struct stat st;
        benchmark::DoNotOptimize(::fstat(fd, &st));
    };
    auto checkThenFft = [&] {
        struct stat st;
        benchmark::DoNotOptimize(::fstat(fd, &st));
        vx::EoFFTExecuteRaw(handle);
    };

    // The parts alone: the window of a trace into a scratch frame, and the
    // level pass from the transform's output as the last pass left it.
    std::vector<float> trace(static_cast<size_t>(n)), frame(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        trace[static_cast<size_t>(i)] = c.TimeSamples[static_cast<size_t>(i)];
    auto window = [&] { vx::WindowFrameTo(trace.data(), frame.data()); };
    const float* half = vx::EoFFTForward(handle);
    auto walk = [&] {
        c.DisplayBins = vx::halfBins(n);
        vx::CreatedBArrayFromSpectrum(half, 1.0f / static_cast<float>(n), vx::passWindowGain(), nullptr, nullptr);
    };

    const int calls = std::max(8, 1000000 / n);
    std::vector<double> ps, fs, rs, phr, cs, chr, cha, wr, wkr, rr;
    for (int r = 0; r < rounds; ++r) {
        const double f = cpuTimeBatch(calls, fft);
        c.PhaseViewOpen = false;
        const double p = cpuTimeBatch(calls, pass);
        // With the phase view open the pass computes the phase as well.
        c.PhaseViewOpen = true;
        const double ph = cpuTimeBatch(calls, pass);
        const double ch = cpuTimeBatch(calls, check);
        const double chf = cpuTimeBatch(calls, checkThenFft) - f;
        const double w = cpuTimeBatch(calls, window);
        const double wk = cpuTimeBatch(calls, walk);
        cs.push_back(ch);
        fs.push_back(f);
        ps.push_back(p);
        rs.push_back(p / f);
        phr.push_back(ph / f);
        chr.push_back(chf / f);
        cha.push_back(ch / f);
        wr.push_back(w / f);
        wkr.push_back(wk / f);
        rr.push_back((p - f - chf - w - wk) / f);
    }
    c.PhaseViewOpen = false;
    ::close(fd);
    return {median(ps), median(fs), median(rs), median(phr), median(cs), median(chr), median(wr), median(wkr),
            median(rr), median(cha)};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 41;
    if (!makeScratchFolder())
        return 1;
    std::printf("%8s %12s %12s %10s %16s %17s %6s\n", "N", "pass (us)", "FFT (us)", "pass/FFT", "with phase/FFT",
                "file check (us)", "goal");
    bool met = true;
    const int only = argc > 2 ? atoi(argv[2]) : 0;
    for (int n = 1024; n <= 65536; n *= 4) {
        if (only > 0 && n != only)
            continue;
        const Result r = measure(n, rounds);
        const double goal = n <= 4096 ? 2.0 : 1.5;
        met = met && r.ratio <= goal;
        std::printf("%8d %12.2f %12.2f %10.2f %16.2f %17.2f %6.1f %s\n", n, r.pass, r.fft, r.ratio, r.phaseRatio,
                    r.check, goal, r.ratio <= goal ? "met" : "NOT met");
        if (r.ratio > goal)
            std::printf("%8s where the pass's time goes, x the FFT: 1 FFT, %.2f file check (%.2f its call alone), "
                        "%.2f window, %.2f bin walk, %.2f the rest%s\n",
                        "", r.checkRatio, r.checkAlone, r.windowRatio, r.walkRatio, r.restRatio,
                        r.ratio - r.checkRatio <= goal ? "; without the file check the goal is met" : "");
    }
    std::printf("goal: %s\n", met ? "met" : "NOT met");
    removeScratchFolder();
    return 0;
}
