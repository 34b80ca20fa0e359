#include "spectrum/spectrum_dialog_parts.h"

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"

namespace vx::gui {

QFont arial9()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    return f;
}

void markCommand(int button, const char* menuItem, bool on)
{
    if (!frmMainExists())
        return;
    if (button > 0)
        frmMain().setButtonValue(button, on ? 1 : 0);
    if (menuItem)
        frmMain().setItemMarked(menuItem, on);
}

void recomputeOpenViews()
{
    vx::FyllSpData();
    // The reference curves follow the new spectrum; an open spectrum view
    // maps them itself as it refreshes.
    if (common().FftRefsActive && !frmFFT_A())
        vx::SamToWidth_Ref();
    refreshOpenViews();
}

void restartSpanWaterfall()
{
    // Also when the options have chosen the time waterfall since it opened
    // (an Apply that ended early leaves it open): it adds no rows then, but
    // its axis still labels the band of the spectrum.
    if (WaterfallView* w = frmBscan()) {
        w->restartRows();
        w->refresh();
    }
}

} // namespace vx::gui
