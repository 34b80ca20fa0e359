#pragma once
// The frame's menu commands that change how the spectrum is drawn and which
// readouts the spectrum and time views show: the readout toggles, the axis
// scales, the curve style and Autoscale.

namespace vx::gui {

class FrmMain;

void installSpectrumMenuCommands(FrmMain& frame);

} // namespace vx::gui
