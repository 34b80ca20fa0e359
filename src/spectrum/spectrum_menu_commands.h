#pragma once
// The frame's menu commands that change how the spectrum is drawn and which
// readouts the spectrum and time views show: the readout toggles, the axis
// scales, the curve style and Autoscale.

namespace vx::gui {

class FrmMain;

void installSpectrumMenuCommands(FrmMain& frame);

// Autoscale: the dB range that shows the lowest level of the spectrum, then
// the grid, the curve and the level line drawn again. The filter and
// whitening dialogs end their Apply with it.
void autoscaleSpectrum();

} // namespace vx::gui
