#pragma once
// The three reference dialogs as the rest of the program reaches them: one
// instance each for the run, created on first use and owned by the frame.

namespace vx::gui {

class FrmMain;
class DlgRef;
class TimeRefDialog;
class PhasaRef;

// The dialog, created (hidden) when it does not exist yet.
DlgRef& dlgRef();
TimeRefDialog& timeRef();
PhasaRef& phasaRef();

// Installs the dialogs' hooks (show commands, ReferenseAktivate) and the
// toolbar's reference buttons of the time and phase views.
void installReferenceDialogs(FrmMain& frame);

} // namespace vx::gui
