// The frame's commands that act on the time view: Flip, Cursor, Zoom In,
// Zoom Out and No Zoom, and the three amplitude readouts, from the menus and
// from the toolbar. A command sets the state; the check marks and button
// states follow it through the frame's markTimeSwitches, whatever path set it.

#include <string>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"

namespace vx::gui {

namespace {

// Passed to buttonValue by the toolbar commands, which take a value of 1 as switched on.
constexpr int kFlipButton = 72;
constexpr int kCursorButton = 83;

// Null when there is no time view or it is not a FrmTime, so callers test the result before using
// it.
FrmTime* timeView() { return dynamic_cast<FrmTime*>(frmTime()); }

void setFlip(FrmMain& frame, bool on)
{
    auto& c = common();
    // The flag is set before the refresh and the row update, so both run with the new state.
    c.WaveformFlipped = on;
    frame.markTimeSwitches();
    frame.setPanelText(9, on ? "Waveform flipped." : "");
    if (TimeView* v = frmTime()) {
        v->refresh();
        // The picture turned over: the cursors start again at their first places.
        if (c.TimeCursorOn)
            v->Kursor();
    }
    refreshFlippedRows();
}

// Kursor is called for switching off as well as on; it runs after the flag is stored.
void setCursor(FrmMain& frame, bool on)
{
    common().TimeCursorOn = on;
    if (TimeView* v = frmTime())
        v->Kursor();
    frame.markTimeSwitches();
}

// everyTime is true from the menu, where each call adds a history level, and false from the
// toolbar, where a level is added only while the history is empty.
void zoomIn(FrmMain& frame, bool everyTime)
{
    if (FrmTime* v = timeView())
        v->ZoomIn(everyTime);
    frame.setItemMarked("mnuZoomIn", true);
    frame.setItemMarked("mnuZoomOut", false);
    frame.setItemMarked("mnuNoZoom", false);
    frame.markTimeZoom();
}

void zoomOut(FrmMain& frame)
{
    if (!common().TimeZoomOn)
        return;
    FrmTime* v = timeView();
    if (v)
        v->showZoomIcon(FrmTime::ZoomIcon::Minus);
    frame.setItemMarked("mnuZoomIn", false);
    frame.setItemMarked("mnuZoomOut", true);
    frame.setItemMarked("mnuNoZoom", false);
    // With two or fewer history levels ZoomBack ends in NoZoom, which clears TimeZoomOn. The zoom
    // marks are therefore updated after it, from the final state.
    if (v)
        v->ZoomBack();
    frame.markTimeZoom();
}

void noZoom(FrmMain& frame)
{
    if (TimeView* v = frmTime())
        v->NoZoom();
    frame.markTimeZoom();
}

// One row per amplitude readout. The flag is a pointer to a member of the settings, so setReadout
// serves them all without a case for each.
struct Readout {
    const char* tag;
    int button;
    const char* menuItem;
    bool CommonSettings::*flag;
};
constexpr Readout kReadouts[] = {
    {"MaxA", 74, "mnuMxA", &CommonSettings::MaxAmpOn},
    {"MinA", 75, "mnuMa", &CommonSettings::MinAmpOn},
    {"PtP", 76, "mnuPP", &CommonSettings::PeakPeakOn},
};

void setReadout(FrmMain& frame, const Readout& r, bool on)
{
    auto& c = common();
    TimeView* v = frmTime();
    c.*r.flag = on;
    // AmpAnalysisOn is on while at least one readout is. With MaxA and PtP on, switching MaxA off
    // leaves it set; switching PtP off as well clears it.
    if (on)
        c.AmpAnalysisOn = true;
    else if (!c.MaxAmpOn && !c.MinAmpOn && !c.PeakPeakOn)
        c.AmpAnalysisOn = false;
    if (v)
        v->refresh();
    frame.markTimeSwitches();
}

} // namespace

// Binds each command to its menu item and toolbar button. The handlers keep a pointer to the
// frame, so the frame must outlive them.
void installTimeCommands(FrmMain& frame)
{
    auto m = [&frame](const char* name, std::function<void()> f) { frame.setMenuCommand(name, std::move(f)); };
    auto t = [&frame](const char* tag, std::function<void()> f) { frame.setToolCommand(tag, std::move(f)); };
    FrmMain* f = &frame;

    // A menu item inverts the current state, while a toolbar button carries its own value, which
    // the handler reads and applies as it is.
    m("mnuFlip", [f] { setFlip(*f, !common().WaveformFlipped); });
    t("Flip", [f] { setFlip(*f, f->buttonValue(kFlipButton) == 1); });
    m("mnuCur", [f] { setCursor(*f, !f->itemMarked("mnuCur")); });
    t("Cursor", [f] { setCursor(*f, f->buttonValue(kCursorButton) == 1); });

    m("mnuZoomIn", [f] { zoomIn(*f, true); });
    t("ZoomIn", [f] { zoomIn(*f, false); });
    m("mnuZoomOut", [f] { zoomOut(*f); });
    t("ZoomOut", [f] { zoomOut(*f); });
    m("mnuNoZoom", [f] { noZoom(*f); });
    t("NoZoom", [f] { noZoom(*f); });

    dialogs().showVerticalScale = [f] { showVerticalScaleDialog(f); };
    dialogs().showGain = [f] { showGainDialog(f); };
    // The dialog is looked up at each click, so a function assigned to dialogs() later takes
    // effect here too.
    t("VertZoom", [] { dialogs().showVerticalScale(); });
    t("Gain", [] { dialogs().showGain(); });

    for (const Readout& r : kReadouts) {
        // r is captured by value, so the handler holds its own copy of the row after the loop has
        // ended.
        m(r.menuItem, [f, r] { setReadout(*f, r, !f->itemMarked(r.menuItem)); });
        t(r.tag, [f, r] { setReadout(*f, r, f->buttonValue(r.button) == 1); });
    }
}

} // namespace vx::gui
