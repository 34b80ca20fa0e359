// Both waterfalls rendered offscreen: rows entering at the top and the
// bottom, the legend strip, a resize, the rows read again from the work file,
// the cursor readouts, and the windows opened and closed through the frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/install_waterfalls.h"
#include "bscan/palette_frame.h"
#include "bscan/palette_files.h"
#include "bscan/waterfall_rows.h"
#include "gui/frame_fixture.h"
#include "options/dlg_settings.h"
#include "options/options_host.h"
#include "pipeline/pipeline_support.h"
#include "pipeline/plot_columns.h"
#include "pipeline/trace_frames.h"
#include "platform/seams.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"

namespace vx::bscan_test {
namespace {

using gui::FrmBscan;
using gui::FrmBscanTime;

// Index i is red i and blue 255 - i, so a pixel names the index it shows.
bscan::Palette testPalette()
{
    bscan::Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = bscan::rgbOf(uint8_t(i), 0, uint8_t(255 - i));
    return p;
}

int indexAt(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return qGreen(c) == 0 && qRed(c) + qBlue(c) == 255 ? qRed(c) : -1;
}

bool emptyRow(const QImage& img, int y)
{
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != 0xffffffffu)
            return false;
    return true;
}

class WaterfallViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        resetPipelineState();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m.text);
            return platform::MsgResult::Ok;
        });
        auto& c = common();
        const std::vector<uint8_t> pal = bscan::riffPaletteBytes(testPalette());
        ASSERT_TRUE(bscan::writeWholeFile(bscan::palettePathOf("test.pal"), pal));
        c.PaletteName = "test.pal";
        c.PaletteSlot3 = "test.pal";
        c.FullScale = 32767;
        c.PlotRange = 100;
        c.PlotTopDb = 0;
        c.OffsetLog = 0;
        c.ShowAsDbfs = true;
        c.XScale = 1;
        c.ViewRatio = 1;
        c.FreqMax = 20000;
        c.SpectrumViewOpen = true; // the plot points are the spectrum view's
        c.TraceCount = 100;
        c.TraceMax = 99;
    }
    void TearDown() override
    {
        spectral_.reset();
        time_.reset();
        platform::resetSeams();
        resetCommon();
    }

    // Plot points: `hot` dB over the left half, -100 dB over the right one.
    static void setSpectrum(float hot, int last = 200)
    {
        auto& c = common();
        c.PlotLast = last;
        c.PlotValues.assign(static_cast<size_t>(last) + 1, -100.0f);
        std::fill(c.PlotValues.begin(), c.PlotValues.begin() + last / 2, hot);
    }
    static void stepTo(int64_t trace)
    {
        common().ScrollBackward = trace < common().CurrentTrace;
        common().CurrentTrace = trace;
    }
    // Forward steps from trace 1 to `last`, each adding the same spectrum.
    static void stepUp(FrmBscan* w, int last)
    {
        for (int t = 1; t <= last; ++t) {
            stepTo(t);
            w->ScrallBScan();
        }
    }
    FrmBscan* openSpectral()
    {
        spectral_ = std::make_unique<FrmBscan>();
        spectral_->resize(522, 400); // an image of 400 x 300
        spectral_->show();
        return spectral_.get();
    }

    std::vector<std::string> messages_;
    std::unique_ptr<FrmBscan> spectral_;
    std::unique_ptr<FrmBscanTime> time_;
};

TEST_F(WaterfallViewTest, SpectralRowsEnterAtTheTopInThePaletteColours)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    ASSERT_EQ(w->image().size(), QSize(400, 300));
    EXPECT_EQ(w->RowWidth, 201); // one pixel a point: no bin count known here
    stepTo(1);
    w->ScrallBScan();
    EXPECT_EQ(indexAt(w->image(), 10, 0), 255);
    EXPECT_EQ(indexAt(w->image(), 390, 0), 0);
    EXPECT_TRUE(emptyRow(w->image(), 1));
    setSpectrum(-50);
    stepTo(2);
    w->ScrallBScan();
    EXPECT_EQ(indexAt(w->image(), 10, 0), 128);
    EXPECT_EQ(indexAt(w->image(), 10, 1), 255); // the older row moved down
    EXPECT_EQ(common().TopScan, 2);
    EXPECT_EQ(w->captions().topText(), "2");
    EXPECT_FALSE(w->captions().bottomVisible);

    // Back one step while the image is not full: a white row at the bottom.
    stepTo(1);
    w->ScrallBScan();
    EXPECT_EQ(indexAt(w->image(), 10, 0), 255);
    EXPECT_TRUE(emptyRow(w->image(), 299));
    EXPECT_EQ(common().TopScan, 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(WaterfallViewTest, SpectralRowWithoutARangeIsLeftOut)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    common().PlotRange = 0;
    stepTo(1);
    w->ScrallBScan();
    EXPECT_TRUE(emptyRow(w->image(), 0));
    EXPECT_EQ(common().TopScan, 0);
}

TEST_F(WaterfallViewTest, SpanRowsFollowTheSpanPoints)
{
    auto& c = common();
    setSpectrum(0);
    c.SpanOn = true;
    c.SpanFirstBin = 100;
    c.SpanLastBin = 140;
    c.SpanPlotLast = 40;
    c.SpanPlotValues.assign(41, -100.0f);
    std::fill(c.SpanPlotValues.end() - 21, c.SpanPlotValues.end(), 0.0f);
    FrmBscan* w = openSpectral();
    stepTo(1);
    w->ScrallBScan_1();
    EXPECT_EQ(w->RowWidth, 40);
    EXPECT_EQ(indexAt(w->image(), 10, 0), 0);
    EXPECT_EQ(indexAt(w->image(), 390, 0), 255);
}

// A band reaching the top bin of a 64-bin spectrum at 4 bins a point: the
// group of its last point would run past the last level onto the element
// after it, which holds no level (0 dB here).
TEST_F(WaterfallViewTest, SpanRowsReadOnlyTheLevelsTheSpectrumHas)
{
    for (const bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "row entering at the bottom" : "row at the top, autotune's band moved on");
        auto& c = common();
        setSpectrum(0);
        c.AnalysisBins = 64;
        c.PlotColumns = 20;
        c.SpanOn = true;
        c.AutotuneOn = true;
        c.SpanFirstBin = 1;
        c.SpanLastBin = 63;
        for (auto* levels : {&c.SpectrumLevels, &c.BottomSpectrumLevels}) {
            levels->assign(65, -100.0f);
            levels->back() = 0.0f;
        }
        c.CurrentTrace = 0;
        FrmBscan* w = openSpectral();
        if (bottom) {
            // A full image of the band's rows, then a step back.
            c.SpanPlotValues.assign(16, -100.0f);
            stepUp(w, 301);
            stepTo(300);
        } else {
            c.SpanFirstBin = 10;
            c.SpanLastBin = 40;
            stepTo(1);
        }
        w->ScrallBScan_1();
        const int y = bottom ? w->image().height() - 1 : 0;
        int hot = 0;
        for (int x = 0; x < w->image().width(); ++x)
            hot += indexAt(w->image(), x, y) != 0 ? 1 : 0;
        EXPECT_EQ(hot, 0) << "pixels brighter than the band's -100 dB";
        spectral_.reset();
        resetCommon();
        SetUp();
    }
}

TEST_F(WaterfallViewTest, LogAxisRowsDoNotWaitForTheSpectrumViewToAskForTheLogs)
{
    // Plot points from a pass's levels: their logs are left until asked for.
    auto& c = common();
    c.XScale = 2;
    c.LogXDecades = 3;
    c.SamplesPerTrace = 2000; // three decades on the axis
    c.FftLength = 2000;       // the bins every mapping of the points starts from
    c.PlotColumns = 400;
    c.DisplayBins = 1000;
    c.SpectrumLevels.resize(1001);
    for (size_t i = 0; i < c.SpectrumLevels.size(); ++i)
        c.SpectrumLevels[i] = i % 7 == 0 ? 0.0f : -60.0f;
    auto firstRow = [&](bool askedFirst) {
        c.CurrentTrace = 0;
        c.DisplayBins = 1000;
        GenDraw();
        if (askedFirst) {
            EXPECT_FALSE(plotLogBins().empty());
        }
        spectral_.reset();
        FrmBscan* w = openSpectral();
        stepTo(1);
        w->ScrallBScan();
        std::vector<int> row;
        for (int x = 0; x < w->image().width(); ++x)
            row.push_back(indexAt(w->image(), x, 0));
        return row;
    };
    // No spectrum view asks before the waterfall's row is made.
    const std::vector<int> unasked = firstRow(false);
    const std::vector<int> asked = firstRow(true);
    ASSERT_EQ(unasked.size(), asked.size());
    for (size_t x = 0; x < asked.size(); ++x)
        ASSERT_EQ(unasked[x], asked[x]) << "column " << x;
    EXPECT_NE(std::count(asked.begin(), asked.end(), 255), 0);
}

TEST_F(WaterfallViewTest, LegendStripRunsFromIndex255AtTheTopToZero)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    const QImage shot = w->grab().toImage();
    const QRect img = w->imageRect();
    const int stripX = img.right() + 7;
    EXPECT_EQ(indexAt(shot, stripX, img.top()), 255);
    EXPECT_EQ(indexAt(shot, stripX, img.bottom()), 0);
    EXPECT_EQ(w->legend().values[4], "-100");
    EXPECT_EQ(w->legend().unit, " dBFS");
    // A strip lower than the palette has rows: its ends are still 255 and 0.
    for (int height : {200, 261}) {
        w->resize(522, height);
        const QImage small = w->grab().toImage();
        const QRect r = w->imageRect();
        ASSERT_LT(r.height(), 256);
        EXPECT_EQ(indexAt(small, stripX, r.top()), 255) << r.height();
        EXPECT_EQ(indexAt(small, stripX, r.bottom()), 0) << r.height();
    }
}

TEST_F(WaterfallViewTest, ResizeKeepsTheNewestRowsAtTheNewWidth)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    stepUp(w, 3);
    w->resize(722, 300); // an image of 600 x 200
    ASSERT_EQ(w->image().size(), QSize(600, 200));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(indexAt(w->image(), 290, y), 255) << y;
        EXPECT_EQ(indexAt(w->image(), 310, y), 0) << y;
    }
    EXPECT_TRUE(emptyRow(w->image(), 3));
    EXPECT_EQ(common().TopScan, 3);
    EXPECT_EQ(common().BottomFillRows, 200);
}

// A row a step appends and the same row drawn again at another width (a
// resize) take each column's bins by one rule: column x of an image W wide
// over n bins starts at bin floor(x * n / W), and shows that bin where it
// covers less than one (the colours of its bins where it covers more). A
// size given back gives back the picture, and a row stretched again equals
// a new row stepped in at that width. Each bin has an index of its own,
// unlike its neighbours', so a column that took a neighbour's bin shows.
TEST_F(WaterfallViewTest, StepAndResizeMapColumnsToBinsAlike)
{
    auto& c = common();
    constexpr int kBins = 256;
    c.FftLength = 2 * kBins; // one pixel a bin across the row
    c.BinsPerColumn = 1;
    c.PlotLast = kBins - 1;
    c.PlotValues.resize(kBins);
    const auto indexOfBin = [](int bin) { return bin * 37 % 256; };
    // Level to index on the dB scale: 255 at PlotTopDb 0, 2.55 a dB.
    for (int b = 0; b < kBins; ++b)
        c.PlotValues[static_cast<size_t>(b)] = static_cast<float>((indexOfBin(b) - 255) / 2.55);
    const auto row = [](const QImage& img, int y) {
        std::vector<int> r;
        for (int x = 0; x < img.width(); ++x)
            r.push_back(indexAt(img, x, y));
        return r;
    };
    const auto expected = [&](int width) {
        std::vector<int> r;
        for (int x = 0; x < width; ++x)
            r.push_back(indexOfBin(static_cast<int>(int64_t{x} * kBins / width)));
        return r;
    };
    FrmBscan* w = openSpectral();
    const QSize frame = w->size() - w->image().size();
    for (const int width : {570, 400, 333, 257, 256}) {
        for (const int by : {-1, 1}) {
            SCOPED_TRACE(std::to_string(width) + (by < 0 ? " narrower" : " wider") + " by 1 and back");
            w->resize(frame + QSize(width, 100));
            w->BackFram();
            stepTo(c.CurrentTrace + 1);
            w->ScrallBScan();
            const std::vector<int> stepped = row(w->image(), 0);
            if (width >= kBins) {
                EXPECT_EQ(stepped, expected(width));
            }

            w->resize(frame + QSize(width + by, 100));
            ASSERT_EQ(w->image().width(), width + by);
            stepTo(c.CurrentTrace + 1);
            w->ScrallBScan();
            // Row 1 is the first row, stretched again; row 0 a new step.
            EXPECT_EQ(row(w->image(), 1), row(w->image(), 0));
            if (width + by >= kBins) {
                EXPECT_EQ(row(w->image(), 1), expected(width + by));
            }

            w->resize(frame + QSize(width, 100));
            EXPECT_EQ(row(w->image(), 1), stepped);
        }
    }
}

TEST_F(WaterfallViewTest, RedrawRestartsAtTheCurrentTrace)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    stepUp(w, 5);
    common().ShowAsDbfs = false;
    common().OffsetLog = -20;
    w->restartRows();
    w->refresh();
    EXPECT_TRUE(emptyRow(w->image(), 0));
    EXPECT_EQ(common().TopScan, 5);
    EXPECT_EQ(w->legend().unit, "dBc");
    EXPECT_EQ(w->legend().values[0], "0");
    stepTo(6);
    w->ScrallBScan();
    EXPECT_EQ(w->captions().topText(), "6");
}

// An opened waterfall's image is empty: its counters are those of a restart
// at the current trace, with no bottom row for the lower counter to name.
TEST_F(WaterfallViewTest, AnOpeningShowsTheCountersOfARestartAtTheCurrentTrace)
{
    for (const int64_t trace : {0, 40}) {
        SCOPED_TRACE(trace);
        setSpectrum(0);
        common().CurrentTrace = trace;
        FrmBscan* w = openSpectral();
        const bscan::ScanCaptions opened = w->captions();
        w->restartRows();
        w->refresh();
        EXPECT_EQ(opened.topText(), std::to_string(trace));
        EXPECT_EQ(opened.topText(), w->captions().topText());
        EXPECT_FALSE(opened.bottomVisible);
        EXPECT_EQ(opened.bottomVisible, w->captions().bottomVisible);
        spectral_.reset();
    }
}

// A refresh shows the legend of the levels in force, as a window opened now
// does; rows coloured under other levels would stand mislabelled under it,
// so the image starts afresh at the current trace.
TEST_F(WaterfallViewTest, RefreshShowsTheLegendOfTheLevelsInForce)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    stepUp(w, 3);
    common().PlotRange = 60;
    common().ShowAsDbfs = false;
    w->refresh();
    EXPECT_TRUE(emptyRow(w->image(), 0));
    EXPECT_EQ(common().ScanRowCount, 0);
    EXPECT_EQ(w->captions().topText(), "3");
    const bscan::SpectralLegend shown = w->legend();
    EXPECT_EQ(shown.unit, "dBc");
    spectral_.reset();
    const bscan::SpectralLegend opened = openSpectral()->legend();
    EXPECT_EQ(shown.values, opened.values);
    EXPECT_EQ(shown.unit, opened.unit);
}

// Each change of the levels the rows are coloured with, reaching the window
// by its refresh or only by the next step: the rows held are gone, and the
// row the next step adds is coloured under the levels the legend names
// (index 255 + (v - top) x 255 / range for a level v in dB, v / (per cent
// x full scale / 100) x 255 for a linear amplitude, halves to even). A
// change the rows do not depend on (the offset in dBc, whose top is each
// row's own peak) keeps them.
TEST_F(WaterfallViewTest, NewLevelsStartTheImageAfreshUnderTheirLegend)
{
    struct Case {
        const char* name;
        bool dbc;
        std::function<void(CommonSettings&)> change;
        float level; // of the left half of the spectrum after the change
        bool restarts;
        const char* unit;
        const char* top;
        const char* bottom;
        int index; // of the left half of the next step's row; -1: not asked
    };
    const Case cases[] = {
        {"range", false, [](CommonSettings& c) { c.PlotRange = 50; }, -10, true, " dBFS", "0", "-50", 204},
        {"top raised", false, [](CommonSettings& c) { c.OffsetLog = 10; }, -10, true, " dBFS", "10", "-90", 204},
        {"dBc", false, [](CommonSettings& c) { c.ShowAsDbfs = false; }, -10, true, "dBc", "0", "-100", -1},
        {"linear", false,
         [](CommonSettings& c) {
             c.YScaleLinear = true;
             c.OffsetLin = 50;
         },
         8192, true, "%", "50", "0", 128},
        {"offset in dBc", true, [](CommonSettings& c) { c.OffsetLog = 10; }, -10, false, "dBc", "0", "-100", -1},
    };
    for (const Case& k : cases) {
        for (const bool refreshed : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (refreshed ? ", refreshed" : ", next step only"));
            auto& c = common();
            c.CurrentTrace = 0;
            c.PlotRange = 100;
            c.OffsetLog = 0;
            c.OffsetLin = 100;
            c.YScaleLinear = false;
            c.ShowAsDbfs = !k.dbc;
            setSpectrum(-10);
            FrmBscan* w = openSpectral();
            stepUp(w, 3);
            ASSERT_EQ(c.ScanRowCount, 3);
            k.change(c);
            setSpectrum(k.level);
            if (refreshed) {
                w->refresh();
                EXPECT_EQ(c.ScanRowCount, k.restarts ? 0 : 3);
                EXPECT_EQ(emptyRow(w->image(), 0), k.restarts);
            }
            stepTo(4);
            w->ScrallBScan();
            EXPECT_EQ(c.ScanRowCount, k.restarts ? 1 : 4);
            EXPECT_EQ(emptyRow(w->image(), 1), k.restarts);
            EXPECT_EQ(w->legend().unit, k.unit);
            EXPECT_EQ(w->legend().values[0], k.top);
            EXPECT_EQ(w->legend().values[4], k.bottom);
            if (k.index >= 0) {
                EXPECT_EQ(indexAt(w->image(), 0, 0), k.index);
            }
            spectral_.reset();
        }
    }
}

TEST_F(WaterfallViewTest, MissingPaletteFallsBackToGreyAndSaysSoOnce)
{
    common().PaletteName = "gone.pal";
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    EXPECT_EQ(w->palette(), bscan::greyPalette());
    ASSERT_EQ(messages_.size(), 1u);
    stepTo(1);
    w->ScrallBScan();
    w->DrawBMP();
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(WaterfallViewTest, CursorShowsTraceAndFrequencyAboveTheImage)
{
    setSpectrum(0);
    FrmBscan* w = openSpectral();
    stepUp(w, 40);
    const QPoint origin = w->imageRect().topLeft();
    QTest::mousePress(w, Qt::LeftButton, {}, origin + QPoint(100, 39));
    EXPECT_TRUE(w->crossHairShown());
    EXPECT_EQ(w->readoutTexts(), (std::vector<std::string>{"5  kHz", "Trace :1"}));
    QTest::mouseMove(w, origin + QPoint(10, 100)); // trace -60: readouts empty
    QTest::mouseRelease(w, Qt::LeftButton, {}, origin + QPoint(10, 100));
    EXPECT_FALSE(w->crossHairShown());
    EXPECT_TRUE(w->readoutTexts().empty());
    EXPECT_TRUE(emptyRow(w->image(), 100)) << "the cross-hair is not drawn into the image";
}

// ---- time waterfall -------------------------------------------------------------

class TimeWaterfallTest : public WaterfallViewTest {
protected:
    static constexpr int kN = 64;
    void SetUp() override
    {
        WaterfallViewTest::SetUp();
        auto& c = common();
        c.FullScale = 200;
        c.SamplesPerTrace = c.FftLength = kN;
        c.SampleRate = 1000;
        c.FftWindow = WindowUniform;
        c.FftMode = ModeSingle;
        c.FirstTracePos = 1;
        c.VerticalUnit = 1;
        c.ReferenceVolts = 8;
        // Trace t: a ramp from -t to +t, so every trace has its own row.
        std::vector<test::Trace> traces;
        for (int t = 0; t < 120; ++t) {
            test::Trace tr(kN);
            for (int i = 0; i < kN; ++i)
                tr[i] = static_cast<float>(t) * (2.0f * i / (kN - 1) - 1.0f);
            traces.push_back(tr);
        }
        traces_ = traces;
        c.TraceFile = test::writeWorkFile(test::freshFolder("time-waterfall"), traces);
        c.TraceCount = 120;
        c.TraceMax = 119;
        c.TraceStep = 1;
        c.StepBytes = kN * 4;
    }
    // What the pass leaves for trace t.
    void passFor(int64_t t)
    {
        common().TimeSamples = traces_[static_cast<size_t>(t)];
        common().TimeSamples.push_back(0);
    }
    FrmBscanTime* openTime()
    {
        time_ = std::make_unique<FrmBscanTime>();
        time_->resize(522, 400);
        time_->show();
        return time_.get();
    }
    std::vector<test::Trace> traces_;
};

TEST_F(TimeWaterfallTest, LiveRowsAndRowsReadAgainAfterAResizeAreTheSame)
{
    FrmBscanTime* w = openTime();
    EXPECT_FLOAT_EQ(common().VoltRange, 8.0f);
    for (int t = 1; t <= 12; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    const QImage live = w->image().copy(0, 0, 400, 12);
    EXPECT_EQ(indexAt(live, 0, 0), bscan::timeIndex(-12, 200));
    EXPECT_EQ(indexAt(live, 399, 0), bscan::timeIndex(12, 200));

    w->resize(530, 300); // taller rows would not change; a new height reads again
    w->resize(522, 380);
    EXPECT_TRUE(w->rebuildPending());
    QApplication::processEvents(); // one rebuild after the last resize
    EXPECT_FALSE(w->rebuildPending());
    ASSERT_EQ(w->image().width(), 400);
    for (int y = 0; y < 12; ++y)
        for (int x : {0, 100, 399})
            EXPECT_EQ(w->image().pixel(x, y), live.pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(emptyRow(w->image(), 12));
    EXPECT_EQ(common().TopScan, 12);
    EXPECT_EQ(w->captions().topText(), "12");
}

// A waterfall opened at trace 12 (the domain switched in the options, say)
// shows the rows the steps up to it would have drawn, and a backward step
// from there moves those rows instead of a blank image.
TEST_F(TimeWaterfallTest, AnOpeningShowsTheRowsUpToTheCurrentTrace)
{
    FrmBscanTime* w = openTime();
    for (int t = 1; t <= 12; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    const QImage live = w->image().copy(0, 0, 400, 13);
    time_.reset();

    w = openTime();
    QApplication::processEvents();
    EXPECT_TRUE(w->image().copy(0, 0, 400, 13) == live);
    EXPECT_EQ(w->captions().topText(), "12");

    stepTo(11);
    passFor(11);
    w->ScrallBScan();
    EXPECT_EQ(indexAt(w->image(), 399, 0), bscan::timeIndex(11, 200));
    EXPECT_EQ(indexAt(w->image(), 399, 10), bscan::timeIndex(1, 200));
    EXPECT_TRUE(emptyRow(w->image(), 11));
}

// A refresh reads the rows again with the settings in force: what a window
// opened now shows.
TEST_F(TimeWaterfallTest, RefreshShowsWhatAWindowOpenedNowShows)
{
    FrmBscanTime* w = openTime();
    for (int t = 1; t <= 6; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    common().WaveformFlipped = true;
    w->refresh();
    EXPECT_EQ(indexAt(w->image(), 0, 0), bscan::timeIndex(6, 200));
    const QImage refreshed = w->image();
    time_.reset();
    EXPECT_TRUE(openTime()->image() == refreshed);
}

// Opened at the first trace (no rows yet) and then resized, as the frame's
// arrangement does: the counters name the rows of the new height, the same
// as a refresh at that height gives.
TEST_F(TimeWaterfallTest, ResizeOfAnEmptyImageMovesTheCountersAsARefreshDoes)
{
    FrmBscanTime* w = openTime();
    QApplication::processEvents();
    for (QSize size : {QSize(522, 250), QSize(522, 500), QSize(300, 400)}) {
        SCOPED_TRACE(size.height());
        w->resize(size);
        QApplication::processEvents();
        const bscan::ScanCaptions shown = w->captions();
        const int64_t bottomScan = common().BottomScan;
        EXPECT_EQ(bottomScan, -w->image().height());
        w->refresh();
        EXPECT_EQ(w->captions().bottomText(), shown.bottomText());
        EXPECT_EQ(w->captions().bottomVisible, shown.bottomVisible);
        EXPECT_EQ(w->captions().topText(), shown.topText());
        EXPECT_EQ(common().BottomScan, bottomScan);
    }
}

TEST_F(TimeWaterfallTest, BackwardStepsReadTheEnteringTraceFromTheWorkFile)
{
    FrmBscanTime* w = openTime();
    w->resize(522, 186); // the smallest window: an image of 86 rows
    ASSERT_EQ(w->image().height(), 86);
    for (int t = 1; t <= 95; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    stepTo(94);
    passFor(94);
    w->ScrallBScan();
    // Rows 94 down to 9: the bottom row is trace 9, read from the work file.
    EXPECT_EQ(indexAt(w->image(), 399, 85), bscan::timeIndex(9, 200));
    EXPECT_EQ(indexAt(w->image(), 399, 84), bscan::timeIndex(10, 200));
    EXPECT_EQ(indexAt(w->image(), 399, 0), bscan::timeIndex(94, 200));
    EXPECT_EQ(common().TopScan, 94);
}

// A run of backward steps reads each entering trace with the settings of its
// step: a polarity flip, or a work file written anew at the same place, shows
// in the next row that enters.
TEST_F(TimeWaterfallTest, BackwardStepsFollowAFlipAndANewWorkFile)
{
    auto& c = common();
    FrmBscanTime* w = openTime();
    w->resize(522, 186); // an image of 86 rows
    for (int t = 1; t <= 100; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    auto stepBack = [&](int64_t t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    };
    stepBack(99); // bottom row: trace 14
    stepBack(98); // trace 13
    EXPECT_EQ(indexAt(w->image(), 399, 85), bscan::timeIndex(13, 200));
    EXPECT_EQ(indexAt(w->image(), 399, 84), bscan::timeIndex(14, 200));
    c.WaveformFlipped = true;
    stepBack(97); // trace 12, flipped
    EXPECT_EQ(indexAt(w->image(), 399, 85), bscan::timeIndex(-12, 200));
    c.WaveformFlipped = false;

    // The same path, new contents: every trace doubled.
    std::vector<test::Trace> doubled = traces_;
    for (auto& tr : doubled)
        for (float& v : tr)
            v *= 2;
    const std::string again = test::writeWorkFile(test::freshFolder("time-waterfall-again"), doubled);
    ASSERT_EQ(std::rename(again.c_str(), c.TraceFile.c_str()), 0);
    vx::noteWorkFileReplaced();
    stepBack(96); // trace 11 of the new file
    EXPECT_EQ(indexAt(w->image(), 399, 85), bscan::timeIndex(22, 200));
}

TEST_F(TimeWaterfallTest, AxesAndReadoutsOfTheTimeWaterfall)
{
    FrmBscanTime* w = openTime();
    EXPECT_EQ(w->timeAxis().caption, "6.4ms/div");
    EXPECT_EQ(w->amplitudeLegend().values[0], "4.00");
    for (int t = 1; t <= 20; ++t) {
        stepTo(t);
        passFor(t);
        w->ScrallBScan();
    }
    const QPoint origin = w->imageRect().topLeft();
    QTest::mousePress(w, Qt::LeftButton, {}, origin + QPoint(0, 10)); // trace 10, first sample
    ASSERT_EQ(w->readoutTexts().size(), 3u);
    EXPECT_EQ(w->readoutTexts()[0], "-0.20  volt"); // -10 of full scale 200, 8 V range
    EXPECT_EQ(w->readoutTexts()[1], "0. ms");
    EXPECT_EQ(w->readoutTexts()[2], "Trace :10");
}

// ---- through the frame ------------------------------------------------------------

// ---- rows on their axis ----------------------------------------------------------

// Rows made by the pass from real tones, for the axis under the image.
class WaterfallToneTest : public test::PipelineTest {
protected:
    void SetUp() override
    {
        test::PipelineTest::SetUp();
        platform::setMessageHandler([](const platform::Message&) { return platform::MsgResult::Ok; });
        auto& c = common();
        ASSERT_TRUE(bscan::writeWholeFile(bscan::palettePathOf("test.pal"), bscan::riffPaletteBytes(testPalette())));
        c.PaletteName = "test.pal";
        c.PlotRange = 100;
        c.OffsetLog = 0;
        c.ShowAsDbfs = true;
        c.ViewRatio = 1;
        c.SpectrumViewOpen = false; // the waterfall sets the plot columns
    }
    void TearDown() override
    {
        view_.reset();
        platform::resetSeams();
        test::PipelineTest::TearDown();
    }
    // The first column of the brightest run in the top row.
    static int brightestColumn(const QImage& img)
    {
        int best = -1, at = -1;
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, 0)) > best) {
                best = qRed(img.pixel(x, 0));
                at = x;
            }
        return at;
    }
    std::unique_ptr<FrmBscan> view_;
};

TEST_F(WaterfallToneTest, ATonesColumnLiesAtItsFrequencyOnTheDrawnAxis)
{
    constexpr double kRate = 8000;
    for (int n : {64, 512, 4096}) {
        // Tones on whole bins: low, in the middle, and near the top (3250 Hz
        // and 3750 Hz at N 64).
        for (int bin : {n / 16, n / 2 * 13 / 16, n / 2 * 15 / 16}) {
            for (int xScale : {1, 2}) {
                const test::Trace t = test::tone(n, bin, 0.9);
                resetPipelineState();
                const std::string folder = test::freshFolder("tone-" + std::to_string(n) + "-" + std::to_string(bin) +
                                                             "-" + std::to_string(xScale));
                useWorkFile(test::writeWorkFile(folder, {t, t, t}), n, 3, 1.0f, kRate);
                auto& c = common();
                c.XScale = xScale;
                c.TraceCount = 3;
                c.TraceMax = 2;
                view_ = std::make_unique<FrmBscan>();
                view_->resize(522, 400);
                view_->show();
                const int w = view_->imageRect().width();
                ASSERT_TRUE(passAt(1));
                c.ScrollBackward = false;
                view_->ScrallBScan();
                // Where the axis puts the tone's frequency.
                const double f = bin * c.BinWidth;
                const double x = xScale == 1 ? f / c.FreqMax * w
                                             : w / std::log10(n / 2.0) * std::log10(f / c.BinWidth);
                EXPECT_NEAR(brightestColumn(view_->image()), x, 1.0)
                    << "N " << n << " bin " << bin << (xScale == 1 ? " linear" : " log");
                EXPECT_GT(qRed(view_->image().pixel(static_cast<int>(std::round(x)), 0)), 200);
                view_.reset();
            }
        }
    }
}

class WaterfallFrameTest : public test::FrameTest {};

TEST_F(WaterfallFrameTest, WaterfallCommandOpensTheKindBscanShowNames)
{
    auto& frame = makeFrame();
    gui::installWaterfallViews(frame);
    auto& c = common();
    c.PaletteName = "pal1.pal";
    c.BscanShow = 0;
    frame.mnuBscan_Click();
    ASSERT_NE(dynamic_cast<FrmBscan*>(gui::frmBscan()), nullptr);
    EXPECT_TRUE(c.BscanViewOpen);
    EXPECT_EQ(c.ActiveView, ViewBscan);
    frame.setItemMarked("mnuOlOp", true);
    frame.closeView(ViewBscan);
    QApplication::processEvents();
    EXPECT_EQ(gui::frmBscan(), nullptr);
    EXPECT_FALSE(c.BscanViewOpen);
    EXPECT_FALSE(frame.itemMarked("mnuOlOp"));

    c.BscanShow = 1;
    frame.mnuBscan_Click();
    ASSERT_NE(dynamic_cast<FrmBscanTime*>(gui::frmBscan_Time()), nullptr);
    EXPECT_TRUE(c.BscanTimeViewOpen);
    EXPECT_TRUE(static_cast<bool>(gui::dialogs().showPalette));
    frame.closeView(ViewBscanTime);
    QApplication::processEvents();
    EXPECT_FALSE(c.BscanTimeViewOpen);
}

// ---- the time waterfall beside the other views ----------------------------------------

// Every view open on a WAV of 12 traces (a tone growing trace by trace), the
// time waterfall or the spectral one as `bscanShow` names.
class TimeWaterfallFrameTest : public test::FrameTest {
protected:
    static constexpr int kSamples = 64;
    void openEveryView(int bscanShow)
    {
        std::vector<int> v;
        for (int t = 0; t < 12; ++t)
            for (int i = 0; i < kSamples; ++i)
                v.push_back(static_cast<int>((2000 + 2500 * t) * std::sin(2 * M_PI * (2 + t) * i / kSamples)));
        const std::string path = programFolder() + "/tones.wav";
        test::writeBytes(path, test::wavFile({.channels = 1, .samples = test::pcm16(v)}));
        importWithEveryView(path, kSamples, bscanShow);
        ASSERT_FALSE(common().WorkFile.empty());
    }
    static FrmBscanTime* timeWaterfall() { return dynamic_cast<FrmBscanTime*>(gui::frmBscan_Time()); }
    // The time waterfall with its rows played up to the last trace.
    FrmBscanTime* playedTimeWaterfall()
    {
        openEveryView(1);
        if (!timeWaterfall())
            return nullptr;
        frame().commandFwd();
        EXPECT_EQ(common().CurrentTrace, common().TraceMax);
        return timeWaterfall();
    }
    // The picture and counters the waterfall shows now, and after its refresh.
    struct Shown {
        QImage picture;
        std::string top, bottom;
        bool bottomVisible;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown(FrmBscanTime* w)
    {
        QApplication::processEvents();
        return {w->grab().toImage().convertToFormat(QImage::Format_RGB32), w->captions().topText(),
                w->captions().bottomText(), w->captions().bottomVisible};
    }
    static void expectRefreshChangesNothing(FrmBscanTime* w)
    {
        const Shown before = shown(w);
        w->refresh();
        const Shown after = shown(w);
        EXPECT_EQ(before.top, after.top);
        EXPECT_EQ(before.bottom, after.bottom);
        EXPECT_EQ(before.bottomVisible, after.bottomVisible);
        EXPECT_TRUE(before.picture == after.picture) << "the picture changes at refresh";
    }
};

// First empties the image: the bottom counter follows the top one by the
// rule of every step and refresh (hidden while the image is not full), not a
// "0" that names no row.
TEST_F(TimeWaterfallFrameTest, FirstLeavesTheCountersARefreshGives)
{
    FrmBscanTime* w = playedTimeWaterfall();
    ASSERT_NE(w, nullptr);
    frame().commandFirst();
    EXPECT_EQ(w->captions().topText(), "0");
    EXPECT_FALSE(w->captions().bottomVisible);
    EXPECT_EQ(common().BottomScan, -w->imageRows());
    expectRefreshChangesNothing(w);
}

// Steps the image cannot follow row by row: a jump of the scroll bar, Fwd at
// the last trace after End, and the frame's reload of every view (which
// moves the scroll bars behind the waterfall's back). Each leaves the rows up
// to the current trace, as a refresh reads them.
TEST_F(TimeWaterfallFrameTest, JumpsAndRestartsShowTheRowsARefreshReads)
{
    openEveryView(1);
    FrmBscanTime* w = timeWaterfall();
    auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime());
    ASSERT_TRUE(w && time);
    QScrollBar* bar = time->findChildren<QScrollBar*>().front();
    {
        SCOPED_TRACE("jump forward");
        bar->setValue(9);
        ASSERT_EQ(common().CurrentTrace, 9);
        EXPECT_EQ(w->captions().topText(), "9");
        expectRefreshChangesNothing(w);
    }
    {
        SCOPED_TRACE("jump back");
        bar->setValue(3);
        expectRefreshChangesNothing(w);
    }
    {
        SCOPED_TRACE("Fwd after End");
        frame().commandEnd();
        frame().commandFwd();
        ASSERT_EQ(common().CurrentTrace, common().TraceMax);
        EXPECT_EQ(w->captions().topText(), std::to_string(common().TraceMax));
        expectRefreshChangesNothing(w);
    }
    {
        SCOPED_TRACE("reload");
        bar->setValue(4);
        frame().ReloadForms();
        ASSERT_EQ(common().CurrentTrace, 4);
        expectRefreshChangesNothing(w);
    }
}

// Whitening ends with the spectrum view: the time waterfall's rows are read
// again without it, as its refresh reads them.
TEST_F(TimeWaterfallFrameTest, ClosingTheSpectrumViewReadsTheRowsWithoutWhitening)
{
    FrmBscanTime* w = playedTimeWaterfall();
    ASSERT_NE(w, nullptr);
    auto& c = common();
    c.WhiteningOn = true;
    c.WhiteningLowBin = 1;
    c.WhiteningHighBin = kSamples / 2;
    c.WhiteningRe = 100;
    c.WhiteningIm = 0;
    vx::FyllSpData();
    w->refresh();
    const QImage whitened = shown(w).picture;
    frame().closeView(ViewSpectrum);
    QApplication::processEvents();
    ASSERT_FALSE(c.WhiteningOn);
    EXPECT_FALSE(shown(w).picture == whitened);
    expectRefreshChangesNothing(w);
}

// The vertical zoom is the time view's: the time waterfall's legend names the
// full scale its rows are coloured by, before and after. A gain reads the
// rows again with the gain, as a refresh does.
TEST_F(TimeWaterfallFrameTest, VerticalZoomAndGainLeaveWhatARefreshShows)
{
    FrmBscanTime* w = playedTimeWaterfall();
    ASSERT_NE(w, nullptr);
    const bscan::AmplitudeLegend legend = w->amplitudeLegend();
    EXPECT_EQ(legend.values[0], "2.50"); // a full-scale sample of a 5 V reference
    const struct {
        const char* name;
        std::function<void()> apply;
    } commands[] = {
        {"vertical zoom",
         [] {
             gui::DlgYscale d;
             d.txtRefTime()->setText("0.1");
             ASSERT_TRUE(d.Command1_Click());
         }},
        {"gain",
         [] {
             gui::DlgDoGain d;
             d.txtdb()->setText("6");
             ASSERT_TRUE(d.Command1_Click());
         }},
    };
    for (const auto& k : commands) {
        SCOPED_TRACE(k.name);
        const QImage before = shown(w).picture;
        k.apply();
        EXPECT_EQ(w->amplitudeLegend().values, legend.values);
        expectRefreshChangesNothing(w);
        if (std::string(k.name) == "gain") {
            EXPECT_FALSE(shown(w).picture == before) << "the rows show the gain";
        }
    }
}

// Opening the time waterfall leaves the time view's vertical zoom: its value
// labels still read the scale its curve is drawn at.
TEST_F(TimeWaterfallFrameTest, OpeningKeepsTheTimeViewsVerticalZoom)
{
    openEveryView(0);
    auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime());
    ASSERT_NE(time, nullptr);
    {
        gui::DlgYscale d;
        d.txtRefTime()->setText("0.1");
        ASSERT_TRUE(d.Command1_Click());
    }
    const auto labels = [time] {
        std::vector<std::string> texts;
        for (const auto& l : time->valueLabels())
            texts.push_back(l.text);
        return texts;
    };
    const std::vector<std::string> zoomed = labels();
    ASSERT_EQ(zoomed[0], "0.40");
    frame().closeView(ViewBscan);
    QApplication::processEvents();
    common().BscanShow = 1;
    frame().mnuBscan_Click();
    QApplication::processEvents();
    ASSERT_NE(timeWaterfall(), nullptr);
    time->refresh();
    EXPECT_EQ(labels(), zoomed);
}

// The time view and the time waterfall both write the time range the status
// bar names. With the O-scope zoomed and in front, an Options Apply that
// changes only a palette leaves its panel naming the O-scope's window, as a
// fresh activation of the O-scope does, and a fresh activation of the time
// waterfall names the waterfall's whole trace.
TEST_F(TimeWaterfallFrameTest, StatusBarNamesTheTimeRangeOfTheViewInFront)
{
    openEveryView(1);
    auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime());
    FrmBscanTime* w = timeWaterfall();
    ASSERT_TRUE(time && w);
    frame().activateView(ViewTime);
    QApplication::processEvents();
    const std::string whole = frame().panelText(5);
    time->ZoomIn(true);
    const QRect plot = time->plotRect();
    const auto mouse = [time](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(type, QPointF(at), time->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(time, &e);
    };
    const int y = plot.center().y();
    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(plot.left() + plot.width() / 5, y));
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(plot.left() + plot.width() / 2, y));
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(plot.left() + plot.width() / 2, y));
    QApplication::processEvents();
    ASSERT_TRUE(common().TimeZoomOn);
    // The zoom step names its window.
    const std::string zoomed = frame().panelText(5);
    ASSERT_NE(zoomed, whole);

    const std::unique_ptr<options::OptionsHost> host = options::makeFrameOptionsHost();
    {
        options::DlgSettings dialog(*host);
        dialog.palette->imgPal_Click(2);
        dialog.Command2_Click();
        QApplication::processEvents();
        EXPECT_TRUE(common().TimeZoomOn);
        EXPECT_EQ(frame().panelText(5), zoomed);
        dialog.Command1_Click();
    }
    QApplication::processEvents();
    frame().TBButtons_View();
    EXPECT_EQ(frame().panelText(5), zoomed) << "a fresh activation of the O-scope";
    frame().activateView(ViewBscanTime);
    QApplication::processEvents();
    EXPECT_EQ(frame().panelText(5), whole) << "the time waterfall in front";
    frame().activateView(ViewTime);
    QApplication::processEvents();
    EXPECT_EQ(frame().panelText(5), zoomed) << "the O-scope in front again";
}

} // namespace
} // namespace vx::bscan_test
