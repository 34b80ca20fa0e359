#pragma once
// The FFT filter and whitening dialogs as the frame reaches them: the hooks
// of their commands, the toolbar buttons 47 and 48, and their accessors.

namespace vx::gui {

class DlgBoxFilter;
class DlgWhite;
class FrmMain;

// The open dialog, or nullptr.
DlgBoxFilter* dlgBoxFilter();
DlgWhite* dlgWhite();

// Shows the dialog modeless, owned by the frame (made anew when closed), or
// brings the open one to the front.
void showBoxFilterDialog();
void showWhiteningDialog();

void installFilterDialogs(FrmMain& frame);

} // namespace vx::gui
