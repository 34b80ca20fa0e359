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
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"

namespace {

using namespace vx::bench;

// Enough traces that a step reads a trace the last steps did not.
constexpr int kTraces = 64;

struct Result {
    double pass, fft, ratio, phaseRatio, check;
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

    const int calls = std::max(8, 1000000 / n);
    std::vector<double> ps, fs, rs, phr, cs;
    for (int r = 0; r < rounds; ++r) {
        const double f = cpuTimeBatch(calls, fft);
        c.PhaseViewOpen = false;
        const double p = cpuTimeBatch(calls, pass);
        // With the phase view open the pass computes the phase as well.
        c.PhaseViewOpen = true;
        const double ph = cpuTimeBatch(calls, pass);
        cs.push_back(cpuTimeBatch(calls, check));
        fs.push_back(f);
        ps.push_back(p);
        rs.push_back(p / f);
        phr.push_back(ph / f);
    }
    c.PhaseViewOpen = false;
    ::close(fd);
    return {median(ps), median(fs), median(rs), median(phr), median(cs)};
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
    }
    std::printf("goal: %s\n", met ? "met" : "NOT met");
    removeScratchFolder();
    return 0;
}
