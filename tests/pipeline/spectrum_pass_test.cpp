#include <gtest/gtest.h>

#include "import/work_file.h"
#include "pipeline/trace_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/trace_geometry.h"
#include "pipeline/levels.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

using SpectrumPass = PipelineTest;

TEST_F(SpectrumPass, SineOnABinReadsItsAmplitudeAndFullScaleReadsZeroDb)
{
    const int n = 256;
    load({tone(n, 10, 100.0), tone(n, 37, 0.25)}, 100.0f);
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    EXPECT_NEAR(c.SpectrumMag[10], 100.0f, 1e-3);
    EXPECT_EQ(c.PeakBin, 10);
    EXPECT_NEAR(c.PeakDb, 0.0, 1e-4);
    EXPECT_NEAR(c.SpectrumLevels[10], 0.0f, 1e-4);
    EXPECT_DOUBLE_EQ(c.PeakFreq, c.BinWidth * 10.0);
    EXPECT_EQ(c.AnalysisBins, n / 2);
    EXPECT_EQ(c.PhaseCount, n / 2);

    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.SpectrumMag[37], 0.25f, 1e-5);
    EXPECT_NEAR(c.PeakDb, 20 * std::log10(0.25 / 100.0), 1e-3);
}

TEST_F(SpectrumPass, ConstantTraceDoublesIntoTheDcBin)
{
    load({constant(64, 3.0f)});
    ASSERT_TRUE(passAt(0));
    EXPECT_NEAR(common().SpectrumMag[0], 6.0f, 1e-5);
    EXPECT_NEAR(common().SpectrumMag[5], 0.0f, 1e-5);
}

TEST_F(SpectrumPass, EightSamplesGiveFourBinsAndLeaveTheRestAlone)
{
    load({tone(8, 1, 1.0, true)}, 1.0f, 8.0);
    CommonSettings& c = common();
    std::fill(c.SpectrumMag.begin() + 4, c.SpectrumMag.end(), -7.0f);
    c.PhaseDeg.assign(9, -7.0f);
    ASSERT_TRUE(passAt(0));
    EXPECT_EQ(c.PhaseCount, 4);
    EXPECT_FLOAT_EQ(c.FreqMax, 4 * c.BinWidth);
    EXPECT_NEAR(c.SpectrumMag[1], 1.0f, 1e-6);
    for (size_t k = 4; k < c.SpectrumMag.size(); ++k)
        EXPECT_EQ(c.SpectrumMag[k], -7.0f) << k;
    EXPECT_EQ(c.PhaseDeg[0], 0.0f);
    EXPECT_NEAR(c.PhaseDeg[2], 0.0f, 1e-4);
    EXPECT_EQ(c.PhaseDeg[5], 0.0f); // beyond the four bins: cleared, not computed
}

TEST_F(SpectrumPass, OddLengthRoundsItsBinCountToTheNearest)
{
    // Seven samples: 3.5 bins round to 4, so the tone on bin 3 is measured.
    load({tone(7, 3, 1.0, true)}, 1.0f, 7.0);
    CommonSettings& c = common();
    std::fill(c.SpectrumMag.begin(), c.SpectrumMag.end(), -7.0f);
    ASSERT_TRUE(passAt(0));
    EXPECT_EQ(c.PhaseCount, 4);
    EXPECT_NEAR(c.SpectrumMag[3], 1.0f, 1e-5);
    EXPECT_EQ(c.SpectrumMag[4], -7.0f);
    EXPECT_NEAR(c.PhaseDeg[4], 0.0f, 1e-3);
}

TEST_F(SpectrumPass, PhaseOfCosineAndSine)
{
    const int n = 128;
    load({tone(n, 12, 1.0, true), tone(n, 12, 1.0, false)});
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    EXPECT_NEAR(c.PhaseDeg[13], 0.0f, 1e-3);
    EXPECT_EQ(c.PhaseDeg[0], 0.0f);
    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.PhaseDeg[13], -90.0f, 1e-3);
    EXPECT_EQ(c.PhaseDeg[0], 0.0f);
}

TEST(Atan2, NearZeroAndQuadrants)
{
    struct Case {
        double y, x, want;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5e-8, -5e-8, 0},
        {1, 0, 1.5707963267949},
        {-1, 0, -1.5707963267949},
        {0, -1, 3.14159265358979},
        {1, 1, std::atan(1.0)},
        {-1, -1, std::atan(1.0) - 3.14159265358979},
        {1, -1, -std::atan(1.0) + 3.14159265358979},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(Atan2(k.y, k.x), k.want) << k.y << ", " << k.x;
}

TEST_F(SpectrumPass, GainScalesTheShownSamplesOnly)
{
    const int n = 64;
    load({tone(n, 5, 0.5)});
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    const std::vector<float> time = c.TimeSamples;
    const std::vector<float> mag = c.SpectrumMag;
    const std::vector<float> phase = c.PhaseDeg;

    c.GainOn = true;
    c.GainFactor = 2.0f;
    ASSERT_TRUE(passAt(0));
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(c.TimeSamples[static_cast<size_t>(i)], 2.0f * time[static_cast<size_t>(i)]);
    EXPECT_EQ(c.SpectrumMag, mag);
    EXPECT_EQ(c.PhaseDeg, phase);
}

TEST_F(SpectrumPass, AverageModeTakesTheMeanOfTheGroup)
{
    const int n = 32;
    load(numberedTraces(n, 20));
    CommonSettings& c = common();
    c.FftMode = ModeAverage;
    c.AverageCount = 4;
    c.TraceStep = 4;
    ASSERT_TRUE(passAt(3));
    // Traces 12..15 average to 13.5; the DC bin doubles it.
    EXPECT_FLOAT_EQ(c.TimeSamples[0], 13.5f);
    EXPECT_NEAR(c.SpectrumMag[0], 27.0f, 1e-4);
    EXPECT_EQ(c.TracePos, 15 * n * 4 + 1);
}

// After End in Average mode the frame is the mean of the last whole group
// of the work file, read here from the file itself: for every group size
// the list offers and beyond, on files of whole groups, of a remainder, of
// fewer traces than a group, and of more groups than a scroll bar holds.
TEST_F(SpectrumPass, AverageModeEndsOnTheLastWholeGroup)
{
    constexpr int n = 8;
    constexpr int64_t kPositions = 32768;
    for (int64_t traces : {int64_t{3}, int64_t{38}, int64_t{39}, int64_t{40}, int64_t{41}, int64_t{70001}}) {
        std::vector<Trace> data;
        for (int64_t t = 0; t < traces; ++t) {
            Trace tr(n);
            for (int i = 0; i < n; ++i)
                tr[static_cast<size_t>(i)] = static_cast<float>(t % 997) + 0.125f * static_cast<float>(i);
            data.push_back(tr);
        }
        load(data);
        CommonSettings& c = common();
        for (int a = 2; a <= 20; ++a) {
            SCOPED_TRACE(testing::Message() << traces << " traces, groups of " << a);
            c.FftMode = ModeAverage;
            c.AverageCount = a;
            traceGeometryInForce();
            // The last whole group, or with more groups than positions the
            // group at the last of the positions a whole number of groups
            // apart; with fewer traces than a group, all of them.
            int64_t step = a;
            while (traces / step > kPositions)
                step += a;
            const int64_t first = traces >= a ? (traces / step - 1) * step : 0;
            const int64_t count = std::min<int64_t>(a, traces);
            ASSERT_TRUE(passAt(c.TraceMax));
            ASSERT_LE(first + count, traces);
            for (int i = 0; i < n; ++i) {
                double sum = 0;
                for (int64_t t = first; t < first + count; ++t)
                    sum += data[static_cast<size_t>(t)][static_cast<size_t>(i)];
                EXPECT_NEAR(c.TimeSamples[static_cast<size_t>(i)], sum / static_cast<double>(count), 1e-3)
                    << "sample " << i << ", the mean of traces " << first << ".." << first + count - 1;
            }
        }
    }
}

// A work file of one whole trace and part of another at the N in force (a
// larger FFT size picked over a short file): the average is of the one
// trace; the part and anything past the end count for nothing.
TEST_F(SpectrumPass, AverageModeOverOneWholeTraceAndAPartIsThatTrace)
{
    const int n = 16;
    std::vector<Trace> data = {constant(n, 2062.0f), constant(n / 4, 2264.0f)};
    load(data);
    CommonSettings& c = common();
    c.FftMode = ModeAverage;
    c.AverageCount = 4;
    traceGeometryInForce();
    ASSERT_EQ(c.TraceCount, 1);
    ASSERT_TRUE(passAt(c.TraceMax));
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(c.TimeSamples[static_cast<size_t>(i)], 2062.0f) << "sample " << i;
}

TEST_F(SpectrumPass, AverageModeWithTheTimeWaterfallBottomRow)
{
    const int n = 16;
    load(numberedTraces(n, 12));
    CommonSettings& c = common();
    c.FftMode = ModeAverage;
    c.AverageCount = 2;
    c.TraceStep = 2;
    c.BscanTimeBottomOn = true;
    c.BscanTimeBottomTrace = 3;
    c.CurrentTrace = 0;
    c.TracePos = 7 * n * 4 + 1; // the single trace 7
    ASSERT_TRUE(FyllSpData());
    EXPECT_FLOAT_EQ(c.TimeSamples[0], 7.0f);
    // Bottom row: the group of position 3, the mean of traces 6 and 7.
    EXPECT_FLOAT_EQ(c.BottomTimeSamples[0], 6.5f);
    EXPECT_EQ(c.BscanTimeBottomTrace, 3);
    // The current trace's position is kept for the next pass.
    EXPECT_EQ(c.TracePos, 7 * n * 4 + 1);
}

TEST_F(SpectrumPass, AverageModeBuildsTheSpectralBottomRowFromItsGroup)
{
    const int n = 16;
    load(numberedTraces(n, 12));
    CommonSettings& c = common();
    c.FftMode = ModeAverage;
    c.AverageCount = 3;
    c.TraceStep = 3;
    c.YScaleLinear = true;
    c.ScrollBackward = true;
    c.BottomScan = 1;
    c.BscanBottomTrace = 2;
    ASSERT_TRUE(passAt(3));
    // Group 3 is traces 9..11 (mean 10); group 2 is traces 6..8 (mean 7).
    EXPECT_NEAR(c.SpectrumMag[0], 20.0f, 1e-4);
    EXPECT_NEAR(c.BottomSpectrumMag[0], 14.0f, 1e-4);
    EXPECT_NEAR(c.BottomSpectrumLevels[0], 14.0f, 1e-4);
    ASSERT_FALSE(c.BottomPlotValues.empty());
    EXPECT_NEAR(c.BottomPlotValues[0], 14.0f, 1e-4);
}

TEST_F(SpectrumPass, PeakHoldKeepsTheLargestOverTraces)
{
    const int n = 64;
    Trace a = tone(n, 4, 1.0);
    Trace b = tone(n, 9, 0.5);
    for (int i = 0; i < n; ++i)
        a[static_cast<size_t>(i)] += static_cast<float>(0.25 * std::sin(2 * kTestPi * 9 * i / n));
    load({a, b});
    CommonSettings& c = common();
    c.FftMode = ModePeakHold;
    ASSERT_TRUE(passAt(0));
    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.SpectrumMag[4], 1.0f, 1e-5);
    EXPECT_NEAR(c.SpectrumMag[9], 0.5f, 1e-5);
    EXPECT_NEAR(c.PeakHoldMag[9], 0.5f, 1e-5);
    EXPECT_EQ(c.PeakBin, 4);

    // A cleared hold starts afresh instead of failing.
    c.PeakHoldMag.assign(1, 0.0f);
    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.SpectrumMag[4], 0.0f, 1e-5);
    EXPECT_NEAR(c.SpectrumMag[9], 0.5f, 1e-5);
}

TEST_F(SpectrumPass, NegativePositionReadsTheFirstTrace)
{
    load({constant(8, 1.0f), constant(8, 5.0f)});
    CommonSettings& c = common();
    c.TracePos = -1;
    ASSERT_TRUE(FyllSpData());
    EXPECT_EQ(c.TracePos, 1);
    EXPECT_FLOAT_EQ(c.TimeSamples[0], 1.0f);
}

TEST_F(SpectrumPass, PartialLastTraceReadsZerosPastTheEnd)
{
    load({constant(8, 1.0f)});
    CommonSettings& c = common();
    c.TracePos = 1 + 6 * 4; // the last two samples, then the end of the file
    ASSERT_TRUE(FyllSpData());
    EXPECT_FLOAT_EQ(c.TimeSamples[1], 1.0f);
    EXPECT_FLOAT_EQ(c.TimeSamples[2], 0.0f);
    EXPECT_FLOAT_EQ(c.TimeSamples[7], 0.0f);
}

TEST_F(SpectrumPass, RefusalsLeaveTheSpectrumAsItWas)
{
    load({tone(32, 3, 1.0)});
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    const std::vector<float> mag = c.SpectrumMag;
    const std::vector<float> plot = c.PlotValues;

    struct Case {
        const char* what;
        void (*spoil)(CommonSettings&);
    };
    const Case cases[] = {
        {"missing work file", [](CommonSettings& s) { s.TraceFile += ".gone"; }},
        {"no work file", [](CommonSettings& s) { s.TraceFile.clear(); }},
        {"length 1", [](CommonSettings& s) { s.FftLength = 1; }},
        {"huge length", [](CommonSettings& s) { s.FftLength = 1 << 30; }},
        {"average of 0 traces",
         [](CommonSettings& s) {
             s.FftMode = ModeAverage;
             s.AverageCount = 0;
         }},
    };
    for (const Case& k : cases) {
        const CommonSettings saved = c;
        k.spoil(c);
        EXPECT_FALSE(FyllSpData()) << k.what;
        EXPECT_EQ(c.SpectrumMag, mag) << k.what;
        EXPECT_EQ(c.PlotValues, plot) << k.what;
        c = saved;
    }
}

// Trace positions are 64-bit: a trace 3 GiB into a (sparse) work file.
TEST_F(SpectrumPass, ReadsTracesBeyondTwoGigabytes)
{
    const int n = 64;
    load({constant(n, 0.0f)});
    CommonSettings& c = common();
    const int64_t offset = int64_t{3} << 30;
    const Trace t = tone(n, 6, 0.75);
    std::string bytes;
    for (float v : t)
        putFloatLE(bytes, v);
    const int fd = ::open(c.TraceFile.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                         static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written)
        GTEST_SKIP() << "no room for a sparse 3 GiB file here";

    c.TracePos = offset + 1;
    ASSERT_TRUE(FyllSpData());
    EXPECT_EQ(c.TracePos, offset + 1);
    EXPECT_NEAR(c.SpectrumMag[6], 0.75f, 1e-5);
    ::truncate(c.TraceFile.c_str(), 0);
}

// The work file stays open between passes; a new one renamed over it (as an
// import writes it) or its removal must be seen by the next pass.
TEST_F(SpectrumPass, ReadsTheWorkFileThatIsThereNow)
{
    const int n = 32;
    load({constant(n, 1.0f)});
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    EXPECT_FLOAT_EQ(c.TimeSamples[0], 1.0f);

    const std::string path = c.TraceFile;
    const std::string folder = path.substr(0, path.rfind('/'));
    std::filesystem::create_directories(folder + "/next");
    const std::string replacement = writeWorkFile(folder + "/next", {constant(n, 4.0f)});
    ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
    // The import's writer reports each work file it renames into place.
    noteWorkFileReplaced();
    ASSERT_TRUE(passAt(0));
    EXPECT_FLOAT_EQ(c.TimeSamples[0], 4.0f);
    EXPECT_NEAR(c.SpectrumMag[0], 8.0f, 1e-5);

    // A work file removed through the import's removal is reported the same way.
    import::KillTempFile(path);
    EXPECT_FALSE(passAt(0));
}

// Without a phase view the pass leaves the phase out; a view that is about to
// show it gets the values a pass with the view open gives.
TEST_F(SpectrumPass, PhaseOnlyWhileAViewShowsItOrWhenAsked)
{
    const int n = 32;
    load({tone(n, 3, 1.0), tone(n, 5, 0.5)});
    CommonSettings& c = common();
    ASSERT_TRUE(passAt(0));
    const std::vector<float> first = c.PhaseDeg;
    ASSERT_TRUE(passAt(1));
    const std::vector<float> shown = c.PhaseDeg;
    c.PhaseViewOpen = false;
    ASSERT_TRUE(passAt(0));
    ASSERT_TRUE(passAt(1));
    EXPECT_TRUE(pipelineState().PhaseSkipped);
    ensurePhase();
    EXPECT_FALSE(pipelineState().PhaseSkipped);
    EXPECT_EQ(c.PhaseDeg, shown);
    EXPECT_NEAR(c.SpectrumMag[5], 0.5f, 1e-5) << "the phase asked for later leaves the rest as it was";

    // A setting picked after the pass (the display mode, as an Apply that
    // ends at its average check leaves it) does not reach the phase asked
    // for later: it is the phase of the spectrum the pass computed.
    ASSERT_TRUE(passAt(0));
    c.FftMode = ModeAverage;
    c.AverageCount = 2;
    ensurePhase();
    EXPECT_EQ(c.PhaseDeg, first);
    EXPECT_NEAR(c.SpectrumMag[3], 1.0f, 1e-5);
}

TEST_F(SpectrumPass, BottomRowOfTheSpectralWaterfall)
{
    const int n = 32;
    load({tone(n, 2, 1.0), tone(n, 5, 0.5), tone(n, 7, 0.25)});
    CommonSettings& c = common();
    c.ScrollBackward = true;
    c.BottomScan = 1;
    c.BscanBottomTrace = 2;
    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.SpectrumMag[5], 0.5f, 1e-5);
    EXPECT_NEAR(c.BottomSpectrumMag[7], 0.25f, 1e-5);
    EXPECT_EQ(c.BottomTracePos, 2 * n * 4 + 1);
    EXPECT_EQ(c.BottomPlotValues.size(), c.PlotValues.size());
}

// A survey longer than the scroll bar has positions: each position stands
// for TraceStep traces, and the waterfall counts its rows in positions. The
// bottom row of position 2 is trace 6, as for the current trace.
TEST_F(SpectrumPass, BottomRowOfTheSpectralWaterfallWhenAPositionStandsForSeveralTraces)
{
    const int n = 16;
    load(numberedTraces(n, 12));
    CommonSettings& c = common();
    c.TraceStep = 3;
    c.StepBytes = c.TraceStep * n * 4;
    c.YScaleLinear = true;
    c.ScrollBackward = true;
    c.BottomScan = 1;
    c.BscanBottomTrace = 2;
    ASSERT_TRUE(passAt(3));
    // Position 3 is trace 9, position 2 trace 6 (a trace's samples are its number).
    EXPECT_NEAR(c.SpectrumMag[0], 18.0f, 1e-4);
    EXPECT_EQ(c.BottomTracePos, tracePosOf(2));
    EXPECT_NEAR(c.BottomSpectrumMag[0], 12.0f, 1e-4);
    ASSERT_FALSE(c.BottomPlotValues.empty());
    EXPECT_NEAR(c.BottomPlotValues[0], 12.0f, 1e-4);

    // The time waterfall's bottom row, asked of the pass, counts the same way.
    c.ScrollBackward = false;
    c.BottomScan = 0;
    c.BscanTimeBottomOn = true;
    c.BscanTimeBottomTrace = 1;
    ASSERT_TRUE(passAt(3));
    EXPECT_EQ(c.BottomTracePos, tracePosOf(1));
    EXPECT_FLOAT_EQ(c.BottomTimeSamples[1], 3.0f);
}

} // namespace
} // namespace vx::test
