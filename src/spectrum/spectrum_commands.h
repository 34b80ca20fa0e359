#pragma once
// The toolbar commands of the spectrum view's display and tool buttons, and
// of the time and phase views' display buttons.

namespace vx::gui {

class FrmMain;

// Installs the commands on the frame's toolbar tags, and the scale commands.
void installSpectrumCommands(FrmMain& frame);

// The View menu's curve style, axis and Autoscale commands (the toolbar's
// axis and Autoscale buttons run them).
void installSpectrumScaleCommands(FrmMain& frame);

// The six readout buttons. Installed once the spectrum view computes and
// shows the readouts (NewValue, UpdateAn); until then the buttons stay disabled.
void installReadoutCommands(FrmMain& frame);

} // namespace vx::gui
