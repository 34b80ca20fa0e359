/*
 * Registers creators for the two waterfall views and ties the Palette and T_W tool commands to
 * handlers kept in dialogs().
 */
#include "bscan/install_waterfalls.h"

#include "bscan/dlg_pal.h"
#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "mainwindow/frm_main.h"

namespace vx::gui {

void installWaterfallViews(FrmMain& frame)
{
    setViewFactory(ViewBscan, [] { return static_cast<View*>(new FrmBscan); });
    setViewFactory(ViewBscanTime, [] { return static_cast<View*>(new FrmBscanTime); });
    dialogs().showPalette = [&frame] { showPaletteDialog(&frame); };
    frame.setToolCommand("Palette", [] {
        // Looked up when the command runs, so a handler set later still counts and an empty one is
        // skipped.
        if (const auto& show = dialogs().showPalette)
            show();
    });
    frame.setToolCommand("T_W", [] {
        if (const auto& show = dialogs().showText)
            show();
    });
}

} // namespace vx::gui
