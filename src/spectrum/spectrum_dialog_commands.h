#pragma once
// The frame's menu commands that open a spectrum dialog or switch its
// processing off again: Autotune, Span, FFT filter, Whitening, GPR Filter and
// Level. Each shows its dialog through the frame's dialog hooks; without the
// hook the command does nothing.

namespace vx::gui {

class FrmMain;

void installSpectrumDialogCommands(FrmMain& frame);

} // namespace vx::gui
