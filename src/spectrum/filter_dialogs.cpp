/*
 * Keeps one modeless dialog of each kind and connects both to the frame's commands. The templates
 * hold the shared logic: slot gives each dialog type its own tracked pointer, showDialog fills it
 * when empty, and closeDialog empties it. installFilterDialogs puts these behind the dialogs()
 * hooks, through which the spectrum view also closes them when it unloads.
 */
#include "spectrum/filter_dialogs.h"

#include <QPointer>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_white.h"

namespace vx::gui {

namespace {

template <class Dialog>
QPointer<Dialog>& slot()
{
    // Each Dialog type instantiates its own static, so the two dialogs never share a pointer.
    static QPointer<Dialog> dialog;
    return dialog;
}

template <class Dialog>
void showDialog()
{
    QPointer<Dialog>& d = slot<Dialog>();
    if (!d) {
        d = new Dialog(frmMainExists() ? &frmMain() : nullptr);
        // Every showing starts from empty entries.
        d->setAttribute(Qt::WA_DeleteOnClose);
    }
    d->show();
    d->raise();
    d->activateWindow();
}

// Takes the slot by reference, so that resetting it here is seen by the accessors and the next
// showing.
template <class Dialog>
void closeDialog(QPointer<Dialog>& d)
{
    if (!d)
        return;
    d->close();
    // Deleted later; the next showing makes a fresh one.
    d = nullptr;
}

} // namespace

DlgBoxFilter* dlgBoxFilter() { return slot<DlgBoxFilter>().data(); }
DlgWhite* dlgWhite() { return slot<DlgWhite>().data(); }

void showBoxFilterDialog() { showDialog<DlgBoxFilter>(); }
void showWhiteningDialog() { showDialog<DlgWhite>(); }

void installFilterDialogs(FrmMain& frame)
{
    dialogs().showBoxFilter = [] { showBoxFilterDialog(); };
    dialogs().showWhitening = [] { showWhiteningDialog(); };
    dialogs().closeBoxFilter = [] { closeDialog(slot<DlgBoxFilter>()); };
    dialogs().closeWhitening = [] { closeDialog(slot<DlgWhite>()); };
    // Comes last, so the frame refreshes its commands with the hooks already in place.
    frame.refreshCommandStates();
}

} // namespace vx::gui
