#include "spectrum/spectrum_dialog_commands.h"

#include <algorithm>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "platform/seams.h"
#include "spectrum/spectrum_dialog_parts.h"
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

// The spectrum view shows the new state: its full refresh, after the pass
// again when the settings changed what the pass computes.
void gridAndCurve(bool fromSettings)
{
    if (SpectrumView* v = frmFFT_A()) {
        if (fromSettings)
            v->FromSettings();
        else
            v->refresh();
    }
}


// The waterfall that the options select is open.
bool waterfallOpen()
{
    const auto& c = common();
    return (c.BscanShow == 0 && c.BscanViewOpen) || (c.BscanShow == 1 && c.BscanTimeViewOpen);
}

// Each switch below keeps its state, its button and its menu item's check
// mark in step, whichever of the two the user clicked; the menu item acts
// as its button would. A switch that ends another (autotune and span end
// each other, whitening ends both and the filter, the filter ends
// whitening) takes that one's button, check mark and dialog with it.

// A span (or a span dialog waiting for its entries) ends.
void endSpan(FrmMain& frame)
{
    auto& c = common();
    if (!c.SpanOn && frame.buttonValue(kSpanButton) == 0 && !frame.itemMarked("mnuSpan"))
        return;
    c.SpanOn = false;
    if (c.MarkersOn)
        frame.NoMarkers();
    gridAndCurve(true);
    restartSpanWaterfall();
    frame.setButtonValue(kSpanButton, 0);
    frame.setItemMarked("mnuSpan", false);
    run(&DialogHooks::closeSpan);
}

// Autotune ends; the span it followed goes with it.
void endAutotune(FrmMain& frame)
{
    auto& c = common();
    if (!c.AutotuneOn && frame.buttonValue(kAutotuneButton) == 0 && !frame.itemMarked("mnuAutotune"))
        return;
    c.AutotuneOn = false;
    c.SpanOn = false;
    gridAndCurve(true);
    restartSpanWaterfall();
    frame.setButtonValue(kAutotuneButton, 0);
    frame.setItemMarked("mnuAutotune", false);
}

void endBoxFilter(FrmMain& frame)
{
    common().BoxFilterOn = false;
    frame.setButtonValue(kFilterButton, 0);
    frame.setItemMarked("mnuBCF", false);
    run(&DialogHooks::closeBoxFilter);
}

void endWhitening(FrmMain& frame)
{
    auto& c = common();
    // Peak holding starts again from the unwhitened spectra.
    if (c.WhiteningOn && c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(size_t(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
    c.WhiteningOn = false;
    frame.setButtonValue(kWhiteningButton, 0);
    frame.setItemMarked("mnuWhite", false);
    run(&DialogHooks::closeWhitening);
}

// on: the switch's button is pressed now (a toolbar click has toggled it; a
// menu click asks for the other state).
void autotune(FrmMain& frame, bool on)
{
    auto& c = common();
    endSpan(frame);
    if (on) {
        if (!dialogs().showAutotune) {
            frame.setButtonValue(kAutotuneButton, 0);
            return;
        }
        frame.setButtonValue(kAutotuneButton, 1);
        run(&DialogHooks::showAutotune); // the dialog sets the state, button and check mark
        return;
    }
    endAutotune(frame);
    if (c.MarkersOn)
        frame.NoMarkers();
}

// reloadAlways: the menu's form reloads every view; the button's only when
// the waterfall shows the span. The reload keeps the trace shown.
void span(FrmMain& frame, bool on, bool reloadAlways)
{
    auto& c = common();
    if (on) {
        if (!dialogs().showSpan) {
            frame.setButtonValue(kSpanButton, 0);
            return;
        }
        endAutotune(frame);
        if (c.MarkersOn)
            frame.NoMarkers();
        frame.setButtonValue(kSpanButton, 1);
        frame.setItemMarked("mnuSpan", true);
        run(&DialogHooks::showSpan);
        return;
    }
    c.SpanOn = false;
    if (reloadAlways || waterfallOpen())
        frame.ReloadForms();
    vx::SamToWidth();
    frame.NoMarkers();
    gridAndCurve(true);
    run(&DialogHooks::closeSpan);
    frame.setButtonValue(kSpanButton, 0);
    frame.setItemMarked("mnuSpan", false);
}

void boxFilter(FrmMain& frame, bool on)
{
    auto& c = common();
    if (on) {
        if (!dialogs().showBoxFilter) {
            frame.setButtonValue(kFilterButton, 0);
            return;
        }
        const bool whitened = c.WhiteningOn;
        endWhitening(frame);
        // Reference curves were taken from unfiltered spectra.
        c.FftRefsActive = c.FftRef1Shown = c.FftRef2Shown = false;
        frame.setItemMarked("mnuRef", false);
        // While the filter's entries are awaited the views show the trace
        // as read, not the whitening just ended.
        if (whitened)
            vx::FyllSpData();
        frame.refreshViews();
        frame.setButtonValue(kFilterButton, 1);
        frame.setItemMarked("mnuBCF", true);
        run(&DialogHooks::showBoxFilter); // the dialog switches the filter on
        return;
    }
    endBoxFilter(frame);
    if (waterfallOpen())
        frame.ReloadForms();
    // The pass feeds every view: the phase and the waterfalls as well as the
    // spectrum and the time trace.
    vx::FyllSpData();
    frame.refreshViews();
}

void whitening(FrmMain& frame, bool on)
{
    if (on) {
        if (!dialogs().showWhitening) {
            frame.setButtonValue(kWhiteningButton, 0);
            return;
        }
        frame.setButtonValue(kWhiteningButton, 1);
        frame.setItemMarked("mnuWhite", true);
        endAutotune(frame);
        endSpan(frame);
        endBoxFilter(frame);
        run(&DialogHooks::showWhitening); // the dialog switches whitening on
        // With the filter off every view shows the trace as read again.
        vx::FyllSpData();
        frame.refreshViews();
        return;
    }
    endWhitening(frame);
    // The pass feeds every view: the phase and the waterfalls as well as the
    // spectrum and the time trace.
    vx::FyllSpData();
    frame.refreshViews();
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
        v->refresh();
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
    auto offOr = [f](int button, std::function<void()> DialogHooks::*dialog) {
        return [f, button, dialog] { return f->buttonValue(button) == 1 || hooked(dialog); };
    };
    // A menu click asks for the state its button does not show; a toolbar
    // click has already toggled the button.
    auto menuAsks = [f](int button) { return f->buttonValue(button) == 0; };
    auto buttonAsks = [f](int button) { return f->buttonValue(button) == 1; };
    auto gprAvailable = [] { return hooked(&DialogHooks::showGprBand); };

    frame.setMenuCommand("mnuAutotune", [=] { autotune(*f, menuAsks(kAutotuneButton)); },
                         offOr(kAutotuneButton, &DialogHooks::showAutotune));
    frame.setToolCommand("Autotune", [=] { autotune(*f, buttonAsks(kAutotuneButton)); },
                         offOr(kAutotuneButton, &DialogHooks::showAutotune));
    frame.setMenuCommand("mnuSpan", [=] { span(*f, menuAsks(kSpanButton), true); },
                         offOr(kSpanButton, &DialogHooks::showSpan));
    frame.setToolCommand("Span", [=] { span(*f, buttonAsks(kSpanButton), false); },
                         offOr(kSpanButton, &DialogHooks::showSpan));
    frame.setMenuCommand("mnuBCF", [=] { boxFilter(*f, menuAsks(kFilterButton)); },
                         offOr(kFilterButton, &DialogHooks::showBoxFilter));
    frame.setToolCommand("FFT Filter", [=] { boxFilter(*f, buttonAsks(kFilterButton)); },
                         offOr(kFilterButton, &DialogHooks::showBoxFilter));
    frame.setMenuCommand("mnuWhite", [=] { whitening(*f, menuAsks(kWhiteningButton)); },
                         offOr(kWhiteningButton, &DialogHooks::showWhitening));
    frame.setToolCommand("Whitening", [=] { whitening(*f, buttonAsks(kWhiteningButton)); },
                         offOr(kWhiteningButton, &DialogHooks::showWhitening));
    frame.setMenuCommand("mnuGPR", [] { gprFilter(); }, gprAvailable);
    frame.setToolCommand("GPR Filter", [] { gprFilter(); }, gprAvailable);
    frame.setMenuCommand("mnuLevel", [f] { level(*f); },
                         [f] { return f->itemMarked("mnuLevel") || hooked(&DialogHooks::showLevel); });
    installSpectrumDialogs(frame);
}

} // namespace vx::gui
