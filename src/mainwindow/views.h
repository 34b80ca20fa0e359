#pragma once
// The views inside the frame window and how the frame reaches them.
//
// Each view exists at most once. Its accessor (frmFFT_A(), frmTime(), ...)
// gives the open view or nullptr while it is closed; addressing a closed view
// never opens it, so every caller writes `if (auto* v = frmTime()) v->Draw();`.
// Only the open commands of the frame create views, through the factory that
// the view's own module installs with setViewFactory().
//
// The frame does the bookkeeping that is the same for every view: when a view
// opens or becomes the active child window it sets the view's open flag and
// ActiveView and runs TBButtons_View; when its child window closes it forgets
// the view, clears the open flag, runs the view's unload() and then the
// frame's closing steps (CleanSet after the spectrum and time views).
//
// A view object is the widget placed in the child window (or is owned by it)
// and is deleted with it.
//
// Lifetime contract for a view implementation:
// - Load: the constructor (run by the factory) does the view's load steps and
//   installs its calls into shared hook slots through ownHooks():
//       ownHooks().install(vx::viewHooks().drawS, [this] { Draw_s(); });
// - Unload: override unload() with the view's own unload steps (data-model
//   flags, menu marks). The frame runs it, and then releases ownHooks(), the
//   moment the child window closes: Qt deletes the window only later, when a
//   newer view of the same kind may already be open. A released hook slot is
//   emptied only while it still holds this view's call.
// - The destructor touches no shared state itself; it calls unloadOnce(), which
//   does nothing when the frame already ran it (a view deleted without its
//   window closing, as in tests, still unloads).

#include <functional>
#include <string>

#include "model/common_settings.h"
#include "pipeline/hook_owner.h"

class QWidget;

namespace vx::plot {
class AnnotationLabels;
}
class QRect;

namespace vx::gui {

// The five kinds, numbered as ActiveView numbers them.
using ViewKind = vx::ActiveViewKind;

class View {
public:
    virtual ~View() = default;
    // The widget shown inside the frame's child window.
    virtual QWidget* widget() = 0;
    // Window caption of the child window.
    virtual std::string caption() const = 0;
    // The plot picture inside widget(), in its pixels; dialogs place
    // themselves at its top right corner. The whole widget by default.
    virtual QRect plotRect() const;
    // Writes the view as shown into print.bmp; false when it could not.
    virtual bool PrintNu();
    // The text annotations lying on the plot; none by default.
    virtual vx::plot::AnnotationLabels* annotations() { return nullptr; }
    // The time range the view shows, as the status bar names it; empty for
    // a view without a time axis.
    virtual std::string timeRangeText() const { return {}; }
    // Computes everything the view shows besides its samples' history (axes,
    // labels, captions, readouts, peak text, reference curves, cursor values,
    // scroll bar) again from the data model: the path a newly opened view
    // takes. A command changes the state and asks for this; it never patches
    // pieces of a picture by hand, so a second refresh changes nothing.
    virtual void refresh() = 0;

    // Runs unload() and releases the view's hooks, the first time only.
    void unloadOnce()
    {
        if (unloaded_)
            return;
        unloaded_ = true;
        unload();
        hooks_.release();
    }
    bool unloaded() const { return unloaded_; }
    // The calls this view installed into shared hook slots.
    vx::HookOwner& ownHooks() { return hooks_; }

protected:
    // The view's own unload steps (see the contract above).
    virtual void unload() {}

private:
    vx::HookOwner hooks_;
    bool unloaded_ = false;
};

// The spectrum view.
class SpectrumView : public View {
public:
    virtual void Draw_s() = 0;
    virtual void DrawGrid() = 0;
    virtual void DrawTimer() = 0;
    virtual void Draw_ref() = 0;
    virtual void FromSettings() = 0;
    virtual void HSMaxCh() = 0;
    virtual void Resized() = 0;
    virtual void ShowMax() = 0;
    virtual void NewValue() = 0;
    virtual void UpdateAn() = 0;
    virtual void VisaDb() = 0;
    virtual void GPRFilter() = 0;
    virtual void Invert() = 0;
    virtual void NyttPosY() = 0;

    // Clears the plot picture.
    virtual void clearPlot() = 0;
    // Keeps the plot's drawing between repaints (true) or repaints it from
    // the stored picture only.
    virtual void setPlotPersistent(bool on) = 0;
    // Readout label i (0 SNR, 1 THD, 2 SINAD, 3 SFDR, 4 ENOB, 5 THD+N, 6 band width).
    virtual void setReadout(int index, const std::string& text, bool visible) = 0;
    // Marker elements 0..20: both lines, the number label and the selection frame.
    virtual void hideMarker(int index) = 0;
    virtual void hideMarkerSelection(int index) = 0;
    // The hidden list of placed marker x values.
    virtual void clearMarkerList() = 0;

    // The trace scroll bar.
    virtual int64_t scrollMax() const = 0;
    virtual void setScrollValue(int64_t value) = 0;
    virtual void setScrollEnabled(bool on) = 0;
};

// The time view ("O-scope").
class TimeView : public View {
public:
    virtual void Draw() = 0;
    virtual void GridLines() = 0;
    virtual void TimerDraw() = 0;
    virtual void Kursor() = 0;
    virtual void Invert() = 0;
    virtual void ProzessingAmp() = 0;
    virtual void UpdateAnalys() = 0;
    virtual void ZoomBack() = 0;
    virtual void NoZoom() = 0;
    // Builds the reference polylines from the reference slots (the time
    // reference dialog calls it after Set and OK).
    virtual void CreateRef() {}
    // Builds the value per division, value labels and unit caption again.
    virtual void CountAmpl() {}

    virtual void clearPlot() = 0;
    virtual void setPlotPersistent(bool on) = 0;
    // The trace scroll bar; setting a new value runs the view's scroll handling
    // while ScrollEventsOn is true.
    virtual int64_t scrollMax() const = 0;
    virtual void setScrollValue(int64_t value) = 0;
    // The same for a position whose pass has just run and whose spectrum the
    // spectrum view already shows: the handling does not run them again.
    virtual void setScrollValueAfterPass(int64_t value) { setScrollValue(value); }
};

// The phase view.
class PhaseView : public View {
public:
    virtual void Draw_s() = 0;
    virtual void DrawGrid() = 0;
    // Builds the reference curves of the shown phase references, then draws.
    virtual void CreateRef() { Draw_s(); }

    virtual void clearPlot() = 0;
    virtual void setScrollValue(int64_t value) = 0;
};

// Either waterfall.
class WaterfallView : public View {
public:
    virtual void ScrallBScan() = 0;
    // Adds the row of the span columns; the spectral waterfall only.
    virtual void ScrallBScan_1() { ScrallBScan(); }
    // Forgets the rows drawn so far, which no longer match what a new row
    // would show (new data, settings or band): the image starts over at the
    // current trace in the band shown now. A refresh then draws it. The time
    // waterfall reads its rows again from the work file on every refresh and
    // has nothing to forget.
    virtual void restartRows() {}
    virtual void DrawBMP() = 0;
    virtual void BackFram() = 0;
    // After a change of the samples per trace; the time waterfall only.
    virtual void UpdateSamp() {}

    // Clears the waterfall image (picOriginal).
    virtual void clearImage() = 0;
    // Height of the waterfall image in rows.
    virtual int64_t imageRows() const = 0;
    virtual void setTopLabel(const std::string& text) = 0;
    virtual void setBottomLabel(const std::string& text) = 0;
};

// Accessors: the open view, or nullptr.
SpectrumView* frmFFT_A();
TimeView* frmTime();
PhaseView* frmFasa();
WaterfallView* frmBscan();
WaterfallView* frmBscan_Time();
// The open view of a kind, or nullptr.
View* openView(ViewKind kind);
// Refreshes every open view: the one way a command that changed the state
// brings the views up to it.
void refreshOpenViews();

// A view module installs the maker of its view; the frame calls it from the
// open commands. Without a factory the open command of that view does nothing.
using ViewFactory = std::function<View*()>;
void setViewFactory(ViewKind kind, ViewFactory factory);
bool hasViewFactory(ViewKind kind);
// Removes every factory (tests).
void clearViewFactories();

// The dialogs and commands that other modules provide. An empty member means
// that the dialog does not exist yet, and the command that shows it does nothing.
struct DialogHooks {
    std::function<void()> importFile;        // Import (file dialog and readers)
    std::function<void()> openOwnFile;       // Open Vornadexalis File
    std::function<void()> exportFile;        // ExportFile
    std::function<void()> saveWindowAs;      // SaveWindowAs
    std::function<void()> showSettings;      // dlgSettings, modal
    std::function<void()> showFileInfo;      // frmFileInfo, modal
    std::function<void()> showGain;          // dlgDoGain, modal
    std::function<void()> showVerticalScale; // dlgYscale, modal
    std::function<void()> showPalette;       // dlgPal, modal
    std::function<void()> showPrinter;       // dlgPrinter, modal
    std::function<void()> showLevel;         // dlgdB, modal (the Level button on a dB axis)
    // frmCD: shows the colour chooser with the caption; leaves the result in
    // ChosenColor ("" after Cancel).
    std::function<void(const std::string& caption)> chooseColor;
    // dlgRefC: the reference-colour chooser; leaves the result in
    // RefChosenColor ("" after Cancel).
    std::function<void()> chooseReferenceColor;
    std::function<void()> showText;          // dlgText, modeless
    std::function<void()> showFftReference;  // dlgRef, modeless
    std::function<void()> showTimeReference; // TimeRef, modeless
    std::function<void()> showPhaseReference;// PhasaRef, modeless
    std::function<void()> referenseAktivate; // dlgRef.ReferenseAktivate
    std::function<void()> closeMarkerList;   // unloads dlgMarkers
    std::function<void()> showAutotune;      // dlgAutotune, modal
    std::function<void()> showSpan;          // ZenterFr, modeless
    std::function<void()> closeSpan;         // unloads ZenterFr
    std::function<void()> showBoxFilter;     // dlgBoxFilter, modeless
    std::function<void()> showWhitening;     // dlgWhite, modeless
    std::function<void()> closeBoxFilter;    // unloads dlgBoxFilter
    std::function<void()> closeWhitening;    // unloads dlgWhite
    std::function<void()> showGprBand;       // dlgFilterSel, modeless
};
DialogHooks& dialogs();

// A command that shows another module's dialog is available once that
// module has hooked the dialog in.
template <typename Sig>
std::function<bool()> dialogHooked(std::function<Sig> DialogHooks::*member)
{
    return [member] { return static_cast<bool>(dialogs().*member); };
}
void clearDialogHooks();

} // namespace vx::gui
