// A playback to the end of a small file with every view open: each view's
// last picture must be what a direct redraw of the last trace draws, so the
// incremental drawing of a step leaves nothing behind and misses nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/install_waterfalls.h"
#include "gui/frame_fixture.h"
#include "gui/screen_pixels.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "phase/frm_fasa.h"
#include "pipeline/spectrum_pass.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "support/test_home.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/marker_geometry.h"
#include "spectrum/setting_color.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

constexpr int kSamples = 64;
constexpr int kTraces = 12;

// A tone whose frequency and amplitude change from trace to trace, so every
// step draws a different curve in every view.
Bytes driftingTone()
{
    std::vector<int> v;
    for (int t = 0; t < kTraces; ++t)
        for (int i = 0; i < kSamples; ++i)
            v.push_back(static_cast<int>((4000 + 1500 * t) * std::sin(2 * M_PI * (3 + t) * i / kSamples)));
    return wavFile({.channels = 1, .samples = pcm16(v)});
}

QImage grabOf(gui::View* v)
{
    QApplication::processEvents();
    return v->widget()->grab().toImage();
}

// What the window shows of the view: its visible part of the window's backing
// store, as the step's repaints left it (a grab paints the whole view afresh,
// so it would hide a change a step drew but never repainted). The frame's bars
// may cover the view's lower edge.
QImage shownOf(gui::View* v)
{
    // A drawing put off to the queue's turn repaints at the turn after.
    QApplication::processEvents();
    QApplication::processEvents();
    return shownPixels(v->widget());
}

// The same part of a grab of the whole view.
QImage grabbedPart(gui::View* v)
{
    return grabOf(v).copy(visiblePart(v->widget())).convertToFormat(QImage::Format_RGB32);
}

// The current trace drawn from scratch in each view given: static layers,
// then the curve.
void redrawDirectly(gui::FrmFftA* spectrum, gui::FrmTime* time, gui::FrmFasa* phase)
{
    if (spectrum) {
        spectrum->clearPlot();
        spectrum->DrawGrid();
        spectrum->Draw_s();
    }
    if (time) {
        time->clearPlot();
        time->GridLines();
        time->Draw();
    }
    if (phase) {
        phase->clearPlot();
        phase->DrawGrid();
        phase->Draw_s();
    }
}

// What the window showed of the spectrum, time and phase views (in that
// order) is what a direct redraw of the current trace draws.
void expectShownIsDirectRedraw(const std::vector<QImage>& shown, gui::FrmFftA* spectrum, gui::FrmTime* time,
                               gui::FrmFasa* phase)
{
    ASSERT_TRUE(vx::FyllSpData());
    redrawDirectly(spectrum, time, phase);
    EXPECT_TRUE(shown[0] == grabbedPart(spectrum)) << "spectrum view";
    EXPECT_TRUE(shown[1] == grabbedPart(time)) << "time view";
    EXPECT_TRUE(shown[2] == grabbedPart(phase)) << "phase view";
}

// The parameter is BscanShow: 0 the spectral waterfall, 1 the time waterfall.
class PlaybackAllViews : public FrameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        const std::string path = freshFolder("playback_data_" + std::to_string(GetParam())) + "/drift.wav";
        writeBytes(path, driftingTone());
        importWithEveryView(path, kSamples, GetParam());
    }

    gui::WaterfallView* waterfall() const { return GetParam() == 0 ? gui::frmBscan() : gui::frmBscan_Time(); }

    // The spectrum, time and phase views the window shows (null where closed).
    struct CurveViews {
        gui::FrmFftA* spectrum;
        gui::FrmTime* time;
        gui::FrmFasa* phase;
    };
    static CurveViews curveViews()
    {
        return {dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A()), dynamic_cast<gui::FrmTime*>(gui::frmTime()),
                dynamic_cast<gui::FrmFasa*>(gui::frmFasa())};
    }

    // Fwd from the current trace to the end, the queue turning only at every
    // fifth step: the last steps are never reached by a turn.
    void playWithFewTurns()
    {
        int yields = 0;
        vx::platform::setYieldHandler([yields]() mutable {
            if (++yields % 5 == 0)
                QCoreApplication::processEvents();
        });
        frame().commandFwd();
    }
};

TEST_P(PlaybackAllViews, LastPictureOfEveryViewIsTheDirectRedrawOfTheLastTrace)
{
    auto& c = common();
    ASSERT_EQ(c.TraceCount, kTraces);
    const auto [spectrum, time, phase] = curveViews();
    gui::WaterfallView* water = waterfall();
    ASSERT_TRUE(spectrum && time && phase && water);

    frame().commandFirst();
    // Every view must draw something else at the end, or the comparison below
    // proves nothing.
    const std::vector<QImage> atFirst{grabOf(spectrum), grabOf(time), grabOf(phase), grabOf(water)};
    frame().commandFwd();
    ASSERT_EQ(c.CurrentTrace, c.TraceMax);
    const std::vector<QImage> shownPlayed{shownOf(spectrum), shownOf(time), shownOf(phase), shownOf(water)};
    const QImage spectrumPlayed = grabOf(spectrum);
    const QImage timePlayed = grabOf(time);
    const QImage phasePlayed = grabOf(phase);
    const QImage waterPlayed = grabOf(water);
    EXPECT_FALSE(spectrumPlayed == atFirst[0]);
    EXPECT_FALSE(timePlayed == atFirst[1]);
    EXPECT_FALSE(phasePlayed == atFirst[2]);
    EXPECT_FALSE(waterPlayed == atFirst[3]);
    const QImage rowsPlayed = dynamic_cast<gui::WaterfallWindow*>(water)->image().copy();

    // The same trace drawn from scratch: static layers, then the curve.
    ASSERT_TRUE(vx::FyllSpData());
    redrawDirectly(spectrum, time, phase);
    EXPECT_TRUE(grabOf(spectrum) == spectrumPlayed) << "spectrum view";
    EXPECT_TRUE(grabOf(time) == timePlayed) << "time view";
    EXPECT_TRUE(grabOf(phase) == phasePlayed) << "phase view";
    // And the window showed each view's last picture, as a direct redraw draws it.
    EXPECT_TRUE(shownPlayed[0] == grabbedPart(spectrum)) << "spectrum shown";
    EXPECT_TRUE(shownPlayed[1] == grabbedPart(time)) << "time view shown";
    EXPECT_TRUE(shownPlayed[2] == grabbedPart(phase)) << "phase view shown";

    // The waterfall's rows built again trace by trace, without the playback loop.
    if (GetParam() == 1) {
        auto* w = dynamic_cast<gui::FrmBscanTime*>(water);
        w->StretchRebuilt();
    } else {
        frame().commandFirst();
        for (int64_t t = 1; t <= c.TraceMax; ++t) {
            c.CurrentTrace = t;
            c.TracePos = tracePosOf(t);
            ASSERT_TRUE(vx::FyllSpData());
            water->ScrallBScan();
        }
    }
    EXPECT_TRUE(dynamic_cast<gui::WaterfallWindow*>(water)->image() == rowsPlayed) << "waterfall rows";
    EXPECT_TRUE(grabOf(water) == waterPlayed) << "waterfall";
    EXPECT_TRUE(shownPlayed[3] == grabbedPart(water)) << "waterfall shown";
}

// Played backwards from the end to the first trace: each view's last picture,
// as the window shows it, is the direct redraw of trace 0.
TEST_P(PlaybackAllViews, BackwardPlayShowsTheDirectRedrawOfTheFirstTrace)
{
    auto& c = common();
    const auto [spectrum, time, phase] = curveViews();
    gui::WaterfallView* water = waterfall();
    ASSERT_TRUE(spectrum && time && phase && water);

    frame().commandEnd();
    const std::vector<QImage> atEnd{shownOf(time), shownOf(phase)};
    frame().commandRew();
    ASSERT_EQ(c.CurrentTrace, 0);
    const std::vector<QImage> shown{shownOf(spectrum), shownOf(time), shownOf(phase), shownOf(water)};
    EXPECT_FALSE(shown[1] == atEnd[0]);
    EXPECT_FALSE(shown[2] == atEnd[1]);
    EXPECT_TRUE(shown[3] == grabbedPart(water)) << "waterfall shown";

    expectShownIsDirectRedraw(shown, spectrum, time, phase);
}

// End from the first trace: one pass for the last position, and every view
// shows it as a direct redraw does (the time and phase views through the time
// view's scroll handling).
TEST_P(PlaybackAllViews, EndShowsTheDirectRedrawOfTheLastTrace)
{
    auto& c = common();
    const auto [spectrum, time, phase] = curveViews();
    ASSERT_TRUE(spectrum && time && phase);
    frame().commandFirst();
    const std::vector<QImage> atFirst{shownOf(time), shownOf(phase)};
    frame().commandEnd();
    EXPECT_EQ(c.CurrentTrace, c.TraceMax);
    EXPECT_EQ(time->scrollValue(), c.TraceMax);
    const std::vector<QImage> shown{shownOf(spectrum), shownOf(time), shownOf(phase)};
    EXPECT_FALSE(shown[1] == atFirst[0]);
    EXPECT_FALSE(shown[2] == atFirst[1]);
    expectShownIsDirectRedraw(shown, spectrum, time, phase);
}

// End with the time view closed: the phase view still moves to the last
// trace (it used to follow only through the time view's scroll handling).
TEST_P(PlaybackAllViews, EndWithoutTimeViewMovesThePhaseView)
{
    auto& c = common();
    frame().commandFirst();
    frame().closeView(vx::ViewTime);
    ASSERT_EQ(gui::frmTime(), nullptr);
    auto* phase = dynamic_cast<gui::FrmFasa*>(gui::frmFasa());
    ASSERT_TRUE(phase);
    const QImage atFirst = shownOf(phase);
    frame().commandEnd();
    EXPECT_EQ(c.CurrentTrace, c.TraceMax);
    const QImage shown = shownOf(phase);
    EXPECT_FALSE(shown == atFirst);
    ASSERT_TRUE(vx::FyllSpData());
    redrawDirectly(nullptr, nullptr, phase);
    EXPECT_TRUE(shown == grabbedPart(phase)) << "phase view";
}

// The program's playback hands the queue a turn only every few milliseconds:
// steps in between are never painted, and the views that draw at the queue's
// turn skip them. What the window shows at the end is still the last trace.
TEST_P(PlaybackAllViews, PlaybackWithFewTurnsOfTheQueueShowsTheLastTrace)
{
    auto& c = common();
    const auto [spectrum, time, phase] = curveViews();
    ASSERT_TRUE(spectrum && time && phase);
    frame().commandFirst();
    const QImage spectrumAtFirst = shownOf(spectrum);
    playWithFewTurns();
    ASSERT_EQ(c.CurrentTrace, c.TraceMax);
    const std::vector<QImage> shown{shownOf(spectrum), shownOf(time), shownOf(phase)};
    EXPECT_FALSE(shown[0] == spectrumAtFirst);
    expectShownIsDirectRedraw(shown, spectrum, time, phase);
}

// The stacked spectrum piles every step's curve: with few turns of the queue
// it still holds the curve of every trace played, not the last alone.
TEST_P(PlaybackAllViews, StackedSpectrumWithFewTurnsOfTheQueuePilesEveryStep)
{
    auto& c = common();
    auto* spectrum = dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A());
    ASSERT_TRUE(spectrum);
    c.FftMode = ModeStacked;
    frame().commandFirst();
    playWithFewTurns();
    ASSERT_EQ(c.CurrentTrace, c.TraceMax);
    const QImage shown = shownOf(spectrum);
    const QImage piled = spectrum->plotImage().copy();

    // Every trace drawn in turn over a cleared picture.
    spectrum->clearPlot();
    for (int64_t t = 0; t <= c.TraceMax; ++t) {
        c.CurrentTrace = t;
        c.TracePos = tracePosOf(t);
        ASSERT_TRUE(vx::FyllSpData());
        spectrum->Draw_s();
    }
    EXPECT_TRUE(spectrum->plotImage() == piled) << "every step piled";
    EXPECT_TRUE(shown == grabbedPart(spectrum)) << "spectrum shown";

    // The last trace alone draws less.
    spectrum->clearPlot();
    spectrum->Draw_s();
    EXPECT_FALSE(spectrum->plotImage() == piled);
}

// A marker read right after a step whose drawing is still put off sits on the
// last trace's curve (on the log axis it is found on the picture), and the
// peak readout shows the last trace's peak.
TEST_P(PlaybackAllViews, MarkerReadRightAfterAPutOffStepSitsOnTheLastCurve)
{
    auto& c = common();
    auto* spectrum = dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A());
    ASSERT_TRUE(spectrum);
    c.XScale = 2;
    spectrum->Resized();

    // The column of the last trace's peak: the curve stands highest there,
    // while the traces before have no tone in it.
    c.CurrentTrace = c.TraceMax;
    c.TracePos = tracePosOf(c.TraceMax);
    ASSERT_TRUE(vx::FyllSpData());
    spectrum->clearPlot();
    spectrum->Draw_s();
    const QImage& last = spectrum->plotImage();
    const QRgb line = gui::colorFromSetting(c.FftLineColor).rgb() | 0xFF000000u;
    int peakX = -1, peakY = last.height();
    for (int x = 0; x < last.width(); ++x)
        for (int y = 1; y < peakY; ++y)
            if ((last.pixel(x, y) | 0xFF000000u) == line) {
                peakX = x;
                peakY = y;
                break;
            }
    ASSERT_GT(peakX, 0);
    const spectrum::MarkerAxis axis{2, false, 0, 0, c.FreqMax, c.BinWidth, spectrum->PlotWidth,
                                    spectrum->plotRect().width()};
    c.MarkersOn = true;
    c.MarkerCount = 1;
    c.MarkerFreqs = {spectrum::markerKey(axis, 0, peakX)};

    frame().commandFirst();
    const int yAtFirst = spectrum->overlay().markers[0].y;
    playWithFewTurns();
    ASSERT_EQ(c.CurrentTrace, c.TraceMax);
    // No turn of the queue since the last step.
    const gui::MarkerSlot marker = spectrum->overlay().markers[0];
    const std::string peak = spectrum->overlay().peak.text;
    EXPECT_TRUE(marker.cross);
    EXPECT_EQ(marker.x, peakX);
    EXPECT_NE(marker.y, yAtFirst);

    ASSERT_TRUE(vx::FyllSpData());
    redrawDirectly(spectrum, nullptr, nullptr);
    EXPECT_EQ(marker.y, spectrum->overlay().markers[0].y);
    EXPECT_EQ(marker.y, peakY);
    EXPECT_EQ(peak, spectrum->overlay().peak.text);
}

// The user clicks Pause while a playback runs: the click waits in the event
// queue like any other, the loop hands the queue a turn before every step,
// and no step follows once the click has been handled.
TEST_P(PlaybackAllViews, PauseClickedDuringPlaybackStopsBeforeTheNextStep)
{
    auto& c = common();
    auto* bar = frame().findChild<QToolBar*>(QStringLiteral("TB"));
    ASSERT_TRUE(bar);
    QWidget* pause = bar->widgetForAction(frame().button(11));
    QWidget* fwd = bar->widgetForAction(frame().button(12));
    ASSERT_TRUE(pause && fwd);
    frame().commandFirst();

    constexpr int64_t kClickAt = 5;
    int64_t tracesWhenHandled = -1;
    QObject::connect(frame().button(11), &QAction::triggered, [&] { tracesWhenHandled = c.CurrentTrace; });
    int yields = 0;
    int stepsAfterClick = 0;
    bool posted = false;
    vx::platform::setYieldHandler([&] {
        ++yields;
        if (posted)
            ++stepsAfterClick;
        if (c.CurrentTrace == kClickAt && !posted) {
            posted = true;
            const QPoint at = pause->rect().center();
            QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonPress, at, pause->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonRelease, at, pause->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
        QCoreApplication::processEvents();
    });
    QTest::mouseClick(fwd, Qt::LeftButton);

    EXPECT_EQ(tracesWhenHandled, kClickAt) << "the click was handled at the first turn of the queue";
    EXPECT_EQ(c.CurrentTrace, kClickAt) << "no step after the Pause";
    EXPECT_EQ(yields, kClickAt + 1) << "the queue had a turn before every step";
    EXPECT_EQ(stepsAfterClick, 0);
    EXPECT_TRUE(c.PlayPaused);
    EXPECT_TRUE(c.ScrollEventsOn);

    // The views show the trace the playback stopped at.
    auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime());
    ASSERT_TRUE(time);
    const QImage shown = grabOf(time);
    ASSERT_TRUE(vx::FyllSpData());
    time->clearPlot();
    time->GridLines();
    time->Draw();
    EXPECT_TRUE(grabOf(time) == shown);

    // Fwd again plays on from there to the end.
    vx::platform::setYieldHandler([] { QCoreApplication::processEvents(); });
    QTest::mouseClick(fwd, Qt::LeftButton);
    EXPECT_EQ(c.CurrentTrace, c.TraceMax);
}

// Play moves on one position per frame of the screen and every view shows
// each position it passes: at every frame the window shows the position the
// loop stands at, in order, none skipped. Pause clicked during a frame stops
// the loop on the position that frame showed.
TEST_P(PlaybackAllViews, PlayShowsEveryPositionInTurnAndPauseStopsOnTheOneShown)
{
    auto& c = common();
    const auto [spectrum, time, phase] = curveViews();
    ASSERT_TRUE(spectrum && time && phase);
    auto* bar = frame().findChild<QToolBar*>(QStringLiteral("TB"));
    ASSERT_TRUE(bar);
    QWidget* pause = bar->widgetForAction(frame().button(11));
    ASSERT_TRUE(pause);
    frame().commandFirst();

    constexpr int64_t kPauseAt = 5;
    std::vector<int64_t> positions;
    std::vector<std::vector<QImage>> shown;
    // Each call stands for one frame of the screen: the queue runs (the last
    // step's drawing and paints), then the window is as the user sees it.
    vx::platform::setFrameHandler([&] {
        QCoreApplication::processEvents();
        positions.push_back(c.CurrentTrace);
        shown.push_back({shownOf(spectrum), shownOf(time), shownOf(phase)});
        if (c.CurrentTrace == kPauseAt)
            QTest::mouseClick(pause, Qt::LeftButton);
    });
    frame().commandFwd();

    EXPECT_EQ(c.CurrentTrace, kPauseAt);
    EXPECT_TRUE(c.PlayPaused);
    EXPECT_TRUE(c.ScrollEventsOn);
    std::vector<int64_t> inTurn;
    for (int64_t p = 0; p <= kPauseAt; ++p)
        inTurn.push_back(p);
    EXPECT_EQ(positions, inTurn) << "one position per frame, none skipped";
    ASSERT_EQ(shown.size(), inTurn.size());

    // What every frame showed is the direct redraw of its position; the
    // last one is where the loop stopped.
    for (int64_t p = 0; p <= kPauseAt; ++p) {
        SCOPED_TRACE(p);
        c.CurrentTrace = p;
        c.TracePos = tracePosOf(p);
        c.ScrollEventsOn = false;
        spectrum->setScrollValue(p);
        time->setScrollValue(p);
        c.ScrollEventsOn = true;
        expectShownIsDirectRedraw(shown[static_cast<size_t>(p)], spectrum, time, phase);
    }

    // Fwd again plays on from there to the end, still one position a frame.
    c.CurrentTrace = kPauseAt;
    c.TracePos = tracePosOf(kPauseAt);
    ASSERT_TRUE(vx::FyllSpData());
    positions.clear();
    vx::platform::setFrameHandler([&] {
        QCoreApplication::processEvents();
        positions.push_back(c.CurrentTrace);
    });
    frame().commandFwd();
    EXPECT_EQ(c.CurrentTrace, c.TraceMax);
    inTurn.clear();
    for (int64_t p = kPauseAt; p < c.TraceMax; ++p)
        inTurn.push_back(p);
    EXPECT_EQ(positions, inTurn);
}

// Rew pressed while playing forward (and Fwd while playing backward) turns
// the playback round: the new direction plays to its end and the playback
// stops there, instead of the interrupted loop carrying on in its own
// direction once the new one has ended.
TEST_P(PlaybackAllViews, ANewDirectionEndsThePlaybackItInterrupts)
{
    auto& c = common();
    constexpr int64_t kTurnAfter = 5;
    struct Case {
        bool forwardFirst;
    };
    for (const Case tc : {Case{true}, Case{false}}) {
        SCOPED_TRACE(tc.forwardFirst ? "Rew during forward play" : "Fwd during backward play");
        tc.forwardFirst ? frame().commandFirst() : frame().commandEnd();
        const int64_t start = c.CurrentTrace;
        const int64_t turnAt = tc.forwardFirst ? start + kTurnAfter : start - kTurnAfter;
        std::vector<int64_t> positions;
        std::vector<bool> scrollEvents;
        bool turned = false;
        vx::platform::setFrameHandler([&] {
            QCoreApplication::processEvents();
            positions.push_back(c.CurrentTrace);
            scrollEvents.push_back(c.ScrollEventsOn);
            if (!turned && c.CurrentTrace == turnAt) {
                turned = true;
                tc.forwardFirst ? frame().commandRew() : frame().commandFwd();
            }
        });
        tc.forwardFirst ? frame().commandFwd() : frame().commandRew();

        const int64_t end = tc.forwardFirst ? 0 : c.TraceMax;
        EXPECT_EQ(c.CurrentTrace, end) << "stopped where the new direction ended";
        EXPECT_EQ(c.ScrollBackward, tc.forwardFirst) << "the direction of the last command";
        EXPECT_TRUE(c.ScrollEventsOn);
        // Every frame of both loops saw the scroll handlers off.
        for (size_t i = 0; i < scrollEvents.size(); ++i)
            EXPECT_FALSE(scrollEvents[i]) << "frame " << i;
        // The positions run to the turn and then one way only, to the end.
        std::vector<int64_t> expected;
        const int64_t out = tc.forwardFirst ? 1 : -1;
        for (int64_t p = start; p != turnAt + out; p += out)
            expected.push_back(p);
        // The new loop waits once at the turning point's own position, and the
        // interrupted one never steps again.
        for (int64_t p = turnAt; p != end; p -= out)
            expected.push_back(p);
        EXPECT_EQ(positions, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaterfalls, PlaybackAllViews, ::testing::Values(0, 1));

} // namespace
} // namespace vx::test
