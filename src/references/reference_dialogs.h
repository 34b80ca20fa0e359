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

// Installs the dialogs' hooks: the show commands the frame's reference menu
// items and buttons run, and ReferenseAktivate.
void installReferenceDialogs(FrmMain& frame);

} // namespace vx::gui
