// Readout texts, marker keys and places, and the marker list's rows,
// computed without a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spectrum/marker_geometry.h"
#include "spectrum/marker_rows.h"
#include "spectrum/spectrum_readouts.h"

namespace vx::spectrum {
namespace {

// ---- measurement captions ---------------------------------------------------------

TEST(ReadoutCaptions, RoundToTwoDecimalsAndShowUndefinedAsNa)
{
    vx::Measurements m;
    m.snr = 62.004;
    m.thd = -48.125;
    m.sinad = 74.0;
    m.sfdr = 60.0;
    m.enob = (74.0 - 1.76) / 6.02;
    struct Case {
        int index;
        bool thdInDb;
        std::string text;
    };
    const Case cases[] = {
        {ReadSnr, true, "SNR: 62dB  "},
        {ReadThd, true, "THD: -48.13dB  "},
        {ReadSinad, true, "SINAD: 74dB  "},
        // Shown negated: a spur 60 dB below the fundamental.
        {ReadSfdr, true, "SFDR: -60dB  "},
        {ReadEnob, true, "ENOB: 12Bits  "},
        {ReadThdn, true, "THD+N: N/A  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readoutCaption(c.index, m, c.thdInDb), c.text) << c.index;

    vx::Measurements pct;
    pct.thd = 2.0;
    pct.thdn = 2.345;
    EXPECT_EQ(readoutCaption(ReadThd, pct, false), "THD: 2%  ");
    EXPECT_EQ(readoutCaption(ReadThdn, pct, false), "THD+N: 2.35%  ");
    EXPECT_EQ(readoutCaption(ReadSnr, pct, false), "SNR: N/A  ");
    vx::Measurements zero;
    zero.sfdr = 0.0;
    EXPECT_EQ(readoutCaption(ReadSfdr, zero, true), "SFDR: 0dB  ");
}

TEST(ReadoutLayout, VisibleReadoutsStandInIndexOrderThreePixelsApart)
{
    const std::array<int, kReadoutCount> widths = {50, 60, 70, 80, 40, 90, 30};
    // SNR hidden: THD takes the first place.
    auto places = readoutPlaces(56, 1000, widths, {false, true, true, false, true, false, false});
    EXPECT_EQ(places[ReadSnr].row, -1);
    EXPECT_EQ(places[ReadThd].left, 56);
    EXPECT_EQ(places[ReadSinad].left, 56 + 60 + 3);
    EXPECT_EQ(places[ReadEnob].left, 56 + 60 + 3 + 70 + 3);
    for (int i : {ReadThd, ReadSinad, ReadEnob})
        EXPECT_EQ(places[size_t(i)].row, 0) << i;
    places = readoutPlaces(56, 1000, widths, {true, true, false, false, false, false, false});
    EXPECT_EQ(places[ReadSnr].left, 56);
    EXPECT_EQ(places[ReadThd].left, 109);
}

// A narrow view: the row along the top edge ends at the window's right edge,
// and the readouts from the first that would cross it on go inside the plot,
// one line each, even those narrow enough to fit after it.
TEST(ReadoutLayout, ReadoutsThatDoNotFitTheRowGoInsideThePlot)
{
    const std::array<int, kReadoutCount> widths = {100, 100, 100, 100, 20, 100, 30};
    const auto places = readoutPlaces(56, 400, widths, {true, true, true, true, true, true, false});
    EXPECT_EQ(places[ReadSnr].row, 0);
    EXPECT_EQ(places[ReadThd].row, 0);
    EXPECT_EQ(places[ReadSinad].row, 0);   // 262 + 100 ends at 362
    EXPECT_EQ(places[ReadSfdr].row, 1);    // 365 + 100 would end past 400
    EXPECT_EQ(places[ReadEnob].row, 2);
    EXPECT_EQ(places[ReadThdn].row, 3);
    EXPECT_EQ(places[ReadBandwidth].row, -1);
    for (int i = ReadSnr; i <= ReadThdn; ++i)
        EXPECT_LE(places[size_t(i)].left + widths[size_t(i)], 400) << i;
    // A first readout wider than the room moves left as far as 0.
    const auto wide = readoutPlaces(56, 300, {400, 0, 0, 0, 0, 0, 0}, {true, false, false, false, false, false, false});
    EXPECT_EQ(wide[ReadSnr].left, 0);
    EXPECT_EQ(wide[ReadSnr].row, 0);
}

TEST(PeakReadout, UnitsSwitchStrictlyAboveThousands)
{
    struct Case {
        double freq, db;
        bool dbfs;
        std::string panel, label;
    };
    const Case cases[] = {
        {1500, -3.04, false, "Peak: 0 dBc 1.5kHz", "Peak: = 1.5kHz"},
        {1000, -3.04, false, "Peak: 0 dBc 1000Hz", "Peak: = 1000Hz"},
        {2500000, -12.34, true, "Peak: -12.3 dBFS 2.5MHz", "Peak: = 2.5MHz"},
        {1234.567, 0, true, "Peak: 0.0 dBFS 1.23kHz", "Peak: = 1.23kHz"},
    };
    for (const Case& c : cases) {
        const PeakReadout r = peakReadout(c.freq, c.db, c.dbfs);
        EXPECT_EQ(r.panel, c.panel) << c.freq;
        EXPECT_EQ(r.label, c.label) << c.freq;
    }
}

// ---- the cursor -------------------------------------------------------------------

TEST(CursorReadout, FrequencyPerAxisAndItsText)
{
    CursorAxis lin{1, false, 0, 0, 8000, 10, 1024, 400, 400};
    EXPECT_DOUBLE_EQ(*cursorFrequency(lin, 100), 2000);
    CursorAxis span = lin;
    span.spanOn = true;
    span.spanStart = 1000;
    span.spanEnd = 3000;
    EXPECT_DOUBLE_EQ(*cursorFrequency(span, 200), 2000);
    CursorAxis log = lin;
    log.xScale = 2;
    // 512 bins over 400 pixels: the right edge is bin 512.
    EXPECT_NEAR(*cursorFrequency(log, 400), 10 * 512, 1e-6);
    EXPECT_NEAR(*cursorFrequency(log, 0), 10, 1e-9);
    CursorAxis empty{};
    EXPECT_FALSE(cursorFrequency(empty, 10));

    EXPECT_EQ(frequencyReadout(1000), "F = 1000.00Hz");
    EXPECT_EQ(frequencyReadout(1004), "F = 1.00kHz");
    EXPECT_EQ(frequencyReadout(12500), "F = 12.50kHz");
    EXPECT_EQ(frequencyReadout(2500000), "F = 2.50MHz");
}

TEST(CursorReadout, LevelTruncatesTowardZero)
{
    CursorLevels dbfs{false, true, 100, 0, 100, 200, 200};
    // 47.4 rows down of 200 over 100 dB: -23.7 dBFS.
    EXPECT_EQ(levelReadout(dbfs, *cursorLevel(dbfs, 47.4), false), "-23dBFS  ");
    CursorLevels dbc = dbfs;
    dbc.showAsDbfs = false;
    EXPECT_EQ(levelReadout(dbc, *cursorLevel(dbc, 100), true), "-50dBc  ");
    CursorLevels lin{true, true, 100, 0, 100, 200, 200};
    EXPECT_EQ(levelReadout(lin, 37.9f, false), "37 % ");
    EXPECT_EQ(levelReadout(lin, 37.9f, true), "37%  ");
    EXPECT_EQ(levelReadout(lin, -0.4f, false), "0 % ");
    EXPECT_FALSE(cursorLevel(CursorLevels{true, true, 100, 0, 100, 200, 0}, 10));
}

// ---- marker keys and places -------------------------------------------------------

TEST(MarkerKeys, LinearKeepsFrequencySpanAndLogKeepTheirColumn)
{
    MarkerAxis lin{1, false, 0, 0, 8000, 10, 400, 400};
    EXPECT_DOUBLE_EQ(markerKey(lin, 2000, 100), 2000);
    EXPECT_EQ(markerColumn(lin, 2000), 100);
    // After a resize to 800 pixels the marker stays at its frequency.
    MarkerAxis wide = lin;
    wide.plotWidth = wide.scaleWidth = 800;
    EXPECT_EQ(markerColumn(wide, 2000), 200);

    for (int xScale : {1, 2}) {
        MarkerAxis a{xScale, xScale == 1, 1000, 3000, 8000, 10, 400, 400};
        const double key = markerKey(a, 1234, 100);
        EXPECT_DOUBLE_EQ(key, 4.0);
        EXPECT_EQ(markerColumn(a, key), 100);
        // The left edge needs no division by zero.
        EXPECT_EQ(markerKey(a, 1000, 0), 0);
        EXPECT_EQ(markerColumn(a, 0), 0);
    }
    MarkerAxis span{1, true, 1000, 3000, 8000, 10, 400, 400};
    EXPECT_DOUBLE_EQ(markerFrequency(span, 4.0), 1500);
    EXPECT_DOUBLE_EQ(markerFrequency(span, 0), 1000);
}

TEST(MarkerSpots, RowAndLevelPerAxis)
{
    const std::vector<float> levels = {-90, -80, -30, -40, -50};
    MarkerLevelInput in;
    in.plotHeight = in.scaleHeight = 200;
    in.plotRange = 100;
    in.offsetLog = 0;
    in.binWidth = 10;
    in.levels = &levels;
    in.peakDb = -30;
    // dB, linear axis: the bin's own level (20 Hz is bin 2).
    MarkerSpot s = markerSpot(in, 20, 77, 5);
    EXPECT_EQ(s.y, 60);
    EXPECT_DOUBLE_EQ(s.level, -30);
    in.showAsDbfs = false;
    s = markerSpot(in, 31, std::nullopt, 5); // bin 3, dBc
    EXPECT_DOUBLE_EQ(s.level, -10);
    EXPECT_EQ(s.y, 20);
    // A frequency beyond the spectrum keeps the previous row.
    EXPECT_EQ(markerSpot(in, 1e6, std::nullopt, 5).y, 5);
    // dB, log axis: from the curve's row.
    in.xScale = 2;
    in.showAsDbfs = true;
    in.offsetLog = 10;
    s = markerSpot(in, 0, 50, 5);
    EXPECT_EQ(s.y, 50);
    EXPECT_DOUBLE_EQ(s.level, 10 - 25);
    s = markerSpot(in, 0, std::nullopt, 5);
    EXPECT_EQ(s.y, 5);
    // Linear level axis: per cent from the curve's row.
    in.yScaleLinear = true;
    in.offsetLin = 100;
    s = markerSpot(in, 0, 150, 5);
    EXPECT_NEAR(s.level, 25, 1e-5);
}

TEST(MarkerSpots, CurveRowIsTheFirstMatchFromTheTop)
{
    EXPECT_EQ(curveRow([](int y) { return y >= 37; }, 100), 37);
    EXPECT_EQ(curveRow([](int y) { return y == 100; }, 100), 100);
    EXPECT_FALSE(curveRow([](int) { return false; }, 100));
}

TEST(MarkerShapes, CrossFrameAndLabel)
{
    const MarkerShape m = markerShape(50, 60, 8, 13, false);
    EXPECT_EQ((std::vector<int>{m.x1a, m.y1a, m.x2a, m.y2a}), (std::vector<int>{46, 64, 54, 56}));
    EXPECT_EQ((std::vector<int>{m.x1b, m.y1b, m.x2b, m.y2b}), (std::vector<int>{46, 56, 54, 64}));
    EXPECT_EQ(m.frameLeft, 43);
    EXPECT_EQ(m.frameTop, 53);
    EXPECT_EQ(m.labelLeft, 54);
    EXPECT_EQ(m.labelTop, 43);
    EXPECT_EQ(markerShape(50, 60, 8, 13, true).labelLeft, 62);
}

// ---- marker list rows -------------------------------------------------------------

TEST(MarkerRowsTable, PlacementRowsAndRebuiltRows)
{
    MarkerRows rows;
    EXPECT_EQ(rows.add(12500, "kHz", "-23dBFS  ", "-23", 100), (MarkerTableRow{"1", "12.50", "-23", "0"}));
    // A lower frequency than the previous marker: a positive difference.
    EXPECT_EQ(rows.add(10250, "kHz", "-40dBFS  ", "-40", 80), (MarkerTableRow{"2", "10.25", "-40", "2.25"}));
    const std::vector<MarkerTableRow> rebuilt = {{"1", "12.5", "-23dBFS  ", ""}, {"2", "10.25", "-40dBFS  ", "2.25"}};
    EXPECT_EQ(rows.table(), rebuilt);

    // A marker read in Hz re-expresses the list in Hz, differences included.
    EXPECT_EQ(rows.add(900, "Hz", "-60dBFS  ", "-60", 7).df, "9350");
    EXPECT_EQ(rows.table()[1].f, "10250");
    EXPECT_EQ(rows.table()[1].df, "2250");
}

TEST(MarkerRowsTable, DeleteMovesLaterRowsUp)
{
    MarkerRows rows;
    rows.add(1000, "Hz", "a", "a", 1);
    rows.add(2000, "kHz", "b", "b", 2);
    rows.add(3500, "kHz", "c", "c", 3);
    EXPECT_FALSE(rows.remove(0));
    EXPECT_FALSE(rows.remove(4));
    EXPECT_EQ(rows.add(2100, "kHz", "d", "d", 4).df, "1.4"); // not 1.4000001
    ASSERT_TRUE(rows.remove(4));
    ASSERT_TRUE(rows.remove(2));
    const std::vector<MarkerTableRow> left = {{"1", "1", "a", ""}, {"2", "3.5", "c", "2.5"}};
    EXPECT_EQ(rows.table(), left);
    EXPECT_EQ(rows.row(2).x, 3);
}

TEST(MarkerRowsTable, HeadersFollowTheLevelAxis)
{
    EXPECT_EQ(MarkerRows::headers("( kHz )", false, true),
              (std::vector<std::string>{"Nr", "F ( kHz )", "P (dBFS)", "dF( kHz )"}));
    EXPECT_EQ(MarkerRows::headers("( Hz )", false, false)[2], "P (dBc)");
    EXPECT_EQ(MarkerRows::headers("( Hz )", true, false)[2], "P (%)");
}

} // namespace
} // namespace vx::spectrum
