// Trace transport: First, Rew, Pause, Fwd and End, and the two playback loops.
// The loops wait for the screen's next frame before every step, the event
// queue running meanwhile: each step's drawing is painted before the next, and
// Pause (or any other command) runs in between; the loop sees its effect at
// the next step.

#include <string>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/spectrum_pass.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {
void emptyPeakHold(int lastIndex)
{
    common().PeakHoldMag.assign(size_t(std::max(lastIndex, 0)) + 1, 0.0f);
}

// A play lets go of the markers a reference's Set held still: they go back
// onto the curve shown now, even when the play has no step to make.
void thawMarkers()
{
    auto& c = common();
    if (!c.SpectrumViewOpen || !c.MarkersFrozen)
        return;
    c.MarkersFrozen = false;
    if (c.MarkersOn)
        if (SpectrumView* v = frmFFT_A())
            v->NyttPosY();
}

// The scroll handlers stay off while a loop moves the scroll bars, and come
// back on however the loop ends, an exception from a step included.
class ScrollEventsOff {
public:
    ScrollEventsOff() { common().ScrollEventsOn = false; }
    ~ScrollEventsOff() { common().ScrollEventsOn = true; }
    ScrollEventsOff(const ScrollEventsOff&) = delete;
    ScrollEventsOff& operator=(const ScrollEventsOff&) = delete;
};
} // namespace

WaterfallView* FrmMain::selectedWaterfall() const
{
    const int show = common().BscanShow;
    return show == 0 ? frmBscan() : show == 1 ? frmBscan_Time() : nullptr;
}

void FrmMain::releaseTimeCursor()
{
    auto& c = common();
    TimeView* v = frmTime();
    if (!v || !c.TimeCursorOn)
        return;
    c.TimeCursorOn = false;
    markTimeSwitches();
    v->Kursor();
}

void FrmMain::restartWaterfall(bool atEnd)
{
    auto& c = common();
    WaterfallView* w = selectedWaterfall();
    if (!w)
        return;
    w->DrawBMP();
    w->clearImage();
    c.TopScan = 0;
    c.ScanRowCount = 0;
    c.BottomFillRows = 0;
    if (atEnd) {
        // One past the last position, as the counters count positions.
        c.BottomScan = c.TraceMax + 1;
        w->setBottomLabel(std::to_string(c.BottomScan));
        w->setTopLabel("N/A");
    } else {
        // The image is empty: the bottom counter follows the top one by the
        // rule every step uses, so it is hidden until a trace lies at the
        // bottom position.
        c.BottomScan = waterfallBottomScan(c.TopScan, w->imageRows());
        w->setTopLabel("0");
        w->setBottomLabel(std::to_string(c.BottomScan));
    }
}

void FrmMain::commandFirst()
{
    auto& c = common();
    c.PlayPaused = true;
    c.ScrollBackward = false;
    c.PlayingForward = false;
    emptyPeakHold(c.SamplesPerTrace / 2);
    if (c.FftMode == ModePeakHold) {
        c.PeakHoldPaused = true;
        c.FftMode = ModeSingle;
        ModePanelSet();
    }
    releaseTimeCursor();
    if (c.MarkersOn)
        ExitMarkerModue();
    c.CurrentTrace = 0;
    c.TracePos = c.FirstTracePos;
    FyllSpData();
    c.ScrollEventsOn = false;
    if (SpectrumView* v = frmFFT_A()) {
        if (c.FftMode == ModeStacked)
            v->clearPlot();
        v->DrawTimer();
    }
    if (TimeView* v = frmTime())
        v->TimerDraw();
    if (PhaseView* v = frmFasa()) {
        v->clearPlot();
        v->Draw_s();
    }
    restartWaterfall(false);
    c.ScrollEventsOn = true;
}

void FrmMain::commandRew()
{
    auto& c = common();
    if (c.FftMode == ModePeakHold) {
        c.FftMode = ModeSingle;
        c.PeakHoldPaused = true;
        emptyPeakHold(c.AnalysisBins);
        ModePanelSet();
    }
    c.ScrollBackward = true;
    c.PlayPaused = false;
    c.PlayingForward = false;
    if (c.MarkersOn)
        ExitMarkerModue();
    thawMarkers();
    releaseTimeCursor();
    if (WaterfallView* w = selectedWaterfall())
        w->DrawBMP();
    PlayBackward();
}

void FrmMain::commandPause()
{
    auto& c = common();
    c.PlayPaused = true;
    c.ScrollBackward = false;
    c.PlayingForward = false;
    c.ScrollEventsOn = true;
    if (SpectrumView* v = frmFFT_A()) {
        v->setPlotPersistent(true);
        v->ShowMax();
        if (c.SpectrumAnalysisOn)
            v->NewValue();
        if (c.FftMode != ModeStacked) {
            v->clearPlot();
            v->Draw_s();
        }
    }
}

void FrmMain::commandFwd()
{
    auto& c = common();
    c.ScrollBackward = false;
    c.PlayPaused = false;
    c.PlayingForward = true;
    if (c.PeakHoldPaused) {
        c.FftMode = ModePeakHold;
        ModePanelSet();
    }
    if (c.MarkersOn)
        ExitMarkerModue();
    thawMarkers();
    releaseTimeCursor();
    if (WaterfallView* w = selectedWaterfall()) {
        w->DrawBMP();
        if (w->imageRows() > c.BottomFillRows)
            w->BackFram();
    }
    PlayForward();
}

void FrmMain::commandEnd()
{
    auto& c = common();
    c.PlayPaused = true;
    c.ScrollBackward = false;
    c.PlayingForward = false;
    if (c.MarkersOn)
        ExitMarkerModue();
    releaseTimeCursor();
    c.CurrentTrace = c.TraceMax;
    c.TracePos = tracePosOf(c.TraceMax);
    FyllSpData();
    c.ScrollEventsOn = false;
    if (SpectrumView* v = frmFFT_A())
        v->DrawTimer();
    c.ScrollEventsOn = true;
    // The time view's own scroll handling moves the time and phase views on
    // (the pass has run for the last position already).
    if (TimeView* v = frmTime()) {
        v->setScrollValueAfterPass(v->scrollMax());
    } else if (PhaseView* phase = frmFasa()) {
        // Without a time view nothing else moves the phase view on, and it
        // would go on showing the trace it showed before End.
        c.ScrollEventsOn = false;
        phase->Draw_s();
        c.ScrollEventsOn = true;
    }
    restartWaterfall(true);
}

void FrmMain::redrawStep()
{
    const auto& c = common();
    if (SpectrumView* v = frmFFT_A())
        v->DrawTimer();
    if (TimeView* v = frmTime())
        v->TimerDraw();
    if (PhaseView* v = frmFasa())
        v->Draw_s();
    // Only the spectral waterfall has a span of its own to scroll.
    if (WaterfallView* w = selectedWaterfall())
        c.BscanShow == 0 && c.SpanOn ? w->ScrallBScan_1() : w->ScrallBScan();
}

// One playback step to `position`: the pass, then every open view. A pass
// that fails (the work file could not be read) ends the playback on the
// position shown before.
bool FrmMain::playStep(int64_t position)
{
    auto& c = common();
    const int64_t shown = c.CurrentTrace;
    c.CurrentTrace = position;
    c.TracePos = tracePosOf(position);
    if (!FyllSpData()) {
        c.CurrentTrace = shown;
        c.TracePos = tracePosOf(shown);
        return false;
    }
    redrawStep();
    return true;
}

// The loops stop before they move when a command in the queue has paused them,
// or has started another loop: the event queue runs inside the wait, so a Rew
// during forward play runs its whole loop there, and the loop it interrupted
// must not carry on in its own direction afterwards.
bool FrmMain::playPausedAtFrame(uint64_t loop)
{
    vx::platform::waitForFrame();
    if (loop != playLoop_)
        return true;
    if (!common().PlayPaused)
        return false;
    if (SpectrumView* v = frmFFT_A())
        v->ShowMax();
    return true;
}

void FrmMain::PlayForward()
{
    auto& c = common();
    ScrollEventsOff scrolling;
    const uint64_t loop = ++playLoop_;
    while (c.CurrentTrace < c.TraceMax) {
        if (playPausedAtFrame(loop) || !playStep(c.CurrentTrace + 1))
            break;
    }
}

void FrmMain::PlayBackward()
{
    auto& c = common();
    ScrollEventsOff scrolling;
    const uint64_t loop = ++playLoop_;
    if (SpectrumView* v = frmFFT_A())
        v->DrawTimer();
    if (TimeView* v = frmTime()) {
        v->TimerDraw();
        v->setPlotPersistent(true);
    }
    if (PhaseView* v = frmFasa())
        v->Draw_s();
    while (c.CurrentTrace >= 1) {
        if (playPausedAtFrame(loop) || !playStep(c.CurrentTrace - 1))
            break;
    }
}

} // namespace vx::gui
