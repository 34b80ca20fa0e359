// The toolbar's display buttons of the three views and the spectrum buttons
// whose targets are in place: colours, grid switches, curve style, axes and
// Autoscale (through their menu commands), the six readouts, Reference, Level
// on a linear axis, and Text. The buttons of the spectrum dialogs (span,
// autotune, filter, whitening, markers, GPR band, level dialog) are installed
// by those dialogs' modules.

#include <string>
#include <string_view>

#include "mainwindow/frm_main.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "platform/seams.h"
#include "spectrum/spectrum_commands.h"

namespace vx::gui {

namespace {

int buttonIndex(std::string_view tag)
{
    for (const ToolButtonSpec& b : toolButtonTable())
        if (b.tag == tag)
            return b.index;
    return 0;
}

bool pressed(std::string_view tag)
{
    return frmMain().buttonValue(buttonIndex(tag)) == 1;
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
    if (SpectrumView* v = frmFFT_A()) {
        v->DrawGrid();
        v->FromSettings();
    }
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
    const char* menuItem;
};

constexpr Readout kReadouts[] = {
    {"THD", &CommonSettings::ThdOn, "mnuThd"},       {"THD+N", &CommonSettings::ThdnOn, "mnuThdN"},
    {"SFDR", &CommonSettings::SfdrOn, "mnuSdr"},     {"SINAD", &CommonSettings::SinadOn, "mnuSnd"},
    {"SNR", &CommonSettings::SnrOn, "mnuSnr"},       {"ENOB", &CommonSettings::EnobOn, "mnuEnob"},
};

} // namespace

void installSpectrumCommands(FrmMain& frame)
{
    auto t = [&frame](const char* tag, std::function<void()> f) { frame.setToolCommand(tag, std::move(f)); };
    auto& c = common();

    // Colours.
    auto color = [&c](const char* title, std::string CommonSettings::*field, std::function<void()> redraw) {
        return [&c, title, field, redraw] {
            if (!chooseColor(title))
                return;
            c.*field = c.ChosenColor;
            redraw();
        };
    };
    t("FFT_LineColor", color("Line Color", &CommonSettings::FftLineColor, [] {
          if (SpectrumView* v = frmFFT_A())
              v->Draw_s();
      }));
    t("FFT_BackColor", color("Background Color", &CommonSettings::FftBackColor, spectrumGridAndSettings));
    t("FFT_GridColor", color("Grid Color", &CommonSettings::FftGridColor, spectrumGridAndSettings));
    t("LC_O", color("Line Color", &CommonSettings::TimeLineColor, [] { timeRedraw(false); }));
    t("BC_O", color("Background Color", &CommonSettings::TimeBackColor, [] { timeRedraw(true); }));
    t("GC_O", color("Grid Color", &CommonSettings::TimeGridColor, [] { timeRedraw(true); }));
    t("LC_P", color("Line Color", &CommonSettings::PhaseLineColor, [] {
          if (PhaseView* p = frmFasa())
              p->Draw_s();
      }));
    t("BC_P", color("Background Color", &CommonSettings::PhaseBackColor, [] {
          if (PhaseView* p = frmFasa()) {
              p->clearPlot(); // the plot takes the new background colour
              p->DrawGrid();
              p->Draw_s();
          }
      }));
    t("GC_P", color("Grid Color", &CommonSettings::PhaseGridColor, [] {
          if (PhaseView* p = frmFasa())
              p->Draw_s();
      }));

    // Grid switches.
    t("FFT_ShowGrid", [&c] {
        const bool on = pressed("FFT_ShowGrid");
        c.FftShowGrid = on ? 1 : 0;
        spectrumGridAndSettings();
        if (SpectrumView* v = frmFFT_A(); v && on)
            v->Draw_s();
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

    // Curve style.
    auto style = [&c, &frame](int value) {
        return [&c, &frame, value] {
            c.CurveStyle = value;
            if (c.MarkersOn)
                frame.NoMarkers();
            if (SpectrumView* v = frmFFT_A())
                v->FromSettings();
        };
    };
    t("FFT_AsLine", style(0));
    t("FFT_AsBar", style(1));

    // Axes and Autoscale run their menu commands.
    for (auto [tag, item] : {std::pair{"FFT_x_lin", "mnuxl"}, std::pair{"FFT_x_log", "mnuxlog"},
                             std::pair{"FFT_y_lin", "mnuylin"}, std::pair{"FFT_y_log", "mnuYlog"},
                             std::pair{"Autoscale", "mnuAutoscale"}})
        t(tag, [&frame, item = std::string(item)] { frame.clickMenu(item); });

    // Readouts.
    for (const Readout& r : kReadouts) {
        t(r.tag, [&c, &frame, r] {
            SpectrumView* v = frmFFT_A();
            if (pressed(r.tag)) {
                c.SpectrumAnalysisOn = true;
                c.*r.flag = true;
                if (v) {
                    v->NewValue();
                    v->UpdateAn();
                }
                frame.setItemMarked(r.menuItem, true);
            } else {
                c.*r.flag = false;
                if (v)
                    v->UpdateAn();
                frame.setItemMarked(r.menuItem, false);
            }
        });
    }

    t("Reference", [&c] {
        if (c.BoxFilterOn) {
            info("Illegal operation with aktive filters.");
            return;
        }
        if (const auto& show = dialogs().showFftReference)
            show();
    });

    // Level: refused on a linear axis; releasing it removes the line. The
    // level dialog installs the pressed case on a dB axis.
    t("Level", [&c, &frame] {
        const int index = buttonIndex("Level");
        if (frame.buttonValue(index) == 1) {
            if (c.YScaleLinear) {
                info("This function can't be use for Linear Y scale");
                frame.setButtonValue(index, 0);
            }
            return;
        }
        c.LevelOn = false;
        frame.setItemMarked("mnuLevel", false);
    });

    t("Text", [] {
        if (const auto& show = dialogs().showText)
            show();
    });
}

} // namespace vx::gui
