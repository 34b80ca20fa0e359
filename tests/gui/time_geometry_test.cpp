// The time view's geometry without a window: point geometry and trace points
// in whole and zoom mode, flip, grid, value and time labels, thinning, the
// zoom relabelling and the readout texts.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "timeview/time_geometry.h"

namespace vx::timeview {
namespace {

// The step is the number of samples per pixel rounded to the nearest whole number, but at least 1.
// For 4096 samples on 800 pixels that is 5.12, so 5; 4096 / 5 = 819.2 points then give a count of
// 819 and 800 / 819.2 pixels per point. For 256 samples the ratio is 0.32 and the step is held at
// 1. With 65536 samples 81.92 rounds up to 82, which leaves slightly less than one point per
// pixel, 799.
TEST(TimeGeometry, PointGeometryThinsToAboutOnePointPerColumn)
{
    struct Case {
        float width;
        int n;
        int step;
        float ppp;
        int count;
    } cases[] = {
        {800, 1024, 1, 800.0f / 1024, 1024},
        {800, 4096, 5, static_cast<float>(800 / 819.2), 819},
        {800, 256, 1, 800.0f / 256, 256},
        {800, 65536, 82, static_cast<float>(800 / (65536 / 82.0)), 799},
    };
    for (const Case& c : cases) {
        const PointGeometry g = pointGeometry(c.width, c.n, c.n);
        EXPECT_EQ(g.drawStep, c.step) << c.n;
        EXPECT_FLOAT_EQ(g.pixelsPerPoint, c.ppp) << c.n;
        EXPECT_EQ(g.pointCount, c.count) << c.n;
    }
    // A plot of no width draws nothing and divides by nothing.
    EXPECT_EQ(pointGeometry(0, 4096, 4096).pointCount, 0);
}

TEST(TimeGeometry, WholeTraceWithAtMostOneSamplePerColumnIsThePolyline)
{
    std::vector<float> s(256, 0.0f);
    const PointGeometry g = pointGeometry(800, 256, 256);
    // In the scale, 100 is the row of the value zero and 1 the number of pixels per unit, so a
    // trace of zeros lies on row 100.
    const auto pts = wholeTracePoints(s.data(), 256, 800, g, {100, 1, false});
    ASSERT_EQ(pts.size(), 257u); // samples 0 .. 255, 3.125 pixels apart, the last held on
    EXPECT_EQ(pts.front(), (IPoint{0, 100}));
    // 255 * 3.125 = 796.875, rounded to the nearest pixel.
    EXPECT_EQ(pts[255].x, 797);
    EXPECT_EQ(pts.back(), (IPoint{800, 100})); // on to the plot's right edge
}

// Every column of the whole trace spans exactly the rows of the samples that
// fall on it (samples 0 .. N - 1, the last half column's in the last column:
// no sample is left past the plot's right edge), and the picture is the zoom
// window's picture of the same samples.
TEST(TimeGeometry, WholeTraceShowsEachColumnsTrueSpan)
{
    // Each case has more than one sample per column, and a sample function for which picking
    // single samples would give a visibly wrong picture. The first has 44.28 samples per column
    // against a period of 43.9, the second 5.5, the third 5.9.
    struct Case {
        const char* name;
        int n;
        float width;
        std::function<float(int)> sample;
    } cases[] = {
        // A sine of 1004 Hz at 44.1 kHz: every 44th sample alone draws a slow alias.
        {"1004 Hz", 65536, 1480, [](int i) { return static_cast<float>(std::sin(2 * M_PI * 1004 * i / 44100.0)); }},
        // 125 Hz at a step of 6: every 6th sample alone draws a beating sine.
        {"125 Hz", 8192, 1480, [](int i) { return static_cast<float>(0.8 * std::sin(2 * M_PI * 125 * i / 44100.0)); }},
        // A step between two columns' samples and a DC offset.
        {"step", 4096, 700, [](int i) { return i % 512 < 200 ? 0.9f : -0.3f; }},
    };
    for (const Case& c : cases) {
        std::vector<float> s(static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i)
            s[static_cast<size_t>(i)] = c.sample(i);
        const TraceScale scale{150, 140, false};
        const PointGeometry g = pointGeometry(c.width, c.n, c.n);
        // With a step of 1 the trace would be a plain polyline and the comparison below would
        // prove nothing about thinning.
        ASSERT_GT(g.drawStep, 1) << c.name;
        const auto pts = wholeTracePoints(s.data(), c.n, c.width, g, scale);
        // Both modes must draw the same points for the same samples, so a change to one of them
        // alone fails here.
        EXPECT_EQ(pts, zoomTracePoints(s.data(), c.n, 0, c.n, c.width, scale)) << c.name;

        const int columns = static_cast<int>(c.width);
        // The start values lie far outside any row, so the first sample of a column replaces both.
        // A column that is never drawn keeps them and is counted as wrong below.
        std::vector<int> lo(columns, 1 << 30), hi(columns, -(1 << 30));
        const auto perSample = static_cast<float>(c.width / static_cast<double>(c.n));
        for (int i = 0; i < c.n; ++i) {
            // This repeats the rounding the drawing is expected to use. Sample 65535 of 65536 on
            // 1480 pixels falls at 1479.98, which rounds to 1480, one past the last column; the
            // limit puts it into column 1479.
            const auto x = static_cast<size_t>(std::min(std::rint(static_cast<double>(perSample) * i), columns - 1.0));
            const int y = sampleY(s[static_cast<size_t>(i)], scale);
            lo[x] = std::min(lo[x], y);
            hi[x] = std::max(hi[x], y);
        }
        std::vector<int> drawnLo(columns, 1 << 30), drawnHi(columns, -(1 << 30));
        // The line on to the right edge ends there, its end not drawn.
        ASSERT_EQ(pts.back().x, columns) << c.name;
        // The last point has x equal to the number of columns, which would also be one past the
        // end of drawnLo and drawnHi, so it is left out.
        for (const IPoint& p : std::vector<IPoint>(pts.begin(), pts.end() - 1)) {
            ASSERT_GE(p.x, 0);
            ASSERT_LT(p.x, columns);
            drawnLo[static_cast<size_t>(p.x)] = std::min(drawnLo[static_cast<size_t>(p.x)], p.y);
            drawnHi[static_cast<size_t>(p.x)] = std::max(drawnHi[static_cast<size_t>(p.x)], p.y);
        }
        int wrong = 0;
        // A column counts as wrong when either end of its span differs: too short means a lost
        // peak, too long means a row that no sample reaches.
        for (size_t x = 0; x < lo.size(); ++x)
            wrong += drawnLo[x] != lo[x] || drawnHi[x] != hi[x];
        EXPECT_EQ(wrong, 0) << c.name;
    }
    // The 1 kHz band fills every column from crest to trough.
    std::vector<float> sine(65536);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(std::sin(2 * M_PI * 1004 * static_cast<double>(i) / 44100.0));
    const auto pts = wholeTracePoints(sine.data(), 65536, 1480, pointGeometry(1480, 65536, 65536), {150, 140, false});
    // One element more than there are columns, because here the end point at x = 1480 is not
    // removed.
    std::vector<int> lo(1481, 1 << 30), hi(1481, -(1 << 30));
    for (const IPoint& p : pts) {
        lo[static_cast<size_t>(p.x)] = std::min(lo[static_cast<size_t>(p.x)], p.y);
        hi[static_cast<size_t>(p.x)] = std::max(hi[static_cast<size_t>(p.x)], p.y);
    }
    // Crest and trough lie at 150 - 140 = 10 and 150 + 140 = 290; the 2 rows of slack allow for
    // samples that miss the exact peak. Column 0 is left out since rounding gives it only the
    // first half column, about 22 samples, in which the sine does not go below zero.
    for (size_t x = 1; x < 1480; ++x) {
        EXPECT_LE(lo[x], 12) << x;
        EXPECT_GE(hi[x], 288) << x;
    }
}

TEST(TimeGeometry, ColumnSampleIsTheSampleAtTheColumnsTime)
{
    // The sample is first + column * count / width, rounded to the nearest and kept inside the
    // window. Column 250 of 500 in a window of 512 samples from 256 gives 256 + 256 = 512. Column
    // 1480 would give 65536, one past the end, and is held at 65535.
    struct Case {
        int column;
        float width;
        int first, count;
        int sample;
    } cases[] = {
        {370, 1480, 0, 65536, 16384}, // a quarter of the way
        {0, 1480, 0, 65536, 0},
        {1480, 1480, 0, 65536, 65535}, // the right edge: the last sample
        {125, 500, 0, 1024, 256},
        {3, 800, 0, 256, 1},           // 0.96 of a sample: the nearest one
        {250, 500, 256, 512, 512},     // in a zoom window
        {-5, 500, 256, 512, 256},      // left of the plot: the window's first
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnSample(c.column, c.width, c.first, c.count), c.sample) << c.column;
}

TEST(TimeGeometry, ValuesAboveZeroRiseAndFlipMirrorsThemAboutTheZeroLine)
{
    const std::vector<float> s{0.5f, -0.25f, 1.0f, 0.0f};
    // Zero is on row 120 with 100 pixels per unit. Rows count downwards, so 0.5 goes to 120 - 50 =
    // 70 and -0.25 to 120 + 25 = 145. Flipped, the sign of the offset changes and y becomes 240 -
    // y, while x stays the same.
    const TraceScale up{120, 100, false}, flipped{120, 100, true};
    const PointGeometry g = pointGeometry(400, 4, 4);
    const auto a = wholeTracePoints(s.data(), 4, 400, g, up);
    const auto b = wholeTracePoints(s.data(), 4, 400, g, flipped);
    ASSERT_EQ(a.size(), 5u); // four samples, the last held to the right edge
    const int ys[] = {70, 145, 20, 120, 120};
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].y, ys[i]);
        EXPECT_EQ(b[i].y, 240 - ys[i]); // mirrored about y = 120
        EXPECT_EQ(a[i].x, b[i].x);
    }
}

TEST(TimeGeometry, ZoomWindowSpreadsItsSamplesOverThePlot)
{
    std::vector<float> s(1024, 0.0f);
    // The window runs from sample 300 up to but not including 400: 100 samples, 8 pixels each on
    // 800. Point 101 holds the last sample on to the right edge.
    const auto pts = zoomTracePoints(s.data(), 1024, 300, 400, 800, {50, 1, false});
    ASSERT_EQ(pts.size(), 101u);
    for (size_t j = 0; j < 100; ++j)
        EXPECT_EQ(pts[j].x, static_cast<int>(8 * j));
    EXPECT_EQ(pts.back(), (IPoint{800, 50})); // the last sample lasts to the right edge

    // A window wider than 32767 samples (the base level at N = 65536) still draws.
    std::vector<float> big(65536, 0.0f);
    EXPECT_FALSE(zoomTracePoints(big.data(), 65536, 0, 65535, 800, {50, 1, false}).empty());
    // A window past the trace is cut to it; an empty one draws nothing.
    EXPECT_EQ(zoomTracePoints(s.data(), 1024, 1000, 5000, 800, {50, 1, false}).size(), 25u);
    EXPECT_TRUE(zoomTracePoints(s.data(), 1024, 10, 10, 800, {50, 1, false}).empty());
}

TEST(TimeGeometry, EnvelopeKeepsEachColumnsSpanAndItsJoins)
{
    // 40 samples per column: the envelope keeps first, lowest, highest and last.
    std::vector<float> s(400);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)) * 10);
    const TraceScale scale{50, 2, false};
    // The very large last argument keeps the samples from being reduced, so full holds the points
    // the envelope has to summarise. The second call leaves the argument at its default.
    const auto full = zoomTracePoints(s.data(), 400, 0, 400, 10, scale, 1e9f);
    const auto env = zoomTracePoints(s.data(), 400, 0, 400, 10, scale);
    // At most four points for each of the 11 columns.
    EXPECT_LE(env.size(), 44u); // 11 columns, x = 0 .. 10
    // Column 10 is only the right edge where the held line ends, so the check covers the ten
    // columns that carry samples.
    for (int col = 0; col < 10; ++col) {
        int lo = 1 << 30, hi = -(1 << 30), first = 0, last = 0;
        bool seen = false;
        for (const IPoint& p : full)
            if (p.x == col) {
                if (!seen)
                    first = p.y;
                seen = true;
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
                last = p.y;
            }
        // The rows stay in drawing order. The line joins the last point of one column to the first
        // of the next, so an envelope with the right extremes but other end points would still
        // draw wrong joins.
        std::vector<int> ys;
        for (const IPoint& p : env)
            if (p.x == col)
                ys.push_back(p.y);
        ASSERT_FALSE(ys.empty());
        EXPECT_EQ(ys.front(), first);
        EXPECT_EQ(ys.back(), last);
        EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), lo);
        EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), hi);
    }
}

TEST(TimeGeometry, GridOfEightRowsAndTenColumns)
{
    // Rows are 240 / 8 = 30 apart and columns 400 / 10 = 40. Only the seven lines between the
    // eight rows are set, so the last two of the nine places stay 0. The columns include the right
    // edge at 400.
    const Grid g = gridLines(400, 240);
    EXPECT_EQ(g.rowY, (std::array<int, 9>{30, 60, 90, 120, 150, 180, 210, 0, 0}));
    EXPECT_EQ(g.colX, (std::array<int, 10>{40, 80, 120, 160, 200, 240, 280, 320, 360, 400}));
}

// The value axis of each kind of file in each unit: the unit word and volts
// per data unit of the readouts, the division, the labels and the caption.
// Labels never repeat their neighbour and the caption states the division.
TEST(TimeGeometry, ValueAxisOfEachKindOfFile)
{
    struct Case {
        const char* file;
        // The volt range covers all 8 divisions and the half range only the upper 4. In volts a 5
        // V range gives 5 / 8 = 0.625 per division and 2.5 / 32767 volts per count; in bits a half
        // range of 32767 gives 32767 / 4 = 8191.75. Data marked physical holds volts already and
        // keeps a factor of 1.
        ValueAxisInput in;
        std::string word;
        float factor;
        float perDiv;
        // Labels run from the top row down, with zero in the middle. Whole numbers are cut, not
        // rounded: 3 * 8191.75 = 24575.25 reads 24575. Below zero a 16-bit word counts in quarters
        // of 32768, so the first label under zero is -8192.
        std::array<std::string, 9> labels;
        std::string caption;
    } cases[] = {
        {"WAV 16-bit, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 32767},
         "Bits", 1, 8191.75f,
         {"32767", "24575", "16383", "8191", "0", "-8192", "-16384", "-24576", "-32768"},
         "8191 Bits /Div"},
        {"WAV 16-bit, Volt at 5 V reference",
         {.verticalUnit = 1, .voltRange = 5, .vertHalfRange = 32767},
         "Volt", 2.5f / 32767, 0.625f,
         {"2.50", "1.88", "1.25", "0.63", "0.00", "-0.63", "-1.25", "-1.88", "-2.50"},
         "0.625 Volt /Div"},
        {"WAV, Volt at 2 V reference",
         {.verticalUnit = 1, .voltRange = 2, .vertHalfRange = 32767},
         "Volt", 1.0f / 32767, 0.25f,
         {"1.00", "0.75", "0.50", "0.25", "0.00", "-0.25", "-0.50", "-0.75", "-1.00"},
         "0.25 Volt /Div"},
        {"DZT 16-bit, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 32767},
         "Bits", 1, 8191.75f,
         {"32767", "24575", "16383", "8191", "0", "-8192", "-16384", "-24576", "-32768"},
         "8191 Bits /Div"},
        // Only a word's range (2^k - 1 up, 2^k down) ends a step lower.
        {"WAV 8-bit, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 128},
         "Bits", 1, 32,
         {"128", "96", "64", "32", "0", "-32", "-64", "-96", "-128"},
         "32 Bits /Div"},
        {"SEG-Y floats of peak 100000, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 100000},
         "Bits", 1, 25000,
         {"100000", "75000", "50000", "25000", "0", "-25000", "-50000", "-75000", "-100000"},
         "25000 Bits /Div"},
        {"SEG-Y floats of amplitude 1, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 1},
         "Bits", 1, 0.25f,
         {"1", "0.75", "0.5", "0.25", "0", "-0.25", "-0.5", "-0.75", "-1"},
         "0.25 Bits /Div"},
        {"SEG-Y floats of amplitude 5, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 5},
         "Bits", 1, 1.25f,
         {"5", "3.75", "2.5", "1.25", "0", "-1.25", "-2.5", "-3.75", "-5"},
         "1.25 Bits /Div"},
        {"SEG-Y floats of amplitude 10, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 10},
         "Bits", 1, 2.5f,
         {"10", "7.5", "5", "2.5", "0", "-2.5", "-5", "-7.5", "-10"},
         "2.5 Bits /Div"},
        {"CSV of peak 1.5, Bits",
         {.verticalUnit = 2, .voltRange = 5, .vertHalfRange = 1.5f, .physical = true},
         "Bits", 1, 0.375f,
         {"1.5", "1.125", "0.75", "0.375", "0", "-0.375", "-0.75", "-1.125", "-1.5"},
         "0.375 Bits /Div"},
        {"CSV of peak 1.5, Volt at 0.625 V per division",
         {.verticalUnit = 1, .voltRange = 5, .vertHalfRange = 2.5f, .physical = true},
         "Volt", 1, 0.625f,
         {"2.50", "1.88", "1.25", "0.63", "0.00", "-0.63", "-1.25", "-1.88", "-2.50"},
         "0.625 Volt /Div"},
        {"Tektronix table, Bits (volts all the same)",
         {.verticalUnit = 2, .fileIsSht = true, .tekVoltPerDiv = 0.05f, .voltRange = 0.4f, .vertHalfRange = 20,
          .physical = true},
         "Volt", 1, 5,
         {"20.00", "15.00", "10.00", "5.00", "0.00", "-5.00", "-10.00", "-15.00", "-20.00"},
         "5 Volt /Div"},
        {"Tektronix table, Volt at 0.05 V per division",
         {.verticalUnit = 1, .fileIsSht = true, .tekVoltPerDiv = 0.05f, .voltRange = 0.4f, .vertHalfRange = 0.2f,
          .physical = true},
         "Volt", 1, 0.05f,
         {"0.200", "0.150", "0.100", "0.050", "0.000", "-0.050", "-0.100", "-0.150", "-0.200"},
         "0.05 Volt /Div"},
        {"Volt at 1 mV per division",
         {.verticalUnit = 1, .voltRange = 0.008f, .vertHalfRange = 0.004f, .physical = true},
         "Volt", 1, 0.001f,
         {"0.0040", "0.0030", "0.0020", "0.0010", "0.0000", "-0.0010", "-0.0020", "-0.0030", "-0.0040"},
         "0.001 Volt /Div"},
    };
    for (const Case& c : cases) {
        // The empty argument is the previous choice, which is needed only when the half range
        // gives no factor; no case here has a half range of zero.
        const UnitChoice u =
            unitRule(c.in.verticalUnit, c.in.fileIsSht, c.in.voltRange, c.in.vertHalfRange, {}, c.in.physical);
        EXPECT_EQ(u.word, c.word) << c.file;
        EXPECT_FLOAT_EQ(u.unitFactor, c.factor) << c.file;
        ValueAxisInput in = c.in;
        // The word goes from the unit rule into the axis. An oscilloscope table therefore says
        // Volt even with the unit set to bits, though its division then comes from the half range:
        // 20 / 4 = 5, not the 0.05 of the table.
        in.unitWord = u.word;
        const ValueAxis a = valueAxis(in, {});
        EXPECT_FLOAT_EQ(a.valuePerDiv, c.perDiv) << c.file;
        EXPECT_EQ(a.labels, c.labels) << c.file;
        EXPECT_EQ(a.caption, c.caption) << c.file;
        // The axis sets a value per division for volts only when it is drawn in volts, by choice
        // of unit or because the file is an oscilloscope table.
        EXPECT_EQ(a.setsRefDel, c.in.verticalUnit == 1 || c.in.fileIsSht) << c.file;
        // Guards the number of decimals. At 0.001 V per division two decimals would print 0.00 on
        // neighbouring rows, so that axis uses four.
        for (size_t k = 1; k < a.labels.size(); ++k)
            EXPECT_NE(a.labels[k], a.labels[k - 1]) << c.file;
    }
    EXPECT_EQ(divisionText(8191.75f, true), "8191");
    EXPECT_EQ(divisionText(0.25f, true), "0.25");
    // For data in volts the half range is simply half of the volt range, 5 / 2 = 2.5, whatever the
    // peak of 1.5. For counts the full scale is scaled by range over reference, 32767 * 4 / 5, the
    // same value the scale dialog arrives at.
    EXPECT_FLOAT_EQ(voltHalfRange(true, 5, 1.5f, 5), 2.5f);
    EXPECT_FLOAT_EQ(voltHalfRange(false, 4, 32767, 5), 32767 * 4 / 5.0f);
}

TEST(TimeGeometry, UnitRuleVoltsBitsAndOscilloscopeTables)
{
    // A factor of 7 comes out of none of the rules, so finding it again proves that the previous
    // choice was kept.
    const UnitChoice before{7, "Volt"};
    EXPECT_FLOAT_EQ(unitRule(1, false, 2, 32767, before).unitFactor, 1.0f / 32767);
    EXPECT_EQ(unitRule(2, false, 2, 32767, before).word, "Bits");
    EXPECT_FLOAT_EQ(unitRule(2, true, 2, 32767, before).unitFactor, 1);
    EXPECT_EQ(unitRule(2, true, 2, 32767, before).word, "Volt");
    // No range: the factor it had stays instead of an infinite one.
    EXPECT_FLOAT_EQ(unitRule(1, false, 2, 0, before).unitFactor, 7);
}

TEST(TimeGeometry, TimeAxisChoosesItsUnit)
{
    // The unit follows the time per division, not the whole range: 1024 samples at 1e9 per second
    // last 1.024 us, but a division is 102.4 ns, so the range reads 1024 ns. For 4096 samples at
    // 44100 the range is 92.88 ms, given as 93 ms in the range text and 92.9 on the last label.
    struct Case {
        double rate;
        int n;
        std::string perDiv, range, unit, label1, label10;
        int exponent;
    } cases[] = {
        {44100, 4096, "9.3ms/div", "93 ms", "ms", "9.3", "92.9", -3},
        {1, 25, "2.5s/div", "25 s", "s", "2.5", "25.0", 0},
        {1e9, 1024, "102.4ns/div", "1024 ns", "ns", "102.4", "1024.0", -9},
        {100e6, 256, "256ns/div", "2560 ns", "ns", "256.0", "2560.0", -9},
    };
    for (const Case& c : cases) {
        const TimeAxis a = timeAxis(c.rate, c.n, 0);
        EXPECT_EQ(a.perDivText, c.perDiv);
        EXPECT_EQ(a.rangeText, c.range);
        EXPECT_EQ(a.unitText, c.unit);
        EXPECT_EQ(a.labels[0], "0.0");
        EXPECT_EQ(a.labels[1], c.label1);
        EXPECT_EQ(a.labels[10], c.label10);
        EXPECT_EQ(a.exponent, c.exponent);
        EXPECT_DOUBLE_EQ(a.timeScale, std::pow(10.0, c.exponent));
    }
    // Below a picosecond per division: no unit, the last exponent kept.
    const TimeAxis tiny = timeAxis(1e16, 10, -9);
    EXPECT_EQ(tiny.unitText, "");
    EXPECT_EQ(tiny.exponent, -9);
    // No sample rate: nothing to divide by.
    EXPECT_EQ(timeAxis(0, 1024, 0).labels[10], "0.0");
}

TEST(TimeGeometry, ZoomRelabelRunsFromStartToEndWithTwoDecimals)
{
    const TimeAxis base = timeAxis(1e6, 1024, 0); // 102.4 us per division
    // The ten divisions now share the 512 us between 256 and 768, so each is 51.2 us and label 5
    // stands at 256 + 5 * 51.2 = 512. The unit is taken over from the base axis.
    const TimeAxis z = relabel(base, 256, 768);
    EXPECT_EQ(z.labels[0], "256.00");
    EXPECT_EQ(z.labels[5], "512.00");
    EXPECT_EQ(z.labels[10], "768.00");
    EXPECT_EQ(z.perDivText, "51.2us/div");
    EXPECT_EQ(z.rangeText, "512 us"); // the window's length, not its end
    EXPECT_EQ(relabel(base, 128, 256).rangeText, "128 us");
    EXPECT_EQ(relabel(base, 0.5f, 3.25f).rangeText, "2.75 us");
    // shownTime is the length of the window, while start and rightValue are its ends in the same
    // unit.
    EXPECT_FLOAT_EQ(z.shownTime, 512);
    EXPECT_FLOAT_EQ(z.rightValue, 768);
    EXPECT_FLOAT_EQ(z.start, 256);
    EXPECT_EQ(relabel(base, 0, 25).perDivText, "2.5us/div");
}

TEST(TimeGeometry, TimeLabelsThinAsThePlotNarrows)
{
    // Label 0 sits at 152; labels k at 150 + k * spacing, 30 pixels wide.
    auto boxes = [](double spacing) {
        std::array<LabelBox, 10> l;
        l[0] = {152, 0, 30, 12};
        for (int k = 1; k < 10; ++k)
            l[static_cast<size_t>(k)] = {150 + k * spacing, 0, 30, 12};
        return l;
    };
    using V = std::array<bool, 10>;
    // Labels are 30 wide. At 60 apart labels 1 to 9 fit. At 25 neighbours overlap and every second
    // one is kept, 50 apart; at 14 two steps are only 28, so every fourth; at 7 four steps are
    // again 28, so only label 8. At 4 it would begin at 182, just where label 0 ends, and none is
    // left. Label 0 is off in all five cases.
    EXPECT_EQ(thinTimeLabels(boxes(60)), (V{false, true, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(thinTimeLabels(boxes(25)), (V{false, false, true, false, true, false, true, false, true, false}));
    EXPECT_EQ(thinTimeLabels(boxes(14)), (V{false, false, false, false, true, false, false, false, true, false}));
    EXPECT_EQ(thinTimeLabels(boxes(7)), (V{false, false, false, false, false, false, false, false, true, false}));
    EXPECT_EQ(thinTimeLabels(boxes(4)), V{});
}

TEST(TimeGeometry, ValueLabelsThinAsThePlotFlattens)
{
    auto boxes = [](double spacing) {
        std::array<LabelBox, 9> l;
        for (int k = 0; k < 9; ++k)
            l[static_cast<size_t>(k)] = {0, k * spacing, 30, 14};
        return l;
    };
    using V = std::array<bool, 9>;
    // Labels are 14 high. At 20 apart they fit; at 10 one step is too small and two are enough, so
    // 1, 3 and 5 go; at 5 a step of two no longer fits either. Entries 6 to 8 stay true in all
    // four cases, so the thinning shows in the first six.
    EXPECT_EQ(thinValueLabels(boxes(20)), (V{true, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(thinValueLabels(boxes(10)), (V{true, false, true, false, true, false, true, true, true}));
    EXPECT_EQ(thinValueLabels(boxes(5)), (V{true, false, false, false, false, false, true, true, true}));
    EXPECT_EQ(thinValueLabels(boxes(2)), (V{false, false, false, false, false, false, true, true, true}));
}

TEST(TimeGeometry, PointerReadoutTexts)
{
    EXPECT_EQ(pointerAmplText(0.35f, 1, "Volt"), "Ampl: 0.35 Volt");
    EXPECT_EQ(pointerAmplText(0, 1, "Volt"), "Ampl: 0 Volt");
    // In bits the fraction is cut towards zero, so -12.7 reads -12 and not -13. Volts are rounded
    // to two decimals, and trailing zeros are dropped.
    EXPECT_EQ(pointerAmplText(-12.7f, 2, "Bits"), "Ampl: -12 Bits");
    // The flag decides only whether a space stands between number and unit; the rounding is the
    // same.
    EXPECT_EQ(pointerTimeText(1.256f, "us", true), "1.26 us");
    EXPECT_EQ(pointerTimeText(1.256f, "us", false), "1.26us");
    EXPECT_EQ(amplitudeText(0.254f, 1), "0.25");
    // A finer axis gives its readouts its decimals: floats in bits are not
    // cut to whole numbers, millivolts not to zero.
    EXPECT_EQ(amplitudeText(0.7f, 2, 2), "0.7");
    EXPECT_EQ(amplitudeText(-0.254f, 2, 2), "-0.25");
    // A last argument of -1 asks for no decimals and gives the same whole number as leaving it
    // out.
    EXPECT_EQ(amplitudeText(-12.7f, 2, -1), "-12");
    EXPECT_EQ(amplitudeText(0.00123f, 1, 4), "0.0012");
    EXPECT_EQ(pointerAmplText(0.5f, 2, "Bits", 2), "Ampl: 0.5 Bits");
    // The number of decimals has to be passed on by amplitudeLines as well; with the two decimals
    // of a volt readout this peak would read 0.
    EXPECT_EQ(amplitudeLines({0.00123f, 0}, 1, "Volt", true, false, false, 4)[0].text, "Max.Amp: 0.0012 Volt");
}

TEST(TimeGeometry, CursorTexts)
{
    EXPECT_EQ(cursorLine(0, "0.25", "Volt", "1.50", "us"), "V1 = 0.25 Volt ; t1 = 1.50 us");

    // Each pair is time first, then value, and the difference is b minus a. The rate is the value
    // difference over the time in seconds: 0.25 V in 1.5 us is 166667 V/s, shown as 166.7 k. The
    // prefix starts above 1000, not at it: 1 V in 1 ms stays 1000, while 1.04 V gives 1040 and
    // reads 1 k with one decimal. Equal times give a rate of 0 without a unit instead of a
    // division by zero.
    struct Case {
        CursorValues a, b;
        int exponent;
        // The rounding changes the decimals of the rate; dV keeps two in both settings. With two
        // decimals the rate also starts from the rounded dV: 0.0034 V in 1 us would be 3400 V/s,
        // but dV rounds to 0 and so the rate is 0.
        RateRounding rounding;
        std::string line;
    } cases[] = {
        {{0, 0}, {1.5f, 0.25f}, -6, RateRounding::OneDecimal,
         "dV =  0.25 Volt ; dt = 1.5 us ; dV/dt =166.7  k Volt/sec."},
        {{0, 0}, {1, 1}, -3, RateRounding::OneDecimal, "dV =  1 Volt ; dt = 1 ms ; dV/dt =1000 Volt/sec."},
        {{0, 0}, {1, 1.04f}, -3, RateRounding::OneDecimal, "dV =  1.04 Volt ; dt = 1 ms ; dV/dt =1  k Volt/sec."},
        {{0, 2.5f}, {1, 0}, -6, RateRounding::OneDecimal, "dV =  -2.5 Volt ; dt = 1 us ; dV/dt =-2.5  M Volt/sec."},
        {{0, 0}, {500, 0.01f}, -3, RateRounding::OneDecimal, "dV =  0.01 Volt ; dt = 500 ms ; dV/dt =0 Volt/sec."},
        {{3, 0.2f}, {3, 0.7f}, -3, RateRounding::OneDecimal, "dV =  0.5 Volt ; dt = 0 ms ; dV/dt =0 "},
        {{0, 0}, {3, 1}, 0, RateRounding::TwoDecimals, "dV =  1 Volt ; dt = 3 s ; dV/dt =0.33 Volt/sec."},
        {{0, 0}, {3, 1}, 0, RateRounding::OneDecimal, "dV =  1 Volt ; dt = 3 s ; dV/dt =0.3 Volt/sec."},
        {{0, 0.0034f}, {1, 0}, -6, RateRounding::TwoDecimals,
         "dV =  0 Volt ; dt = 1 us ; dV/dt =0 Volt/sec."},
        {{0, 2.5f}, {3, 0}, -6, RateRounding::TwoDecimals, "dV =  -2.5 Volt ; dt = 3 us ; dV/dt =-833.33  k Volt/sec."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(differenceLine(c.a, c.b, c.exponent, "Volt", c.exponent == 0 ? "s" : c.exponent == -3 ? "ms" : "us",
                                 c.rounding),
                  c.line);
}

TEST(TimeGeometry, AmplitudesComeFromTheInnerSamples)
{
    std::vector<float> s(64, 0.1f);
    s[2] = 9;      // among the first four: ignored
    s[62] = -9;    // among the last three: ignored
    s[30] = 0.75f;
    s[40] = -0.5f;
    // The two outliers are larger than anything inside, so counting even one of the ignored
    // samples at either end would change the result.
    Extremes e = maxMin(s.data(), 64);
    EXPECT_FLOAT_EQ(e.maxAmp, 0.75f);
    EXPECT_FLOAT_EQ(e.minAmp, -0.5f);

    // An all-negative trace reads its true maximum.
    std::vector<float> neg(64, -3.0f);
    // A search for the maximum that started at 0 would report 0 here, since no sample reaches it.
    neg[20] = -1;
    e = maxMin(neg.data(), 64);
    EXPECT_FLOAT_EQ(e.maxAmp, -1);
    EXPECT_FLOAT_EQ(e.minAmp, -3);
    // The three flags choose maximum, minimum and peak to peak, in the order of the lines. The
    // last is the difference of the other two, -1 - (-3) = 2. Whole values keep their decimal
    // point in this format.
    auto lines = amplitudeLines(e, 1, "Bits", true, true, true);
    EXPECT_EQ(lines[0].text, "Max.Amp: -1. Bits");
    EXPECT_EQ(lines[1].text, "Min.Amp: -3. Bits");
    EXPECT_EQ(lines[2].text, "Peak_Peak: 2. Bits");

    EXPECT_EQ(amplitudeLines({32767, 0}, 1, "Bits", true, false, false)[0].text, "Max.Amp: 32767. Bits");
    // The unit factor is applied to the extremes before formatting: 12500 * 0.0001 = 1.25.
    EXPECT_EQ(amplitudeLines({1.25e4f, 0}, 1e-4f, "Volt", true, false, false)[0].text, "Max.Amp: 1.25 Volt");
    // Four samples ignored in front and three at the end use up all seven, so the result is 0.
    EXPECT_EQ(maxMin(s.data(), 7).maxAmp, 0); // too short to have inner samples
}

TEST(TimeGeometry, AmplitudeLinesStandInARow)
{
    std::array<AmplitudeLine, 3> lines{{{false, ""}, {true, ""}, {false, ""}}};
    // A hidden line gets -1 and takes no room, so the only shown one starts at the left margin of
    // 56.
    EXPECT_EQ(amplitudeLefts(lines, {80, 90, 100}, 56), (std::array<int, 3>{-1, 56, -1}));
    lines[0].shown = true;
    lines[2].shown = true;
    // Each shown line starts 10 pixels after the end of the one before: 56 + 80 + 10 = 146, then
    // 146 + 90 + 10 = 246. The last width, 100, has no effect here.
    EXPECT_EQ(amplitudeLefts(lines, {80, 90, 100}, 56), (std::array<int, 3>{56, 146, 246}));
}

} // namespace
} // namespace vx::timeview
