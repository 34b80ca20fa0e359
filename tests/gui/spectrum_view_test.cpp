// The spectrum view rendered offscreen: curve pixels, axes, grid, stacked
// mode, trace stepping against recording stand-ins of the other views, and
// the snapshot file.

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/view_registry.h"
#include "model/trace_geometry.h"
#include "pipeline/pipeline_support.h"
#include "pipeline/plot_columns.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "plot/column_runs.h"
#include "plot/plot_layer.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::spectrum_test {
namespace {

using gui::FrmFftA;
using test::Trace;

const QColor kLine(255, 0, 0);       // "255"
const QColor kBack(255, 255, 255);   // "16777215"
const QColor kGrid(192, 192, 192);   // "12632256"

// Steps and redraws of the views, in call order.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

std::string flagText(bool scrollEvents) { return scrollEvents ? "" : "(events off)"; }

class RecordingPhase : public QWidget, public gui::PhaseView {
public:
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Phase"; }
    void refresh() override {}
    void Draw_s() override { calls().push_back("frmFasa.Draw_s" + flagText(common().ScrollEventsOn)); }
    void DrawGrid() override {}
    void clearPlot() override {}
    void setScrollValue(int64_t) override {}
};

class RecordingTime : public QWidget, public gui::TimeView {
public:
    QWidget* widget() override { return this; }
    std::string caption() const override { return "O-scope"; }
    void refresh() override {}
    void Draw() override { calls().push_back("frmTime.Draw" + flagText(common().ScrollEventsOn)); }
    void GridLines() override {}
    void TimerDraw() override {}
    void Kursor() override {}
    void Invert() override {}
    void ProzessingAmp() override {}
    void UpdateAnalys() override {}
    void ZoomBack() override {}
    void NoZoom() override {}
    void clearPlot() override {}
    void setPlotPersistent(bool) override {}
    int64_t scrollMax() const override { return 0; }
    void setScrollValue(int64_t v) override
    {
        calls().push_back("frmTime.HS=" + std::to_string(v) + flagText(common().ScrollEventsOn));
    }
};

// Records each row with the peak bin of the spectrum it would show.
class RecordingWaterfall : public QWidget, public gui::WaterfallView {
public:
    explicit RecordingWaterfall(std::string name) : name_(std::move(name)) {}
    QWidget* widget() override { return this; }
    std::string caption() const override { return name_; }
    void refresh() override {}
    void ScrallBScan() override
    {
        calls().push_back(name_ + ".ScrallBScan peak " + std::to_string(common().PeakBin));
    }
    void DrawBMP() override {}
    void BackFram() override {}
    void clearImage() override {}
    int64_t imageRows() const override { return 40; }
    void setTopLabel(const std::string& t) override { calls().push_back(name_ + ".top=" + t); }
    void setBottomLabel(const std::string& t) override { calls().push_back(name_ + ".bottom=" + t); }

private:
    std::string name_;
};

// The spectrum view with its own redraw and readout calls recorded.
class RecordingSpectrum : public FrmFftA {
public:
    void Draw_s() override
    {
        calls().push_back("frmFFT_A.Draw_s");
        FrmFftA::Draw_s();
    }
    void NewValue() override { calls().push_back("frmFFT_A.NewValue"); }
};

// Tone bin of trace t: peaks far enough apart to land in different columns.
int toneBin(int t) { return 50 + 40 * t; }

class SpectrumViewTest : public test::PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        calls().clear();
    }

    void TearDown() override
    {
        view_.reset();
        for (auto kind : {ViewTime, ViewPhase, ViewBscan, ViewBscanTime})
            gui::detail::forgetOpenView(kind);
        PipelineTest::TearDown();
    }

    // Traces with one tone each, 1024 samples at 40 kHz: 0 .. 20 kHz.
    void loadTones(int traces, int n = 1024, double sampleRate = 40000)
    {
        std::vector<Trace> data;
        for (int t = 0; t < traces; ++t)
            data.push_back(test::tone(n, toneBin(t) % (n / 2), 0.5));
        loadTraces(data, 1.0f, sampleRate);
    }

    void loadTraces(const std::vector<Trace>& data, float fullScale, double sampleRate)
    {
        load(data, fullScale, sampleRate);
        auto& c = common();
        c.FftLineColor = "255";
        c.FftBackColor = "16777215";
        c.FftGridColor = "12632256";
        c.FftShowGrid = 1;
        c.PlotRange = 100;
        c.OffsetLog = 0;
        c.OffsetLin = 100;
        c.ViewRatio = 1;
        BigFile();
        ASSERT_TRUE(passAt(0));
    }

    // A window of 612 by 430 pixels: a plot of 500 by 300.
    template <typename V = FrmFftA>
    V* open()
    {
        auto* v = new V;
        view_.reset(v);
        v->resize(612, 430);
        v->show();
        QApplication::processEvents();
        return v;
    }

    QColor pixel(int x, int y) const { return view_->plotImage().pixelColor(x, y); }

    // x of the plot point that holds bin `bin` on the linear axis.
    int linearX(int bin) const
    {
        const int j = bin / common().BinsPerColumn;
        return static_cast<int>(num::roundHalfEven(view_->PointSpacing * static_cast<float>(j)));
    }

    int redInRow(int y) const
    {
        int n = 0;
        for (int x = 0; x < view_->plotImage().width(); ++x)
            n += pixel(x, y) == kLine;
        return n;
    }

    std::unique_ptr<FrmFftA> view_;
};

TEST_F(SpectrumViewTest, DbcPeakOnTheTopEdgeLinearLevelAtItsHeight)
{
    loadTones(1);
    FrmFftA* v = open();
    ASSERT_EQ(v->plotImage().size(), QSize(500, 300));
    EXPECT_EQ(common().PlotColumns, 250);
    // dBc: the peak is the top of the scale.
    EXPECT_EQ(pixel(linearX(50), 0), kLine);
    EXPECT_EQ(redInRow(0), 1);
    // Every point is drawn, the last included (the line runs on one pixel
    // past it, so that its own pixel is painted).
    EXPECT_EQ(v->storedCurve().size(), static_cast<size_t>(common().PlotLast) + 2);

    // Linear levels: magnitude 0.5 of full scale 1 with the top at 100 % lies half-way.
    common().YScaleLinear = true;
    v->FromSettings();
    EXPECT_EQ(pixel(linearX(50), 150), kLine);
    EXPECT_NE(pixel(linearX(50), 0), kLine);
    EXPECT_EQ(v->levelCaptionText(), "Percent Full Scale (%)");
}

TEST_F(SpectrumViewTest, SilentTraceSaysSoLiesOnTheBottomAndKeepsTheRange)
{
    // An all-zero trace, and a constant offset: under the Uniform window its
    // energy is all in DC, which the dB display never takes as the peak, so
    // no bin above the lowest has a level either.
    for (float offset : {0.0f, 8000.0f}) {
        loadTraces(std::vector<Trace>(2, test::constant(1024, offset)), 32767.0f, 40000);
        auto& c = common();
        c.FftShowGrid = 0;
        for (bool dbfs : {true, false}) {
            c.ShowAsDbfs = dbfs;
            FrmFftA* v = open();
            EXPECT_EQ(v->overlay().peak.text, "Peak: no signal") << offset << " " << dbfs;
            EXPECT_GT(redInRow(299), 400) << "the curve runs along the bottom edge " << offset << " " << dbfs;
            EXPECT_EQ(redInRow(0), 0) << offset << " " << dbfs;
            EXPECT_EQ(c.PlotTopDb, 0.0f) << "OffsetLog in dBFS, no peak to refer to in dBc";
            // Autoscale finds no level above the floor: the range stays.
            gui::autoscaleSpectrum();
            EXPECT_EQ(c.PlotRange, 100) << offset << " " << dbfs;
            view_.reset();
        }
    }
}

TEST_F(SpectrumViewTest, TheCurveShowsTheLastBinAndFramesWithoutABinAboveTheLowestHaveNoPeak)
{
    // N 64 at 40 kHz: a tone on the last bin, 31 (19375 Hz), which the peak
    // readout names; the curve, in lines and in bars, reaches it on the top
    // edge (dBc).
    loadTraces({test::tone(64, 31, 0.5)}, 1.0f, 40000);
    auto& c = common();
    c.ShowAsDbfs = false;
    c.FftShowGrid = 0;
    for (int style : {0, 1}) {
        c.CurveStyle = style;
        FrmFftA* v = open();
        EXPECT_EQ(c.PeakBin, 31);
        EXPECT_EQ(v->overlay().peak.text, "Peak: = 19.38kHz");
        EXPECT_EQ(pixel(linearX(31), 0), kLine) << "style " << style;
        view_.reset();
    }
    // N 2 and N 4: no bin above the ones the peak search leaves out.
    for (const Trace& t : {Trace{0.25f, -0.5f}, Trace{0.5f, 0.25f, -0.5f, 0.125f}}) {
        loadTraces({t}, 1.0f, 40000);
        for (bool dbfs : {true, false}) {
            c.ShowAsDbfs = dbfs;
            FrmFftA* v = open();
            EXPECT_EQ(v->overlay().peak.text, "Peak: no signal") << t.size() << " " << dbfs;
            view_.reset();
        }
    }
}

TEST_F(SpectrumViewTest, LogarithmicAxisPlacesThePeakByDecades)
{
    loadTones(1);
    common().XScale = 2;
    FrmFftA* v = open();
    // 512 bins over 500 pixels: bin 50 sits at 500 * log10(50) / log10(512).
    const double expected = 500.0 * std::log10(50.0) / std::log10(512.0);
    int found = -1;
    for (int x = 0; x < 500; ++x)
        if (pixel(x, 0) == kLine)
            found = x;
    EXPECT_NEAR(found, expected, 1.0);
    EXPECT_EQ(v->freqAxisLayout().caption, "Frequency Hz");
    // Grid columns at the decade ticks, the last one included.
    const auto& cols = v->gridColumns();
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(pixel(cols.front(), 200), kGrid);
}

TEST_F(SpectrumViewTest, BarsDrawATopAcrossEachColumn)
{
    loadTones(1);
    common().CurveStyle = 1;
    FrmFftA* v = open();
    // A bar is as wide as a point step: its top covers three pixels here.
    EXPECT_GE(redInRow(0), 3);
    EXPECT_EQ(pixel(linearX(50), 0), kLine);
    EXPECT_TRUE(v->storedCurve().empty());
    // The bar's sides reach the bottom edge.
    int sides = 0;
    for (int x = linearX(50) - 3; x <= linearX(50) + 3; ++x)
        sides += pixel(x, 299) == kLine;
    EXPECT_EQ(sides, 2);
}

TEST_F(SpectrumViewTest, GridShownAndHidden)
{
    loadTones(1);
    FrmFftA* v = open();
    const int col = v->gridColumns()[4];
    const int row = v->gridRows()[1];
    EXPECT_EQ(col, 250);
    EXPECT_EQ(pixel(col, 100), kGrid);
    EXPECT_EQ(pixel(400, row), kGrid);
    // The right edge has no grid line of its own.
    EXPECT_EQ(pixel(499, 100), kBack);

    common().FftShowGrid = 0;
    v->FromSettings();
    EXPECT_EQ(pixel(col, 100), kBack);
    EXPECT_EQ(pixel(400, row), kBack);
    EXPECT_EQ(pixel(linearX(50), 0), kLine);
}

TEST_F(SpectrumViewTest, AxisTextsAndTheirPaint)
{
    loadTones(1);
    FrmFftA* v = open();
    const auto& f = v->freqAxisLayout();
    EXPECT_EQ(f.caption, "2 kHz/div");
    std::vector<std::string> texts;
    for (int i = 0; i <= 9; ++i)
        texts.push_back(f.labels[i].text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0", "12.0", "14.0", "16.0",
                                                "18.0"}));
    EXPECT_EQ(common().FreqUnitCaption, "(  kHz)");
    std::vector<std::string> levels;
    for (const auto& l : v->levelAxisLayout().labels)
        if (l.visible)
            levels.push_back(l.text);
    EXPECT_EQ(levels, (std::vector<std::string>{"0", "-20", "-40", "-60", "-80"}));
    EXPECT_EQ(v->levelCaptionText(), "20 dBc/Div");

    // The rendered window shows text where the labels stand, and the plot where it is.
    const QImage shot = v->grab().toImage();
    const auto& l1 = f.labels[1];
    int dark = 0;
    for (int y = static_cast<int>(l1.top); y < static_cast<int>(l1.top) + 12; ++y)
        for (int x = static_cast<int>(l1.left); x < static_cast<int>(l1.left + l1.width); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 3);
    const QRect r = v->plotRect();
    EXPECT_EQ(QColor(shot.pixel(r.left() + linearX(50), r.top())), kLine);
}

TEST_F(SpectrumViewTest, SpanLayoutFollowsTheSpanOnTheLogScaleToo)
{
    loadTones(1);
    auto& c = common();
    c.XScale = 2;
    c.SpanOn = true;
    c.SpanStart = 900;
    c.SpanWidth = 200;
    c.SpanFirstBin = 23;
    c.SpanLastBin = 28;
    FrmFftA* v = open();
    // Labelled with the bins drawn: 23..28 of 39.0625 Hz, 195.3 Hz wide.
    ASSERT_FLOAT_EQ(c.BinWidth, 39.0625f);
    EXPECT_EQ(v->freqAxisLayout().caption, "19.53Hz/Div");
    EXPECT_EQ(v->gridColumns().size(), 10u);
    EXPECT_EQ(c.FreqUnitCaption, "( Hz )");
}

TEST_F(SpectrumViewTest, StackedModeKeepsEveryStepsCurve)
{
    loadTones(3);
    common().FftMode = ModeStacked;
    FrmFftA* v = open();
    v->setScrollValue(1);
    v->setScrollValue(2);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(pixel(linearX(toneBin(t)), 0), kLine) << "trace " << t;

    // Single-trace mode erases the previous curve: only the newest peak stays.
    common().FftMode = ModeSingle;
    v->FromSettings();
    v->setScrollValue(1);
    EXPECT_EQ(pixel(linearX(toneBin(1)), 0), kLine);
    EXPECT_NE(pixel(linearX(toneBin(2)), 0), kLine);
    EXPECT_NE(pixel(linearX(toneBin(0)), 0), kLine);
}

TEST_F(SpectrumViewTest, StackedBarsOverlayAndGridStaysOffWhenHidden)
{
    loadTones(2);
    auto& c = common();
    c.FftMode = ModeStacked;
    c.CurveStyle = 1;
    c.FftShowGrid = 0;
    FrmFftA* v = open();
    v->setScrollValue(1);
    EXPECT_EQ(pixel(linearX(toneBin(0)), 0), kLine);
    EXPECT_EQ(pixel(linearX(toneBin(1)), 0), kLine);
    EXPECT_EQ(pixel(v->gridColumns()[4], 100), kBack);
}

// ---- a step's picture ---------------------------------------------------------

// The picture the drawing rules give after drawing `traces` in turn: outside
// the stacked mode the last trace's curve over background and grid; in the
// stacked mode every curve piled, the grid repainted before each.
QImage rulesPicture(FrmFftA& v, const std::vector<int>& traces)
{
    auto& c = common();
    QImage img(v.plotImage().size(), QImage::Format_RGB32);
    img.fill(kBack);
    const int w = img.width(), h = img.height();
    const bool stacked = c.FftMode == ModeStacked;
    const bool span = c.SpanOn;
    const bool logAxis = !span && c.XScale == 2;
    const auto grid = plot::segmentRuns(
        spectrum::gridSegments(v.gridColumns(), v.gridRows(), v.PlotWidth, v.PlotHeight, logAxis), w, h);
    for (size_t i = stacked ? 0 : traces.size() - 1; i < traces.size(); ++i) {
        c.CurrentTrace = traces[i];
        c.TracePos = tracePosOf(traces[i]);
        FyllSpData();
        c.PlotTopDb = c.ShowAsDbfs ? static_cast<float>(c.OffsetLog) : static_cast<float>(c.PeakDb);
        if (c.FftShowGrid == 1)
            plot::fillRuns(img, grid, kGrid.rgb());
        spectrum::CurveRequest r;
        r.kind = span ? spectrum::CurveKind::Span : logAxis ? spectrum::CurveKind::Log : spectrum::CurveKind::Linear;
        r.style = c.CurveStyle == 1 ? spectrum::CurveStyle::Bars : spectrum::CurveStyle::Line;
        r.stacked = stacked;
        r.values = span ? &c.SpanPlotValues : &c.PlotValues;
        r.logBins = &plotLogBins();
        r.last = span ? c.SpanPlotLast : c.PlotLast;
        spectrum::CurveScale s;
        s.plotWidth = v.PlotWidth;
        s.plotHeight = v.PlotHeight;
        s.yLinear = c.YScaleLinear;
        s.plotTopDb = c.PlotTopDb;
        s.plotRange = c.PlotRange;
        s.linScaleY = v.LinScaleY;
        s.pointSpacing = v.PointSpacing;
        s.decadeWidth = v.DecadeWidth;
        const spectrum::CurveShape shape = spectrum::curveShape(r, s);
        const auto runs = r.style == spectrum::CurveStyle::Bars ? plot::segmentRuns(shape.bars, w, h)
                                                                 : plot::polylineRuns(shape.line, w, h);
        plot::fillRuns(img, runs, kLine.rgb());
    }
    return img;
}

TEST_F(SpectrumViewTest, StepsShowWhatAFullRedrawOfTheSameTraceShows)
{
    struct Case {
        const char* name;
        int xScale;
        bool span;
        int style;
        bool yLinear;
        bool stacked;
        int grid;
        bool reference = false; // a zigzag reference, crossing the curve
    } cases[] = {
        {"line, linear axis, dB", 1, false, 0, false, false, 1},
        {"bars, linear axis, dB", 1, false, 1, false, false, 1},
        {"line, linear axis, linear levels", 1, false, 0, true, false, 1},
        {"bars, linear axis, linear levels", 1, false, 1, true, false, 0},
        {"line, log axis", 2, false, 0, false, false, 1},
        {"bars, log axis", 2, false, 1, false, false, 1},
        {"line, span", 1, true, 0, false, false, 1},
        {"bars, span on the log scale", 2, true, 1, false, false, 1},
        {"stacked line, linear axis", 1, false, 0, false, true, 1},
        {"stacked bars, log axis", 2, false, 1, false, true, 1},
        {"stacked line, span, grid hidden", 1, true, 0, false, true, 0},
        {"line under a reference", 1, false, 0, false, false, 1, true},
        {"bars under a reference, grid hidden", 1, false, 1, false, false, 0, true},
        {"line, span, reference over it", 1, true, 0, false, false, 1, true},
        {"bars, span, reference over it, grid hidden", 1, true, 1, false, false, 0, true},
    };
    loadTones(4);
    // Deep enough to show the window's side lobes, which differ from trace
    // to trace, not just the tones.
    common().PlotRange = 320;
    for (const auto& k : cases) {
        auto& c = common();
        c.XScale = k.xScale;
        c.SpanOn = k.span;
        c.SpanStart = 900;
        c.SpanWidth = 8000;
        c.SpanFirstBin = 23;
        c.SpanLastBin = 224;
        c.CurveStyle = k.style;
        c.YScaleLinear = k.yLinear;
        c.FftMode = k.stacked ? ModeStacked : ModeSingle;
        c.FftShowGrid = k.grid;
        c.CurrentTrace = 0;
        c.TracePos = tracePosOf(0);
        ASSERT_TRUE(FyllSpData());
        FrmFftA* v = open();
        if (k.reference) {
            c.FftRefsActive = true;
            c.FftRef1Shown = c.FftRef1Loaded = true;
            c.FftRef1Color = "16711680";
            c.FftRef1FreqMax = c.FreqMax;
            c.FftRef1BinWidth = c.BinWidth;
            c.FftRef1BinsPerPoint = 8;
            c.FftRef1SpanFirstBin = c.SpanFirstBin;
            c.FftRef1PlotValues.clear();
            c.FftRef1PlotLogBins.clear();
            for (int i = 0; i <= 60; ++i) {
                c.FftRef1PlotValues.push_back(i % 2 ? -30.0f : -150.0f - i);
                c.FftRef1PlotLogBins.push_back(std::log10(1.0f + i * 8.0f));
            }
            c.FftRef1PlotLast = 60;
            c.FftRef1SpanPlotValues.assign(c.FftRef1PlotValues.begin(), c.FftRef1PlotValues.begin() + 41);
            c.FftRef1SpanPlotLast = 40;
        }
        for (int t : {1, 3, 2})
            v->setScrollValue(t);
        const QImage stepped = v->plotImage().copy();
        if (!k.stacked) {
            v->clearPlot();
            v->Draw_s();
            EXPECT_EQ(stepped, v->plotImage()) << k.name << ": redrawn from a cleared picture";
        }
        if (k.reference) {
            int referencePixels = 0;
            for (int y = 0; y < stepped.height(); ++y)
                for (int x = 0; x < stepped.width(); ++x)
                    referencePixels += stepped.pixel(x, y) == qRgb(0, 0, 255);
            EXPECT_GT(referencePixels, 100) << k.name;
            view_.reset();
            continue; // the drawing rules' picture below has no references
        }
        const std::vector<int> traces = k.stacked ? std::vector<int>{0, 1, 3, 2} : std::vector<int>{2};
        const QImage rules = rulesPicture(*v, traces);
        EXPECT_EQ(stepped, rules) << k.name;
        int curvePixels = 0;
        for (int y = 0; y < stepped.height(); ++y)
            for (int x = 0; x < stepped.width(); ++x)
                curvePixels += stepped.pixel(x, y) == kLine.rgb();
        EXPECT_GT(curvePixels, 100) << k.name;
        view_.reset();
    }
}

// Records the areas painted in a window and its children, in the window's
// coordinates, while on.
class PaintedAreas : public QObject {
public:
    explicit PaintedAreas(QWidget* window) : window_(window) {}
    bool on = true;
    QRegion all;
    QRegion window; // painted by the window itself
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (on && e->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(o);
            const QRegion r = static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(window_, QPoint()));
            all += r;
            if (w == window_)
                window += r;
        }
        return false;
    }

private:
    QWidget* window_;
};

// The areas a step repaints (the plot's changes, the peak's text, the moved
// handle) bring the window as it was up to the window as it now is; the
// window is not repainted under the scroll bar, which covers its own pixels.
TEST_F(SpectrumViewTest, AStepRepaintsEveryChangedPixelAndNothingUnderTheScrollBar)
{
    loadTones(40);
    for (int style : {0, 1}) {
        common().CurveStyle = style;
        FrmFftA* v = open();
        auto* bar = v->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        v->setScrollValue(1);
        QApplication::processEvents();
        PaintedAreas painted(v);
        v->installEventFilter(&painted);
        bar->installEventFilter(&painted);
        for (int t : {5, 9, 20, 21, 39, 3}) {
            painted.on = false;
            const QImage before = v->grab().toImage();
            painted.on = true;
            painted.all = painted.window = QRegion();
            v->setScrollValue(t);
            QApplication::processEvents();
            painted.on = false;
            const QImage after = v->grab().toImage();
            ASSERT_EQ(before.size(), after.size());
            int changed = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        ++changed;
                        ASSERT_TRUE(painted.all.contains(QPoint(x, y)))
                            << "style " << style << " trace " << t << " pixel " << x << "," << y;
                    }
            EXPECT_GT(changed, 0) << "style " << style << " trace " << t;
            EXPECT_FALSE(painted.window.intersects(bar->geometry())) << "style " << style << " trace " << t;
        }
        v->removeEventFilter(&painted);
        bar->removeEventFilter(&painted);
    }
}


// ---- stepping ----------------------------------------------------------------

class SpectrumStepTest : public SpectrumViewTest {
protected:
    void openAll(int bscanShow)
    {
        auto& c = common();
        c.BscanShow = bscanShow;
        c.PhaseViewOpen = true;
        c.TimeViewOpen = true;
        c.BscanViewOpen = bscanShow == 0;
        c.BscanTimeViewOpen = bscanShow == 1;
        c.SpectrumAnalysisOn = true;
        gui::detail::setOpenView(ViewPhase, &phase_);
        gui::detail::setOpenView(ViewTime, &time_);
        gui::detail::setOpenView(ViewBscan, &spectral_);
        gui::detail::setOpenView(ViewBscanTime, &timeFall_);
        open<RecordingSpectrum>();
        calls().clear();
    }

    RecordingPhase phase_;
    RecordingTime time_;
    RecordingWaterfall spectral_{"frmBscan"};
    RecordingWaterfall timeFall_{"frmBscan_Time"};
};

TEST_F(SpectrumStepTest, OneStepComputesOnceThenEveryViewFollows)
{
    loadTones(4);
    openAll(0);
    view_->setScrollValue(2);
    const std::vector<std::string> expected{
        "frmBscan.top=2",
        "frmBscan.ScrallBScan peak " + std::to_string(toneBin(2)), // the new trace's spectrum
        "frmFFT_A.NewValue",
        "frmFasa.Draw_s(events off)",
        "frmTime.Draw(events off)",
        "frmTime.HS=2(events off)",
        "frmFFT_A.Draw_s",
    };
    EXPECT_EQ(calls(), expected);
    const auto& c = common();
    EXPECT_EQ(c.CurrentTrace, 2);
    EXPECT_EQ(c.TopScan, 2);
    EXPECT_FALSE(c.ScrollBackward);
    EXPECT_TRUE(c.ScrollEventsOn);
    EXPECT_EQ(c.PeakBin, toneBin(2));

    calls().clear();
    view_->setScrollValue(1);
    EXPECT_TRUE(common().ScrollBackward);
    EXPECT_FALSE(common().PlayPaused);
}

TEST_F(SpectrumStepTest, TimeWaterfallRowsOnlyOnAChangeAndPauseOnBackwardSteps)
{
    loadTones(4);
    openAll(1);
    view_->setScrollValue(3);
    EXPECT_EQ(calls()[0], "frmBscan_Time.top=3");
    EXPECT_EQ(calls()[1], "frmBscan_Time.bottom=-37"); // 3 - 40 rows
    EXPECT_EQ(calls()[2], "frmBscan_Time.ScrallBScan peak " + std::to_string(toneBin(3)));
    EXPECT_FALSE(common().PlayPaused);

    calls().clear();
    view_->setScrollValue(2);
    EXPECT_TRUE(common().ScrollBackward);
    EXPECT_TRUE(common().PlayPaused);
    EXPECT_EQ(calls()[2], "frmBscan_Time.ScrallBScan peak " + std::to_string(toneBin(2)));

    // The same trace again adds no row to the time waterfall.
    calls().clear();
    common().CurrentTrace = 2;
    view_->ScrollNu();
    for (const auto& entry : calls())
        EXPECT_EQ(entry.find("ScrallBScan"), std::string::npos) << entry;
}

TEST_F(SpectrumStepTest, EventsOffUpdateOnlyTheCurve)
{
    loadTones(4);
    openAll(0);
    common().ScrollEventsOn = false;
    common().CurrentTrace = 3;
    view_->DrawTimer();
    // Outside the stacked mode the drawing waits for the queue's turn.
    EXPECT_TRUE(calls().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(), (std::vector<std::string>{"frmFFT_A.Draw_s"}));
    EXPECT_EQ(view_->scrollValue(), 3);
    EXPECT_EQ(common().CurrentTrace, 3);

    // The stacked mode piles every step's curve: drawn at once.
    calls().clear();
    common().FftMode = ModeStacked;
    common().CurrentTrace = 2;
    view_->DrawTimer();
    EXPECT_EQ(calls(), (std::vector<std::string>{"frmFFT_A.Draw_s"}));
    common().ScrollEventsOn = true;
}

TEST_F(SpectrumStepTest, PeakHoldPausedOnABackwardStep)
{
    loadTones(12, 1024);
    auto& c = common();
    c.FftMode = ModePeakHold;
    openAll(0);
    view_->setScrollValue(10);
    ASSERT_EQ(c.FftMode, ModePeakHold);

    view_->setScrollValue(9);
    EXPECT_EQ(c.FftMode, ModeSingle);
    EXPECT_TRUE(c.PeakHoldPaused);
    ASSERT_EQ(c.PeakHoldMag.size(), static_cast<size_t>(c.AnalysisBins) + 1);
    for (float v : c.PeakHoldMag)
        ASSERT_EQ(v, 0.0f);

    // Forward again: peak hold restarts from trace 10 alone.
    view_->setScrollValue(10);
    EXPECT_EQ(c.FftMode, ModePeakHold);
    EXPECT_TRUE(c.PeakHoldPaused);
    const int bin10 = toneBin(10) % 512;
    const int bin9 = toneBin(9) % 512;
    EXPECT_GT(c.PeakHoldMag[bin10], 0.4f);
    EXPECT_LT(c.PeakHoldMag[bin9], 0.01f);
}

TEST_F(SpectrumStepTest, TracePositionsBeyondTwoGigabytes)
{
    // 65536 samples of 4 bytes: position 9000 starts 2.36 GB into the file.
    // The file is short; the pass reads the missing bytes as silence.
    loadTones(1, 65536, 65536);
    auto& c = common();
    c.TraceCount = 20000;
    BigFile();
    open();
    view_->setScrollValue(9000);
    EXPECT_EQ(c.CurrentTrace, 9000);
    EXPECT_EQ(c.TracePos, int64_t{9000} * 65536 * 4 + 1);
}

TEST_F(SpectrumStepTest, ScrollRangeAndLastPart)
{
    loadTones(5);
    openAll(0);
    EXPECT_EQ(view_->scrollMax(), 4);
    EXPECT_TRUE(view_->scrollEnabled());
    static_cast<FrmFftA*>(view_.get())->LastPart();
    EXPECT_EQ(common().CurrentTrace, 4);
    common().FftMode = ModeAverage;
    common().AverageCount = 2;
    view_->HSMaxCh();
    EXPECT_EQ(view_->scrollValue(), 0);
    EXPECT_EQ(common().CurrentTrace, 0);
}

TEST_F(SpectrumViewTest, OneTraceDisablesTheScrollBarAndTheViewClosesCleanly)
{
    loadTones(1);
    FrmFftA* v = open();
    EXPECT_FALSE(v->scrollEnabled());
    EXPECT_TRUE(common().SpectrumViewOpen);
    EXPECT_TRUE(static_cast<bool>(viewHooks().spectrumResized));
    common().SpanOn = true;
    view_.reset();
    EXPECT_FALSE(common().SpectrumViewOpen);
    EXPECT_FALSE(common().SpanOn);
    EXPECT_FALSE(static_cast<bool>(viewHooks().spectrumResized));
    EXPECT_FALSE(static_cast<bool>(viewHooks().drawS));
}

TEST_F(SpectrumViewTest, TwoSamplesPerTraceOpenWithoutEndlessPasses)
{
    // One plot point only (index 0): the view must not keep re-running the pass.
    std::vector<Trace> data{Trace{0.5f, -0.5f}, Trace{0.25f, -0.25f}};
    load(data, 1.0f, 1000);
    BigFile();
    common().PlotRange = 100;
    common().XScale = 2;
    FrmFftA* v = open();
    EXPECT_EQ(v->plotImage().size(), QSize(500, 300));
    EXPECT_EQ(v->freqAxisLayout().gridColX, std::vector<int>{0});
}

// ---- snapshot ----------------------------------------------------------------

TEST_F(SpectrumViewTest, SnapshotWritesTheViewIntoPrintBmp)
{
    loadTones(2);
    FrmFftA* v = open();
    const std::string path = platform::joinPath(platform::workFolder(), "print.bmp");
    ASSERT_TRUE(v->PrintNu());
    QImage first(QString::fromStdString(path));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), v->size());
    const QRect r = v->plotRect();
    EXPECT_EQ(first.pixelColor(r.left() + linearX(toneBin(0)), r.top()), kLine);

    // A second snapshot replaces the first.
    v->setScrollValue(1);
    ASSERT_TRUE(v->PrintNu());
    QImage second(QString::fromStdString(path));
    EXPECT_EQ(second.pixelColor(r.left() + linearX(toneBin(1)), r.top()), kLine);
    EXPECT_NE(second.pixelColor(r.left() + linearX(toneBin(0)), r.top()), kLine);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(SpectrumViewTest, SnapshotThatCannotBeWrittenReportsIt)
{
    loadTones(1);
    FrmFftA* v = open();
    const std::string path = platform::joinPath(platform::workFolder(), "print.bmp");
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path + "/occupied");
    EXPECT_FALSE(v->PrintNu());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(path);
}

} // namespace
} // namespace vx::spectrum_test
