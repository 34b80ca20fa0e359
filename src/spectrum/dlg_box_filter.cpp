/*
 * Turns the two entries into a filter setup, stores it and recomputes the spectrum with the filter
 * on. A refused setup returns before any setting changes.
 */
#include "spectrum/dlg_box_filter.h"

#include <QPushButton>
#include <algorithm>

#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/filter_setup.h"
#include "platform/seams.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::gui {

namespace {

constexpr int kFilterButton = 48;

} // namespace

DlgBoxFilter::DlgBoxFilter(QWidget* parent)
    : BandDialog({"FFT filter", "HP:", "LP:", "Enter value for HP", "Enter value for LP", kFilterButton, "mnuBCF"},
                 parent)
{
    setTabOrder(Combo2(), okButton());
    setTabOrder(okButton(), cancelButton());
    setTabOrder(cancelButton(), applyButton());
}

bool DlgBoxFilter::applyEntries(float hp, double hpFactor, float lp, double lpFactor)
{
    auto& c = common();
    const BoxFilterOutcome outcome = boxFilterSetup(hp, hpFactor, lp, lpFactor, c.FreqMax, c.FftLength);
    if (!outcome.setup) {
        platform::showError(outcome.message);
        return false;
    }
    storeBoxFilter(*outcome.setup);
    // Peaks held so far are zeroed, so none from before the change remain. 512 bins give 513
    // values, and a negative count still gives one.
    if (c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(static_cast<size_t>(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
    // Must be set before recompute(), which otherwise would run with the filter still off.
    c.BoxFilterOn = true;
    recompute();
    // Reference curves were taken from unfiltered spectra.
    if (c.FftRefsActive) {
        c.FftRefsActive = false;
        if (SpectrumView* v = frmFFT_A())
            v->refresh();
    }
    // Follows recompute(), so the scale is fitted to the filtered spectrum.
    autoscaleSpectrum();
    markCommand(true);
    return true;
}

// Clears the flag only and keeps the stored setup; cancel() recomputes right afterwards.
void DlgBoxFilter::switchOff()
{
    common().BoxFilterOn = false;
}

} // namespace vx::gui
