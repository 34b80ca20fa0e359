/*
 * Fills the frame's dialog hooks. The openers keep a pointer to the frame, so it must outlive
 * them.
 */
#include "spectrum/spectrum_dialogs.h"

#include "mainwindow/frm_main.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_db.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/zenter_fr.h"

namespace vx::gui {

void installSpectrumDialogs(FrmMain& frame)
{
    FrmMain* f = &frame;
    DialogHooks& d = dialogs();
    d.showLevel = [f] { showLevelDialog(f); };
    d.showAutotune = [f] { showAutotuneDialog(f); };
    d.showSpan = [f] { showSpanDialog(f); };
    d.closeSpan = [] { closeSpanDialog(); };
    d.showGprBand = [f] { showGprBandDialog(f); };
    // Comes last, since the commands' availability tests look at these hooks.
    frame.refreshCommandStates();
}

} // namespace vx::gui
