// The frame's commands: the file, window and transport groups of the toolbar
// and the general menu commands (views, arrangement, dialogs, colours, text,
// references, help).

#include <QApplication>
#include <QUrl>
#include <filesystem>
#include <string>

#include "mainwindow/about_box.h"
#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/spectrum_pass.h"
#include "platform/folders.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {
// Runs a dialog hook when its module has installed one.
std::function<void()> hook(std::function<void()> DialogHooks::*member)
{
    // The hook is looked up at each click, not when the command is built, so a module may install
    // or replace its dialog after installCommands has run. With no hook installed the click does
    // nothing.
    return [member] {
        if (const auto& f = dialogs().*member)
            f();
    };
}

// Any name other than mnuRef and mnuRefO gets the phase dialog. The result refers to the hook
// itself and may be empty, so callers test it before calling.
const std::function<void()>& referenceDialog(std::string_view item)
{
    return item == "mnuRef" ? dialogs().showFftReference
           : item == "mnuRefO" ? dialogs().showTimeReference
                               : dialogs().showPhaseReference;
}

// The open-all commands need just one view that can be made; loadView opens a closed view only
// when a factory exists, so the other kinds are simply passed over.
bool anyViewFactory()
{
    for (ViewKind kind : {ViewTime, ViewSpectrum, ViewPhase, ViewBscan, ViewBscanTime})
        if (hasViewFactory(kind))
            return true;
    return false;
}

// Tests only the waterfall kind now chosen: with BscanShow 1 a factory for ViewBscan alone does
// not count. A value other than 0 or 1 gives false, matching mnuBscan_Click, which then opens
// nothing.
bool waterfallFactory()
{
    const int show = common().BscanShow;
    return (show == 1 && hasViewFactory(ViewBscanTime)) || (show == 0 && hasViewFactory(ViewBscan));
}
} // namespace

// Fills the menu and toolbar command tables. Each entry pairs an action with an optional
// availability test, and many toolbar tags share the action of a menu item. The local helpers
// capture one another by reference and so must stay inside this function, while the commands they
// hand on hold their own copies of the kind, hook member or item name.
void FrmMain::installCommands()
{
    auto view = [this](ViewKind kind) { return [this, kind] { loadView(kind); }; };
    auto viewMade = [](ViewKind kind) { return [kind] { return hasViewFactory(kind); }; };
    auto m = [this](const char* name, std::function<void()> f, std::function<bool()> available = {}) {
        setMenuCommand(name, std::move(f), std::move(available));
    };
    auto t = [this](const char* tag, std::function<void()> f, std::function<bool()> available = {}) {
        setToolCommand(tag, std::move(f), std::move(available));
    };
    // The commands that only show another module's dialog.
    auto md = [&](const char* name, std::function<void()> DialogHooks::*member) {
        m(name, hook(member), dialogHooked(member));
    };
    auto td = [&](const char* tag, std::function<void()> DialogHooks::*member) {
        t(tag, hook(member), dialogHooked(member));
    };

    // File
    md("mnuOpen", &DialogHooks::importFile);
    md("mnuOimp", &DialogHooks::openOwnFile);
    md("mnuExport", &DialogHooks::exportFile);
    md("mnuSw", &DialogHooks::saveWindowAs);
    m("mnuPrint", [this] { mnuPrint_Click(); }, dialogHooked(&DialogHooks::showPrinter));
    // close() goes through closeEvent, the same path as the window's own close box.
    m("mnuExit", [this] { close(); });
    // Edit
    for (const char* item : {"mnuTextEdit", "mnuTO", "mnuTP", "mnuTW"})
        md(item, &DialogHooks::showText);
    // A marked reference item switches the display off, which needs no dialog.
    for (const char* item : {"mnuRef", "mnuRefO", "mnuRefPh"})
        m(item, [this, item] { referenceCommand(item); },
          [this, item] { return itemMarked(item) || static_cast<bool>(referenceDialog(item)); });
    // Tools
    m("mnuOp", [this] { mnuOp_Click(); }, dialogHooked(&DialogHooks::showSettings));
    md("mnuFInf", &DialogHooks::showFileInfo);
    md("mnuGain", &DialogHooks::showGain);
    // View
    m("mnuFFT", view(ViewSpectrum), viewMade(ViewSpectrum));
    m("mnuTime", view(ViewTime), viewMade(ViewTime));
    m("mnuPhase", view(ViewPhase), viewMade(ViewPhase));
    m("mnuBscan", [this] { mnuBscan_Click(); }, waterfallFactory);
    m("mnuOlOp", [this] { mnuOlOp_Click(); }, anyViewFactory);
    for (const char* item : {"mnuLC", "mnuBC", "mnuGC"})
        m(item, [this, item] { colorCommand(item); }, dialogHooked(&DialogHooks::chooseColor));
    md("mnuVertZoom", &DialogHooks::showVerticalScale);
    md("mnuPalettet", &DialogHooks::showPalette);
    // Window
    m("mnuCasc", [this] { arrange(Arrange::Cascade); });
    m("mnuHor", [this] { arrange(Arrange::Horizontal); });
    m("mnuVert", [this] { arrange(Arrange::Vertical); });
    // Help
    m("mnuGSH", [this] { mnuGSH_Click(); });
    m("mnuAbout", [this] { mnuAbout_Click(); });

    // Toolbar: file group
    td("Import", &DialogHooks::importFile);
    td("Open", &DialogHooks::openOwnFile);
    td("Options", &DialogHooks::showSettings);
    td("Info", &DialogHooks::showFileInfo);
    td("Save as", &DialogHooks::saveWindowAs);
    td("Export", &DialogHooks::exportFile);
    // The toolbar button prints only while a data set is loaded, which WorkFile tells; the test is
    // made at the click, not in the availability.
    t("Print", [this] {
        if (!common().WorkFile.empty())
            mnuPrint_Click();
    }, dialogHooked(&DialogHooks::showPrinter));
    // transport group
    t("First", [this] { commandFirst(); });
    t("Rew", [this] { commandRew(); });
    t("Pause", [this] { commandPause(); });
    t("Fwd", [this] { commandFwd(); });
    t("End", [this] { commandEnd(); });
    // window group
    t("Spectrum", view(ViewSpectrum), viewMade(ViewSpectrum));
    t("O-scope", view(ViewTime), viewMade(ViewTime));
    t("Phase", view(ViewPhase), viewMade(ViewPhase));
    t("Waterfall", [this] { mnuBscan_Click(); }, waterfallFactory);
    t("All open", [this] { allOpenFromToolbar(); }, anyViewFactory);
    // tool groups of the time and phase views that open dialogs; the reference
    // buttons only open theirs, they never switch references off
    td("Reference_O", &DialogHooks::showTimeReference);
    td("Ref_P", &DialogHooks::showPhaseReference);
    for (const char* tag : {"Text_O", "T_P"})
        td(tag, &DialogHooks::showText);
}

// ---- views -----------------------------------------------------------------------

void FrmMain::mnuBscan_Click()
{
    const int show = common().BscanShow;
    if (show == 1)
        loadView(ViewBscanTime);
    else if (show == 0)
        loadView(ViewBscan);
}

void FrmMain::openCurveViews()
{
    // Views already open are skipped because loadView would bring them to the front and so change
    // the active view.
    const auto& c = common();
    if (!c.SpectrumViewOpen)
        loadView(ViewSpectrum);
    if (!c.TimeViewOpen)
        loadView(ViewTime);
    if (!c.PhaseViewOpen)
        loadView(ViewPhase);
}

void FrmMain::mnuOlOp_Click()
{
    // The waterfall comes last and without an open test, so one that is already open is brought to
    // the front before the tiling.
    openCurveViews();
    mnuBscan_Click();
    arrange(Arrange::Horizontal);
}

void FrmMain::allOpenFromToolbar()
{
    // Differs from mnuOlOp_Click in order: a closed waterfall is opened first, an open one is left
    // where it is, and the curve views follow. AllOpenTiled is set before those views load, and
    // the menu mark is set here directly.
    auto& c = common();
    if (c.BscanShow == 1 && !c.BscanTimeViewOpen)
        loadView(ViewBscanTime);
    else if (c.BscanShow == 0 && !c.BscanViewOpen)
        loadView(ViewBscan);
    c.AllOpenTiled = true;
    openCurveViews();
    arrange(Arrange::Horizontal);
    setItemMarked("mnuOlOp", true);
}

// ---- dialogs ---------------------------------------------------------------------

void FrmMain::mnuOp_Click()
{
    // A window choice below 1 means none has been made yet. It becomes the uniform window with
    // gain 1 before the dialog opens, so panel 7, the choice and the gain agree.
    auto& c = common();
    if (c.FftWindow < 1) {
        c.FftWindow = WindowUniform;
        setPanelText(7, "Uniform");
        c.WindowGain = 1.0f;
    }
    if (dialogs().showSettings)
        dialogs().showSettings();
}

void FrmMain::mnuPrint_Click()
{
    // Leaves before the cursor changes when there is no printer dialog.
    if (!dialogs().showPrinter)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor off again however the function is left, an exception
    // from the dialog included. Override cursors are stacked, so each set needs exactly one
    // restore.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    dialogs().showPrinter();
}

void FrmMain::mnuGSH_Click()
{
    const std::string path = vx::platform::joinPath(vx::platform::programFolder(), "help/index.html");
    // With an error code the test does not throw on a file system error; a path that can't be
    // examined is reported as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        vx::platform::showMessage({"The help file " + path + " is missing.", vx::platform::MsgIcon::Exclamation});
        return;
    }
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
    if (!vx::platform::openUrl(url))
        vx::platform::showMessage({"The help file " + path + " could not be opened.",
                                   vx::platform::MsgIcon::Exclamation});
}

void FrmMain::mnuAbout_Click()
{
    FrmAbout1 about(this);
    about.exec();
}

// ---- colours, text and references of the active view ---------------------------

void FrmMain::colorCommand(std::string_view item)
{
    // The chooser answers through ChosenColor, which must be filled by the time the hook returns.
    // The colour goes to the view active at that moment: mnuBC with the time view in front sets
    // TimeBackColor, then runs GridLines and Draw.
    auto& c = common();
    if (!dialogs().chooseColor)
        return;
    const std::string caption = item == "mnuLC" ? "Line Color" : item == "mnuBC" ? "Background Color" : "Grid Color";
    // A chooser closed without an answer must not hand on the previous choice.
    c.ChosenColor.clear();
    dialogs().chooseColor(caption);
    if (c.ChosenColor.empty())
        return;
    const bool line = item == "mnuLC", back = item == "mnuBC";
    switch (c.ActiveView) {
    case ViewTime:
        (line ? c.TimeLineColor : back ? c.TimeBackColor : c.TimeGridColor) = c.ChosenColor;
        // The setting is stored even when the view isn't open; only the redraw depends on it. A
        // new line colour leaves the grid alone, while a background or grid colour needs the grid
        // drawn before the curve.
        if (TimeView* v = frmTime()) {
            if (!line)
                v->GridLines();
            v->Draw();
            if (c.TimeCursorOn)
                v->Invert();
        }
        break;
    case ViewSpectrum:
        (line ? c.FftLineColor : back ? c.FftBackColor : c.FftGridColor) = c.ChosenColor;
        if (SpectrumView* v = frmFFT_A()) {
            if (!line)
                v->DrawGrid();
            v->Draw_s();
        }
        break;
    case ViewPhase:
        (line ? c.PhaseLineColor : back ? c.PhaseBackColor : c.PhaseGridColor) = c.ChosenColor;
        if (PhaseView* v = frmFasa())
            v->Draw_s();
        break;
    default:
        break; // the waterfalls take their colours from the palette
    }
}

void FrmMain::referenceCommand(std::string_view item)
{
    // Works as a toggle on the item's check mark: unmarked, it shows the dialog and sets the mark
    // once the hook returns; marked, it switches that view's references off.
    auto& c = common();
    if (!itemMarked(item)) {
        const auto& show = referenceDialog(item);
        if (!show)
            return;
        show();
        setItemMarked(item, true);
        return;
    }
    if (item == "mnuRef") {
        // The flags are cleared before the redraw, so the view draws from the new state. They are
        // cleared with the view closed too, so the references don't stay switched on for a later
        // opening.
        c.FftRef2Shown = c.FftRef1Shown = c.FftRefsActive = false;
        if (SpectrumView* v = frmFFT_A()) {
            v->DrawGrid();
            v->Draw_s();
        }
    } else if (item == "mnuRefO") {
        c.TimeRef1Shown = c.TimeRef2Shown = c.TimeRefsActive = false;
        if (TimeView* v = frmTime()) {
            v->GridLines();
            v->Draw();
        }
    } else {
        // Reached for any name other than mnuRef and mnuRefO, the same fallback as in
        // referenceDialog.
        c.PhaseRef2Shown = c.PhaseRef1Shown = c.PhaseRefsActive = false;
        if (PhaseView* v = frmFasa()) {
            v->DrawGrid();
            v->Draw_s();
        }
    }
    // Clearing the mark makes the next click open the dialog again.
    setItemMarked(item, false);
}

} // namespace vx::gui
