#pragma once
// The whitening dialog (dlgWhite): the lower and higher frequency of a band
// with their units; Apply finds the whitening level in one pass over every
// trace of the work file (progress in PB1, Cancel stops it and changes
// nothing), switches whitening on and redraws with an automatic dB range;
// Cancel switches it off.

#include "pipeline/whitening_pass.h"
#include "spectrum/band_dialog.h"

class QProgressBar;

namespace vx {
struct WhiteningBand;
}

namespace vx::gui {

class DlgWhite : public BandDialog {
    Q_OBJECT
public:
    explicit DlgWhite(QWidget* parent = nullptr);

    QProgressBar* PB1() const { return PB1_; }

protected:
    bool applyEntries(float low, double lowFactor, float high, double highFactor) override;
    void switchOff() override;

private:
    // The pass over every trace, with PB1 showing its progress.
    WhiteningLevel ComputeWhitening(const WhiteningBand& band);

    QProgressBar* PB1_ = nullptr;
};

} // namespace vx::gui
