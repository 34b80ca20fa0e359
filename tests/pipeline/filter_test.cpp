#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/eofft.h"
#include "pipeline/filter.h"
#include "pipeline/levels.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

class BoxFilter : public PipelineTest {
protected:
    static constexpr int kN = 256;

    void SetUp() override
    {
        PipelineTest::SetUp();
        CommonSettings& c = common();
        c.Pi = kTestPi;
        c.FftLength = kN;
        c.FilterBinWidth = 10;
        c.BoxFilterLowEdge = 952.38f;
        c.BoxFilterLowEdgeBin = 95;
        c.BoxFilterHpBin = 100;
        c.BoxFilterLowStep = 18;
        c.BoxFilterHighEdge = 1280; // FreqMax: position N/2 is the last kept
        c.BoxFilterLpBin = 120;
        c.BoxFilterHighEdgeBin = 125;
        c.BoxFilterHighStep = 18;
        pipelineState().InverseHandle = EoFFTInit(kN, kFftInverse);
    }

    // Filters a flat spectrum of ones and returns the weight left at each
    // position 1..N/2+1 (read back through a forward transform).
    std::vector<float> weights()
    {
        std::vector<float> re(kN + 1, 1.0f);
        std::vector<float> im(kN + 1, 0.0f);
        filterFrame(re, im);
        EoFFT(EoFFTInit(kN, kFftForward), re.data() + 1, im.data() + 1);
        return std::vector<float>(re.begin(), re.begin() + kN / 2 + 2);
    }
};

TEST_F(BoxFilter, ZeroesOutsideTheBandAndTapersTheSkirts)
{
    const std::vector<float> w = weights();
    for (int i = 1; i <= 95; ++i)
        EXPECT_NEAR(w[static_cast<size_t>(i)], 0.0f, 1e-5) << i;
    const float lower[] = {0.309017f, 0.587785f, 0.809017f, 0.951057f, 1.0f};
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR(w[static_cast<size_t>(96 + s)], lower[s], 1e-5) << 96 + s;
    for (int i = 101; i < 120; ++i)
        EXPECT_NEAR(w[static_cast<size_t>(i)], 1.0f, 1e-5) << i;
    const float upper[] = {1.0f, 0.951057f, 0.809017f, 0.587785f, 0.309017f, 0.0f};
    for (int s = 0; s < 6; ++s)
        EXPECT_NEAR(w[static_cast<size_t>(120 + s)], upper[s], 1e-5) << 120 + s;
    for (int i = 126; i <= kN / 2; ++i)
        EXPECT_NEAR(w[static_cast<size_t>(i)], 1.0f, 1e-5) << i;
    // Frequency N/2 + 1 positions up lies beyond FreqMax.
    EXPECT_NEAR(w[kN / 2 + 1], 0.0f, 1e-5);
}

// The weights follow the skirt's width: the whole-degree step that the dialog
// also stores plays no part, so a step rounded to 0 leaves the skirt tapered.
TEST_F(BoxFilter, StoredStepsDoNotShapeTheSkirts)
{
    common().BoxFilterLowStep = 0;
    common().BoxFilterHighStep = 0;
    const std::vector<float> w = weights();
    const float rising[] = {0.309017f, 0.587785f, 0.809017f, 0.951057f, 1.0f};
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR(w[static_cast<size_t>(96 + s)], rising[s], 1e-5) << 96 + s;
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR(w[static_cast<size_t>(124 - s)], rising[s], 1e-5) << 124 - s;
}

TEST_F(BoxFilter, SkirtsOutsideTheFrameAreSkipped)
{
    CommonSettings& c = common();
    c.BoxFilterLowEdge = -1e9f;
    c.BoxFilterLowEdgeBin = -40;
    c.BoxFilterHpBin = -30;
    c.BoxFilterLpBin = 5000;
    c.BoxFilterHighEdgeBin = 6000;
    const std::vector<float> w = weights();
    for (int i = 1; i <= kN / 2; ++i)
        EXPECT_NEAR(w[static_cast<size_t>(i)], 1.0f, 1e-5) << i;
}

// The filter as the dialog sets it for a 44.1 kHz recording: the fields worked
// out here from the entries, and the weight of every position from the
// skirts' definition: 90 degrees times the position's share of the way from
// the edge bin to the cut-off bin, held to 0..90, through a quarter sine.
struct SkirtCase {
    int n;
    float hp, lp;
};

struct FilterFields {
    float binWidth, lowEdge, highEdge, hpBin, lpBin;
    int lowEdgeBin, highEdgeBin;
};

FilterFields fieldsFor(const SkirtCase& t)
{
    constexpr float kFreqMax = 22050.0f;
    FilterFields f{};
    f.binWidth = static_cast<float>(kFreqMax / (t.n / 2.0));
    f.lowEdge = t.hp / 1.05f;
    f.highEdge = std::min(t.lp * 1.05f, kFreqMax);
    f.hpBin = t.hp / f.binWidth;
    f.lpBin = t.lp / f.binWidth;
    f.lowEdgeBin = static_cast<int>(f.lowEdge / f.binWidth);
    f.highEdgeBin = static_cast<int>(f.highEdge / f.binWidth);
    return f;
}

void storeFields(const FilterFields& f)
{
    CommonSettings& c = common();
    c.FilterBinWidth = f.binWidth;
    c.BoxFilterLowEdge = f.lowEdge;
    c.BoxFilterHighEdge = f.highEdge;
    c.BoxFilterHpBin = f.hpBin;
    c.BoxFilterLpBin = f.lpBin;
    c.BoxFilterLowEdgeBin = f.lowEdgeBin;
    c.BoxFilterHighEdgeBin = f.highEdgeBin;
    // The whole-degree steps the dialog stores beside them.
    c.BoxFilterLowStep = static_cast<int>(std::nearbyint(90.0 / (f.hpBin - f.lowEdgeBin)));
    c.BoxFilterHighStep = static_cast<int>(std::nearbyint(90.0 / (f.highEdgeBin - f.lpBin)));
}

double quarterSine(double along, double width)
{
    if (width <= 0)
        return 1.0;
    return std::sin(std::clamp(90.0 * along / width, 0.0, 90.0) * kTestPi / 180.0);
}

double expectedWeight(const FilterFields& f, int i)
{
    const float freq = f.binWidth * static_cast<float>(i);
    if (freq < f.lowEdge || freq > f.highEdge)
        return 0.0;
    return quarterSine(i - f.lowEdgeBin, static_cast<double>(f.hpBin) - f.lowEdgeBin) *
           quarterSine(f.highEdgeBin - i, f.highEdgeBin - static_cast<double>(f.lpBin));
}

class SkirtWeights : public PipelineTest, public ::testing::WithParamInterface<SkirtCase> {};

TEST_P(SkirtWeights, StayWithinZeroAndOneAndFallAcrossEachSkirt)
{
    const SkirtCase& t = GetParam();
    const FilterFields f = fieldsFor(t);
    CommonSettings& c = common();
    c.Pi = kTestPi;
    c.FftLength = t.n;
    storeFields(f);
    pipelineState().InverseHandle = EoFFTInit(t.n, kFftInverse);

    std::vector<float> re(static_cast<size_t>(t.n) + 1, 1.0f);
    std::vector<float> im(static_cast<size_t>(t.n) + 1, 0.0f);
    filterFrame(re, im);
    EoFFT(EoFFTInit(t.n, kFftForward), re.data() + 1, im.data() + 1);

    const int half = t.n / 2;
    int tapered = 0;
    for (int i = 1; i <= half; ++i) {
        const double w = re[static_cast<size_t>(i)];
        ASSERT_NEAR(w, expectedWeight(f, i), 2e-5) << "position " << i;
        ASSERT_GE(w, -2e-5) << i;
        ASSERT_LE(w, 1 + 2e-5) << i;
        if (w > 0.01 && w < 0.99)
            ++tapered;
    }
    // Rising up to the high-pass cut-off, falling from the low-pass one on.
    for (int i = 2; i <= static_cast<int>(f.hpBin); ++i)
        ASSERT_GE(re[static_cast<size_t>(i)], re[static_cast<size_t>(i - 1)] - 2e-5f) << i;
    for (int i = static_cast<int>(f.lpBin) + 1; i <= half; ++i)
        ASSERT_LE(re[static_cast<size_t>(i)], re[static_cast<size_t>(i - 1)] + 2e-5f) << i;
    // Each skirt wider than two positions carries weights between its ends.
    const int skirts = (f.hpBin - f.lowEdgeBin > 2) + (f.highEdgeBin - f.lpBin > 2);
    EXPECT_GE(tapered, skirts);
}

INSTANTIATE_TEST_SUITE_P(
    FftLengths, SkirtWeights,
    ::testing::Values(SkirtCase{256, 1000, 6500}, SkirtCase{1024, 1000, 6500}, SkirtCase{4096, 1000, 6500},
                      SkirtCase{8192, 1000, 6500}, SkirtCase{16384, 1000, 6500}, SkirtCase{32768, 1000, 6500},
                      SkirtCase{65536, 1000, 6500}, SkirtCase{65536, 1000, 8000}, SkirtCase{65536, 8000, 10000},
                      SkirtCase{8192, 3000, 20000}),
    [](const auto& info) {
        return "N" + std::to_string(info.param.n) + "Hp" + std::to_string(static_cast<int>(info.param.hp)) + "Lp" +
               std::to_string(static_cast<int>(info.param.lp));
    });

// The filtered spectrum of a 44.1 kHz frame, N 8192, HP 1 kHz, LP 6.5 kHz:
// an impulse's flat spectrum falls across the upper skirt, never rises again
// and is 0 beyond the edge; a noise frame's spectrum is its own DFT times the
// weights.
TEST_F(PipelineTest, FilteredSpectrumFollowsTheSkirtWeights)
{
    const SkirtCase t{8192, 1000, 6500};
    const int n = t.n;
    Trace impulse(static_cast<size_t>(n), 0.0f);
    impulse[0] = 1.0f;
    Trace noise(static_cast<size_t>(n));
    uint32_t state = 12345;
    for (float& v : noise) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    load({impulse, noise}, 1.0f, 44100.0);
    CommonSettings& c = common();
    const FilterFields f = fieldsFor(t);
    storeFields(f);
    c.BoxFilterOn = true;

    ASSERT_TRUE(passAt(0));
    const size_t lp = static_cast<size_t>(f.lpBin);
    for (size_t k = lp; k < static_cast<size_t>(n / 2); ++k) {
        const float mag = c.SpectrumMag[k];
        ASSERT_NEAR(mag, 2.0 / n * expectedWeight(f, static_cast<int>(k) + 1), 1e-7) << k;
        ASSERT_LE(mag, c.SpectrumMag[k - 1] + 1e-8f) << "rises again at bin " << k;
        if (static_cast<int>(k) + 1 > f.highEdgeBin) {
            ASSERT_NEAR(mag, 0.0f, 1e-8f) << k;
        }
    }

    ASSERT_TRUE(passAt(1));
    const auto dftMagnitude = [&](int k) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * kTestPi * static_cast<double>(k) * i / n;
            re += noise[static_cast<size_t>(i)] * std::cos(a);
            im -= noise[static_cast<size_t>(i)] * std::sin(a);
        }
        return 2.0 * std::hypot(re, im) / n;
    };
    const auto check = [&](int from, int to) {
        for (int k = from; k <= to; ++k) {
            const double expected = dftMagnitude(k) * expectedWeight(f, k + 1);
            ASSERT_NEAR(c.SpectrumMag[static_cast<size_t>(k)], expected, 1e-5 + 1e-3 * expected) << k;
        }
    };
    check(f.lowEdgeBin - 5, static_cast<int>(f.hpBin) + 5);
    check(static_cast<int>(f.lpBin) - 5, f.highEdgeBin + 5);
}

// A tone wholly inside the pass band comes through with its magnitude, and
// the time view shows the frame as windowed.
TEST_F(PipelineTest, FilterPassKeepsAToneInsideTheBand)
{
    const int n = 256;
    load({tone(n, 20, 0.8)}, 1.0f, 2560.0);
    CommonSettings& c = common();
    c.FftWindow = WindowHann;
    SetWindowType();
    c.TimeWindowed = 0;
    ASSERT_TRUE(passAt(0));
    const float unfiltered = c.SpectrumMag[20];
    std::vector<float> windowed(c.FftSamples.size());
    {
        Trace t = tone(n, 20, 0.8);
        applyWindow(t.data(), n, WindowHann, 1);
        windowed = t;
    }

    c.BoxFilterOn = true;
    c.FilterBinWidth = c.FreqMax / (n / 2.0f);
    c.BoxFilterLowEdge = 1.0f;
    c.BoxFilterLowEdgeBin = 1;
    c.BoxFilterHpBin = 2;
    c.BoxFilterLowStep = 90;
    c.BoxFilterHighEdge = c.FreqMax;
    c.BoxFilterLpBin = 120;
    c.BoxFilterHighEdgeBin = 128;
    c.BoxFilterHighStep = 10;
    ASSERT_TRUE(passAt(0));
    EXPECT_NEAR(c.SpectrumMag[20], unfiltered, 1e-5);
    EXPECT_NEAR(c.SpectrumMag[20], 0.8f, 0.01f);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(c.TimeSamples[static_cast<size_t>(i)], windowed[static_cast<size_t>(i)], 1e-4) << i;
}

TEST_F(PipelineTest, WhiteningFlattensTheBand)
{
    const int n = 64;
    load({tone(n, 4, 0.9)});
    CommonSettings& c = common();
    int resized = 0;
    viewHooks().spectrumResized = [&] { ++resized; };
    c.WhiteningOn = true;
    c.WhiteningLowBin = 10;
    c.WhiteningHighBin = 20;
    c.WhiteningRe = 0.3f;
    c.WhiteningIm = 0.4f;
    ASSERT_TRUE(passAt(0));

    // The level pass ran twice: once on the spectrum, once on the whitened one.
    EXPECT_EQ(resized, 2);
    EXPECT_TRUE(pipelineState().WhiteningPass);
    for (int k = 9; k <= 19; ++k) {
        EXPECT_NEAR(c.SpectrumMag[static_cast<size_t>(k)], 1.0f, 1e-6) << k;
        // The phase is the whitened spectrum's, not a time sample's.
        EXPECT_NEAR(c.PhaseDeg[static_cast<size_t>(k + 1)], std::atan2(0.4, 0.3) * 180 / kTestPi, 1e-3) << k;
    }
    EXPECT_NEAR(c.SpectrumMag[4], 0.9f, 1e-5);
    EXPECT_NEAR(c.PhaseDeg[5], -90.0f, 1e-3);

    // The time view shows the whitened frame: its spectrum holds the band.
    std::vector<float> re(c.TimeSamples.begin(), c.TimeSamples.begin() + n);
    std::vector<float> im(static_cast<size_t>(n), 0.0f);
    EoFFT(EoFFTInit(n, kFftForward), re.data(), im.data());
    EXPECT_NEAR(re[15], 0.3f, 1e-5);
    EXPECT_NEAR(im[15], 0.4f, 1e-5);
    EXPECT_NEAR(im[4], -0.45f, 1e-5);
}

// Everything on while stepping backward with both bottom rows requested: the
// bottom rows come from this pass only, and the gain is applied once.
TEST_F(PipelineTest, FilterWhiteningAndGainWithBothBottomRows)
{
    const int n = 32;
    load({tone(n, 3, 1.0), tone(n, 5, 1.0), tone(n, 7, 0.5)});
    CommonSettings& c = common();
    c.ScrollBackward = true;
    c.BottomScan = 1;
    c.BscanBottomTrace = 2;
    c.BscanTimeBottomOn = true;
    c.BscanTimeBottomTrace = 2;
    c.BoxFilterOn = true;
    c.FilterBinWidth = c.FreqMax / (n / 2.0f);
    c.BoxFilterLowEdge = 1.0f;
    c.BoxFilterHighEdge = c.FreqMax;
    c.BoxFilterLowEdgeBin = 0;
    c.BoxFilterHpBin = 1;
    c.BoxFilterLowStep = 90;
    c.BoxFilterLpBin = 15;
    c.BoxFilterHighEdgeBin = 16;
    c.BoxFilterHighStep = 90;
    c.WhiteningOn = true;
    c.WhiteningLowBin = 10;
    c.WhiteningHighBin = 12;
    c.WhiteningRe = 0.1f;
    c.GainOn = true;
    c.GainFactor = 3.0f;
    ASSERT_TRUE(passAt(1));
    EXPECT_NEAR(c.SpectrumMag[5], 1.0f, 1e-4);
    EXPECT_NEAR(c.SpectrumMag[10], 0.2f, 1e-5);
    // The bottom time row is trace 2 (a 0.5 tone on bin 7) filtered and
    // whitened (band 10..12 at 0.1: at most 3 x 2 x 0.1 on top), gained three
    // times.
    float largest = 0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(c.BottomTimeSamples[static_cast<size_t>(i)]));
    EXPECT_GT(largest, 1.0f);
    EXPECT_LT(largest, 3.0f * (0.5f + 0.6f) + 1e-3f);

    // A later pass without bottom rows leaves that row alone: no second gain.
    const std::vector<float> bottom = c.BottomTimeSamples;
    c.BscanTimeBottomTrace = 0;
    c.BottomScan = 0;
    ASSERT_TRUE(passAt(1));
    EXPECT_EQ(c.BottomTimeSamples, bottom);
}

} // namespace
} // namespace vx::test
