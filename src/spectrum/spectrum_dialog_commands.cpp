#include "spectrum/spectrum_dialog_commands.h"

#include <algorithm>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "platform/seams.h"
#include "spectrum/spectrum_dialogs.h"

namespace vx::gui {

namespace {

constexpr int kAutotuneButton = 32;
constexpr int kSpanButton = 33;
constexpr int kWhiteningButton = 47;
constexpr int kFilterButton = 48;
constexpr int kLevelButton = 54;

bool run(std::function<void()> DialogHooks::*member)
{
    const auto& f = dialogs().*member;
    if (!f)
        return false;
    f();
    return true;
}

void gridAndCurve(bool fromSettings)
{
    if (SpectrumView* v = frmFFT_A()) {
        if (fromSettings)
            v->FromSettings();
        v->DrawGrid();
        v->Draw_s();
    }
}

void curveAndTime()
{
    if (SpectrumView* v = frmFFT_A())
        v->Draw_s();
    if (common().TimeViewOpen)
        if (TimeView* t = frmTime())
            t->Draw();
}

void autotune(FrmMain& frame)
{
    auto& c = common();
    if (!frame.itemMarked("mnuAutotune")) {
        if (!dialogs().showAutotune)
            return;
        if (c.SpanOn) {
            c.SpanOn = false;
            if (c.MarkersOn)
                frame.NoMarkers();
            gridAndCurve(true);
            frame.setButtonValue(kSpanButton, 0);
            frame.setItemMarked("mnuSpan", false);
        }
        run(&DialogHooks::showAutotune); // the dialog sets the check mark
        return;
    }
    c.AutotuneOn = false;
    c.SpanOn = false;
    gridAndCurve(true);
    if (c.MarkersOn)
        frame.NoMarkers();
    frame.setItemMarked("mnuAutotune", false);
    frame.setButtonValue(kAutotuneButton, 0);
}

// wasUp: the Span button was raised before the command (the toolbar has
// already toggled it when its command runs).
void span(FrmMain& frame, bool wasUp)
{
    auto& c = common();
    if (wasUp) {
        if (!dialogs().showSpan)
            return;
        if (c.MarkersOn)
            frame.NoMarkers();
        run(&DialogHooks::showSpan);
        frame.setButtonValue(kSpanButton, 1);
        frame.setItemMarked("mnuSpan", true);
        return;
    }
    c.SpanOn = false;
    frame.ReloadForms();
    vx::SamToWidth();
    frame.NoMarkers();
    gridAndCurve(false);
    run(&DialogHooks::closeSpan);
    frame.setButtonValue(kSpanButton, 0);
    frame.setItemMarked("mnuSpan", false);
}

void boxFilter(FrmMain& frame)
{
    if (!frame.itemMarked("mnuBCF")) {
        if (!run(&DialogHooks::showBoxFilter))
            return;
        frame.setButtonValue(kFilterButton, 1);
        frame.setItemMarked("mnuBCF", true);
        return;
    }
    common().BoxFilterOn = false;
    vx::FyllSpData();
    curveAndTime();
    frame.setButtonValue(kFilterButton, 0);
    frame.setItemMarked("mnuBCF", false);
}

void whitening(FrmMain& frame)
{
    auto& c = common();
    if (!frame.itemMarked("mnuWhite")) {
        if (!dialogs().showWhitening)
            return;
        frame.setButtonValue(kWhiteningButton, 1);
        frame.setItemMarked("mnuWhite", true);
        run(&DialogHooks::showWhitening);
        c.AutotuneOn = false;
        frame.setButtonValue(kAutotuneButton, 0);
        c.SpanOn = false;
        if (QAction* b = frame.button(kSpanButton))
            b->setEnabled(true);
        frame.setItemMarked("mnuSpan", false);
        c.BoxFilterOn = false;
        frame.setButtonValue(kFilterButton, 0);
        vx::FyllSpData();
        gridAndCurve(false);
        // With the filter off the time view shows the trace as read again.
        if (c.TimeViewOpen)
            if (TimeView* t = frmTime())
                t->Draw();
        return;
    }
    frame.setButtonValue(kWhiteningButton, 0);
    frame.setItemMarked("mnuWhite", false);
    // Peak holding starts again from the unwhitened spectra.
    if (c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(size_t(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
    c.WhiteningOn = false;
    vx::FyllSpData();
    curveAndTime();
}

void gprFilter()
{
    if (!dialogs().showGprBand)
        return;
    common().GprHighCut = 0;
    if (SpectrumView* v = frmFFT_A())
        v->GPRFilter();
    run(&DialogHooks::showGprBand);
}

void level(FrmMain& frame)
{
    auto& c = common();
    if (!frame.itemMarked("mnuLevel")) {
        if (c.YScaleLinear) {
            platform::showMessage({"Function not available in Linear Y scale mode", platform::MsgIcon::Information,
                                   platform::MsgButtons::Ok});
            return;
        }
        if (!dialogs().showLevel)
            return;
        frame.setItemMarked("mnuLevel", true);
        run(&DialogHooks::showLevel);
        return;
    }
    frame.setItemMarked("mnuLevel", false);
    frame.setButtonValue(kLevelButton, 0);
    c.LevelOn = false;
    if (SpectrumView* v = frmFFT_A())
        v->widget()->update(); // the line goes
}

bool hooked(std::function<void()> DialogHooks::*member)
{
    return static_cast<bool>(dialogs().*member);
}

} // namespace

void installSpectrumDialogCommands(FrmMain& frame)
{
    FrmMain* f = &frame;
    // Switching off needs no dialog; switching on waits for its dialog.
    auto autotuneAvailable = [f] { return f->itemMarked("mnuAutotune") || hooked(&DialogHooks::showAutotune); };
    auto spanAvailable = [f] { return f->buttonValue(kSpanButton) == 1 || hooked(&DialogHooks::showSpan); };
    auto gprAvailable = [] { return hooked(&DialogHooks::showGprBand); };
    frame.setMenuCommand("mnuAutotune", [f] { autotune(*f); }, autotuneAvailable);
    frame.setToolCommand("Autotune", [f] { autotune(*f); }, autotuneAvailable);
    frame.setMenuCommand("mnuSpan", [f] { span(*f, f->buttonValue(kSpanButton) == 0); }, spanAvailable);
    frame.setToolCommand("Span", [f] { span(*f, f->buttonValue(kSpanButton) == 1); }, spanAvailable);
    frame.setMenuCommand("mnuBCF", [f] { boxFilter(*f); },
                         [f] { return f->itemMarked("mnuBCF") || hooked(&DialogHooks::showBoxFilter); });
    frame.setMenuCommand("mnuWhite", [f] { whitening(*f); },
                         [f] { return f->itemMarked("mnuWhite") || hooked(&DialogHooks::showWhitening); });
    frame.setMenuCommand("mnuGPR", [] { gprFilter(); }, gprAvailable);
    frame.setToolCommand("GPR Filter", [] { gprFilter(); }, gprAvailable);
    frame.setMenuCommand("mnuLevel", [f] { level(*f); },
                         [f] { return f->itemMarked("mnuLevel") || hooked(&DialogHooks::showLevel); });
    installSpectrumDialogs(frame);
}

} // namespace vx::gui
