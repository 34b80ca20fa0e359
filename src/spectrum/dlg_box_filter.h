#pragma once
// The FFT filter dialog (dlgBoxFilter): HP and LP limits with their units;
// Apply turns them into the band-pass filter the spectrum pass applies to
// every trace, switches it on and redraws with an automatic dB range; Cancel
// switches it off.

#include "spectrum/band_dialog.h"

namespace vx::gui {

class DlgBoxFilter : public BandDialog {
    Q_OBJECT
public:
    explicit DlgBoxFilter(QWidget* parent = nullptr);

protected:
    bool applyEntries(float hp, double hpFactor, float lp, double lpFactor) override;
    void switchOff() override;
};

} // namespace vx::gui
