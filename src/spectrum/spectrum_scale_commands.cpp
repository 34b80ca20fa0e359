// The View menu's curve style, frequency and amplitude axis, and Autoscale
// commands. Each sets the data model, keeps its pair of check marks and its
// status panel in step, and redraws the spectrum view, or every open view
// through ReloadForms while the waterfall in use is open.

#include <cmath>
#include <cstdint>
#include <limits>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "spectrum/spectrum_commands.h"

namespace vx::gui {

namespace {

constexpr int kSpanButton = 33;

bool waterfallInUseOpen()
{
    const auto& c = common();
    return (c.BscanShow == 0 && c.BscanViewOpen) || (c.BscanShow == 1 && c.BscanTimeViewOpen);
}

void reactivateReferences()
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

// After a change of scale: the spectrum view alone, or every view while the
// waterfall in use is open; the markers end in between.
void redrawForScale(FrmMain& frame)
{
    const bool waterfall = waterfallInUseOpen();
    if (!waterfall)
        fromSettings();
    endMarkers(frame);
    if (waterfall)
        frame.ReloadForms();
}

void markPair(FrmMain& frame, const char* chosen, const char* other)
{
    frame.setItemMarked(chosen, true);
    frame.setItemMarked(other, false);
}

// The frequency axis: both scales share the steps after setting it.
void frequencyAxis(FrmMain& frame, bool logarithmic)
{
    auto& c = common();
    if (logarithmic) {
        if (c.SpanOn) {
            c.SpanOn = false;
            frame.setButtonValue(kSpanButton, 0);
        }
        c.XScale = 2;
        c.ViewRatio = 1;
    } else {
        c.XScale = 1;
    }
    reactivateReferences();
    if (!logarithmic)
        frame.setButtonEnabled(kSpanButton, true);
    redrawForScale(frame);
    if (logarithmic) {
        markPair(frame, "mnuxlog", "mnuxl");
        frame.setPanelText(5, "X-scale: logaritm. ");
    } else {
        markPair(frame, "mnuxl", "mnuxlog");
        frame.setPanelText(5, "X-scale: linear ");
    }
}

void amplitudeAxis(FrmMain& frame, bool linear)
{
    auto& c = common();
    c.YScaleLinear = linear;
    if (linear && c.FftRefsActive)
        vx::SamToWidth_Ref();
    redrawForScale(frame);
    if (linear) {
        markPair(frame, "mnuylin", "mnuYlog");
        frame.setPanelText(4, "Y-scale: linear");
    } else {
        reactivateReferences();
        markPair(frame, "mnuYlog", "mnuylin");
        frame.setPanelText(4, "Y-scale: dB");
    }
}

void curveStyle(FrmMain& frame, int style)
{
    common().CurveStyle = style;
    endMarkers(frame);
    fromSettings();
    if (style == 0)
        markPair(frame, "mnuCurvLine", "mnuCurvBar");
    else
        markPair(frame, "mnuCurvBar", "mnuCurvLine");
}

void autoscale()
{
    auto& c = common();
    // The range reaches one dB below the lowest level, its fraction dropped.
    // A level that is no finite number (no spectrum yet) leaves the range.
    const double lowest = std::trunc(static_cast<double>(c.MinLevelDb));
    if (!std::isfinite(lowest))
        return;
    const double range = 1.0 - lowest;
    if (range < std::numeric_limits<int32_t>::min() || range > std::numeric_limits<int32_t>::max())
        return;
    c.PlotRange = static_cast<int32_t>(range);
    if (SpectrumView* v = frmFFT_A()) {
        v->DrawGrid();
        v->Draw_s();
        if (c.LevelOn)
            v->VisaDb();
    }
}

} // namespace

void installSpectrumScaleCommands(FrmMain& frame)
{
    auto m = [&frame](const char* item, std::function<void()> command) {
        frame.setMenuCommand(item, std::move(command));
    };
    m("mnuxl", [&frame] { frequencyAxis(frame, false); });
    m("mnuxlog", [&frame] { frequencyAxis(frame, true); });
    m("mnuylin", [&frame] { amplitudeAxis(frame, true); });
    m("mnuYlog", [&frame] { amplitudeAxis(frame, false); });
    m("mnuCurvLine", [&frame] { curveStyle(frame, 0); });
    m("mnuCurvBar", [&frame] { curveStyle(frame, 1); });
    m("mnuAutoscale", autoscale);
}

} // namespace vx::gui
