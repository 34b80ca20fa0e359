// The pass reads the trace from the work file's mapping and turns the
// transform into magnitudes, levels, peak and minimum in one walk over the
// bins. Everything it leaves must be what the plain route gives: window the
// trace, transform it into full arrays, take the magnitudes, then the level
// pass on them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "pipeline/eofft.h"
#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/trace_frames.h"
#include "pipeline_support.h"
#include "platform/vector_route.h"

namespace vx::test {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Equal bits; a NaN matches any NaN.
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSame(const std::vector<float>& got, const std::vector<float>& want, size_t count, const std::string& what)
{
    ASSERT_GE(got.size(), count) << what;
    ASSERT_GE(want.size(), count) << what;
    for (size_t i = 0; i < count; ++i)
        ASSERT_TRUE(same(got[i], want[i])) << what << "[" << i << "]: " << got[i] << " against " << want[i];
}

struct Shown {
    std::vector<float> mag, levels, plot, logBins, hold, time, phase;
    int peakBin, plotLast, bins;
    double peakDb, peakFreq;
    float minLevelDb;
};

Shown shown()
{
    const CommonSettings& c = common();
    return {c.SpectrumMag, spectrumLevels(), c.PlotValues, plotLogBins(), c.PeakHoldMag, c.TimeSamples, c.PhaseDeg,
            c.PeakBin,     c.PlotLast,       c.AnalysisBins, c.PeakDb,   c.PeakFreq,    c.MinLevelDb};
}

class FusedPass : public PipelineTest {
protected:
    void expectLevelsOfTheLeavingPass(int columns);
};

// Where the pass leaves the dB levels to the plot columns: groups of 2 to 7
// bins a column on every x86-64 processor, of 8 to 64 only where the
// columns' kernel has AVX-512 (the x86-64-v4 route); elsewhere it computes
// every level itself.
enum class Leaves { Never, ShortGroups, WideGroups };

bool leavesOnThisRoute(Leaves leaves)
{
#if defined(__x86_64__) && defined(__GNUC__)
    return leaves == Leaves::ShortGroups ||
           (leaves == Leaves::WideGroups && platform::vectorRouteHas(platform::VectorRoute::X86_64_V4));
#else
    (void)leaves;
    return false;
#endif
}

TEST_F(FusedPass, LeavesWhatThePlainRouteGives)
{
    // With 2 to 64 bins to a plot column the dB levels may be left to the
    // columns (leaves): the points come from the magnitudes, the levels when
    // asked for. A spectrum with a zero, infinite or NaN magnitude takes
    // every level at once. Whichever route the processor takes, what the
    // pass leaves is what the plain route gives.
    struct Case {
        int n, window;
        bool linear, peakHold, timeWindowed, phase;
        int columns;
        Leaves leaves;
    };
    const Case cases[] = {
        {8, WindowUniform, false, false, false, true, 400, Leaves::Never},
        {7, WindowHann, false, true, true, true, 400, Leaves::Never},
        {9, WindowBlackmanHarris, true, false, false, false, 3, Leaves::Never},
        {64, WindowBlackmanHarris, false, false, true, false, 400, Leaves::Never},
        {64, WindowHann, true, true, false, true, 7, Leaves::Never},
        {64, WindowHann, false, true, false, true, 7, Leaves::ShortGroups},
        {1000, WindowGaussian3, false, true, false, false, 400, Leaves::ShortGroups},
        {1000, WindowBartlett, true, false, true, true, 100, Leaves::Never},
        {1000, WindowBartlett, false, false, true, false, 50, Leaves::WideGroups},
        {1000, WindowBartlett, false, false, true, true, 120, Leaves::ShortGroups},
        {1024, WindowHann, false, false, false, true, 9, Leaves::WideGroups},
        {1024, WindowHann, false, false, false, true, 86, Leaves::ShortGroups},
        {1024, WindowBlackmanHarris, false, false, false, false, 600, Leaves::Never},
        {1024, WindowFlatTop, false, true, true, true, 600, Leaves::Never},
        {1024, WindowUniform, true, false, false, false, 37, Leaves::Never},
        {4096, WindowBlackmanHarris, false, false, false, false, 600, Leaves::ShortGroups},
        {4096, WindowBlackmanHarris, false, true, false, false, 200, Leaves::WideGroups},
        {4096, WindowBlackmanHarris, false, true, false, false, 342, Leaves::ShortGroups},
        {4096, WindowHamming, false, true, false, false, 1, Leaves::Never},
    };
    for (const Case& k : cases) {
        // A tone over noise, silence, and traces with a NaN and an infinity.
        std::vector<Trace> traces;
        Trace noisy = tone(k.n, 3.25, 0.8);
        unsigned x = 17;
        for (float& v : noisy) {
            x = x * 1103515245u + 12345u;
            v += static_cast<float>((x >> 16) % 1000) * 1e-4f;
        }
        traces.push_back(noisy);
        traces.push_back(constant(k.n, 0.0f));
        traces.push_back(tone(k.n, 1, 0.5, true));
        traces.back()[static_cast<size_t>(k.n / 3)] = kNaN;
        traces.push_back(tone(k.n, 2, 0.25));
        traces.back()[static_cast<size_t>(k.n / 2)] = kInf;
        traces.push_back(tone(k.n, 5, 1.0));
        load(traces, 1.0f);
        noteWorkFileReplaced(); // a new file at the same path
        CommonSettings& c = common();
        c.FftWindow = k.window;
        SetWindowType();
        c.YScaleLinear = k.linear;
        c.FftMode = k.peakHold ? ModePeakHold : ModeSingle;
        c.TimeWindowed = k.timeWindowed ? 1 : 0;
        c.PhaseViewOpen = k.phase;
        c.PlotColumns = k.columns;

        int levelsLeft = 0;
        for (size_t t = 0; t < traces.size(); ++t) {
            const std::string what = "N " + std::to_string(k.n) + " window " + std::to_string(k.window) +
                                     " trace " + std::to_string(t);
            const std::vector<float> heldBefore = c.PeakHoldMag;
            ASSERT_TRUE(passAt(static_cast<int64_t>(t))) << what;
            levelsLeft += pipelineState().LevelsPending ? 1 : 0;
            const Shown fused = shown();

            // The plain route on the same trace.
            c.PeakHoldMag = heldBefore;
            const size_t n = static_cast<size_t>(k.n);
            std::vector<float> re(n + 1, 0.0f), im(n + 1, 0.0f);
            std::copy(traces[t].begin(), traces[t].end(), re.begin() + 1);
            std::vector<float> time(traces[t].begin(), traces[t].end());
            applyWindow(re.data() + 1, k.n, k.window, 1);
            if (k.timeWindowed)
                time.assign(re.begin() + 1, re.end());
            ASSERT_TRUE(EoFFT(EoFFTInit(k.n, kFftForward), re.data() + 1, im.data() + 1));
            c.DisplayBins = halfBins(k.n);
            fillMagnitudes(re, im, c.DisplayBins, passWindowGain(), c.SpectrumMag);
            CreatedBArray();
            if (k.phase)
                fillPhase(re, im);
            const Shown plain = shown();

            const size_t bins = static_cast<size_t>(halfBins(k.n));
            expectSame(fused.mag, plain.mag, fused.mag.size(), what + " SpectrumMag");
            expectSame(fused.levels, plain.levels, bins, what + " SpectrumLevels");
            ASSERT_EQ(fused.plot.size(), plain.plot.size()) << what;
            expectSame(fused.plot, plain.plot, plain.plot.size(), what + " PlotValues");
            expectSame(fused.logBins, plain.logBins, plain.logBins.size(), what + " PlotLogBins");
            expectSame(fused.hold, plain.hold, plain.hold.size(), what + " PeakHoldMag");
            expectSame(fused.time, time, n, what + " TimeSamples");
            if (k.phase)
                expectSame(fused.phase, plain.phase, plain.phase.size(), what + " PhaseDeg");
            EXPECT_EQ(fused.peakBin, plain.peakBin) << what;
            EXPECT_EQ(fused.plotLast, plain.plotLast) << what;
            EXPECT_EQ(fused.bins, plain.bins) << what;
            EXPECT_TRUE(same(fused.peakDb, plain.peakDb)) << what << ": " << fused.peakDb << " " << plain.peakDb;
            EXPECT_TRUE(same(fused.peakFreq, plain.peakFreq)) << what;
            EXPECT_TRUE(same(fused.minLevelDb, plain.minLevelDb)) << what;
        }
        if (leavesOnThisRoute(k.leaves))
            EXPECT_GT(levelsLeft, 0) << k.n << " " << k.columns;
        else
            EXPECT_EQ(levelsLeft, 0) << k.n << " " << k.columns;
    }
}

// A pass that leaves the levels, then the readers that come later: the span
// view and a new frame set-up (which clears the magnitudes) must find the
// levels of that pass.
void FusedPass::expectLevelsOfTheLeavingPass(int columns)
{
    const int n = 1024;
    Trace noisy = tone(n, 40.5, 0.8);
    unsigned x = 5;
    for (float& v : noisy) {
        x = x * 1103515245u + 12345u;
        v += static_cast<float>((x >> 16) % 1000) * 1e-4f;
    }
    load({noisy}, 1.0f);
    CommonSettings& c = common();
    c.PlotColumns = columns;
    ASSERT_TRUE(passAt(0));
    ASSERT_TRUE(pipelineState().LevelsPending);
    std::vector<float> want(static_cast<size_t>(halfBins(n)));
    kernels::levelsDb(c.SpectrumMag.data(), halfBins(n), c.FullScale, want.data());

    c.SpanOn = true;
    c.SpanFirstBin = 30;
    c.SpanLastBin = 50;
    GenDrawSpan();
    EXPECT_FALSE(pipelineState().LevelsPending);
    expectSame(c.SpectrumLevels, want, want.size(), "after the span view");

    c.SpanOn = false;
    ASSERT_TRUE(passAt(0));
    ASSERT_TRUE(pipelineState().LevelsPending);
    ASSERT_TRUE(SetupFFTFrame());
    expectSame(spectrumLevels(), want, want.size(), "after a new frame set-up");
}

TEST_F(FusedPass, LevelsLeftToTheColumnsAreThoseOfTheirPass)
{
    if (!leavesOnThisRoute(Leaves::ShortGroups))
        GTEST_SKIP() << "no vector route on this processor: the pass computes every level";
    expectLevelsOfTheLeavingPass(128); // 5 bins a column
}

TEST_F(FusedPass, LevelsLeftToColumnsOfManyBinsAreThoseOfTheirPass)
{
    if (!leavesOnThisRoute(Leaves::WideGroups))
        GTEST_SKIP() << "route " << platform::vectorRouteName(platform::vectorRoute())
                     << ": only the x86-64-v4 route leaves the levels to columns of 8 bins or more";
    expectLevelsOfTheLeavingPass(20); // 26 bins a column
}

} // namespace
} // namespace vx::test
