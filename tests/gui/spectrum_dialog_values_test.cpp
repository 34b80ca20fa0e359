// What the spectrum dialogs compute, from tables: the level line's height and
// text, the span band with its refusals, and the GPR band with its captions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spectrum/gpr_band.h"
#include "spectrum/level_line.h"
#include "spectrum/span_setup.h"

namespace vx::test {
namespace {

using namespace vx::spectrum;

TEST(LevelLine, HeightOnTheDbScale)
{
    struct Case {
        double level;
        bool dbfs;
        int offsetLog, range, height;
        std::optional<float> y;
        bool onPlot;
    } cases[] = {
        {-30, true, -10, 100, 400, 80.0f, true},   // dBFS: OffsetLog at the top
        {-20, false, -10, 100, 400, 80.0f, true},  // dBc: 0 at the top
        {-10, true, -10, 100, 400, 0.0f, true},    // on the top edge
        {0, true, -10, 100, 400, -40.0f, false},   // above the scale
        {-110, true, -10, 100, 400, 400.0f, false}, // the bottom edge is off the plot
        {-109.75, true, -10, 100, 400, 399.0f, true},
        {-30, true, -10, 0, 400, std::nullopt, false}, // no range
        {-30, true, -10, 100, 0, std::nullopt, false}, // no plot
        {NAN, true, -10, 100, 400, std::nullopt, false},
    };
    for (const Case& k : cases) {
        const auto y = levelLineY(k.level, k.dbfs, k.offsetLog, k.range, k.height);
        EXPECT_EQ(y.has_value(), k.y.has_value()) << k.level;
        if (y && k.y) {
            EXPECT_FLOAT_EQ(*y, *k.y) << k.level;
        }
        EXPECT_EQ(levelLineOnPlot(y, k.height), k.onPlot) << k.level;
    }
}

TEST(LevelLine, TextBesideThePlotOrOnTwoLines)
{
    const auto width = [](const std::string& t) { return 6 * static_cast<int>(t.size()); };
    LevelTextInput in;
    in.levelDb = -30;
    in.lineY = 80;
    in.plotLeft = 56;
    in.plotTop = 40;
    in.plotWidth = 400;
    in.viewWidth = 600;
    in.textHeight = 14;
    LevelText t = levelText(in, width);
    EXPECT_EQ(t.caption, "-30dB");
    EXPECT_EQ(t.left, 458);
    EXPECT_EQ(t.top, 80 + 40 - 14); // its bottom edge on the line
    EXPECT_FALSE(t.unitBelow);

    in.levelDb = -2.5;
    in.viewWidth = 458 + 6 * 6; // "-2.5dB" would reach the window's edge
    t = levelText(in, width);
    EXPECT_EQ(t.caption, "-2.5");
    EXPECT_TRUE(t.unitBelow);
    EXPECT_EQ(t.unitTop, 106 + 14 + 2);
    EXPECT_EQ(t.unitLeft, 458 + 12);
}

TEST(SpanSetup, BandsAcceptedAndRefused)
{
    constexpr const char* kCenter = "Decrease Center Frequency!";
    constexpr const char* kSpan = "Decrease Span or Increase Center Frequency!";
    constexpr const char* kNarrow = "Increase Span!";
    struct Case {
        SpanEntries in;
        float binWidth;
        std::string message; // "" with accepted false: an entry was refused
        bool accepted;
        float start, end;
        int first, last;
    } cases[] = {
        {{"5000", "Hz", "100", "Hz"}, 10, kCenter, false, 0, 0, 0, 0},      // the centre at FreqMax
        {{"4950", "Hz", "100", "Hz"}, 10, "", true, 4900, 5000, 490, 500},  // the upper edge at FreqMax
        {{"1000", "Hz", "2000", "Hz"}, 10, "", true, 0, 2000, 0, 200},      // the lower edge at 0
        {{"1000", "Hz", "2002", "Hz"}, 10, kSpan, false, 0, 0, 0, 0},       // below 0
        {{"4000", "Hz", "2200", "Hz"}, 10, kSpan, false, 0, 0, 0, 0},       // above FreqMax
        {{"1", "Hz", "10000", "Hz"}, 10, kSpan, false, 0, 0, 0, 0},         // half the span at FreqMax
        {{"1000", "Hz", "4", "Hz"}, 10, kNarrow, false, 0, 0, 0, 0},        // both edges in bin 100
        {{"30", "Hz", "10", "Hz"}, 10, "", true, 25, 35, 2, 4},             // halves to the even bin
        {{"1", "kHz", "0.2", "kHz"}, 10, "", true, 900, 1100, 90, 110},
        {{"0.001", "MHz", "200", "Hz"}, 10, "", true, 900, 1100, 90, 110},
        {{"1e3", "Hz", "100", "Hz"}, 10, "", true, 950, 1050, 95, 105},
        {{"", "Hz", "100", "Hz"}, 10, "", false, 0, 0, 0, 0},               // empty centre
        {{"-5", "Hz", "100", "Hz"}, 10, "", false, 0, 0, 0, 0},             // negative centre
        {{"1000", "Hz", "-5", "Hz"}, 10, "", false, 0, 0, 0, 0},            // negative span
        {{"1000", "Hz", "100", "GHz"}, 10, "", false, 0, 0, 0, 0},          // a unit not in the list
        {{"1e30", "MHz", "100", "Hz"}, 10, kCenter, false, 0, 0, 0, 0},
        {{"1000", "Hz", "100", "Hz"}, 0, "Unexpected error.", false, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const SpanResult r = spanFromEntries(k.in, 5000, k.binWidth);
        const std::string what = k.in.center + " " + k.in.centerUnit + " / " + k.in.span + " " + k.in.spanUnit;
        EXPECT_EQ(r.accepted, k.accepted) << what;
        EXPECT_EQ(r.message, k.message) << what;
        if (!k.accepted)
            continue;
        EXPECT_FLOAT_EQ(r.band.start, k.start) << what;
        EXPECT_FLOAT_EQ(r.band.end, k.end) << what;
        EXPECT_EQ(r.band.firstBin, k.first) << what;
        EXPECT_EQ(r.band.lastBin, k.last) << what;
        EXPECT_EQ(r.band.binCount, k.last - k.first) << what;
        EXPECT_FLOAT_EQ(r.band.width, k.end - k.start) << what;
        EXPECT_FLOAT_EQ(r.band.entered, k.end - k.start) << what;
    }
}

TEST(SpanSetup, EntriesAreShownAgainAsTheirNumbers)
{
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"1e3", "1000"}, {"abc", "0"}, {"", "0"}, {" 12.50 Hz", "12.5"}, {"-3", "-3"}};
    for (const Case& k : cases) {
        const SpanResult r = spanFromEntries({k.typed, "Hz", k.typed, "Hz"}, 5000, 10);
        EXPECT_EQ(r.centerText, k.shown) << k.typed;
        EXPECT_EQ(r.spanText, k.shown) << k.typed;
    }
}

// Magnitudes for levels in dB against a full scale of 1; level 1 stands for silence.
std::vector<float> fromDb(const std::vector<double>& db)
{
    std::vector<float> mag;
    for (double d : db)
        mag.push_back(d > 0 ? 0.0f : static_cast<float>(std::pow(10.0, d / 20)));
    return mag;
}

TEST(GprBand, TenDecibelsDownOnEitherSideOfThePeak)
{
    // The peak level is passed as the pipeline found it: -30 dB, so the
    // threshold is -40 dB.
    struct Case {
        std::vector<double> db;
        int bins, peak;
        float low, high;
    } cases[] = {
        // Down to -40 exactly ends the search; the first crossing counts.
        {{-50, -45, -35, -30, -39, -40, -60}, 7, 3, 100 * 1 + 200, 100 * 5 + 200},
        // No crossing above: the band reaches the top bin; none below: bin 0.
        {{-50, -35, -32, -30, -31, -33}, 6, 3, 0 + 200, 100 * 5 + 200},
        // A silent bin lies below any level, above the peak and below it.
        {{-35, 1, -35, -30, -31, 1, -60}, 7, 3, 100 * 1 + 200, 100 * 5 + 200},
        // Bin 0 is never examined below the peak.
        {{-80, -35, -30}, 3, 2, 0 + 200, 100 * 2 + 200},
        // Only the analysis bins are searched: the crossing at bin 4 lies beyond them.
        {{-50, -35, -30, -35, -60}, 4, 2, 0 + 200, 100 * 3 + 200},
        // A peak bin beyond the analysis bins starts at the top bin.
        {{-50, -30, -31, -35}, 4, 9, 0 + 200, 100 * 3 + 200},
        {{}, 0, 0, 200, 200},
    };
    for (const Case& k : cases) {
        const GprCuts cuts = gprCuts(fromDb(k.db), k.bins, 1.0f, k.peak, -30.0, 100, 200);
        EXPECT_FLOAT_EQ(cuts.low, k.low) << k.db.size() << " peak " << k.peak;
        EXPECT_FLOAT_EQ(cuts.high, k.high) << k.db.size() << " peak " << k.peak;
    }
}

TEST(GprBand, ValuesInTheirUnits)
{
    struct Case {
        float hz;
        bool shown;
        const char* number;
        const char* unit;
    } cases[] = {
        {1540, true, "1.5", "kHz"},   {810, true, "810", "Hz"},      {1000, true, "1000", "Hz"},
        {1000.5f, true, "1", "kHz"},  {154.7e6f, true, "154.7", "MHz"}, {2.5e9f, true, "2500", "MHz"},
        {0.25f, true, "0.3", "Hz"},   {0.04f, false, "", "Hz"},      {0, false, "", "Hz"},
    };
    for (const Case& k : cases) {
        std::string number, unit;
        EXPECT_EQ(gprValueText(k.hz, number, unit), k.shown) << k.hz;
        if (k.shown) {
            EXPECT_EQ(number, k.number) << k.hz;
            EXPECT_EQ(unit, k.unit) << k.hz;
        }
    }
}

TEST(GprBand, CaptionsEachDecidedOnItsOwn)
{
    GprCaptions c = gprCaptions({900, 1400});
    EXPECT_EQ(c.lp, "LP =   1.5 kHz");
    EXPECT_EQ(c.hp, "HP =   810 Hz");
    EXPECT_EQ(c.fc, "Fc =  1.2  kHz"); // 1150 Hz, above 10^3
    c = gprCaptions({0, 1400});
    EXPECT_EQ(c.hp, "HP =   N/A");
    EXPECT_EQ(c.lp, "LP =   1.5 kHz");
    EXPECT_EQ(c.fc, "Fc =  700  Hz");
}

} // namespace
} // namespace vx::test
