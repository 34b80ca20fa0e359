/*
 * Turns two entered frequencies into a band of bins, measures the whitening level over it and
 * switches whitening on. applyEntries checks the band first, then runs the pass through
 * ComputeWhitening, and writes the shared settings only once the pass has ended as Done. The
 * redraw follows from those settings, so they must all be stored before recompute is called.
 */
#include "spectrum/dlg_white.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdint>

#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/filter_setup.h"
#include "platform/seams.h"
#include "spectrum/spectrum_menu_commands.h"

namespace vx::gui {

namespace {

constexpr int kWhiteningButton = 47;

} // namespace

DlgWhite::DlgWhite(QWidget* parent)
    : BandDialog({"Whitening", "Lower Frequency", "Higher Frequency", "Enter value for Lower Frequency",
                  "Enter value for Higher Frequency", kWhiteningButton, "mnuWhite"},
                 parent)
{
    PB1_ = new QProgressBar;
    PB1_->setTextVisible(false);
    PB1_->setMaximumHeight(10);
    // The dialog keeps its size while the bar is hidden.
    QSizePolicy keep = PB1_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    PB1_->setSizePolicy(keep);
    PB1_->hide();
    addBelow(PB1_);
    // Each call links one pair, so together they make the chain from Combo2 through Apply and OK
    // to Cancel.
    setTabOrder(Combo2(), applyButton());
    setTabOrder(applyButton(), okButton());
    setTabOrder(okButton(), cancelButton());
}

WhiteningLevel DlgWhite::ComputeWhitening(const WhiteningBand& band)
{
    // The progress handler is shared by the whole program. The one installed below refers to the
    // local scale, so the previous handler must be back before this method returns.
    const platform::ProgressHandler previous = platform::progressHandler();
    int64_t scale = 1;
    platform::setProgressHandler({
        [this, &scale](int64_t maximum) {
            // Progress bars count in int; very long files are shown scaled.
            scale = maximum > INT32_MAX ? maximum / INT32_MAX + 1 : 1;
            // A maximum of 5000000000 gives scale 5000000000 / 2147483647 + 1 = 3 and a bar
            // maximum of 1666666666, which fits an int; values are divided by the same scale.
            PB1_->setMaximum(static_cast<int>(maximum / scale));
            PB1_->setValue(0);
            PB1_->show();
        },
        [this, &scale](int64_t value) { PB1_->setValue(static_cast<int>(value / scale)); },
        [this] { PB1_->hide(); },
    });
    setBusy(true);
    // Qualified with vx because the plain name would find this member function instead.
    const WhiteningLevel level =
        vx::ComputeWhitening(whiteningRequest(band.LowBin, band.HighBin), [this] { return stopRequested(); });
    setBusy(false);
    platform::setProgressHandler(previous);
    return level;
}

bool DlgWhite::applyEntries(float low, double lowFactor, float high, double highFactor)
{
    auto& c = common();
    const WhiteningBandOutcome outcome = whiteningBand(low, lowFactor, high, highFactor, c.FreqMax, c.FftLength);
    if (!outcome.band) {
        platform::showError(outcome.message);
        return false;
    }
    const WhiteningLevel level = ComputeWhitening(*outcome.band);
    // A failed pass is reported, a stopped one ends silently; both return false.
    if (level.end != WhiteningPassEnd::Done) {
        if (level.end == WhiteningPassEnd::Failed)
            platform::showError("Whitening stopped: the data could not be read to the end.");
        // A stopped pass leaves band, level and display as they were.
        runPendingClose();
        return false;
    }
    const WhiteningBand& b = *outcome.band;
    c.WhiteningLowFreq = b.LowFreq;
    c.WhiteningHighFreq = b.HighFreq;
    c.FilterBinWidth = b.FilterBinWidth;
    c.WhiteningLowBin = b.LowBin;
    c.WhiteningHighBin = b.HighBin;
    c.WhiteningRe = level.re;
    c.WhiteningIm = level.im;
    // Peaks held without whitening must not mix with the whitened ones, so the hold restarts from
    // zeros before the recompute. 512 analysis bins give 513 entries, and a negative count still
    // gives one.
    if (c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(static_cast<size_t>(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
    c.WhiteningOn = true;
    recompute();
    autoscaleSpectrum();
    markCommand(true);
    runPendingClose();
    return true;
}

void DlgWhite::switchOff()
{
    // Band and level stay stored; the next successful Apply overwrites them.
    common().WhiteningOn = false;
}

} // namespace vx::gui
