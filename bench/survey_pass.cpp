// A pass over every trace of a survey, as the whitening level runs it (read,
// window and transform each trace in turn), on a work file of a few hundred
// MB whose pages were last touched long ago (another file as large has been
// read since) against the same loop over a 16 MB file, per trace. Rounds
// interleave the two and the medians are printed. Goal: the large file at
// most 1.5x the small one per trace.
//
// Usage: survey_pass [rounds [N]]   (default 5 rounds, N 4096 and 65536)

#include "bench_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/whitening_pass.h"

namespace {

using namespace vx::bench;

constexpr int64_t kSmallFileBytes = int64_t{16} << 20;

vx::WhiteningPassRequest requestFor(const std::string& path, int n, int64_t bytes)
{
    vx::WhiteningPassRequest r;
    r.traceFile = path;
    r.fftLength = n;
    r.samplesPerTrace = n;
    r.traceCount = bytes / (int64_t{4} * n);
    r.firstTracePos = 1;
    r.fftWindow = vx::WindowBlackmanHarris;
    r.lowBin = 1;
    r.highBin = n / 2;
    return r;
}

// Microseconds per trace of one pass.
double perTrace(const vx::WhiteningPassRequest& r)
{
    // The pass checks at its end that the data set is still the one it read.
    vx::CommonSettings& c = vx::common();
    c.TraceFile = r.traceFile;
    c.FftLength = r.fftLength;
    c.SamplesPerTrace = static_cast<int>(r.samplesPerTrace);
    c.TraceCount = r.traceCount;
    c.FirstTracePos = r.firstTracePos;
    vx::WhiteningLevel level;
    const double us = timeBatch(1, [&] { level = vx::ComputeWhitening(r); });
    if (level.end != vx::WhiteningPassEnd::Done)
        std::fprintf(stderr, "the pass over %s did not finish\n", r.traceFile.c_str());
    return us / static_cast<double>(r.traceCount);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int only = argc > 2 ? atoi(argv[2]) : 0;
    if (!makeScratchFolder())
        return 1;
    vx::resetCommon();
    std::printf("%d MB file against %d MB, per trace, median of %d rounds\n", static_cast<int>(kLargeFileBytes >> 20),
                static_cast<int>(kSmallFileBytes >> 20), rounds);
    std::printf("%8s %14s %14s %10s %6s\n", "N", "large (us)", "small (us)", "ratio", "goal");
    bool met = true;
    for (int n : {4096, 65536}) {
        if (only > 0 && n != only)
            continue;
        const auto large = requestFor(
            writeLargeToneWorkFile("survey_" + std::to_string(n) + ".vx", n,
                                   static_cast<int>(kLargeFileBytes / (int64_t{4} * n)), 0.05, 0.0005),
            n, kLargeFileBytes);
        const auto small = requestFor(
            writeLargeToneWorkFile("small_" + std::to_string(n) + ".vx", n,
                                   static_cast<int>(kSmallFileBytes / (int64_t{4} * n)), 0.05, 0.0005),
            n, kSmallFileBytes);
        perTrace(small); // plans the transform
        std::vector<double> ls, ss, rs;
        for (int r = 0; r < rounds; ++r) {
            touchAnotherFile(kLargeFileBytes);
            const double l = perTrace(large);
            const double s = perTrace(small);
            ls.push_back(l);
            ss.push_back(s);
            rs.push_back(l / s);
        }
        const double ratio = median(rs);
        met = met && ratio <= 1.5;
        std::printf("%8d %14.2f %14.2f %9.2fx %6.1f %s\n", n, median(ls), median(ss), ratio, 1.5,
                    ratio <= 1.5 ? "met" : "NOT met");
    }
    std::printf("goal: %s\n", met ? "met" : "NOT met");
    removeScratchFolder();
    return 0;
}
