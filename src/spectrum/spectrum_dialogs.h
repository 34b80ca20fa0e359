#pragma once
// Puts the spectrum dialogs of this module behind the frame's dialog hooks:
// Level, Span setup, Autotune and the GPR band.

namespace vx::gui {

class FrmMain;

void installSpectrumDialogs(FrmMain& frame);

} // namespace vx::gui
