#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pipeline/levels.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

// The level pass on magnitudes set directly, M = their count.
class LevelPass : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        CommonSettings& c = common();
        c.FullScale = 1.0f;
        c.BinWidth = 10.0f;
        c.FftLength = 64;
        c.PlotColumns = 400;
        c.AutotuneDb = 10;
    }
    void run(const std::vector<float>& mags)
    {
        CommonSettings& c = common();
        c.SpectrumMag = mags;
        c.SpectrumMag.resize(2 * mags.size() + 1, 0.0f);
        c.DisplayBins = static_cast<int>(mags.size());
        CreatedBArray();
    }
    // Magnitudes whose dB levels (re FullScale 1) are `levels`.
    static std::vector<float> fromDb(const std::vector<float>& levels)
    {
        std::vector<float> m;
        for (float l : levels)
            m.push_back(static_cast<float>(std::pow(10.0, l / 20.0)));
        return m;
    }
};

TEST(Log10, ZeroGivesMinusHalfFullScale)
{
    resetCommon();
    common().FullScale = 128;
    EXPECT_EQ(Log10(0), -64.0);
    EXPECT_DOUBLE_EQ(Log10(1000), 3.0);
    resetCommon();
}

TEST_F(LevelPass, EqualMagnitudesPickThePeakByDisplay)
{
    common().YScaleLinear = true;
    run(std::vector<float>(8, 0.5f));
    EXPECT_EQ(common().PeakBin, 7); // linear: the last of equal maxima
    EXPECT_FLOAT_EQ(common().SpectrumLevels[3], 0.5f);

    common().YScaleLinear = false;
    run(std::vector<float>(8, 0.5f));
    EXPECT_EQ(common().PeakBin, 3); // dB: the first from bin 3 on
    EXPECT_NEAR(common().SpectrumLevels[3], -6.0206f, 1e-3);
}

TEST_F(LevelPass, DbDisplaySkipsTheLowestBins)
{
    run({0.1f, 1.0f, 0.2f, 0.01f, 0.3f, 0.02f});
    EXPECT_EQ(common().PeakBin, 4);
    EXPECT_NEAR(common().PeakDb, 20 * std::log10(0.3), 1e-4);
    // The minimum is found on the magnitudes, over every bin.
    EXPECT_NEAR(common().MinLevelDb, -40.0f, 1e-3);
}

// A spectrum silent above its lowest bins (a constant offset leaves its
// energy in DC alone) has no peak in the dB display: the peak search found
// only zero bins, whose level is the floor value. On the linear axis DC is
// a peak like any other bin.
TEST_F(LevelPass, OnlyTheLowestBinsAboveZeroIsSilentInDb)
{
    struct Case {
        const char* name;
        std::vector<float> mags;
        bool linear;
        bool silent;
    };
    const Case cases[] = {
        {"allZero", std::vector<float>(16, 0.0f), false, true},
        {"dcOnly", {0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"lowBinsOnly", {0.25f, 0.01f, 0.02f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"dcOnlyLinear", {0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, false},
        {"toneAboveDc", {0.25f, 0, 0, 0, 1e-6f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        // Too short for the dB rule: every bin counts, as in the peak search.
        {"shortDc", {0.25f, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        common().YScaleLinear = c.linear;
        common().ShowAsDbfs = false;
        run(c.mags);
        EXPECT_EQ(silentSpectrum(), c.silent) << c.name;
        // dBc: a silent spectrum has no peak for the top edge.
        if (c.silent) {
            EXPECT_EQ(plotTopDb(), 0.0f) << c.name;
        }
    }
}

TEST_F(LevelPass, TheLowestLevelIsOfABinAboveZero)
{
    // A filtered band leaves a bin at exactly 0 now and then; its floor value
    // is no level for the automatic dB range.
    run({0.1f, 0, 0.01f, 1.0f, 0, 0.5f});
    EXPECT_NEAR(common().MinLevelDb, -40.0f, 1e-3);
    // With nothing above 0 the floor value stays.
    common().FullScale = 128;
    run({0, 0, 0, 0});
    EXPECT_FLOAT_EQ(common().MinLevelDb, -1280.0f);
}

// A zero magnitude lies below every level axis, whose bottom is at most
// 20000 dB down (a top of +10000 dB and a range of 10000 dB), whatever the
// full scale: float samples and volts have full scales of a few units, where
// a floor of half the full scale in decades fell on the plot (-10 dB at a
// full scale of 1). The level pass's kernel and the scalar level agree.
TEST_F(LevelPass, FullScaleMagnitudeIsZeroDbAndZeroIsFarBelow)
{
    for (float fullScale : {1.0f, 5.24f, 128.0f, 32767.0f}) {
        SCOPED_TRACE(fullScale);
        common().FullScale = fullScale;
        run({0, 0, 0, fullScale, 0});
        EXPECT_EQ(common().PeakBin, 3);
        EXPECT_DOUBLE_EQ(common().PeakDb, 0.0);
        EXPECT_FLOAT_EQ(common().SpectrumLevels[3], 0.0f);
        EXPECT_LT(common().SpectrumLevels[0], -20000.0f);
        EXPECT_LT(common().SpectrumLevels[4], -20000.0f);
        EXPECT_LT(levelDb(0.0f), -20000.0f);
        // Below the level of the smallest magnitude whose quotient by the
        // full scale is above zero.
        EXPECT_LT(common().SpectrumLevels[0], levelDb(fullScale * std::numeric_limits<float>::min()));
    }
    // 16-bit data keeps the floor it always had: 10 x FullScale dB down.
    common().FullScale = 32767;
    EXPECT_FLOAT_EQ(levelDb(0.0f), -327670.0f);
}

TEST_F(LevelPass, PeakHoldOverTwoPasses)
{
    CommonSettings& c = common();
    c.FftMode = ModePeakHold;
    c.YScaleLinear = true;
    c.PeakHoldMag.assign(4, 0.0f);
    run({1, 5, 2});
    run({3, 4, 4});
    EXPECT_EQ(std::vector<float>(c.SpectrumMag.begin(), c.SpectrumMag.begin() + 3), (std::vector<float>{3, 5, 4}));
    EXPECT_EQ(std::vector<float>(c.PeakHoldMag.begin(), c.PeakHoldMag.begin() + 3), (std::vector<float>{3, 5, 4}));
    EXPECT_EQ(c.PeakBin, 1);
}

// A spectrum too short for the dB peak rule, after a longer one: the peak is
// its largest bin, never a bin of the earlier spectrum.
TEST_F(LevelPass, ShortSpectrumNeverKeepsAStalePeak)
{
    run(fromDb({-50, -50, -50, -50, -50, -50, -50, -3, -50, -50}));
    ASSERT_EQ(common().PeakBin, 7);
    run({0.1f, 0.4f, 0.2f});
    EXPECT_EQ(common().PeakBin, 1);
    EXPECT_NEAR(common().PeakDb, 20 * std::log10(0.4), 1e-4);
}

struct AutotuneCase {
    const char* what;
    bool linear;
    std::vector<float> levels; // dB re full scale, bin 0 on
    int peak, first, last;
};

class Autotune : public LevelPass, public ::testing::WithParamInterface<AutotuneCase> {};

TEST_P(Autotune, SpanAroundThePeak)
{
    const AutotuneCase& k = GetParam();
    CommonSettings& c = common();
    c.AutotuneOn = true;
    c.YScaleLinear = k.linear;
    // Stale limits of an earlier span, on the wrong side of the peak.
    c.SpanFirstBin = 30;
    c.SpanLastBin = 1;
    run(fromDb(k.levels));
    EXPECT_EQ(c.PeakBin, k.peak);
    EXPECT_TRUE(c.SpanOn);
    EXPECT_EQ(c.SpanFirstBin, k.first);
    EXPECT_EQ(c.SpanLastBin, k.last);
    // The span's points (one per bin here) run to the bin after the span,
    // cut at the last bin of the spectrum.
    const int m = static_cast<int>(k.levels.size());
    EXPECT_EQ(c.SpanPlotLast, std::min(k.last + 1, m - 1) - k.first);
    EXPECT_EQ(c.PlotLast, c.SpanPlotLast);
    EXPECT_FLOAT_EQ(c.SpanStart, k.first * 10.0f);
    EXPECT_FLOAT_EQ(c.SpanEnd, k.last * 10.0f);
    EXPECT_FLOAT_EQ(c.SpanWidth, (k.last - k.first) * 10.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Autotune,
    ::testing::Values(
        // Levels -30, -20, -15, -6, -12, -17, -40 in bins 7 to 13, peak -6 in bin 10.
        AutotuneCase{"worked example", false,
                     {-60, -60, -60, -60, -60, -60, -60, -30, -20, -15, -6, -12, -17, -40, -60, -60}, 10, 8, 12},
        AutotuneCase{"linear display compares in dB", true,
                     {-60, -60, -60, -60, -60, -60, -60, -30, -20, -15, -6, -12, -17, -40, -60, -60}, 10, 8, 12},
        AutotuneCase{"no lower limit down to bin 1", false, {-60, -5, -5, -5, -3, -30, -60, -60}, 4, 0, 5},
        AutotuneCase{"no upper limit", false, {-60, -60, -60, -40, -3, -5, -5, -5}, 4, 3, 7}),
    [](const auto& info) {
        std::string s = info.param.what;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

} // namespace
} // namespace vx::test
