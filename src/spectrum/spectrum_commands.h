#pragma once
// The toolbar commands of the spectrum view's display and tool buttons, and
// of the time and phase views' display buttons.

namespace vx::gui {

class FrmMain;

// Installs the commands on the frame's toolbar tags.
void installSpectrumCommands(FrmMain& frame);

// The six readout buttons: the view computes and shows the readouts.
void installReadoutCommands(FrmMain& frame);

} // namespace vx::gui
