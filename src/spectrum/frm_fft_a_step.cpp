// Stepping through the traces with the spectrum view's scroll bar: the
// spectrum of the new trace is computed once, then every open view follows.

#include <QScrollBar>
#include <algorithm>
#include <string>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/spectrum_pass.h"
#include "spectrum/frm_fft_a.h"

namespace vx::gui {

void FrmFftA::HS_Change()
{
    if (common().ScrollEventsOn)
        ScrollNu();
    ShowMax();
}

void FrmFftA::ScrollNu()
{
    auto& c = common();
    if (c.ScrollEventsOn) {
        const int64_t next = hs_->value();
        const int64_t previous = c.CurrentTrace;
        const int modeBefore = c.FftMode;

        // Peak hold pauses while the user steps backwards and restarts from
        // the trace reached by the next step forwards.
        if (c.FftMode == ModePeakHold && previous > next) {
            c.FftMode = ModeSingle;
            c.PeakHoldMag.assign(static_cast<size_t>(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
            c.PeakHoldPaused = true;
        }
        if (c.PeakHoldPaused && previous < next)
            c.FftMode = ModePeakHold;
        if (c.FftMode != modeBefore && frmMainExists())
            frmMain().ModePanelSet();

        // The direction is known before the pass, which on a backward step
        // prepares the trace entering at the waterfall's bottom edge: the
        // one below the image as drawn. So the counters name the new trace
        // only once the pass has run.
        WaterfallView* spectral = c.BscanShow == 0 && c.BscanViewOpen ? frmBscan() : nullptr;
        WaterfallView* timeFall = c.BscanShow == 1 && c.BscanTimeViewOpen ? frmBscan_Time() : nullptr;
        if ((spectral || timeFall) && next != previous)
            c.ScrollBackward = next < previous;

        c.CurrentTrace = next;
        c.TracePos = tracePosOf(next);
        vx::FyllSpData();

        if (spectral) {
            c.TopScan = next;
            spectral->setTopLabel(std::to_string(c.TopScan));
        }
        if (timeFall) {
            c.TopScan = next;
            timeFall->setTopLabel(std::to_string(c.TopScan));
            c.BottomScan = waterfallBottomScan(c.TopScan, timeFall->imageRows());
            timeFall->setBottomLabel(std::to_string(c.BottomScan));
        }
        // The new row shows the spectrum (or trace) just computed.
        // A step that leaves the trace where it was adds no row.
        if (spectral && next != previous)
            spectral->ScrallBScan();
        if (timeFall && next != previous) {
            timeFall->ScrallBScan();
            if (next < previous)
                c.PlayPaused = true;
        }
        if (c.SpectrumAnalysisOn)
            measureOnce();
        if (c.PhaseViewOpen)
            if (PhaseView* phase = frmFasa()) {
                c.ScrollEventsOn = false;
                phase->Draw_s();
                c.ScrollEventsOn = true;
            }
        if (c.TimeViewOpen)
            if (TimeView* time = frmTime()) {
                c.ScrollEventsOn = false;
                time->Draw();
                time->setScrollValue(next);
                c.ScrollEventsOn = true;
            }
    }
    Draw_s();
}

void FrmFftA::DrawTimer()
{
    auto& c = common();
    c.CurrentTrace = std::clamp<int64_t>(c.CurrentTrace, hs_->minimum(), hs_->maximum());
    hs_->setValue(static_cast<int>(c.CurrentTrace));
    // A playback yields to the queue only every few milliseconds: of the
    // steps in between only the last reaches the screen. Each drawing
    // replaces the one before (an average or a held peak is in the pass's
    // figures), so only the last is drawn. The stacked mode piles every step.
    if (c.FftMode == ModeStacked)
        Draw_s();
    else
        drawing_.request();
}

void FrmFftA::HSMaxCh()
{
    auto& c = common();
    vx::BigFile();
    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(c.TraceMax, 0, kMaxTracePosition)));
    if (c.FftMode == ModeAverage)
        hs_->setValue(0);
    // A data set of one position has nothing to step to.
    syncScrollBar();
}

void FrmFftA::LastPart()
{
    hs_->setValue(hs_->maximum());
}

} // namespace vx::gui
