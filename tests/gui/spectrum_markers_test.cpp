// Markers placed with the mouse on the spectrum view inside the frame, the
// marker list, the marker commands and pop-up menus, and the readouts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/pipeline_support.h"
#include "platform/vector_route.h"
#include "spectrum/dlg_markers.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::test {
namespace {

using gui::FrmFftA;

class SpectrumMarkers : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        gui::installSpectrumView(frame());
    }

    void TearDown() override
    {
        if (auto* list = gui::dlgMarkers())
            delete list;
        FrameTest::TearDown();
    }

    // Two traces of 1024 samples at 40 kHz (0 .. 20 kHz), tones on bins 50 and
    // 90, Hann window; the view opened through the frame.
    // Two tones; with `noise`, a little noise over them (no bin exactly 0).
    FrmFftA* openWithTone(int n = 1024, float noise = 0)
    {
        std::vector<Trace> traces{tone(n, 50, 0.5), tone(n, 90, 0.25)};
        unsigned r = 7;
        for (Trace& t : traces) {
            for (float& v : t) {
                r = r * 1103515245u + 12345u;
                v += noise * static_cast<float>((r >> 16) % 1000);
            }
        }
        const std::string path = writeWorkFile(programFolder(), traces);
        auto& c = common();
        c.Pi = kTestPi;
        c.TraceFile = c.WorkFile = path;
        c.SamplesPerTrace = c.FftLength = n;
        c.TraceCount = 2;
        c.SampleRate = 40000;
        c.DownsampleStep = 1;
        c.FullScale = 1;
        c.FirstTracePos = c.TracePos = 1;
        c.TraceStep = 1;
        c.FftMode = ModeSingle;
        c.AverageCount = 1;
        c.FftWindow = WindowHann;
        c.PlotColumns = 400;
        c.TimeSamples.assign(size_t(n) + 1, 0.0f);
        c.BottomTimeSamples.assign(size_t(n) + 1, 0.0f);
        c.FftLineColor = "255";
        c.FftBackColor = "16777215";
        c.FftGridColor = "12632256";
        c.FftShowGrid = 1;
        c.PlotRange = 100;
        c.OffsetLog = 0;
        c.OffsetLin = 100;
        c.ShowAsDbfs = true;
        c.ViewRatio = 1;
        c.ThdInDb = 1;
        SetWindowType();
        EXPECT_TRUE(SetupFFTFrame());
        BigFile();
        EXPECT_TRUE(frame().loadView(ViewSpectrum));
        frame().viewWindow(ViewSpectrum)->resize(640, 480);
        QApplication::processEvents();
        auto* v = dynamic_cast<FrmFftA*>(gui::frmFFT_A());
        EXPECT_NE(v, nullptr);
        return v;
    }

    // The first row of column x holding the curve colour, or -1.
    static int curveRow(FrmFftA* v, int x)
    {
        const QImage& img = v->plotImage();
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == QColor(255, 0, 0))
                return y;
        return -1;
    }

    // The column where the curve comes highest.
    static int peakColumn(FrmFftA* v)
    {
        int best = -1, bestRow = 1 << 30;
        for (int x = 0; x < v->plotImage().width(); ++x) {
            const int y = curveRow(v, x);
            if (y >= 1 && y < bestRow)
                best = x, bestRow = y;
        }
        return best;
    }

    static void mouse(FrmFftA* v, QEvent::Type type, QPoint plotPoint, Qt::MouseButton button = Qt::NoButton)
    {
        const QPointF local = QPointF(v->plotRect().topLeft() + plotPoint);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, local, v->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }

    // Moves over column x, then a left press there.
    static void placeAt(FrmFftA* v, int x)
    {
        const int y = v->plotRect().height() / 2;
        mouse(v, QEvent::MouseMove, {x, y});
        mouse(v, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton);
        mouse(v, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton);
    }

    static std::vector<std::string> rowTexts(int column)
    {
        std::vector<std::string> out;
        QTreeWidget* list = gui::dlgMarkers()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(column).toStdString());
        return out;
    }

    void expectLevelOfAMarkerPlacedWhileLevelsAreLeft(int n);
};

struct AxisCase {
    const char* name;
    int xScale;
    bool span;
};

class MarkerAxes : public SpectrumMarkers, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(MarkerAxes, PlacedMarkerLandsOnTheCurve)
{
    auto& c = common();
    c.XScale = GetParam().xScale;
    if (GetParam().span) {
        c.SpanOn = true;
        c.SpanStart = 1000;
        c.SpanEnd = 3000;
        c.SpanWidth = 2000;
        c.SpanFirstBin = 25;
        c.SpanLastBin = 77;
    }
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    frame().clickMenu("mnuMarkers");
    ASSERT_TRUE(c.MarkersOn && c.MarkerModeOn);
    ASSERT_NE(gui::dlgMarkers(), nullptr);

    const int x = peakColumn(v);
    ASSERT_GE(x, 0);
    placeAt(v, x);
    ASSERT_EQ(c.MarkerCount, 1);
    const gui::MarkerSlot& m = v->overlay().markers[0];
    EXPECT_TRUE(m.cross);
    EXPECT_EQ(m.x, x);
    EXPECT_EQ(m.y, curveRow(v, x));
    EXPECT_EQ(m.label.text, "1");
    // The marker lies above the picture: the curve pixel is still there.
    EXPECT_EQ(v->plotImage().pixelColor(x, m.y), QColor(255, 0, 0));
    EXPECT_FALSE(v->scrollEnabled());

    // A left-edge press on the span or log axis keeps a key that needs no division.
    placeAt(v, 0);
    if (c.XScale == 2 || c.SpanOn) {
        ASSERT_EQ(c.MarkerCount, 2);
        EXPECT_EQ(c.MarkerFreqs[1], 0.0);
    }
    // Put back after a redraw, the first marker keeps its column.
    v->Draw_s();
    EXPECT_EQ(v->overlay().markers[0].x, x);
    if (c.XScale == 2) {
        EXPECT_EQ(v->overlay().markers[0].y, curveRow(v, x));
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, MarkerAxes,
                         ::testing::Values(AxisCase{"Linear", 1, false}, AxisCase{"Log", 2, false},
                                           AxisCase{"Span", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A marker placed while the pass has left the levels to the plot columns
// must show its bin's level, as one placed on the same column once the
// levels are there.
void SpectrumMarkers::expectLevelOfAMarkerPlacedWhileLevelsAreLeft(int n)
{
    FrmFftA* v = openWithTone(n, 1e-6f);
    ASSERT_TRUE(v);
    ASSERT_TRUE(pipelineState().LevelsPending) << n / 2 << " bins over " << common().PlotColumns << " columns";
    frame().clickMenu("mnuMarkers");
    const int x = peakColumn(v) + 30;
    placeAt(v, x);
    ASSERT_FALSE(pipelineState().LevelsPending);
    placeAt(v, x);
    const auto levels = rowTexts(2);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0], levels[1]);
    EXPECT_NE(levels[0], "0");
}

TEST_F(SpectrumMarkers, LevelOfAMarkerPlacedWhileThePassLeftTheLevels)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "no vector route on this processor: the pass computes every level";
#endif
    // 1024 bins over the plot's 260 or so columns (any of 171 to 1024): 2 to
    // 7 bins a column, which every x86-64 route leaves to the columns.
    expectLevelOfAMarkerPlacedWhileLevelsAreLeft(2048);
}

TEST_F(SpectrumMarkers, LevelOfAMarkerPlacedWhileThePassLeftTheLevelsOfWideColumns)
{
    if (!platform::vectorRouteHas(platform::VectorRoute::X86_64_V4))
        GTEST_SKIP() << "route " << platform::vectorRouteName(platform::vectorRoute())
                     << ": only the x86-64-v4 route leaves the levels to columns of 8 bins or more";
    // 4096 bins over the plot's columns: 8 or more bins a column.
    expectLevelOfAMarkerPlacedWhileLevelsAreLeft(8192);
}

TEST_F(SpectrumMarkers, ListRowsHeadersSelectionAndDelete)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    frame().clickMenu("mnuMarkers");
    const int x = peakColumn(v);
    placeAt(v, x);
    placeAt(v, x + 40);
    placeAt(v, x - 20);
    ASSERT_EQ(common().MarkerCount, 3);
    gui::DlgMarkers* list = gui::dlgMarkers();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Markers");
    QTreeWidgetItem* header = list->list()->headerItem();
    EXPECT_EQ(header->text(0), "Nr");
    EXPECT_EQ(header->text(1), "F ( kHz )");
    EXPECT_EQ(header->text(2), "P (dBFS)");
    EXPECT_EQ(header->text(3), "dF( kHz )");
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rowTexts(3)[0], "0");

    // A rebuild: frequencies in their shortest form, the first difference empty.
    v->Draw_s();
    const auto freqs = rowTexts(1);
    ASSERT_EQ(freqs.size(), 3u);
    EXPECT_EQ(rowTexts(3)[0], "");
    const double f1 = std::stod(freqs[0]), f2 = std::stod(freqs[1]);
    EXPECT_NEAR(std::stod(rowTexts(3)[1]), std::abs(f2 - f1), 0.011);

    // A click on row 2 shows marker 2's frame alone.
    QTreeWidget* table = list->list();
    list->show();
    QApplication::processEvents();
    const QRect r = table->visualItemRect(table->topLevelItem(1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(common().SelectedMarker, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v->overlay().markers[size_t(i)].frame, i == 1) << i;

    // Delete Marker: marker 3 becomes number 2.
    const double third = common().MarkerFreqs[2];
    frame().clickMenu("mnuDM");
    EXPECT_EQ(common().MarkerCount, 2);
    EXPECT_EQ(common().FixedMarkerCount, 2);
    EXPECT_EQ(common().MarkerFreqs[1], third);
    EXPECT_EQ(common().MarkerFreqs[2], 0.0);
    EXPECT_EQ(common().SelectedMarker, 0);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(rowTexts(1)[1], freqs[2]);
    EXPECT_FALSE(v->overlay().markers[2].cross);

    // Without a selection Delete Marker does nothing.
    frame().clickMenu("mnuDM");
    EXPECT_EQ(common().MarkerCount, 2);

    // The height stays within 885 .. 4875 twips; a resize rebuilds the rows.
    list->resize(list->width(), 5000 / 15);
    EXPECT_EQ(list->height(), 4875 / 15);
    list->resize(list->width(), 500 / 15);
    EXPECT_EQ(list->height(), 885 / 15);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"1", "2"}));
}

TEST_F(SpectrumMarkers, PopUpMenusAndTheirCommands)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    auto& c = common();
    c.TraceCount = 2;
    frame().clickMenu("mnuMarkers");
    EXPECT_TRUE(frame().itemMarked("mnuMarkers"));
    EXPECT_EQ(frame().buttonValue(55), 1);
    const int x = peakColumn(v);

    // Right press in the plot: "Marker Mode" and "Exit Marker Mode".
    mouse(v, QEvent::MouseButtonPress, {x, 10}, Qt::RightButton);
    QMenu* pup = frame().menu("mnuPup");
    ASSERT_TRUE(pup);
    EXPECT_TRUE(pup->isVisible());
    QStringList items;
    for (QAction* a : pup->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Marker Mode", "Exit Marker Mode"}));
    pup->hide();

    // Exit Marker Mode with no marker placed ends the markers and closes the list.
    frame().clickMenu("mnuPopUp");
    EXPECT_FALSE(c.MarkersOn);
    EXPECT_EQ(gui::dlgMarkers(), nullptr);
    EXPECT_FALSE(frame().itemMarked("mnuMarkers"));
    EXPECT_EQ(frame().buttonValue(55), 0);

    // Again, with a marker: placement ends, the marker stays, the scroll bar returns.
    frame().clickMenu("mnuMarkers");
    placeAt(v, x);
    frame().clickMenu("mnuPopUp");
    EXPECT_TRUE(c.MarkersOn);
    EXPECT_FALSE(c.MarkerModeOn);
    EXPECT_EQ(c.FixedMarkerCount, 1);
    EXPECT_TRUE(v->scrollEnabled());
    // Marker Mode places more and holds the trace.
    frame().clickMenu("mnMM");
    EXPECT_TRUE(c.MarkerModeOn);
    EXPECT_FALSE(v->scrollEnabled());

    // The list's pop-up: a right press on the table.
    gui::DlgMarkers* list = gui::dlgMarkers();
    ASSERT_TRUE(list);
    list->show();
    QApplication::processEvents();
    QTest::mousePress(list->list()->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QMenu* my = frame().menu("mnuMyPopUp");
    EXPECT_TRUE(my->isVisible());
    EXPECT_EQ(my->actions().front()->text(), "Delete Marker");
    my->hide();

    // Closing the list switches the markers off, once.
    list->close();
    QApplication::processEvents();
    EXPECT_FALSE(c.MarkersOn);
    EXPECT_EQ(c.MarkerCount, 0);
    EXPECT_FALSE(v->overlay().markers[0].cross);
    EXPECT_EQ(frame().buttonValue(55), 0);
}

TEST_F(SpectrumMarkers, CrossHairLeavesWithThePopUpAndWithTheAxes)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    const int x = peakColumn(v);
    const auto shown = [v] {
        const gui::SpectrumOverlay& o = v->overlay();
        return o.vertShown || o.horzShown || o.freq.visible || o.level.visible;
    };
    // Whatever the pop-up ends with, the readout of its press goes with it.
    for (const char* pick : {"", "mnMM", "mnuPopUp"}) {
        SCOPED_TRACE(pick);
        frame().clickMenu("mnuMarkers");
        mouse(v, QEvent::MouseButtonPress, {x, 10}, Qt::RightButton);
        QMenu* pup = frame().menu("mnuPup");
        ASSERT_TRUE(pup->isVisible());
        EXPECT_TRUE(shown());
        pup->hide();
        if (*pick)
            frame().clickMenu(pick);
        EXPECT_FALSE(shown());
        if (common().MarkersOn)
            frame().clickMenu("mnuMarkers");
    }
    // A readout read on the old axes leaves when the axes change.
    for (const char* axis : {"mnuxlog", "mnuylin", "mnuxl"}) {
        SCOPED_TRACE(axis);
        mouse(v, QEvent::MouseButtonPress, {x, 10}, Qt::LeftButton);
        ASSERT_TRUE(shown());
        frame().clickMenu(axis);
        EXPECT_FALSE(shown());
        mouse(v, QEvent::MouseButtonRelease, {x, 10}, Qt::LeftButton);
    }
}

TEST_F(SpectrumMarkers, LevelCaptionFollowsAnAutoscaledRange)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->levelCaptionText(), "20 dBFS/Div");
    common().MinLevelDb = -299; // a range of 300 dB
    gui::autoscaleSpectrum();
    EXPECT_EQ(common().PlotRange, 300);
    EXPECT_EQ(v->levelAxisLayout().step, 50.0f);
    EXPECT_EQ(v->levelCaptionText(), "50 dBFS/Div");
}

TEST_F(SpectrumMarkers, TwentyMarkersEndPlacementAndDisableMarkerMode)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    auto& c = common();
    frame().clickMenu("mnuMarkers");
    const int x = peakColumn(v);
    for (int i = 0; i < 20; ++i)
        placeAt(v, x);
    EXPECT_EQ(c.MarkerCount, 20);
    // The next move ends placement.
    mouse(v, QEvent::MouseMove, {x, 10});
    EXPECT_FALSE(c.MarkerModeOn);
    mouse(v, QEvent::MouseButtonPress, {x, 10}, Qt::RightButton);
    EXPECT_FALSE(frame().itemEnabled("mnMM"));
    frame().menu("mnuPup")->hide();
}

TEST_F(SpectrumMarkers, CursorReadoutFollowsAPressInsideThePlot)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    const int w = v->plotRect().width();
    mouse(v, QEvent::MouseButtonPress, {w / 2, 0}, Qt::LeftButton);
    const gui::SpectrumOverlay& o = v->overlay();
    EXPECT_TRUE(o.vertShown && o.horzShown);
    EXPECT_EQ(o.vertX, w / 2);
    EXPECT_EQ(o.freq.text, "F = 10.00kHz");
    EXPECT_EQ(o.level.text, "0dBFS  ");
    EXPECT_TRUE(o.freq.visible && o.level.visible);
    mouse(v, QEvent::MouseButtonRelease, {w / 2, 0}, Qt::LeftButton);
    EXPECT_FALSE(o.vertShown || o.freq.visible);
    // Outside the plot: nothing.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(2, 2), v->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &outside);
    EXPECT_FALSE(o.vertShown || o.freq.visible);
}

TEST_F(SpectrumMarkers, ReadoutCommandsShowStackedCaptionsAndThePeak)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    frame().clickMenu("mnuSnr");
    frame().clickMenu("mnuThd");
    auto& c = common();
    EXPECT_TRUE(c.SnrOn && c.ThdOn && c.SpectrumAnalysisOn);
    EXPECT_EQ(frame().buttonValue(45), 1);
    const auto& r = v->overlay().readouts;
    EXPECT_TRUE(r[0].visible && r[1].visible);
    EXPECT_EQ(r[0].text.rfind("SNR: ", 0), 0u);
    EXPECT_EQ(r[1].text.rfind("THD: ", 0), 0u);
    EXPECT_EQ(r[0].left, v->plotRect().left());
    EXPECT_GT(r[1].left, r[0].left);
    // SNR off: THD moves to the first place, the analysis stays on.
    frame().clickMenu("mnuSnr");
    EXPECT_FALSE(r[0].visible);
    EXPECT_EQ(r[1].left, v->plotRect().left());
    EXPECT_TRUE(c.SpectrumAnalysisOn);
    EXPECT_FALSE(frame().itemMarked("mnuSnr"));

    v->ShowMax();
    EXPECT_EQ(frame().panelText(6).rfind("Peak: ", 0), 0u);
    EXPECT_EQ(v->overlay().peak.text, "Peak: = 1.95kHz");
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

TEST_F(SpectrumMarkers, ReferenceCurveDrawnFromItsSlot)
{
    FrmFftA* v = openWithTone();
    ASSERT_TRUE(v);
    auto& c = common();
    c.FftRefsActive = true;
    c.FftRef1Shown = c.FftRef1Loaded = true;
    c.FftRefSlot = 1;
    c.FftRef1Color = "16711680"; // blue
    c.FftRef1FreqMax = c.FreqMax;
    c.FftRef1BinWidth = c.BinWidth;
    c.FftRef1PlotValues.assign(11, -50.0f);
    c.FftRef1PlotLogBins.assign(11, 1.0f);
    c.FftRef1PlotLast = 10;
    v->Draw_ref();
    const int mid = v->plotRect().height() / 2;
    ASSERT_EQ(v->Ref1Points.size(), 10u);
    EXPECT_EQ(v->Ref1Points.front().y, mid);
    EXPECT_EQ(v->plotImage().pixelColor(5, mid), QColor(0, 0, 255));
    // A reference that can no longer be placed leaves no stale curve.
    c.FftRef1PlotLast = 0;
    v->Draw_s();
    EXPECT_TRUE(v->Ref1Points.empty());
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// A paint that exposes only part of the window draws the labels whose line
// lies in it, each whole, and leaves the others' pixels as they were.
TEST(SpectrumOverlayPaint, LabelsOnlyWhereTheirLineIsExposed)
{
    gui::SpectrumOverlay o;
    o.peak = {"Peak: = 1.95kHz", 10, 20, true};
    o.readouts[0] = {"SNR = 60dB", 10, 0, true};
    o.markers[0].label = {"1", 30, 50, true};
    const QRect plotRect(0, 40, 200, 100);
    auto paint = [&](const QRegion& exposed) {
        QImage img(220, 160, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        p.setFont(font);
        p.setClipRegion(exposed);
        gui::paintSpectrumOverlay(p, o, plotRect, exposed, Qt::black, Qt::black);
        return img;
    };
    auto inked = [](const QImage& img, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    const QRect peakLine(0, 20, 220, 14), readoutLine(0, 0, 220, 14), markerLine(0, 90, 220, 14);
    const QImage all = paint(QRegion(0, 0, 220, 160));
    ASSERT_TRUE(inked(all, peakLine) && inked(all, readoutLine) && inked(all, markerLine));
    // Only a strip through the peak's line, right of where it starts.
    const QImage peakOnly = paint(QRegion(60, 24, 40, 4));
    EXPECT_EQ(peakOnly.copy(60, 24, 40, 4), all.copy(60, 24, 40, 4));
    // The plot below the labels: the marker's label (plot pixels) is drawn, the window's are not asked for.
    const QImage plotOnly = paint(QRegion(plotRect));
    EXPECT_EQ(plotOnly.copy(plotRect), all.copy(plotRect));
}

} // namespace
} // namespace vx::test
