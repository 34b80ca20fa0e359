/*
 * Keeps one lazily built instance per dialog type and fills the shared hook table with lambdas
 * that fetch the dialog when called, so installing the hooks builds none.
 */
#include "references/reference_dialogs.h"

#include <QPointer>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "references/dlg_ref.h"
#include "references/phasa_ref.h"
#include "references/time_ref.h"

namespace vx::gui {

namespace {

template <class Dialog>
Dialog& instance()
{
    // Owned by the frame: a new frame (tests) gets new dialogs.
    static QPointer<Dialog> dialog;
    // QPointer turns null when Qt deletes the dialog along with its parent, so the next call
    // builds a new one instead of returning a dangling reference.
    if (!dialog)
        dialog = new Dialog(frmMainExists() ? &frmMain() : nullptr);
    return *dialog;
}

} // namespace

DlgRef& dlgRef() { return instance<DlgRef>(); }
TimeRefDialog& timeRef() { return instance<TimeRefDialog>(); }
PhasaRef& phasaRef() { return instance<PhasaRef>(); }

void installReferenceDialogs(FrmMain&)
{
    DialogHooks& hooks = dialogs();
    hooks.showFftReference = [] { dlgRef().open(); };
    hooks.showTimeReference = [] { timeRef().open(); };
    hooks.showPhaseReference = [] { phasaRef().open(); };
    hooks.referenseAktivate = [] { ReferenseAktivate(); };
}

} // namespace vx::gui
