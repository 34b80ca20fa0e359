// The frame's per-view state: which toolbar buttons and menu items the active
// view offers, the status texts, and the resets after a view closes.

#include <span>
#include <string>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"

namespace vx::gui {

namespace {
struct Range {
    int first, last;
};

// The buttons of each view: all from hideFrom on are hidden, the ranges shown
// again, then single buttons hidden inside them.
struct ViewButtons {
    const char* panel2;
    int hideFrom;
    std::initializer_list<Range> shown;
    std::initializer_list<int> hiddenAfter;
    int gridButton; // 0: none
};

const ViewButtons& viewButtons(int activeView)
{
    static const ViewButtons time{"O-scope view", 21, {{61, 69}, {72, 76}, {82, 85}}, {}, 64};
    static const ViewButtons spectrum{"Spectrum view", 21, {{2, 56}}, {40, 35, 36, 37, 38, 49, 50, 51, 57, 58, 59}, 24};
    static const ViewButtons phase{"Phase view", 20, {{92, 99}}, {}, 95};
    static const ViewButtons waterfall{"Waterfall view", 21, {{104, 105}}, {}, 0};
    switch (activeView) {
    case ViewTime:
        return time;
    case ViewSpectrum:
        return spectrum;
    case ViewPhase:
        return phase;
    default:
        return waterfall;
    }
}

// Menu items enabled per view: one letter per ActiveView 1..4 (the time
// waterfall shares the spectral waterfall's column), E enabled, D disabled.
struct ItemRule {
    const char* name;
    const char* column;
};

constexpr ItemRule kItemRules[] = {
    {"mnuRR", "EEED"},       {"mnuRef", "DEDD"},        {"mnuRefO", "EDDD"},      {"mnuRefPh", "DDED"},
    {"mnuLevel", "DEDD"},    {"mnuMarkers", "DEDD"},    {"mnuTextEdit", "DEDD"},  {"mnuTO", "EDDD"},
    {"mnuTP", "DDED"},       {"mnuTW", "DDDE"},         {"mnuCur", "EDDD"},       {"mnuGPR", "DEDD"},
    {"mnuThd", "DEDD"},      {"mnuThdN", "DEDD"},       {"mnuSdr", "DEDD"},       {"mnuSnd", "DEDD"},
    {"mnuSnr", "DEDD"},      {"mnuEnob", "DEDD"},       {"mnuWhite", "DEDD"},     {"mnuBCF", "DEDD"},
    {"mnuFlip", "EDDD"},     {"mnuGain", "EDDD"},       {"mnuMxA", "EDDD"},       {"mnuMa", "EDDD"},
    {"mnuPP", "EDDD"},       {"mnuLC", "EEED"},         {"mnuBC", "EEED"},        {"mnuGC", "EEED"},
    {"mnuZoomIn", "EDDD"},   {"mnuZoomOut", "EDDD"},    {"mnuNoZoom", "EDDD"},    {"mnuVertZoom", "EDDD"},
    {"mnuCurve", "DEDD"},    {"mnuXaxis", "DEDD"},      {"mnuYax", "DEDD"},       {"mnuAutoscale", "DEDD"},
    {"mnuAutotune", "DEDD"}, {"mnuSpan", "DEDD"},       {"mnuPalettet", "DDDE"},
};

std::string modeText(int fftMode, bool waterfall)
{
    switch (fftMode) {
    case ModeSingle:
        return "Single Trace mode";
    case ModeStacked:
        // The spectral waterfall draws stacked traces one at a time.
        return waterfall ? "Single Trace mode" : "Stacked mode";
    case ModePeakHold:
        return "Peak-hold mode";
    case ModeAverage:
        return "Average mode";
    default:
        return {};
    }
}

std::string binsText(int samplesPerTrace) { return "FFT Bins: " + std::to_string(samplesPerTrace / 2); }
} // namespace

void FrmMain::TBButtons_View()
{
    auto& c = common();
    // A time waterfall keeps no data set: left open after the last view that
    // keeps one closed, it offers nothing, however it comes to the front,
    // until a data set is loaded again.
    if (c.WorkFile.empty() && c.BscanTimeViewOpen && !c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen &&
        !c.BscanViewOpen)
        return;
    setItemEnabled("mnuTT", true);
    if (c.TimeViewOpen && c.SpectrumViewOpen && c.PhaseViewOpen && (c.BscanViewOpen || c.BscanTimeViewOpen))
        setItemMarked("mnuOlOp", true);
    markOpenViews();
    c.ButtonCount = 105;
    setItemEnabled("mnuEdit", true);
    setItemEnabled("mnuView", true);
    setButtonsVisible(1, 20, true);
    for (const char* item : {"mnuOpen", "mnuExport", "mnuSw", "mnuPrint", "mnuOimp", "mnuExit"})
        setItemEnabled(item, true);

    if (c.ActiveView >= ViewTime && c.ActiveView <= ViewBscanTime) {
        const ViewButtons& v = viewButtons(c.ActiveView);
        setPanelText(2, v.panel2);
        setButtonsVisible(v.hideFrom, c.ButtonCount, false);
        for (const Range& r : v.shown)
            setButtonsVisible(r.first, r.last, true);
        for (int b : v.hiddenAfter)
            setButtonVisible(b, false);
        markGridSwitch();

        const int column = std::min(c.ActiveView, int(ViewBscan)) - 1;
        for (const ItemRule& rule : kItemRules)
            setItemEnabled(rule.name, rule.column[column] == 'E');

        if (c.ActiveView == ViewSpectrum) {
            markXScale();
            setItemMarked("mnuylin", c.YScaleLinear);
            setItemMarked("mnuYlog", !c.YScaleLinear);
            if (c.CurveStyle == 0 || c.CurveStyle == 1) {
                setItemMarked("mnuCurvLine", c.CurveStyle == 0);
                setItemMarked("mnuCurvBar", c.CurveStyle == 1);
            }
        }
    }
    markSwitches();
    StatusBarSet();
    refreshCommandStates();
}

void FrmMain::markGridSwitch()
{
    const auto& c = common();
    if (c.ActiveView < ViewTime || c.ActiveView > ViewBscanTime)
        return;
    const int button = viewButtons(c.ActiveView).gridButton;
    const int gridSwitch = c.ActiveView == ViewTime       ? c.TimeShowGrid
                           : c.ActiveView == ViewSpectrum ? c.FftShowGrid
                                                          : c.PhaseShowGrid;
    if (button && (gridSwitch == 0 || gridSwitch == 1))
        setButtonValue(button, gridSwitch);
}

void FrmMain::markXScale()
{
    const auto& c = common();
    if (c.XScale != 1 && c.XScale != 2)
        return;
    setItemMarked("mnuxl", c.XScale == 1);
    setItemMarked("mnuxlog", c.XScale == 2);
}

namespace {
// A switch of a view with its check button and menu item.
struct SwitchMark {
    int button;
    const char* item;
    bool CommonSettings::*flag;
};

constexpr SwitchMark kSpectrumReadouts[] = {
    {41, "mnuThd", &CommonSettings::ThdOn},   {42, "mnuThdN", &CommonSettings::ThdnOn},
    {43, "mnuSdr", &CommonSettings::SfdrOn},  {44, "mnuSnd", &CommonSettings::SinadOn},
    {45, "mnuSnr", &CommonSettings::SnrOn},   {46, "mnuEnob", &CommonSettings::EnobOn},
};

constexpr int kZoomOutButton = 66;
constexpr int kSpanButton = 33;

constexpr SwitchMark kTimeSwitches[] = {
    {83, "mnuCur", &CommonSettings::TimeCursorOn}, {72, "mnuFlip", &CommonSettings::WaveformFlipped},
    {74, "mnuMxA", &CommonSettings::MaxAmpOn},     {75, "mnuMa", &CommonSettings::MinAmpOn},
    {76, "mnuPP", &CommonSettings::PeakPeakOn},
};

// These switches end when their view closes, so a mark shows the state
// whether or not the view is open.
void markFrom(FrmMain& frame, std::span<const SwitchMark> switches)
{
    const auto& c = common();
    for (const SwitchMark& s : switches) {
        const bool on = c.*s.flag;
        frame.setItemMarked(s.item, on);
        frame.setButtonValue(s.button, on ? 1 : 0);
    }
}
} // namespace

void FrmMain::markSwitches()
{
    markSpectrumSwitches();
    markTimeSwitches();
}

void FrmMain::markSpectrumSwitches()
{
    const auto& c = common();
    // The Span item is the Span button's twin: the button stays pressed from
    // the click that opens the span dialog, before any span is applied, and
    // the item's next click reads the button. So the tick shows the button,
    // not the span (which autotune's band also switches on).
    setItemMarked("mnuSpan", buttonValue(kSpanButton) == 1);
    // Level stays on while another view closes; its mark shows it only while
    // the spectrum view is open. The readouts end with the view.
    setItemMarked("mnuLevel", c.SpectrumViewOpen && c.LevelOn);
    markFrom(*this, kSpectrumReadouts);
}

void FrmMain::markTimeSwitches()
{
    // The time view's switches live as long as the view: another view closing
    // leaves them (and their marks) as they are.
    markFrom(*this, kTimeSwitches);
    markTimeZoom();
}

void FrmMain::markTimeZoom()
{
    const auto& c = common();
    // Zoom Out acts only while the time view in front is zoomed.
    const bool zoomOutActs = c.TimeZoomOn && c.ActiveView == ViewTime;
    setItemEnabled("mnuZoomOut", zoomOutActs);
    setButtonEnabled(kZoomOutButton, zoomOutActs);
    // Zoomed, the marks tell which of Zoom In and Zoom Out was given last.
    if (!c.TimeZoomOn) {
        setItemMarked("mnuNoZoom", true);
        setItemMarked("mnuZoomIn", false);
        setItemMarked("mnuZoomOut", false);
    }
}

void FrmMain::StatusBarSet()
{
    auto& c = common();
    switch (c.ActiveView) {
    case ViewTime:
    case ViewBscanTime:
        // The O-scope and the time waterfall both write the range, whichever
        // laid its axis out last (a refresh of the other one behind it); the
        // view in front names its own, a zoomed window of the O-scope too.
        if (const View* v = openView(static_cast<ViewKind>(c.ActiveView)))
            if (std::string own = v->timeRangeText(); !own.empty())
                c.TimeRangeText = std::move(own);
        setPanelText(5, "Time Range: " + c.TimeRangeText);
        // Oscilloscope tables are shown in volts in either mode.
        if (c.VerticalUnit == 2 && !c.FileIsSht)
            setPanelText(4, "Y-scale: bits");
        else if (c.VerticalUnit == 1 || c.FileIsSht)
            setPanelText(4, "Y-scale: volt");
        if (c.TimeWindowed == 1)
            setPanelText(8, "Windowed");
        else if (c.TimeWindowed == 0)
            setPanelText(8, "Not Windowed");
        setPanelText(9, c.WaveformFlipped ? "Waveform flipped." : "");
        break;
    case ViewSpectrum:
        setPanelText(3, binsText(c.SamplesPerTrace));
        if (c.XScale == 1)
            setPanelText(5, "X-scale: linear ");
        else if (c.XScale == 2)
            setPanelText(5, "X-scale: logaritm ");
        setPanelText(4, c.YScaleLinear ? "Y-scale: linear" : "Y-scale: dB");
        ModePanelSet();
        break;
    case ViewPhase:
        setPanelText(4, "Y-scale: degrees");
        setPanelText(5, "X-scale: frequency");
        setPanelText(3, binsText(c.SamplesPerTrace));
        break;
    case ViewBscan:
        setPanelText(5, "X-scale: frequency");
        setPanelText(4, "Y-scale: traces.");
        ModePanelSet();
        setPanelText(3, binsText(c.SamplesPerTrace));
        break;
    default:
        break;
    }
}

void FrmMain::ModePanelSet()
{
    // The time views word panel 8 as their windowing and the phase view
    // leaves it alone, so only the spectrum and its waterfall show the mode.
    const auto& c = common();
    if (c.ActiveView != ViewSpectrum && c.ActiveView != ViewBscan)
        return;
    if (auto text = modeText(c.FftMode, c.ActiveView == ViewBscan); !text.empty())
        setPanelText(8, text);
}

void FrmMain::SpectrumStatus()
{
    const auto& c = common();
    setPanelText(1, kMakerName);
    setPanelText(3, binsText(c.SamplesPerTrace));
    setPanelText(4, c.YScaleLinear ? "Y-scale: linear" : "Y-scale: dB");
    if (c.XScale == 1)
        setPanelText(5, "X-scale: linear ");
    else if (c.XScale == 2)
        setPanelText(5, "Logaritm. X-scale");
    setPanelText(6, "Peak:  ");
    SetWindowType();
    if (auto text = modeText(c.FftMode, false); !text.empty())
        setPanelText(8, text);
}

void FrmMain::markOpenViews()
{
    const auto& c = common();
    setItemMarked("mnuTime", c.TimeViewOpen);
    setItemMarked("mnuPhase", c.PhaseViewOpen);
    setItemMarked("mnuFFT", c.SpectrumViewOpen);
    if (c.BscanShow == 0)
        setItemMarked("mnuBscan", c.BscanViewOpen);
    else if (c.BscanShow == 1)
        setItemMarked("mnuBscan", c.BscanTimeViewOpen);
}

void FrmMain::CleanSet()
{
    auto& c = common();
    setWindowTitle(QString::fromUtf8(kProductName) + ' ');
    if (!c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen && !c.BscanViewOpen) {
        c.WorkFile.clear();
        for (int p = 2; p <= 9; ++p)
            setPanelText(p, "");
        setPanelText(1, kMakerName);
        setButtonsVisible(4, c.ButtonCount, false);
        setItemEnabled("mnuFInf", false);
        setItemMarked("mnuOlOp", false);
        // No view is left to act on: its commands go with it (keyboard
        // shortcuts included) until a view is active again.
        setItemEnabled("mnuTT", false);
        for (const ItemRule& rule : kItemRules)
            setItemEnabled(rule.name, false);
        // No activation follows to mark what is open now.
        markOpenViews();
    }
    setItemEnabled("mnuPrint", false);
    setItemEnabled("mnuSw", false);
    // File Info stays while a data set is loaded: another view still shows it.
    for (const char* item : {"mnuEdit", "mnuGPR", "mnuLevel", "mnuThd", "mnuThdN", "mnuSdr", "mnuSnr",
                             "mnuSnd", "mnuEnob", "mnuFlip", "mnuMxA", "mnuMa", "mnuPP", "mnuView", "mnuExport",
                             "mnuRefO", "mnuRefPh"})
        setItemEnabled(item, false);
    for (const char* item : {"mnuGPR", "mnuRefO", "mnuRefPh"})
        setItemMarked(item, false);
    // The amplitude readouts go with the time view; while it stays open
    // they stay on, and their marks and buttons with them.
    if (!c.TimeViewOpen)
        c.MaxAmpOn = c.MinAmpOn = c.PeakPeakOn = false;
    markSwitches();
}

void FrmMain::NoAnalys()
{
    auto& c = common();
    c.SpectrumAnalysisOn = false;
    for (int b = 41; b <= 48; ++b)
        setButtonValue(b, 0);
    for (int b : {33, 32, 47, 48})
        setButtonValue(b, 0);
    if (SpectrumView* v = frmFFT_A())
        for (int i = 0; i <= 6; ++i)
            v->setReadout(i, "", false);
    c.SnrOn = c.ThdOn = c.SinadOn = c.SfdrOn = c.EnobOn = c.ThdnOn = false;
    c.MarkerModeOn = false;
    static const char* const items[] = {"mnuLevel", "mnuThd",  "mnuThdN",     "mnuSdr",  "mnuSnr",
                                        "mnuSnd",   "mnuEnob", "mnuAutotune", "mnuWhite"};
    for (const char* item : items)
        setItemEnabled(item, false);
    for (const char* item : items)
        setItemMarked(item, false);
}

void FrmMain::ReloadForms()
{
    auto& c = common();
    const size_t n = size_t(std::max(c.SamplesPerTrace, 0)) + 1;
    c.TimeSamples.assign(n, 0.0f);
    c.BottomTimeSamples.assign(n, 0.0f);
    // The positions of the geometry now in force. The views stay on the
    // trace they showed while that position still exists, and start over at
    // the first one otherwise; either way the position's bytes are those of
    // the current trace size.
    const int64_t shown = c.CurrentTrace;
    vx::traceGeometryInForce();
    c.CurrentTrace = shown >= 0 && shown <= c.TraceMax ? shown : 0;
    c.TracePos = tracePosOf(c.CurrentTrace);
    // The held peak starts afresh with the trace shown.
    c.PeakHoldMag.assign(size_t(std::max(c.AnalysisBins, 0)) + 1, 0.0f);
    FyllSpData();
    if (frmFFT_A() && c.FftRefsActive && dialogs().referenseAktivate)
        dialogs().referenseAktivate();
    // New data or settings end the time view's zoom, and the spectral
    // waterfall's rows no longer match what a new row would show.
    c.TimeZoomOn = false;
    if (WaterfallView* w = selectedWaterfall())
        w->restartRows();
    refreshViews();
}

void FrmMain::refreshViews() { refreshOpenViews(); }

void FrmMain::ExitMarkerModue()
{
    auto& c = common();
    c.MarkerModeOn = false;
    SpectrumView* v = frmFFT_A();
    if (v && c.MarkerCount >= 0 && c.MarkerCount <= 20)
        v->hideMarker(c.MarkerCount);
    c.FixedMarkerCount = c.MarkerCount;
    if (v) {
        v->setPlotPersistent(true);
        // Placement no longer holds the trace: the scroll bar steps again.
        v->setScrollEnabled(true);
    }
}

void FrmMain::NoMarkers()
{
    auto& c = common();
    c.MarkerModeOn = false;
    c.MarkersOn = false;
    if (SpectrumView* v = frmFFT_A())
        for (int i = 0; i <= 20; ++i) {
            v->hideMarker(i);
            v->hideMarkerSelection(i);
        }
    // Hidden also where no spectrum view is left to hide them (it closes
    // first): a view opened later, or a reference's Set holding the markers
    // still, must not bring back the crosses of a marker display that ended.
    for (MarkerMark& m : c.MarkerMarks)
        m = MarkerMark{};
    c.SelectedMarker = 0;
    setItemMarked("mnuMarkers", false);
    setButtonValue(55, 0);
    if (SpectrumView* v = frmFFT_A())
        v->clearMarkerList();
    if (dialogs().closeMarkerList)
        dialogs().closeMarkerList();
    c.MarkerCount = 0;
}

double FrmMain::Log10(double x)
{
    return vx::Log10(x);
}

} // namespace vx::gui
