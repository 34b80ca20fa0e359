// Texts and places around the waterfall images: legends, axes, readouts.

#include <gtest/gtest.h>

#include <algorithm>

#include "bscan/waterfall_axes.h"

namespace vx::bscan {
namespace {

int fixedWidth(const std::string& text) { return static_cast<int>(text.size()) * 7; }

class WaterfallAxes : public ::testing::Test {
protected:
    void SetUp() override { resetCommon(); }
    CommonSettings& c = common();
};

TEST_F(WaterfallAxes, SpectralLegendReadsTheLevelsOfTheColourScale)
{
    struct Case {
        bool linear, dbfs;
        int offsetLog, range;
        float offsetLin;
        std::array<std::string, 5> values;
        std::string unit;
        int offsetLogAfter;
    };
    const Case cases[] = {
        {false, true, -10, 100, 0, {"-10", "-35", "-60", "-85", "-110"}, " dBFS", -10},
        {false, true, 5, 50, 0, {"5", "-7", "-20", "-32", "-45"}, " dBFS", 5},
        {false, false, -20, 100, 0, {"0", "-25", "-50", "-75", "-100"}, "dBc", 0},
        {true, true, 0, 100, 150, {"150", "112", "75", "37", "0"}, "%", 0},
    };
    for (const Case& k : cases) {
        c.YScaleLinear = k.linear;
        c.ShowAsDbfs = k.dbfs;
        c.OffsetLog = k.offsetLog;
        c.PlotRange = k.range;
        c.OffsetLin = k.offsetLin;
        const SpectralLegend l = spectralLegend(c);
        EXPECT_EQ(l.values, k.values) << k.unit;
        EXPECT_EQ(l.unit, k.unit);
        EXPECT_EQ(c.OffsetLog, k.offsetLogAfter);
    }
    const auto y = legendLevelsY(40, 100);
    EXPECT_EQ(y, (std::array<double, 5>{40, 65, 90, 114, 139}));
}

TEST(WaterfallLegendStrip, RunsFrom255OnTheTopRowTo0OnTheBottomRowAtAnyHeight)
{
    for (int h : {2, 3, 100, 161, 255, 256, 257, 300, 1000}) {
        EXPECT_EQ(legendStripIndex(0, h), 255) << h;
        EXPECT_EQ(legendStripIndex(h - 1, h), 0) << h;
        int before = 256;
        for (int y = 0; y < h; ++y) {
            const int index = legendStripIndex(y, h);
            EXPECT_LE(index, before) << h << " " << y;
            // Even steps: no index is skipped by more than the spread allows.
            EXPECT_LE(before - index, 255 / (h - 1) + 2) << h << " " << y;
            before = index;
        }
    }
    // Every index appears on a strip taller than the palette.
    std::vector<bool> seen(256, false);
    for (int y = 0; y < 300; ++y)
        seen[static_cast<size_t>(legendStripIndex(y, 300))] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_EQ(legendStripIndex(0, 1), 255);
}

TEST_F(WaterfallAxes, FrequencyAxisLabelsSpanLinearAndLogarithmicScales)
{
    const ImageRect image{56, 40, 400, 300};
    c.XScale = 1;
    c.FreqMax = 20000;
    c.ViewRatio = 1;
    auto axis = spectralFreqAxis(c, image, fixedWidth);
    EXPECT_EQ(axis.caption, "2 kHz/div");
    EXPECT_EQ(axis.freqUnitText, " kHz");
    EXPECT_EQ(axis.labels[1].text, "2.0");
    EXPECT_EQ(axis.labels[9].text, "18.0");
    EXPECT_FALSE(axis.labels[0].visible);
    EXPECT_DOUBLE_EQ(axis.ticks[1].x1, 96);
    EXPECT_DOUBLE_EQ(axis.ticks[1].y1, 340);

    // The span axis shows the bins the rows spread (100..150 of 10 Hz), not
    // the entered edges beside them.
    c.SpanOn = true;
    c.BinWidth = 10;
    c.SpanStart = 1003;
    c.SpanWidth = 494;
    c.SpanFirstBin = 100;
    c.SpanLastBin = 150;
    axis = spectralFreqAxis(c, image, fixedWidth);
    EXPECT_EQ(axis.caption, "50.00Hz/Div");
    EXPECT_EQ(axis.labels[1].text, "1.05k");
    EXPECT_FALSE(axis.labels[0].visible);
    // On the logarithmic scale too: the span's rows spread its band linearly.
    c.XScale = 2;
    c.SamplesPerTrace = 1024;
    const auto logSpan = spectralFreqAxis(c, image, fixedWidth);
    EXPECT_EQ(logSpan.caption, "50.00Hz/Div");
    EXPECT_EQ(logSpan.labels[1].text, "1.05k");
    EXPECT_DOUBLE_EQ(logSpan.ticks[1].x1, 96);

    // Without a span, the logarithmic axis.
    c.SpanOn = false;
    c.FreqMax = 22050;
    c.BinWidth = 22050.0f / 512;
    axis = spectralFreqAxis(c, image, fixedWidth);
    EXPECT_EQ(axis.caption, "Frequency Hz");
    bool saw1000 = false, saw2k = false;
    for (const auto& l : axis.labels) {
        saw1000 |= l.text == "1000";
        saw2k |= l.text == "2 k";
    }
    EXPECT_TRUE(saw1000);
    EXPECT_TRUE(saw2k);
}

TEST_F(WaterfallAxes, CaptionStandsClearOfTheValueLabels)
{
    const ImageRect image{56, 40, 400, 300};
    c.FreqMax = 22050;
    c.SamplesPerTrace = 1024;
    c.BinWidth = 22050.0f / 512;
    c.ViewRatio = 1;
    for (int textHeight : {13, 15}) {
        for (int xScale : {1, 2}) {
            c.XScale = xScale;
            const auto axis = spectralFreqAxis(c, image, fixedWidth);
            const int top = freqCaptionTop(axis, image, textHeight);
            int shown = 0;
            for (const auto& l : axis.labels) {
                if (!l.visible)
                    continue;
                ++shown;
                EXPECT_GE(top, l.top + textHeight) << xScale << " " << l.text;
            }
            EXPECT_GT(shown, 0);
            // It stays inside the 60 pixels under the image.
            EXPECT_LE(top + textHeight, image.top + image.height + 60) << xScale;
            if (xScale == 1) {
                EXPECT_EQ(top, image.top + image.height + 40 - textHeight / 2);
            }
        }
    }
}

TEST_F(WaterfallAxes, TimeAxisPicksTheUnitAndLabelsTheDivisions)
{
    const ImageRect image{56, 40, 600, 300};
    TimeAxis a = timeAxis(1024, 44100, image, 13, fixedWidth);
    EXPECT_EQ(a.perDiv.unit, "ms");
    EXPECT_EQ(a.caption, "2.3ms/div");
    EXPECT_EQ(a.timeRangeText, "23 ms");
    const char* expected[] = {"0", "2.3", "4.6", "7.0", "9.3", "11.6", "13.9", "16.3", "18.6", "20.9"};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(a.labels[k].text, expected[k]);
    EXPECT_FALSE(a.labels[10].visible);
    EXPECT_EQ(timeAxis(65536, 1000, image, 13, fixedWidth).caption, "6.6s/div");

    for (auto [t, unit] : {std::pair{1.0f, "s"}, {0.999f, "ms"}, {2e-7f, "ns"}, {1e-15f, "s"}})
        EXPECT_EQ(pickTimeUnit(t).unit, unit) << t;
    EXPECT_FLOAT_EQ(pickTimeUnit(0.999f).perDiv, 999.0f);

    // Narrow: neighbours that touch while every second label would fit leave
    // none; narrower, only 3 and 7; narrower still, none.
    a = timeAxis(1024, 44100, {56, 40, 150, 100}, 13, fixedWidth);
    for (const auto& l : a.labels)
        EXPECT_FALSE(l.visible);
    a = timeAxis(1024, 44100, {56, 40, 120, 100}, 13, fixedWidth);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(a.labels[k].visible, k == 3 || k == 7) << k;
    a = timeAxis(1024, 44100, {56, 40, 60, 100}, 13, fixedWidth);
    for (const auto& l : a.labels)
        EXPECT_FALSE(l.visible);
}

// The legend names the full scale the rows are coloured by: the time view's
// vertical zoom (VoltRange, VertHalfRange) moves neither it nor the readout.
TEST_F(WaterfallAxes, AmplitudeLegendInVoltsAndBits)
{
    c.FullScale = 32767;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 8;
    c.VoltRange = 8;
    AmplitudeLegend l = amplitudeLegend(c);
    EXPECT_EQ(l.unit, "Volt");
    const std::array<std::string, 9> volts{"4.00", "3.00", "2.00", "1.00", "0.00", "-1.00", "-2.00", "-3.00", "-4.00"};
    EXPECT_EQ(l.values, volts);
    EXPECT_FLOAT_EQ(c.RefDel, 1.0f);
    c.VoltRange = 0.8f; // zoomed in the time view
    EXPECT_EQ(amplitudeLegend(c).values, volts);
    EXPECT_FLOAT_EQ(c.RefDel, 0.1f); // the time view's value per division

    c.VerticalUnit = 2;
    c.VertHalfRange = 32767;
    c.RefDel = 5;
    const std::array<std::string, 9> bits{"32767", "24575", "16383", "8191", "0", "-8192", "-16384", "-24576", "-32768"};
    l = amplitudeLegend(c);
    EXPECT_EQ(l.values, bits);
    EXPECT_FLOAT_EQ(c.RefDel, 5.0f); // the time view's value per division stays
    c.VertHalfRange = 400; // zoomed in the time view
    EXPECT_EQ(amplitudeLegend(c).values, bits);
    l = amplitudeLegend(c);

    thinAmplitudeLegend(l, 80, 13);
    EXPECT_EQ(l.visible, (std::array<bool, 9>{true, false, true, false, true, false, true, false, true}));
    thinAmplitudeLegend(l, 40, 13);
    EXPECT_EQ(l.visible, (std::array<bool, 9>{true, false, false, false, true, false, false, false, true}));
    thinAmplitudeLegend(l, 20, 13);
    EXPECT_EQ(l.visible, (std::array<bool, 9>{}));
}

// Samples that hold volts (text columns, DAT files, oscilloscope tables) are
// coloured by their full scale in volts: the legend's ends and the cursor
// readout name those volts, whatever the reference; and a full scale below
// a few units keeps its fractions in bits too. RefDel takes the time view's
// value per division, its half range over four divisions.
TEST_F(WaterfallAxes, LegendAndReadoutOfSamplesThatHoldVolts)
{
    struct Case {
        const char* name;
        bool csv, dat, sht;
        int unit;
        float fullScale, reference;
        std::string top, quarterBelow, bottom; // labels 0, 5 and 8
        float sample;
        std::string readout;
    };
    const Case cases[] = {
        {"text columns, 3 V peak, 5 V reference", true, false, false, 1, 3, 5, "3.00", "-0.75", "-3.00", 1.5f,
         "1.50  volt"},
        {"DAT file, its peak the reference", false, true, false, 1, 5, 5, "5.00", "-1.25", "-5.00", -2.5f,
         "-2.50  volt"},
        {"oscilloscope table, 20 V full scale, 0.4 V reference", false, false, true, 2, 20, 0.4f, "20.00", "-5.00",
         "-20.00", 7, "7.00  volt"},
        {"text columns in bits, 0.8 peak", true, false, false, 2, 0.8f, 5, "0.8", "-0.2", "-0.8", 0.25f,
         "0.25  bits"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        resetCommon();
        c.FileIsCsv = k.csv;
        c.FileIsDat = k.dat;
        c.FileIsSht = k.sht;
        c.VerticalUnit = k.unit;
        c.FullScale = k.fullScale;
        c.ReferenceVolts = k.reference;
        c.VoltRange = k.reference;
        c.VertHalfRange = k.fullScale / 2; // zoomed in the time view
        c.RefDel = 99;
        const AmplitudeLegend l = amplitudeLegend(c);
        EXPECT_EQ(l.values[0], k.top);
        EXPECT_EQ(l.values[5], k.quarterBelow);
        EXPECT_EQ(l.values[8], k.bottom);
        EXPECT_EQ(amplitudeText(k.sample, l), k.readout);
        if (k.unit == 1 || k.sht)
            EXPECT_FLOAT_EQ(c.RefDel, k.fullScale / 8);
        else
            EXPECT_FLOAT_EQ(c.RefDel, 99);
    }
}

TEST_F(WaterfallAxes, RotatedCaptionIsCentredByItsGlyphHeight)
{
    // Cell 13 high with 2 of leading, text 60 wide, centred on (12, 50).
    const TextOrigin o = rotatedTextOrigin(12, 50, 900, 60, 13, 2);
    EXPECT_NEAR(o.x, 12 - 13 + 11 / 2.0, 1e-6);
    EXPECT_NEAR(o.y, 50 + 30, 1e-6);
    const TextOrigin flat = rotatedTextOrigin(12, 50, 0, 60, 13, 2);
    EXPECT_NEAR(flat.x, 12 - 30, 1e-6);
}

TEST_F(WaterfallAxes, CursorReadoutsShowValueAndUnit)
{
    c.XScale = 1;
    c.FreqMax = 20000;
    EXPECT_EQ(freqAtCursor(c, 10, 400), "500  Hz");
    EXPECT_EQ(freqAtCursor(c, 100, 400), "5  kHz");
    EXPECT_EQ(freqAtCursor(c, 10, 0), "");
    // In a span the cursor reads the drawn bins' band (100..300 of 10 Hz).
    c.SpanOn = true;
    c.BinWidth = 10;
    c.SpanStart = 1004;
    c.SpanEnd = 2996;
    c.SpanFirstBin = 100;
    c.SpanLastBin = 300;
    EXPECT_EQ(freqAtCursor(c, 100, 400), "1.5  kHz");
    c.SpanLastBin = 100;
    EXPECT_EQ(freqAtCursor(c, 100, 400), "");
    // A span reads its band on the logarithmic scale too, as its axis does.
    c.SpanLastBin = 300;
    c.XScale = 2;
    c.SamplesPerTrace = 1024;
    EXPECT_EQ(freqAtCursor(c, 100, 400), "1.5  kHz");
    c.SpanOn = false;
    c.BinWidth = 10;
    EXPECT_EQ(freqAtCursor(c, 0, 540), "10  Hz");
    EXPECT_EQ(freqAtCursor(c, 540, 540), "5.1  kHz");
    c.SamplesPerTrace = 2;
    EXPECT_EQ(freqAtCursor(c, 10, 540), "");

    EXPECT_EQ(timeAtCursor({2.5f, "ms"}, 100, 500), "5. ms");
    for (auto [x, k] : {std::pair{256.0f, 512}, {0.0f, 1}, {511.9f, 1024}, {600.0f, 1024}})
        EXPECT_EQ(sampleAtCursor(x, 1024, 512), k) << x;
    c.FullScale = 32767;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 8;
    EXPECT_EQ(amplitudeText(16383.5f, amplitudeLegend(c)), "2.00  volt"); // 8 V reference
    c.VerticalUnit = 2;
    EXPECT_EQ(amplitudeText(-12.7f, amplitudeLegend(c)), "-12  bits");
    EXPECT_EQ(traceText(40), "Trace :40");
}

} // namespace
} // namespace vx::bscan
