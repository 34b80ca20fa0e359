// The toolbar's display buttons of the three views and the spectrum buttons
// whose targets are in place: colours, grid switches, curve style, axes and
// Autoscale (through their menu commands), Reference, Level and Text, each
// available once the dialog it shows is there, and the six readouts. The
// buttons of the spectrum dialogs (span, autotune, filter, whitening, markers,
// GPR band) are installed by those dialogs' modules.

#include <string>
#include <string_view>

#include "mainwindow/frm_main.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "platform/seams.h"
#include "spectrum/spectrum_commands.h"

namespace vx::gui {

namespace {

bool pressed(std::string_view tag)
{
    return frmMain().buttonValue(toolButtonIndex(tag)) == 1;
}

// Shows the colour chooser; true when a colour was chosen (left in ChosenColor).
bool chooseColor(const std::string& title)
{
    auto& c = common();
    c.ChosenColor.clear();
    if (const auto& choose = dialogs().chooseColor)
        choose(title);
    return !c.ChosenColor.empty();
}

void spectrumGridAndSettings()
{
    if (SpectrumView* v = frmFFT_A())
        v->FromSettings();
}

void timeRedraw(bool withGrid)
{
    if (TimeView* t = frmTime()) {
        if (withGrid)
            t->GridLines();
        t->Draw();
        if (common().TimeCursorOn)
            t->Invert();
    }
}

void info(const std::string& text)
{
    platform::showMessage({text, platform::MsgIcon::Information, platform::MsgButtons::Ok});
}

struct Readout {
    const char* tag;
    bool CommonSettings::*flag;
};

constexpr Readout kReadouts[] = {
    {"THD", &CommonSettings::ThdOn}, {"THD+N", &CommonSettings::ThdnOn}, {"SFDR", &CommonSettings::SfdrOn},
    {"SINAD", &CommonSettings::SinadOn}, {"SNR", &CommonSettings::SnrOn}, {"ENOB", &CommonSettings::EnobOn},
};

} // namespace

void installSpectrumCommands(FrmMain& frame)
{
    auto t = [&frame](const char* tag, std::function<void()> f, std::function<bool()> available = {}) {
        frame.setToolCommand(tag, std::move(f), std::move(available));
    };
    auto& c = common();

    // Colours.
    auto color = [&c, &t](const char* tag, const char* title, std::string CommonSettings::*field,
                          std::function<void()> redraw) {
        t(tag, [&c, title, field, redraw] {
            if (!chooseColor(title))
                return;
            c.*field = c.ChosenColor;
            redraw();
        }, dialogHooked(&DialogHooks::chooseColor));
    };
    color("FFT_LineColor", "Line Color", &CommonSettings::FftLineColor, [] {
        if (SpectrumView* v = frmFFT_A())
            v->refresh();
    });
    color("FFT_BackColor", "Background Color", &CommonSettings::FftBackColor, spectrumGridAndSettings);
    color("FFT_GridColor", "Grid Color", &CommonSettings::FftGridColor, spectrumGridAndSettings);
    color("LC_O", "Line Color", &CommonSettings::TimeLineColor, [] { timeRedraw(false); });
    color("BC_O", "Background Color", &CommonSettings::TimeBackColor, [] { timeRedraw(true); });
    color("GC_O", "Grid Color", &CommonSettings::TimeGridColor, [] { timeRedraw(true); });
    color("LC_P", "Line Color", &CommonSettings::PhaseLineColor, [] {
        if (PhaseView* p = frmFasa())
            p->Draw_s();
    });
    color("BC_P", "Background Color", &CommonSettings::PhaseBackColor, [] {
        if (PhaseView* p = frmFasa()) {
            p->clearPlot(); // the plot takes the new background colour
            p->DrawGrid();
            p->Draw_s();
        }
    });
    color("GC_P", "Grid Color", &CommonSettings::PhaseGridColor, [] {
        if (PhaseView* p = frmFasa())
            p->Draw_s();
    });

    // Grid switches.
    t("FFT_ShowGrid", [&c] {
        const bool on = pressed("FFT_ShowGrid");
        c.FftShowGrid = on ? 1 : 0;
        spectrumGridAndSettings();
    });
    t("SG_O", [&c] {
        const bool on = pressed("SG_O");
        TimeView* time = frmTime();
        if (!on && time)
            time->clearPlot();
        c.TimeShowGrid = on ? 1 : 0;
        if (on && time)
            time->GridLines();
        if (time)
            time->Draw();
    });
    t("SG_P", [&c] {
        const bool on = pressed("SG_P");
        c.PhaseShowGrid = on ? 1 : 0;
        if (PhaseView* p = frmFasa()) {
            if (on)
                p->DrawGrid();
            p->Draw_s();
        }
    });

    // Curve style. Its check marks follow the style whichever way it was
    // picked, as the View menu shows it when the view is activated.
    auto style = [&c, &frame](int value) {
        return [&c, &frame, value] {
            c.CurveStyle = value;
            if (c.MarkersOn)
                frame.NoMarkers();
            if (SpectrumView* v = frmFFT_A())
                v->FromSettings();
            frame.setItemMarked("mnuCurvLine", value == 0);
            frame.setItemMarked("mnuCurvBar", value == 1);
        };
    };
    t("FFT_AsLine", style(0));
    t("FFT_AsBar", style(1));

    // Axes and Autoscale run their menu commands.
    for (auto [tag, item] : {std::pair{"FFT_x_lin", "mnuxl"}, std::pair{"FFT_x_log", "mnuxlog"},
                             std::pair{"FFT_y_lin", "mnuylin"}, std::pair{"FFT_y_log", "mnuYlog"},
                             std::pair{"Autoscale", "mnuAutoscale"}})
        t(tag, [&frame, item = std::string(item)] { frame.clickMenu(item); },
          [&frame, item = std::string(item)] { return frame.menuCommandAvailable(item); });

    t("Reference", [&c] {
        if (c.BoxFilterOn) {
            info("Illegal operation with aktive filters.");
            return;
        }
        if (const auto& show = dialogs().showFftReference)
            show();
    }, dialogHooked(&DialogHooks::showFftReference));

    // Level: refused on a linear axis, the level dialog on a dB axis;
    // releasing it removes the line.
    t("Level", [&c, &frame] {
        const int index = toolButtonIndex("Level");
        if (frame.buttonValue(index) == 1) {
            if (c.YScaleLinear) {
                info("This function can't be use for Linear Y scale");
                frame.setButtonValue(index, 0);
            } else if (const auto& show = dialogs().showLevel) {
                show();
            }
            return;
        }
        c.LevelOn = false;
        frame.setItemMarked("mnuLevel", false);
        if (SpectrumView* v = frmFFT_A())
            v->refresh();
    }, dialogHooked(&DialogHooks::showLevel));

    t("Text", [] {
        if (const auto& show = dialogs().showText)
            show();
    }, dialogHooked(&DialogHooks::showText));
}

void installReadoutCommands(FrmMain& frame)
{
    auto& c = common();
    for (const Readout& r : kReadouts) {
        frame.setToolCommand(r.tag, [&c, &frame, r] {
            const bool on = pressed(r.tag);
            if (on)
                c.SpectrumAnalysisOn = true;
            c.*r.flag = on;
            if (SpectrumView* v = frmFFT_A())
                v->refresh();
            frame.markSpectrumSwitches();
        });
    }
}

} // namespace vx::gui
