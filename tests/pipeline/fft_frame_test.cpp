#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pipeline/eofft.h"
#include "pipeline/levels.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

using FrameSetup = PipelineTest;

TEST_F(FrameSetup, BinWidthAndFreqMaxFollowRateLengthAndStep)
{
    struct Case {
        double rate;
        int step;
        int n;
        float binWidth;
        float freqMax;
        int bins;
        bool dzt = false;
    };
    const Case cases[] = {
        {48000, 1, 1024, 46.875f, 24000.0f, 512},
        {48000, 2, 1024, 23.4375f, 12000.0f, 512},
        {1000, 1, 8, 125.0f, 500.0f, 4},
        // A DZT reload thins scans, not samples: the bins stay as they were.
        {1000, 4, 8, 125.0f, 500.0f, 4, true},
        // A DZT header may give an odd number of samples per scan: N / 2
        // rounds to the nearest whole bin, halves to the even one.
        {1000, 1, 7, 1000.0f / 7, 4000.0f / 7, 4, true},
        {1000, 1, 5, 200.0f, 400.0f, 2, true},
        {1000, 1, 11, 1000.0f / 11, 6000.0f / 11, 6, true},
    };
    for (const Case& k : cases) {
        CommonSettings& c = common();
        c.FileIsDzt = k.dzt;
        c.FileIsWav = !k.dzt;
        c.SampleRate = k.rate;
        c.DataDownsampleStep = k.step;
        c.FftLength = k.n;
        ASSERT_TRUE(SetupFFTFrame());
        EXPECT_FLOAT_EQ(c.BinWidth, k.binWidth) << k.n;
        EXPECT_EQ(c.DisplayBins, k.bins) << k.n;
        EXPECT_FLOAT_EQ(c.FreqMax, k.freqMax) << k.n;
        EXPECT_EQ(c.SpectrumMag.size(), static_cast<size_t>(2 * k.n + 1));
        EXPECT_EQ(c.PhaseDeg.size(), static_cast<size_t>(k.n + 1));
        EXPECT_EQ(c.PeakHoldMag.size(), static_cast<size_t>(k.bins + 1));
    }
}

// A new bin width keeps the span's band in Hz: its bins are those of the
// band at the new width, whatever bins it had.
TEST_F(FrameSetup, SpanKeepsItsBandInHzAtEveryNewLength)
{
    struct Case {
        const char* what;
        int n;
        float start, end;
        int first, last;
    };
    // 1000 Hz sampled: bin widths 1000 / N Hz, the top at 500 Hz.
    const Case cases[] = {
        {"a finer width", 2048, 227, 303, 465, 621},   // 0.488 Hz: 464.9, 620.5
        {"a coarser width", 512, 227, 303, 116, 155},  // 1.953 Hz: 116.2, 155.1
        {"back again", 2048, 227, 303, 465, 621},
        {"the band up to the top", 128, 400, 500, 51, 64},
        {"a band narrower than a bin keeps one", 128, 101, 103, 13, 14},
        {"the same at the top bin", 128, 499, 500, 63, 64},
    };
    CommonSettings& c = common();
    c.SampleRate = 1000;
    c.DataDownsampleStep = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.SpanOn = true;
        c.SpanStart = k.start;
        c.SpanEnd = k.end;
        c.SpanFirstBin = 7;
        c.SpanLastBin = 9;
        c.FftLength = k.n;
        ASSERT_TRUE(SetupFFTFrame());
        EXPECT_EQ(c.SpanFirstBin, k.first);
        EXPECT_EQ(c.SpanLastBin, k.last);
        EXPECT_EQ(c.SpanBinCount, k.last - k.first);
        EXPECT_EQ(c.SpanStart, k.start);
        EXPECT_EQ(c.SpanEnd, k.end);
        EXPECT_EQ(c.SpanWidth, k.end - k.start);
    }
    // No span: its fields stay as they are.
    c.SpanOn = false;
    c.SpanFirstBin = 7;
    c.FftLength = 1024;
    ASSERT_TRUE(SetupFFTFrame());
    EXPECT_EQ(c.SpanFirstBin, 7);
}

TEST_F(FrameSetup, BottomSpectrumSizedOnlyWhileScrollingBackward)
{
    CommonSettings& c = common();
    c.SampleRate = 1000;
    c.DownsampleStep = 1;
    c.FftLength = 16;
    c.BottomSpectrumMag.assign(5, 1.0f);
    ASSERT_TRUE(SetupFFTFrame());
    EXPECT_EQ(c.BottomSpectrumMag.size(), 5u);
    c.ScrollBackward = true;
    ASSERT_TRUE(SetupFFTFrame());
    EXPECT_EQ(c.BottomSpectrumMag, std::vector<float>(33, 0.0f));
}

TEST_F(FrameSetup, RefusesUnusableLengths)
{
    CommonSettings& c = common();
    c.SampleRate = 1000;
    for (int n : {0, 1, -8, (1 << 20) + 2}) {
        c.FftLength = n;
        c.BinWidth = 7;
        EXPECT_FALSE(SetupFFTFrame()) << n;
        EXPECT_EQ(c.BinWidth, 7.0f);
    }
}

// SetWindowType over every code: gain and name from the table; any other code
// is Uniform, so the gain is never 0.
struct WindowCase {
    int code;
    int codeAfter;
    const char* name;
    float gain;
};

class WindowTypes : public PipelineTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTypes, SetsGainNameAndReadsAToneAtItsAmplitude)
{
    const WindowCase w = GetParam();
    std::vector<std::string> shown;
    viewHooks().windowName = [&](const std::string& s) { shown.push_back(s); };

    const int n = 1024;
    load({tone(n, 64, 0.5)});
    CommonSettings& c = common();
    c.FftWindow = w.code;
    SetWindowType();
    EXPECT_EQ(c.FftWindow, w.codeAfter);
    EXPECT_FLOAT_EQ(c.WindowGain, w.gain);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), w.name);

    // The gain undoes the window's loss of amplitude: within the spread of the
    // table's rounded values.
    ASSERT_TRUE(passAt(0));
    EXPECT_NEAR(c.SpectrumMag[64], 0.5f, 0.5f * 0.06f) << w.name;
    EXPECT_EQ(c.PeakBin, 64);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowTypes,
    ::testing::Values(WindowCase{1, 1, "Blackman", 0.42f}, WindowCase{2, 2, "Bartlett", 0.5f},
                      WindowCase{3, 3, "Blackman-Exact", 0.42f}, WindowCase{4, 4, "Blackman-Harris", 0.4f},
                      WindowCase{5, 5, "Flat top", 0.28f}, WindowCase{6, 6, "Gaussian", 0.43f},
                      WindowCase{7, 7, "Hann", 0.5f}, WindowCase{8, 8, "Hamming", 0.54f},
                      WindowCase{9, 9, "Triangular", 0.5f}, WindowCase{10, 10, "Uniform", 1.0f},
                      WindowCase{0, 10, "Uniform", 1.0f}, WindowCase{11, 10, "Uniform", 1.0f}));

// Shapes of the weights, by the first index of the procedure that uses them.
TEST(WindowWeights, EndsAndExtremes)
{
    for (int n : {8, 64, 1024}) {
        const double d = n - 1;
        const auto& bartlett = windowWeights(WindowBartlett, n, 1);
        EXPECT_EQ(bartlett.front(), 0.0);
        EXPECT_EQ(bartlett.back(), 0.0);
        EXPECT_GE(*std::min_element(bartlett.begin(), bartlett.end()), 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>(bartlett[static_cast<size_t>(n / 2)]), static_cast<float>(n / d));

        for (int first : {0, 1}) {
            const auto& tri = windowWeights(WindowTriangular, n, first);
            EXPECT_FLOAT_EQ(static_cast<float>(tri.front()), static_cast<float>(1 / d));
            EXPECT_FLOAT_EQ(static_cast<float>(tri.back()), static_cast<float>(1 / d));
            EXPECT_FLOAT_EQ(static_cast<float>(tri[static_cast<size_t>(n / 2 - 1)]), 1.0f);
            EXPECT_FLOAT_EQ(static_cast<float>(tri[static_cast<size_t>(n / 2)]), 1.0f);
        }

        // The frame windows run the cosine from index 1: Hann's minimum is the
        // second-to-last sample and the last nearly equals the first.
        const auto& hann = windowWeights(WindowHann, n, 1);
        const auto lowest = std::min_element(hann.begin(), hann.end());
        EXPECT_EQ(lowest - hann.begin(), n - 2);
        EXPECT_NEAR(*lowest, 0.0, 1e-6);
        EXPECT_NEAR(hann.back(), hann.front(), 0.2);
        // The cursor trace window runs it from index 0.
        const auto& hann0 = windowWeights(WindowHann, n, 0);
        EXPECT_EQ(hann0.front(), 0.0);
        EXPECT_NEAR(hann0.back(), 0.0, 1e-6);

        const auto& flat = windowWeights(WindowFlatTop, n, 0);
        EXPECT_LT(flat.front(), 0.0);
        const auto& harris = windowWeights(WindowBlackmanHarris, n, 0);
        EXPECT_GT(harris.front(), 0.0);
    }
}

TEST(WindowWeights, EveryProductIsTheDoubleProductRoundedToFloat)
{
    // Samples of every magnitude, subnormals, zeros of both signs and the
    // extremes; the product of each with each weight, formed in double and
    // rounded once, whatever form the weights are kept in.
    std::vector<float> samples;
    unsigned x = 2024;
    for (int i = 0; i < 4093; ++i) {
        x = x * 1664525u + 1013904223u;
        float v;
        const unsigned bits = x;
        std::memcpy(&v, &bits, sizeof v);
        samples.push_back(std::isfinite(v) ? v : 1.0f);
    }
    for (float v : {0.0f, -0.0f, 1e-45f, -1e-40f, 3.4e38f, -3.4e38f, 1.0f, -0.5f})
        samples.push_back(v);
    for (int code = 1; code <= 10; ++code) {
        for (int first : {0, 1}) {
            const int n = static_cast<int>(samples.size());
            const std::vector<double> w = windowWeights(code, n, first);
            std::vector<float> out(samples.size());
            applyWindow(samples.data(), n, code, first, out.data());
            for (size_t i = 0; i < samples.size(); ++i) {
                const float want = code == WindowUniform ? samples[i] : static_cast<float>(w[i] * samples[i]);
                ASSERT_EQ(std::memcmp(&out[i], &want, sizeof want), 0)
                    << "window " << code << " from " << first << " sample " << i << ": " << out[i] << " " << want;
            }
        }
    }
}

TEST(WindowWeights, TwoSampleFramesKeepTheMiddleSample)
{
    EXPECT_EQ(windowWeights(WindowBartlett, 2, 1), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(windowWeights(WindowTriangular, 2, 1), (std::vector<double>{1.0, 1.0}));
}

// What the start-up gets ready for the FFT size of the settings: the frame
// window's weights, exactly as computed at the first pass, and arrays that
// the frame set-up of that length takes as its zeroed arrays. The record's
// arrays stay as they are until then.
TEST_F(FrameSetup, PreparedLengthHasTheWeightsAndArraysOfItsFirstPass)
{
    constexpr int kN = 1000; // a length no other test windows
    forgetFftPlans();
    startFftPlanner(freshFolder("prepared_length") + "/fftw.wisdom");
    for (int window : {WindowBlackmanHarris, WindowHamming}) {
        resetCommon();
        resetPipelineState();
        CommonSettings& c = common();
        c.FftSizeSetting = kN;
        c.FftWindow = window;
        prepareSpectrumLength();
        waitForFftPlanner();
        EXPECT_TRUE(c.SpectrumMag.empty());
        EXPECT_TRUE(c.TimeSamples.empty());
        const std::vector<double> prepared = windowWeights(window, kN, 1);
        windowWeights(WindowHann, kN + 2, 1); // the next ask computes them
        EXPECT_EQ(prepared, windowWeights(window, kN, 1)) << window;

        c.SpectrumMag.assign(7, 1.0f);
        c.PhaseDeg.assign(2 * kN, 1.0f);
        c.SampleRate = 48000;
        c.FftLength = kN;
        ASSERT_TRUE(SetupFFTFrame());
        EXPECT_EQ(c.SpectrumMag, std::vector<float>(2 * kN + 1, 0.0f));
        EXPECT_EQ(c.PhaseDeg, std::vector<float>(kN + 1, 0.0f));
        EXPECT_EQ(c.PeakHoldMag, std::vector<float>(kN / 2 + 1, 0.0f));
        std::vector<float> time(3, 1.0f);
        zeroedArray(time, kN + 1);
        EXPECT_EQ(time, std::vector<float>(kN + 1, 0.0f));
    }
    forgetFftPlans();
}

// The display copy: raw before windowing with TimeWindowed 0, windowed with 1,
// and no weights at all for Uniform or an unknown code.
TEST_F(FrameSetup, WindowFrameDisplayCopy)
{
    struct Case {
        int window;
        int timeWindowed;
        bool frameWindowed;
        bool displayWindowed;
    };
    const Case cases[] = {
        {WindowHann, 0, true, false}, {WindowHann, 1, true, true},       {WindowUniform, 0, false, false},
        {WindowUniform, 1, false, false}, {0, 1, false, false},          {11, 0, false, false},
    };
    const int n = 16;
    const Trace raw = constant(n, 2.0f);
    const auto& hann = windowWeights(WindowHann, n, 1);
    for (const Case& k : cases) {
        CommonSettings& c = common();
        c.FftLength = n;
        c.FftWindow = k.window;
        c.TimeWindowed = k.timeWindowed;
        c.FftSamples.assign(n + 1, 0.0f);
        std::copy(raw.begin(), raw.end(), c.FftSamples.begin() + 1);
        c.TimeSamples.assign(n + 1, -1.0f);
        WindowFrame();
        for (int i = 0; i < n; ++i) {
            const float windowed = static_cast<float>(hann[static_cast<size_t>(i)] * 2.0);
            EXPECT_FLOAT_EQ(c.FftSamples[static_cast<size_t>(i + 1)], k.frameWindowed ? windowed : 2.0f);
            EXPECT_FLOAT_EQ(c.TimeSamples[static_cast<size_t>(i)], k.displayWindowed ? windowed : 2.0f);
        }
    }
}

TEST_F(FrameSetup, WindowTimeTraceChangesTheTraceOnlyWhenShownWindowed)
{
    CommonSettings& c = common();
    c.SamplesPerTrace = 8;
    c.FftWindow = WindowHann;
    c.BscanTimeCursorSamples.assign(9, 1.0f);
    c.TimeWindowed = 0;
    WindowTimeTrace();
    EXPECT_EQ(c.BscanTimeCursorSamples, std::vector<float>(9, 1.0f));
    c.TimeWindowed = 1;
    WindowTimeTrace();
    EXPECT_EQ(c.BscanTimeCursorSamples[0], 0.0f);
    EXPECT_NEAR(c.BscanTimeCursorSamples[7], 0.0f, 1e-6);
    EXPECT_GT(c.BscanTimeCursorSamples[4], 0.9f);
    EXPECT_EQ(c.BscanTimeCursorSamples[8], 1.0f);
}

} // namespace
} // namespace vx::test
