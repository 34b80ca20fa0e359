// The FFT filter's edges, bins and taper steps and the whitening band's bins,
// from the entries and units, with the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/common_settings.h"
#include "pipeline/filter_setup.h"

namespace vx::test {
namespace {

constexpr float kFreqMax = 22050.0f;
constexpr int kN = 1024;
constexpr double kHz = 1, kKHz = 1e3;

struct FilterCase {
    const char* name;
    float hp;
    double hpUnit;
    float lp;
    double lpUnit;
    float hpHz, lowEdge, hpBin;
    int lowEdgeBin, lowStep;
    float lpHz, highEdge, lpBin;
    int highEdgeBin, highStep;
};

// FreqMax 22050 Hz and N 1024: one bin is 43.0664 Hz.
const FilterCase kFilters[] = {
    // The worked example: 90 / 1.22 and 90 / 4.90.
    {"OneToFiveKilohertz", 1, kKHz, 5, kKHz, 1000, 952.381f, 23.2199f, 22, 74, 5000, 5250, 116.0998f, 121, 18},
    // HP 0 in kHz is one bin, not 0.
    {"HpZeroIsOneBin", 0, kKHz, 5, kKHz, 43.06640625f, 41.01562f, 1, 0, 90, 5000, 5250, 116.0998f, 121, 18},
    {"HpBelowZeroIsOneBin", -3, kHz, 5, kKHz, 43.06640625f, 41.01562f, 1, 0, 90, 5000, 5250, 116.0998f, 121, 18},
    // LP above FreqMax is brought down to it; the upper skirt then has no
    // width and keeps its bin at full weight.
    {"LpAboveTheTop", 1, kKHz, 30, kKHz, 1000, 952.381f, 23.2199f, 22, 74, 22050, 22050, 512, 512, 90},
    // A whole number of bins below 20: the edge falls in the same bin.
    {"LpOnAWholeBin", 1, kKHz, 430.6640625f, kHz, 1000, 952.381f, 23.2199f, 22, 74, 430.6640625f, 452.1973f, 10, 10,
     90},
    // The edge bin below the LP bin: a negative step, stored as computed.
    {"NegativeUpperStep", 1, kKHz, 443.584f, kHz, 1000, 952.381f, 23.2199f, 22, 74, 443.584f, 465.7632f, 10.3f, 10,
     -300},
    // HP above LP is accepted.
    {"HpAboveLp", 5, kKHz, 1, kKHz, 5000, 4761.905f, 116.0998f, 110, 15, 1000, 1050, 23.2199f, 24, 115},
};

class BoxFilterSetupTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(BoxFilterSetupTable, EdgesBinsAndSteps)
{
    const FilterCase& t = GetParam();
    const BoxFilterOutcome o = boxFilterSetup(t.hp, t.hpUnit, t.lp, t.lpUnit, kFreqMax, kN);
    ASSERT_TRUE(o.setup) << o.message;
    const BoxFilterSetup& s = *o.setup;
    EXPECT_FLOAT_EQ(s.FilterBinWidth, 43.06640625f);
    EXPECT_FLOAT_EQ(s.Hp, t.hpHz);
    EXPECT_NEAR(s.LowEdge, t.lowEdge, 1e-3);
    EXPECT_NEAR(s.HpBin, t.hpBin, 1e-4);
    EXPECT_EQ(s.LowEdgeBin, t.lowEdgeBin);
    EXPECT_EQ(s.LowStep, t.lowStep);
    EXPECT_FLOAT_EQ(s.Lp, t.lpHz);
    EXPECT_NEAR(s.HighEdge, t.highEdge, 1e-3);
    EXPECT_NEAR(s.LpBin, t.lpBin, 1e-4);
    EXPECT_EQ(s.HighEdgeBin, t.highEdgeBin);
    EXPECT_EQ(s.HighStep, t.highStep);
}

INSTANTIATE_TEST_SUITE_P(Entries, BoxFilterSetupTable, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoxFilterSetup, RefusesAnEmptyBandAndAStepPastThirtyTwoBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Refusal {
        float hp, lp;
        const char* message;
    };
    const Refusal refusals[] = {
        {1000, 0, "Enter value for LP above 0"},
        {1000, -5, "Enter value for LP above 0"},
        {22050, 5000, "Enter value for HP below 22050 Hz"},
        {30000, 5000, "Enter value for HP below 22050 Hz"},
        {inf, 5000, "Enter value for HP below 22050 Hz"},
        // Far below one bin the taper step has no 32-bit value.
        {1e-12f, 5000, "Enter value for HP"},
        {1000, 1e-30f, "Enter value for LP"},
    };
    for (const Refusal& r : refusals) {
        const BoxFilterOutcome o = boxFilterSetup(r.hp, 1, r.lp, 1, kFreqMax, kN);
        EXPECT_FALSE(o.setup) << r.hp << " " << r.lp;
        EXPECT_EQ(o.message, r.message) << r.hp << " " << r.lp;
    }
    // An LP beyond every float is the top of the spectrum.
    const BoxFilterOutcome top = boxFilterSetup(1000, 1, inf, 1, kFreqMax, kN);
    ASSERT_TRUE(top.setup);
    EXPECT_EQ(top.setup->Lp, kFreqMax);
}

TEST(BoxFilterSetup, TaperStepOfNoWidthIsFullWeightAndRoundsHalvesToEven)
{
    EXPECT_EQ(taperStep(0), 90);
    EXPECT_EQ(taperStep(1), 90);
    EXPECT_EQ(taperStep(4), 22);  // 22.5
    EXPECT_EQ(taperStep(3.6), 25);  // 25
    EXPECT_EQ(taperStep(90.0 / 26.5), 26);
    EXPECT_EQ(taperStep(-0.3), -300);
    EXPECT_FALSE(taperStep(1e-9));
    EXPECT_FALSE(taperStep(-1e-9));
}

TEST(BoxFilterSetup, StoreWritesEveryFilterField)
{
    resetCommon();
    const BoxFilterOutcome o = boxFilterSetup(1, 1e3, 5, 1e3, kFreqMax, kN);
    ASSERT_TRUE(o.setup);
    storeBoxFilter(*o.setup);
    const CommonSettings& c = common();
    EXPECT_EQ(c.BoxFilterHp, 1000);
    EXPECT_EQ(c.BoxFilterLp, 5000);
    EXPECT_EQ(c.BoxFilterHighEdge, 5250);
    EXPECT_EQ(c.FilterBinWidth, 43.06640625f);
    EXPECT_EQ(c.BoxFilterLowEdgeBin, 22);
    EXPECT_EQ(c.BoxFilterHighEdgeBin, 121);
    EXPECT_EQ(c.BoxFilterLowStep, 74);
    EXPECT_EQ(c.BoxFilterHighStep, 18);
    EXPECT_FALSE(c.BoxFilterOn); // switching on is the dialog's step
    resetCommon();
}

struct BandCase {
    const char* name;
    float low;
    double lowUnit;
    float high;
    double highUnit;
    float lowHz, highHz;
    int lowBin, highBin;
};

const BandCase kBands[] = {
    {"OneToFiveKilohertz", 1, kKHz, 5, kKHz, 1000, 5000, 23, 116},
    // Lower 0 is one bin; higher above FreqMax is FreqMax, bin N / 2.
    {"ZeroToAboveTheTop", 0, kHz, 30, kKHz, 43.06640625f, 22050, 1, 512},
    // Halves go to the even bin: 2.5 and 3.5 bins.
    {"HalfBins", 107.666015625f, kHz, 150.732421875f, kHz, 107.666015625f, 150.732421875f, 2, 4},
    // Higher below lower is kept: the pass then finds nothing.
    {"HigherBelowLower", 5, kKHz, 1, kKHz, 5000, 1000, 116, 23},
    {"NegativeHigher", 1, kKHz, -1, kKHz, 1000, -1000, 23, -23},
    {"Megahertz", 0.001f, 1e6, 0.005f, 1e6, 1000, 5000, 23, 116},
};

class WhiteningBandTable : public ::testing::TestWithParam<BandCase> {};

TEST_P(WhiteningBandTable, FrequenciesAndBins)
{
    const BandCase& t = GetParam();
    const WhiteningBandOutcome o = whiteningBand(t.low, t.lowUnit, t.high, t.highUnit, kFreqMax, kN);
    ASSERT_TRUE(o.band) << o.message;
    EXPECT_NEAR(o.band->LowFreq, t.lowHz, 1e-3);
    EXPECT_NEAR(o.band->HighFreq, t.highHz, 1e-3);
    EXPECT_EQ(o.band->LowBin, t.lowBin);
    EXPECT_EQ(o.band->HighBin, t.highBin);
    EXPECT_FLOAT_EQ(o.band->FilterBinWidth, 43.06640625f);
}

INSTANTIATE_TEST_SUITE_P(Entries, WhiteningBandTable, ::testing::ValuesIn(kBands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WhiteningBand, ABinPastThirtyTwoBitsIsRefusedWithItsEntrysMessage)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(whiteningBand(1e30f, 1, 5000, 1, kFreqMax, kN).message, "Enter value for Lower Frequency");
    EXPECT_EQ(whiteningBand(inf, 1, 5000, 1, kFreqMax, kN).message, "Enter value for Lower Frequency");
    EXPECT_EQ(whiteningBand(1000, 1, -1e30f, 1, kFreqMax, kN).message, "Enter value for Higher Frequency");
    EXPECT_FALSE(whiteningBand(1000, 1, -1e30f, 1, kFreqMax, kN).band);
    // A higher frequency beyond every float is FreqMax.
    EXPECT_EQ(whiteningBand(1000, 1, inf, 1, kFreqMax, kN).band->HighBin, 512);
}

TEST(AutoPlotRange, OneAboveTheLowestLevelTruncated)
{
    EXPECT_EQ(autoPlotRange(-63.7f), 64);
    EXPECT_EQ(autoPlotRange(-120.0f), 121);
    // Kept to what the level axis labels: at least 1 dB, at most kMaxPlotRange.
    EXPECT_EQ(autoPlotRange(5.5f), 1);
    EXPECT_EQ(autoPlotRange(-327670.0f), kMaxPlotRange);
    EXPECT_EQ(autoPlotRange(-9999.5f), kMaxPlotRange);
    EXPECT_EQ(autoPlotRange(-9998.5f), 9999);
    EXPECT_FALSE(autoPlotRange(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(autoPlotRange(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(autoPlotRange(-1e30f));
}

TEST(UnitFactor, HzKilohertzMegahertz)
{
    EXPECT_EQ(unitFactor(0), 1.0);
    EXPECT_EQ(unitFactor(1), 1e3);
    EXPECT_EQ(unitFactor(2), 1e6);
}

} // namespace
} // namespace vx::test
