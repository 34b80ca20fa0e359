#include "spectrum/spectrum_menu_commands.h"

#include <optional>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/filter_setup.h"
#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"

namespace vx::gui {

namespace {

constexpr int kSpanButton = 33;

struct Toggle {
    const char* item;
    bool CommonSettings::*flag;
    bool timeView;
};

constexpr Toggle kToggles[] = {
    {"mnuThd", &CommonSettings::ThdOn, false},      {"mnuThdN", &CommonSettings::ThdnOn, false},
    {"mnuSdr", &CommonSettings::SfdrOn, false},     {"mnuSnd", &CommonSettings::SinadOn, false},
    {"mnuSnr", &CommonSettings::SnrOn, false},      {"mnuEnob", &CommonSettings::EnobOn, false},
    {"mnuMxA", &CommonSettings::MaxAmpOn, true},    {"mnuMa", &CommonSettings::MinAmpOn, true},
    {"mnuPP", &CommonSettings::PeakPeakOn, true},
};

void readoutToggle(FrmMain& frame, const Toggle& t)
{
    auto& c = common();
    const bool on = !frame.itemMarked(t.item);
    if (t.timeView) {
        if (on)
            c.AmpAnalysisOn = true;
        c.*t.flag = on;
        if (TimeView* v = frmTime()) {
            v->ProzessingAmp();
            if (!on)
                v->UpdateAnalys();
        }
    } else {
        if (on)
            c.SpectrumAnalysisOn = true;
        c.*t.flag = on;
        if (SpectrumView* v = frmFFT_A())
            v->refresh();
    }
    frame.markSwitches();
}

bool waterfallInUseOpen()
{
    const auto& c = common();
    return (c.BscanShow == 0 && c.BscanViewOpen) || (c.BscanShow == 1 && c.BscanTimeViewOpen);
}

void referencesAgain()
{
    if (common().FftRefsActive)
        if (const auto& activate = dialogs().referenseAktivate)
            activate();
}

void fromSettings()
{
    if (SpectrumView* v = frmFFT_A())
        v->FromSettings();
}

void endMarkers(FrmMain& frame)
{
    if (common().MarkersOn)
        frame.NoMarkers();
}

// The redraw of a scale command: the spectrum view alone, or every view when
// the waterfall in use is open; markers end in between.
void redrawForScale(FrmMain& frame, bool enableSpan)
{
    const bool waterfall = waterfallInUseOpen();
    if (!waterfall)
        fromSettings();
    if (enableSpan)
        frame.setButtonEnabled(kSpanButton, true);
    endMarkers(frame);
    if (waterfall)
        frame.ReloadForms();
}

void xLinear(FrmMain& frame)
{
    common().XScale = 1;
    referencesAgain();
    redrawForScale(frame, true);
    frame.markXScale();
    frame.setPanelText(5, "X-scale: linear ");
}

void xLog(FrmMain& frame)
{
    auto& c = common();
    if (c.SpanOn) {
        c.SpanOn = false;
        frame.setButtonValue(kSpanButton, 0);
        frame.markSpectrumSwitches();
        // The span ends as the other commands end one: its dialog goes with
        // it, or its next Apply would switch a span on behind the raised
        // button.
        if (const auto& close = dialogs().closeSpan)
            close();
    }
    c.XScale = 2;
    c.ViewRatio = 1;
    referencesAgain();
    redrawForScale(frame, false);
    frame.markXScale();
    frame.setPanelText(5, "X-scale: logaritm. ");
}

void yLinear(FrmMain& frame)
{
    auto& c = common();
    c.YScaleLinear = true;
    // The references' levels are kept in the amplitude scale shown: taken
    // again before anything maps or draws them.
    referencesAgain();
    if (c.FftRefsActive)
        vx::SamToWidth_Ref();
    redrawForScale(frame, false);
    frame.setItemMarked("mnuYlog", false);
    frame.setItemMarked("mnuylin", true);
    frame.setPanelText(4, "Y-scale: linear");
}

void yDb(FrmMain& frame)
{
    common().YScaleLinear = false;
    referencesAgain();
    redrawForScale(frame, false);
    frame.setItemMarked("mnuYlog", true);
    frame.setItemMarked("mnuylin", false);
    frame.setPanelText(4, "Y-scale: dB");
}

void curveStyle(FrmMain& frame, int style)
{
    common().CurveStyle = style;
    endMarkers(frame);
    fromSettings();
    frame.setItemMarked("mnuCurvLine", style == 0);
    frame.setItemMarked("mnuCurvBar", style == 1);
}

} // namespace

void autoscaleSpectrum()
{
    auto& c = common();
    // A silent spectrum has no lowest level to show, and a lowest level that
    // is no finite number (no spectrum yet) none either: the range stays.
    if (vx::silentSpectrum())
        return;
    const std::optional<int> range = vx::autoPlotRange(c.MinLevelDb);
    if (!range)
        return;
    c.PlotRange = *range;
    // The spectral waterfall's level legend follows the range too.
    if (frmMainExists()) {
        frmMain().refreshViews();
        return;
    }
    if (SpectrumView* v = frmFFT_A())
        v->refresh();
}

void installSpectrumMenuCommands(FrmMain& frame)
{
    FrmMain* f = &frame;
    for (const Toggle& t : kToggles)
        frame.setMenuCommand(t.item, [f, t] { readoutToggle(*f, t); });
    frame.setMenuCommand("mnuxl", [f] { xLinear(*f); });
    frame.setMenuCommand("mnuxlog", [f] { xLog(*f); });
    frame.setMenuCommand("mnuylin", [f] { yLinear(*f); });
    frame.setMenuCommand("mnuYlog", [f] { yDb(*f); });
    frame.setMenuCommand("mnuCurvLine", [f] { curveStyle(*f, 0); });
    frame.setMenuCommand("mnuCurvBar", [f] { curveStyle(*f, 1); });
    frame.setMenuCommand("mnuAutoscale", [] { autoscaleSpectrum(); });
}

} // namespace vx::gui
