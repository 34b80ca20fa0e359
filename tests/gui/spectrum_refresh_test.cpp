// The spectrum view over an imported file with every view open: after the
// commands and steps that change what it shows, its readouts, peak text, axis,
// curve and scroll bar agree with the data model, and a full refresh
// afterwards changes none of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "bscan/frm_bscan.h"
#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/measurements.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/spectrum_axes_geometry.h"
#include "spectrum/spectrum_readouts.h"
#include "spectrum/zenter_fr.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using namespace vx::gui;

constexpr int kSamples = 256;
constexpr int kTraces = 8;
constexpr int kFilterButton = 48;
constexpr int kWhiteningButton = 47;
constexpr int kMarkersButton = 55;

// What the spectrum view shows besides its curve.
struct Shown {
    std::vector<std::string> readouts;
    std::vector<bool> readoutsVisible;
    std::string peak;
    std::vector<std::string> freqLabels;
    std::string freqCaption;
    std::string levelCaption;
    int64_t scrollValue = 0;
    bool scrollEnabled = false;

    bool operator==(const Shown&) const = default;
};

class SpectrumRefresh : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Eight traces, each a tone of its own (bins 20, 28.3, ... 78.1: the
        // nearer a tone lies to the middle of two bins, the wider its band)
        // with a weak second harmonic and a little noise.
        const std::string path = freshFolder("refresh_data") + "/tones.wav";
        std::vector<int> samples;
        for (int t = 0; t < kTraces; ++t) {
            const double w = 2 * M_PI * (20 + 8.3 * t) / kSamples;
            for (int i = 0; i < kSamples; ++i)
                samples.push_back(int(9000 * std::sin(w * i) + 300 * std::sin(2 * w * i + 0.3) +
                                      (i * 7919 % 61) * 3));
        }
        writeBytes(path, wavFile({.channels = 1, .samples = pcm16(samples)}));
        importWithEveryView(path, kSamples, 0);
        settle();
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(frmTime(), nullptr);
        common().YScaleLinear = false;
        dialogs().showAutotune = [this] {
            DlgAutotune d(&frame());
            d.show();
            d.okButton()->click();
        };
    }

    void TearDown() override
    {
        closeSpanDialog();
        FrameTest::TearDown();
    }

    static FrmFftA* view() { return dynamic_cast<FrmFftA*>(frmFFT_A()); }

    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    static Shown shown()
    {
        FrmFftA* v = view();
        Shown s;
        const SpectrumOverlay& o = v->overlay();
        for (const OverlayLabel& l : o.readouts) {
            s.readouts.push_back(l.text);
            s.readoutsVisible.push_back(l.visible);
        }
        s.peak = o.peak.text;
        for (const auto& l : v->freqAxisLayout().labels)
            s.freqLabels.push_back(l.visible ? l.text : "");
        s.freqCaption = v->freqAxisLayout().caption;
        s.levelCaption = v->levelCaptionText();
        s.scrollValue = v->scrollValue();
        s.scrollEnabled = v->scrollEnabled();
        return s;
    }

    // The view as shown, then after a full refresh from the same state.
    static void expectRefreshChangesNothing(const std::string& after)
    {
        SCOPED_TRACE(after);
        const Shown before = shown();
        view()->refresh();
        settle();
        const Shown again = shown();
        EXPECT_EQ(before.readouts, again.readouts);
        EXPECT_EQ(before.readoutsVisible, again.readoutsVisible);
        EXPECT_EQ(before.peak, again.peak);
        EXPECT_EQ(before.freqLabels, again.freqLabels);
        EXPECT_EQ(before.scrollValue, again.scrollValue);
        EXPECT_EQ(before.scrollEnabled, again.scrollEnabled);
    }

    // The SNR and THD readouts of the spectrum in the data model.
    static std::vector<std::string> expectedReadouts()
    {
        const auto& c = common();
        vx::MeasurementInput in;
        in.mag = c.SpectrumMag;
        in.peakBin = c.PeakBin;
        in.bins = c.AnalysisBins;
        in.halfWidth = vx::measurementHalfWidth(c.DataBits, c.FileIsSht);
        in.thdInDb = c.ThdInDb == 1;
        const vx::Measurements m = vx::measureSpectrum(in);
        return {spectrum::readoutCaption(spectrum::ReadSnr, m, in.thdInDb),
                spectrum::readoutCaption(spectrum::ReadThd, m, in.thdInDb)};
    }

    static std::vector<std::string> shownReadouts()
    {
        const SpectrumOverlay& o = view()->overlay();
        return {o.readouts[spectrum::ReadSnr].text, o.readouts[spectrum::ReadThd].text};
    }

    void readoutsOn()
    {
        for (const char* item : {"mnuSnr", "mnuThd"})
            frame().clickMenu(item);
        settle();
    }

    static void enterBand(BandDialog* d)
    {
        const double top = common().FreqMax;
        d->Combo1()->setCurrentIndex(0); // Hz
        d->Combo2()->setCurrentIndex(0);
        d->txtHP()->setText(QString::number(top * 0.05, 'f', 0));
        d->txtLp()->setText(QString::number(top * 0.9, 'f', 0));
    }

    void filterOn()
    {
        frame().clickMenu("mnuBCF");
        DlgBoxFilter* d = dlgBoxFilter();
        ASSERT_NE(d, nullptr);
        enterBand(d);
        d->applyButton()->click();
        settle();
        for (const auto& m : messages_)
            ADD_FAILURE() << m.text;
        ASSERT_TRUE(common().BoxFilterOn);
    }

    void whiteningOn()
    {
        frame().clickMenu("mnuWhite");
        DlgWhite* d = dlgWhite();
        ASSERT_NE(d, nullptr);
        enterBand(d);
        d->applyButton()->click();
        settle();
        ASSERT_TRUE(common().WhiteningOn);
    }

    void spanOn(double center, double width)
    {
        frame().clickMenu("mnuSpan");
        ZenterFr* d = zenterFr();
        ASSERT_NE(d, nullptr);
        d->txtCenter()->setText(QString::number(center, 'f', 3));
        d->txtSp()->setText(QString::number(width, 'f', 3));
        d->Combo1()->setCurrentText("Hz");
        d->Combo2()->setCurrentText("Hz");
        d->applyButton()->click();
        settle();
        ASSERT_TRUE(common().SpanOn);
    }

    // The frequency axis the drawn band calls for.
    static std::vector<std::string> axisLabelsForDrawnBand()
    {
        const auto& c = common();
        FrmFftA* v = view();
        const float start = c.BinWidth * float(c.SpanFirstBin);
        const float end = c.BinWidth * float(c.SpanLastBin);
        const spectrum::SpanCaptions sc = spectrum::spanCaptions(start, end - start);
        std::vector<std::string> shownLabels;
        for (int i = 0; i < 10; ++i)
            shownLabels.push_back(v->freqAxisLayout().labels[size_t(i)].text);
        EXPECT_EQ(shownLabels, sc.labels);
        return sc.labels;
    }
};

// Each way the shown spectrum changes leaves readouts of that spectrum.
TEST_F(SpectrumRefresh, ReadoutsFollowEveryPathThatChangesTheSpectrum)
{
    readoutsOn();
    ASSERT_TRUE(common().SpectrumAnalysisOn);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"a step of the time view's scroll bar", [] { frmTime()->setScrollValue(3); }},
        {"a playback step", [] {
             auto& c = common();
             c.CurrentTrace = 5;
             c.TracePos = c.StepBytes * 5 + c.FirstTracePos;
             vx::FyllSpData();
             c.ScrollEventsOn = false;
             view()->DrawTimer();
             c.ScrollEventsOn = true;
         }},
        {"a reload of every view (a new FFT size)", [this] {
             frmTime()->setScrollValue(2);
             frame().ReloadForms();
         }},
        {"the FFT filter's Apply", [this] { filterOn(); }},
        {"whitening ending the filter", [this] { whiteningOn(); }},
        {"whitening switched off", [this] { frame().clickMenu("mnuWhite"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.act();
        settle();
        EXPECT_EQ(shownReadouts(), expectedReadouts());
        expectRefreshChangesNothing(k.name);
    }
}

// With autotune, the axis is laid out for each trace's own band, the band
// the curve is drawn over.
TEST_F(SpectrumRefresh, AutotuneAxisShowsTheBandOfTheTraceShown)
{
    frame().clickMenu("mnuAutotune");
    settle();
    ASSERT_TRUE(common().AutotuneOn);
    const int firstBand = common().SpanFirstBin;
    for (int trace : {4, 7, 1}) {
        SCOPED_TRACE(trace);
        frmTime()->setScrollValue(trace);
        settle();
        axisLabelsForDrawnBand();
        expectRefreshChangesNothing("autotune step");
    }
    EXPECT_NE(common().SpanFirstBin, firstBand) << "the fixture's traces should move the band";
}

// The spectral waterfall's rows stay in the band its axis shows while
// autotune moves the span.
TEST_F(SpectrumRefresh, AutotuneWaterfallRowsKeepTheBandOfItsAxis)
{
    auto* fall = dynamic_cast<FrmBscan*>(frmBscan());
    ASSERT_NE(fall, nullptr);
    frame().clickMenu("mnuAutotune");
    settle();
    const auto& c = common();
    const std::string first = fall->freqAxis().labels[1].text;
    const int width = fall->RowWidth;
    bool moved = false;
    for (int trace = 1; trace < kTraces; ++trace) {
        SCOPED_TRACE(trace);
        view()->setScrollValue(trace);
        settle();
        moved = moved || c.SpanLastBin - c.SpanFirstBin != width;
        EXPECT_EQ(fall->freqAxis().labels[1].text, first);
        EXPECT_EQ(fall->RowWidth, width);
    }
    EXPECT_TRUE(moved) << "the fixture's traces should move the band";
}

// A span whose entered edges fall between bins: the axis is labelled with
// the rounded bins the curve spreads, and each point lies at its bin.
TEST_F(SpectrumRefresh, SpanAxisLabelsTheBinsTheCurveSpreads)
{
    const auto& c = common();
    const double bw = c.BinWidth;
    spanOn(40.3 * bw, 9.4 * bw);
    ASSERT_NE(float(c.SpanStart), c.BinWidth * float(c.SpanFirstBin));
    axisLabelsForDrawnBand();
    const auto& curve = view()->storedCurve();
    ASSERT_GE(curve.size(), 3u);
    const int w = view()->plotRect().width();
    const int bins = c.SpanLastBin - c.SpanFirstBin;
    for (size_t j = 0; j < curve.size(); ++j)
        EXPECT_NEAR(curve[j].x, double(j) * w / bins, 0.51) << "point " << j;
    expectRefreshChangesNothing("span");
}

// On the whole linear axis each point lies at its own frequency: bin k at
// k / (N / 2) of the width, the last one short of the FreqMax edge; the line
// runs on one pixel past the last point, at its level, to paint it.
TEST_F(SpectrumRefresh, WholeSpectrumPointsLieAtTheirFrequencies)
{
    const auto& curve = view()->storedCurve();
    ASSERT_GE(curve.size(), 10u);
    const int w = view()->plotRect().width();
    const int b = std::max(pipelineState().PlotPoints.binsPerPoint, 1);
    const int half = halfBins(common().FftLength);
    const size_t points = curve.size() - 1;
    EXPECT_EQ(points, static_cast<size_t>(common().PlotLast) + 1);
    for (size_t j = 0; j < points; ++j)
        EXPECT_NEAR(curve[j].x, double(j) * b * w / half, 0.51) << "point " << j;
    EXPECT_EQ(curve.back().x, curve[points - 1].x + 1);
    EXPECT_EQ(curve.back().y, curve[points - 1].y);
}

// The peak text follows the spectrum shown also where the span draws it.
TEST_F(SpectrumRefresh, PeakTextFollowsWhiteningOffWithSpanOn)
{
    whiteningOn();
    spanOn(common().FreqMax / 2, common().FreqMax / 2);
    frame().clickMenu("mnuWhite");
    settle();
    ASSERT_FALSE(common().WhiteningOn);
    const auto& c = common();
    EXPECT_EQ(view()->overlay().peak.text,
              spectrum::peakReadout(c.PeakFreq, c.PeakDb, c.ShowAsDbfs, vx::silentSpectrum()).label);
    expectRefreshChangesNothing("whitening off with span");
}

// Opening the FFT filter ends whitening: while its entries are awaited the
// curve is the unwhitened one.
TEST_F(SpectrumRefresh, FilterDialogShowsTheUnwhitenedCurve)
{
    const std::vector<float> plain = common().SpectrumMag;
    whiteningOn();
    ASSERT_NE(common().SpectrumMag, plain);
    frame().clickMenu("mnuBCF");
    settle();
    ASSERT_NE(dlgBoxFilter(), nullptr);
    EXPECT_FALSE(common().WhiteningOn);
    const auto& now = common().SpectrumMag;
    ASSERT_EQ(now.size(), plain.size());
    for (size_t k = 0; k < size_t(common().AnalysisBins); ++k)
        ASSERT_EQ(now[k], plain[k]) << "bin " << k;
}

// Markers off, from the toolbar or the menu, let the scroll bar step again.
TEST_F(SpectrumRefresh, MarkersOffReleaseTheScrollBar)
{
    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "menu" : "toolbar");
        frame().button(kMarkersButton)->trigger();
        settle();
        ASSERT_TRUE(common().MarkersOn);
        FrmFftA* v = view();
        const QPoint onPlot = v->plotRect().center();
        QTest::mouseClick(v, Qt::LeftButton, {}, onPlot);
        settle();
        ASSERT_FALSE(v->scrollEnabled()) << "placement holds the scroll bar";
        if (viaMenu)
            frame().clickMenu("mnuMarkers");
        else
            frame().button(kMarkersButton)->trigger();
        settle();
        ASSERT_FALSE(common().MarkersOn);
        EXPECT_TRUE(v->scrollEnabled());
        expectRefreshChangesNothing("markers off");
    }
}

// The spectrum view raises the top at its load when the trace's peak lies
// above it (to the peak + 2 dB, rounded): the open spectral waterfall
// follows at once, its legend naming the new top and range, and the rows
// played under the old top are gone, not left under the new legend.
TEST_F(SpectrumRefresh, TopRaisedAtTheSpectrumViewsLoadReachesTheWaterfall)
{
    auto* fall = dynamic_cast<FrmBscan*>(frmBscan());
    ASSERT_NE(fall, nullptr);
    auto& c = common();
    c.ShowAsDbfs = true;
    c.OffsetLog = -40;
    frame().refreshViews();
    frame().closeView(ViewSpectrum);
    settle();
    for (int trace = 1; trace <= 3; ++trace) {
        frmTime()->setScrollValue(trace);
        settle();
    }
    ASSERT_EQ(c.ScanRowCount, 3);
    ASSERT_EQ(fall->legend().values[0], "-40");
    const float peak = c.PeakDb;
    ASSERT_GT(peak, -40.0f) << "the fixture's tones should lie above the top";
    ASSERT_TRUE(frame().loadView(ViewSpectrum));
    settle();
    const int raised = static_cast<int>(std::nearbyint(peak + 2.0));
    EXPECT_EQ(c.OffsetLog, raised);
    EXPECT_EQ(fall->legend().unit, " dBFS");
    EXPECT_EQ(fall->legend().values[0], std::to_string(raised));
    EXPECT_EQ(fall->legend().values[4], std::to_string(raised - c.PlotRange));
    EXPECT_EQ(c.ScanRowCount, 0);
    for (int y = 0; y < fall->image().height(); ++y)
        ASSERT_EQ(fall->image().pixel(0, y), 0xffffffffu) << "row " << y << " left from before the raise";
}

// Closing the spectrum view ends the filter and whitening: the other views
// show the trace as read, and no button or mark is left on.
TEST_F(SpectrumRefresh, ProcessingEndsWithTheSpectrumView)
{
    for (bool whitening : {false, true}) {
        SCOPED_TRACE(whitening ? "whitening" : "filter");
        if (whitening)
            whiteningOn();
        else
            filterOn();
        const std::vector<float> processed = common().TimeSamples;
        for (QMdiSubWindow* w : frame().findChildren<QMdiSubWindow*>())
            if (w->widget() == view())
                w->close();
        settle();
        ASSERT_EQ(view(), nullptr);
        const auto& c = common();
        EXPECT_FALSE(c.BoxFilterOn);
        EXPECT_FALSE(c.WhiteningOn);
        for (auto [button, item] : {std::pair{kFilterButton, "mnuBCF"}, {kWhiteningButton, "mnuWhite"}}) {
            EXPECT_EQ(frame().buttonValue(button), 0) << item;
            EXPECT_FALSE(frame().itemMarked(item)) << item;
        }
        if (!whitening) {
            EXPECT_NE(c.TimeSamples, processed) << "the time view still shows the filtered trace";
        }
        frame().clickMenu("mnuFFT");
        settle();
        ASSERT_NE(view(), nullptr);
    }
}

} // namespace
} // namespace vx::test
