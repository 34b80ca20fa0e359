// Seeded random sequences of user commands on the real program (every view,
// the real dialogs, real and generated files, commands from the toolbar and
// from their menu twins). After every command
// - what each open view last painted on the screen (the window's backing
//   store) is what the view paints now, so a change no repaint reached shows;
// - each open view shows what its full refresh from the current state shows,
//   and what the same view opened anew on that state shows;
// - the menus, buttons and status-bar panels are what a fresh activation of
//   the active view sets, those an activation never writes what the state
//   makes them, and every view stands at the position asked for;
// - the spectral waterfall's newest row is the row computed afresh from the
//   work file for the trace its counters name;
// - VX.ini is written only by the options dialog's OK, and only when a
//   setting changed (a pick there, or a command since the last read or write
//   that may change one); after OK it holds the settings in effect.
// A grab that gives no picture fails the run.
//
// The seeds: 0..299, and a block of 900 more that follows the commit (the
// commit id picks it, so every commit explores new sequences and a local run
// on the same commit sees the same block); the first shard prints the block.
// A failing sequence prints itself and its replay line; it replays alone with
//   VX_SEQ_SEED=<seed> test_gui --gtest_filter='*CommandSequences*/0'
// Other knobs: VX_SEQ_COUNT=<n> fixed seeds 0..n-1 (default 300),
// VX_SEQ_FRESH=<n> seeds in the fresh block (default 900), VX_SEQ_BLOCK=<first>
// the block's first seed (instead of the commit's), VX_SEQ_LENGTH=<n> commands
// a sequence (default 30), VX_SEQ_FRESH_LENGTH=<n> in the fresh block
// (default 16, or VX_SEQ_LENGTH), VX_SEQ_GENERATED=1 the generated files alone (as on a machine
// without the real ones), VX_SEQ_ALL=1 runs every sequence and lists every
// failing one instead of stopping at the first, VX_SEQ_SHRINK=1 cuts a failing
// sequence down to the commands it needs before printing it,
// VX_SEQ_CONTINUE=1 plays every sequence to its end after its first failure
// (to time a whole run), VX_SEQ_ANEW=0 and VX_SEQ_CHECKS=0 leave out the
// comparison with a view opened anew and every check (to time them),
// VX_SEQ_DUMP=<folder> saves the screen and the view's painting where they
// differ, VX_SEQ_SUMMARY_DIR=<folder> each shard writes there
// how many sequences it ran (CI prints the sum).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bscan/dlg_pal.h"
#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/install_waterfalls.h"
#include "bscan/palette_frame.h"
#include "bscan/waterfall_image.h"
#include "bscan/waterfall_rows.h"
#include "import/reference_files.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/view_registry.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "options/dlg_settings.h"
#include "phase/frm_fasa.h"
#include "pipeline/fft_frame.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "references/dlg_ref.h"
#include "references/phasa_ref.h"
#include "references/reference_dialogs.h"
#include "references/time_ref.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_db.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/dlg_markers.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "spectrum/spectrum_math.h"
#include "spectrum/zenter_fr.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using namespace vx::gui;

// ---- the commands --------------------------------------------------------------

// A command's arguments come from 0..999; a few commands also take a wider
// range for ways of running them added later (noted below), so that the
// steps kept in knownSequences() run as they did when they were cut.
enum class Op {
    Import,      // a: file
    Scroll,      // a: view, b: how, c: where (per mille); b from 1000 on: with the mouse
    First,
    Rew,
    Pause,
    Fwd,
    End,
    Play,        // a: 0 Fwd / 1 Rew, b: frames before the interruption, c: what interrupts
    ResizeView,  // a: view, b, c: size per mille of the work area
    ResizeFrame, // a, b: size
    ZoomIn,      // a, b: the selection's ends (per mille of the plot)
    ZoomOut,
    NoZoom,
    VertZoom,    // a: entry, b: how the dialog ends
    Gain,        // a: entry, b: how the dialog ends
    Cursor,      // toggles the time cursors
    CursorDrag,  // a: which, b: where (per mille)
    Span,        // toggles; on: a: centre, b: width (per mille)
    Autotune,    // toggles; a: OK or Cancel
    Filter,      // toggles; a, b: band
    Whitening,   // toggles; a, b: band
    Level,       // toggles
    Markers,     // toggles
    PlaceMarker, // a: where (per mille)
    Readout,     // a: which of THD, THD+N, SFDR, SINAD, SNR, ENOB, Max, Min, PtP
    Axis,        // a: x lin, x log, y lin, y log
    Options,     // a: what changes, b: the pick, c: Apply / OK / Cancel / Apply then Cancel;
                 // a from 1000 on: any display mode, FFT sizes to 4096, a palette slot, grid or style
    RefSet,      // a: view, b: slot
    RefLoad,     // a: view, b: slot
    CloseView,   // a: view
    OpenView,    // a: view
    AllOpen,
    Flip,        // toggles the time view's polarity
    Grid,        // a: view (spectrum, time, phase); toggles its grid
    CurveStyle,  // a: line or bars
    Palette,     // a: how the dialog ends, b: the slot
    Count
};

const char* opName(Op op)
{
    static const char* const names[] = {"Import",    "Scroll",    "First",      "Rew",         "Pause",
                                        "Fwd",       "End",       "Play",       "ResizeView",  "ResizeFrame",
                                        "ZoomIn",    "ZoomOut",   "NoZoom",     "VertZoom",    "Gain",
                                        "Cursor",    "CursorDrag", "Span",      "Autotune",    "Filter",
                                        "Whitening", "Level",     "Markers",    "PlaceMarker", "Readout",
                                        "Axis",      "Options",   "RefSet",     "RefLoad",     "CloseView",
                                        "OpenView",  "AllOpen",   "Flip",       "Grid",        "CurveStyle",
                                        "Palette"};
    return names[static_cast<int>(op)];
}

struct Step {
    Op op = Op::Pause;
    int a = 0, b = 0, c = 0;
};

// How often each command is drawn (transport and the switches most).
constexpr int kWeights[] = {
    2, // Import
    9, // Scroll
    2, 2, 1, 2, 2, // First Rew Pause Fwd End
    5, // Play
    3, 2, // ResizeView ResizeFrame
    2, 1, 1, // zoom
    2, 2, // VertZoom Gain
    2, 2, // Cursor CursorDrag
    2, 2, 2, 2, 2, 2, 1, // Span Autotune Filter Whitening Level Markers PlaceMarker
    4, // Readout
    2, // Axis
    5, // Options
    2, 2, // references
    3, 3, 1, // close, open, all open
    2, 2, 2, 2, // Flip Grid CurveStyle Palette
};
static_assert(sizeof(kWeights) / sizeof(kWeights[0]) == static_cast<int>(Op::Count));

const char* const kViewNames[] = {"", "O-scope", "Spectrum", "Phase", "Waterfall", "TimeWaterfall"};
// The views a command names: time, spectrum, phase, waterfall (the one the
// options select).
constexpr ViewKind kCurveViews[] = {ViewTime, ViewSpectrum, ViewPhase};

std::string describe(const Step& s)
{
    std::ostringstream o;
    o << opName(s.op) << "(" << s.a << "," << s.b << "," << s.c << ")";
    return o.str();
}

std::vector<Step> makeSequence(uint64_t seed, int length)
{
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 17);
    std::discrete_distribution<int> pick(std::begin(kWeights), std::end(kWeights));
    std::uniform_int_distribution<int> any(0, 999);
    std::vector<Step> seq;
    // Every sequence starts with a data set loaded.
    seq.push_back({Op::Import, static_cast<int>(seed % 97), 0, 0});
    // The ways of running a command added later: half of the options'
    // picks, a third of the steps by scroll bar.
    std::bernoulli_distribution laterPick(0.5), byMouse(1.0 / 3);
    while (static_cast<int>(seq.size()) < length) {
        Step s{static_cast<Op>(pick(rng)), any(rng), any(rng), any(rng)};
        if (s.op == Op::Options && laterPick(rng))
            s.a += 1000;
        if (s.op == Op::Scroll && byMouse(rng))
            s.b += 1000;
        seq.push_back(s);
    }
    return seq;
}

std::string listing(const std::vector<Step>& seq, size_t failing)
{
    std::ostringstream o;
    for (size_t i = 0; i < seq.size(); ++i)
        o << "  " << i << ": " << describe(seq[i]) << (i == failing ? "   <- fails here" : "") << "\n";
    return o.str();
}

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// ---- what a view shows -----------------------------------------------------------

struct Shown {
    QImage picture;
    std::vector<std::string> texts; // "what: text" lines
};

void addTextItem(std::vector<std::string>& out, const std::string& what, const std::string& text, bool visible)
{
    out.push_back(what + (visible ? ": " : " (hidden): ") + text);
}

// Every text the view shows besides its picture, and the state of its
// child controls.
std::vector<std::string> textsOf(View* v)
{
    std::vector<std::string> out;
    QWidget* w = v->widget();
    // The child window's title; a view opened anew for comparison has none
    // and gives the title the open command would put there.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        out.push_back("caption: " + sub->windowTitle().toStdString());
    else
        out.push_back("caption: " + v->caption());
    // Visible within the view: a view opened anew for comparison is not on
    // the screen itself.
    for (QLabel* l : w->findChildren<QLabel*>())
        addTextItem(out, "label " + l->objectName().toStdString(), l->text().toStdString(), l->isVisibleTo(w));
    for (QScrollBar* b : w->findChildren<QScrollBar*>()) {
        std::ostringstream o;
        o << b->value() << " of " << b->minimum() << ".." << b->maximum() << (b->isEnabled() ? "" : " disabled");
        addTextItem(out, "scroll bar", o.str(), b->isVisibleTo(w));
    }
    if (auto* s = dynamic_cast<FrmFftA*>(v)) {
        const SpectrumOverlay& o = s->overlay();
        for (size_t i = 0; i < o.readouts.size(); ++i)
            addTextItem(out, "readout " + std::to_string(i), o.readouts[i].text, o.readouts[i].visible);
        addTextItem(out, "peak", o.peak.text, o.peak.visible);
        addTextItem(out, "frequency", o.freq.text, o.freq.visible);
        addTextItem(out, "level", o.level.text, o.level.visible);
        // The spectrum view writes the peak into the frame's status bar too.
        out.push_back("status bar peak: " + frmMain().panelText(6));
        for (size_t i = 0; i < o.markers.size(); ++i)
            if (o.markers[i].cross)
                out.push_back("marker " + std::to_string(i) + " at " + std::to_string(o.markers[i].x) + "," +
                              std::to_string(o.markers[i].y));
    }
    if (auto* t = dynamic_cast<FrmTime*>(v)) {
        for (size_t i = 0; i < t->valueLabels().size(); ++i)
            addTextItem(out, "value label " + std::to_string(i), t->valueLabels()[i].text, t->valueLabels()[i].visible);
        for (size_t i = 0; i < t->timeLabels().size(); ++i)
            addTextItem(out, "time label " + std::to_string(i), t->timeLabels()[i].text, t->timeLabels()[i].visible);
        for (size_t i = 0; i < t->cursorLabels().size(); ++i)
            addTextItem(out, "cursor readout " + std::to_string(i), t->cursorLabels()[i].text,
                        t->cursorLabels()[i].visible);
        for (size_t i = 0; i < t->amplitudeLabels().size(); ++i)
            addTextItem(out, "amplitude readout " + std::to_string(i), t->amplitudeLabels()[i].text,
                        t->amplitudeLabels()[i].visible);
        addTextItem(out, "unit caption", t->unitCaption(), true);
        addTextItem(out, "per division", t->perDivCaption(), true);
        if (t->cursorsShown())
            out.push_back("cursors at " + std::to_string(t->cursorColumn(0)) + "," + std::to_string(t->cursorColumn(1)));
    }
    if (auto* wf = dynamic_cast<WaterfallWindow*>(v)) {
        addTextItem(out, "top counter", wf->captions().topText(), true);
        addTextItem(out, "bottom counter", wf->captions().bottomText(), wf->captions().bottomVisible);
    }
    return out;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

Shown shownOf(View* v)
{
    settle();
    return {v->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32), textsOf(v)};
}

// Where two pictures differ, as a rectangle in the view's pixels.
std::string differingArea(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x]) {
                ++n;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    std::ostringstream o;
    o << n << " pixels in x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1 << " of " << a.width() << "x"
      << a.height();
    return o.str();
}

// What the window last painted of the view: its part of the top-level
// window's backing store. Where the view is covered (another child window, the
// frame's edge) `visible` is false.
struct OnScreen {
    QImage picture;
    QImage visible; // 255 where the view shows on the screen
};

OnScreen onScreen(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    OnScreen s;
    QScreen* screen = top->screen();
    if (!screen)
        return s;
    // The whole window, then the view's rectangle of it: a view reaching past
    // the window's edge gets the part on the screen and the rest empty.
    s.picture = screen->grabWindow(top->winId())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32)
                    .copy(QRect(at, w->size()));
    s.visible = QImage(w->size(), QImage::Format_Grayscale8);
    s.visible.fill(0);
    const QRegion shown = w->visibleRegion() & QRegion(top->rect().translated(-at));
    for (const QRect& r : shown)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(s.visible.scanLine(y) + r.left(), r.width(), uchar(255));
    return s;
}

// Where the screen differs from the picture the view paints now, within the
// part of the view that is on the screen.
std::optional<std::string> screenDiffers(const OnScreen& screen, const QImage& painted)
{
    // A grab that gives nothing proves nothing: it fails, it does not pass.
    if (screen.picture.isNull() || painted.isNull())
        return std::string("nothing grabbed: ") + (screen.picture.isNull() ? "the screen" : "the view's painting");
    if (screen.picture.size() != painted.size())
        return differingArea(screen.picture, painted);
    const int width = painted.width(), height = painted.height();
    int x0 = width, y0 = height, x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < height; ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(screen.picture.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        if (std::memcmp(ra, rb, size_t(width) * sizeof(QRgb)) == 0)
            continue;
        const uchar* shown = screen.visible.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (shown[x] && ra[x] != rb[x]) {
                ++n;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (n == 0)
        return std::nullopt;
    std::ostringstream o;
    o << n << " pixels on the screen differ from the view's own painting, in x " << x0 << ".." << x1 << ", y " << y0
      << ".." << y1 << " of " << painted.width() << "x" << painted.height();
    return o.str();
}

std::string textDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                     const char* other = "refresh gives")
{
    std::ostringstream o;
    const size_t n = std::max(before.size(), after.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string a = i < before.size() ? before[i] : "(none)";
        const std::string b = i < after.size() ? after[i] : "(none)";
        if (a != b)
            o << "    shown \"" << a << "\", " << other << " \"" << b << "\"\n";
    }
    return o.str();
}

// ---- menus and buttons -------------------------------------------------------------

std::vector<std::string> commandStates(const FrmMain& f)
{
    std::vector<std::string> out;
    for (const MenuSpec& spec : menuTable()) {
        const QAction* a = f.menuItem(spec.name);
        if (!a)
            continue;
        out.push_back(std::string("menu ") + std::string(spec.name) + (a->isEnabled() ? " enabled" : " disabled") +
                      (f.itemMarked(spec.name) ? " marked" : "") + (a->isVisible() ? "" : " hidden"));
    }
    for (int i = 1; i <= kButtonCount; ++i) {
        const QAction* b = f.button(i);
        if (!b)
            continue;
        out.push_back("button " + std::to_string(i) + " " + std::string(toolButtonTable()[i - 1].tag) +
                      (b->isEnabled() ? " enabled" : " disabled") + (f.buttonValue(i) ? " pressed" : "") +
                      (f.buttonVisible(i) ? "" : " hidden"));
    }
    // The status-bar panels. The frame words a few settings differently
    // depending on which command wrote them (the X-axis command, the import,
    // the options dialog); the meaning is compared, not the wording.
    for (int i = 1; i <= kPanelCount; ++i) {
        std::string text = f.panelText(i);
        if (i == 5 && (text == "X-scale: logaritm. " || text == "Logaritm. X-scale"))
            text = "X-scale: logaritm ";
        if (i == 8 && (text == "Single Trace" || text == "Stacked" || text == "Peak-hold" || text == "Average"))
            text += " mode";
        out.push_back("panel " + std::to_string(i) + " \"" + text + "\"");
    }
    return out;
}

// ---- the files -------------------------------------------------------------------

struct DataFile {
    std::string path;
    std::string kind;
};

// A tone that drifts from trace to trace, with a little noise.
Bytes generatedWav(int traces, int samples, int rate)
{
    std::vector<int> v;
    std::mt19937 noise(7);
    for (int t = 0; t < traces; ++t)
        for (int i = 0; i < samples; ++i)
            v.push_back(static_cast<int>((3000 + 900 * t) * std::sin(2 * M_PI * (5 + 2 * t) * i / samples) +
                                         1200 * std::sin(2 * M_PI * 41 * i / samples) +
                                         static_cast<int>(noise() % 200) - 100));
    return wavFile({.channels = 1, .rate = rate, .samples = pcm16(v)});
}

// Radar scans (16-bit words around 32768), amplitude growing scan by scan.
Bytes generatedDzt(int scans, int samples)
{
    ByteBuilder b;
    for (int t = 0; t < scans; ++t)
        for (int i = 0; i < samples; ++i)
            b.le<std::uint16_t>(static_cast<std::uint16_t>(
                32768 + static_cast<int>((5000 + 700 * t) * std::sin(2 * M_PI * (3 + t % 5) * i / samples))));
    Bytes data(2, 0);
    data.insert(data.end(), b.bytes.begin(), b.bytes.end());
    return dztFile({.samplesPerScan = samples, .data = data});
}

std::vector<DataFile> dataFiles(const std::string& folder)
{
    std::vector<DataFile> files;
    writeBytes(folder + "/drift.wav", generatedWav(12, 256, 8000));
    files.push_back({folder + "/drift.wav", "generated WAV"});
    writeBytes(folder + "/scans.dzt", generatedDzt(9, 128));
    files.push_back({folder + "/scans.dzt", "generated DZT"});
#ifdef VX_REALDATA_DIR
    const std::string real = VX_REALDATA_DIR;
    for (const char* name : {"/rd3/impdar_ten_col.rd3", "/segy/segyio_small.sgy",
                             "/seg2/20130107_103041000.CET.3c.cont.0.seg2", "/wav/cpython_pluck-pcm16.wav"})
        if (fs::exists(real + name))
            files.push_back({real + name, std::string("real ") + name});
#endif
    return files;
}

// ---- the run -------------------------------------------------------------------

struct Failure {
    size_t step = 0;
    std::string kind;   // short: which check, which view
    std::string detail; // what differs
};

class SequenceRun {
public:
    SequenceRun(uint64_t seed, const std::vector<DataFile>& files) : seed_(seed), files_(files) {}
    ~SequenceRun() { end(); }

    // Compares only this view with its refresh, and leaves the menus,
    // buttons and switch marks unchecked: a sequence kept for one view's fault.
    void checkOnly(ViewKind k) { only_ = k; }
    // Drives the commands that have a menu twin through it about every
    // second time (the step's arguments choose), or through the toolbar only.
    void useMenus(bool on) { menus_ = on; }
    // Markers placed, commands run through a menu item, in this run.
    int markersPlaced() const { return markersPlaced_; }
    int menuCommands() const { return menuCommands_; }

    std::optional<Failure> run(const std::vector<Step>& seq)
    {
        begin();
        std::optional<Failure> first;
        for (size_t i = 0; i < seq.size(); ++i) {
            current_ = seq[i];
            const std::string iniBefore = iniText();
            modeBefore_ = common().FftMode;
            noteBefore();
            const bool ran = execute(seq[i]);
            if (!ran)
                continue;
            noteCursorTimes(seq[i]);
            if (!checks_)
                continue;
            std::optional<Failure> f = check(seq[i]);
            if (!f)
                f = checkIni(seq[i], iniBefore);
            if (!f && !only_ && anew_)
                f = checkOpenedAnew();
            if (f && !first) {
                f->step = i;
                f->detail += "\n  state: " + stateLine();
                first = f;
                // The rest of the sequence still runs (the refresh has put
                // the views right again) when the whole run is timed.
                if (!runOn_)
                    return first;
            }
        }
        return first;
    }

private:
    // ---- set-up ------------------------------------------------------------------
    void begin()
    {
        home_ = freshFolder("sequence_" + std::to_string(seed_));
        setenv("VX_HOME", home_.c_str(), 1);
        platform::resetFolders();
        resetCommon();
        resetViewHooks();
        platform::resetSeams();
        clearViewFactories();
        clearDialogHooks();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m.text);
            return platform::MsgResult::Ok;
        });
        platform::setUrlHandler([](const std::string&) { return true; });
        platform::programFolder();
        const std::string ini = platform::iniPath();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Sp_Samples", "128"}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "1"}, {"StWat", "1"},
                 {"BscanShow", std::to_string(seed_ % 2)}})
            platform::WriteIni("Gen", key, value, ini);
        frame_ = std::make_unique<FrmMain>();
        frame_->resize(900, 640);
        frame_->show();
        installImportCommands(*frame_);
        installSpectrumView(*frame_);
        installPhaseView(*frame_);
        installTimeView(*frame_);
        installWaterfallViews(*frame_);
        options::installOptionsDialog();
        installReferenceDialogs(*frame_);
        dialogs().chooseColor = [](const std::string&) { common().ChosenColor = ""; };
        dialogs().chooseReferenceColor = [] { common().RefChosenColor = ""; };
        platform::setOpenFileHandler([this](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>({openPath_, 0});
        });
        platform::setSaveFileHandler([](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>();
        });
        writeReferenceFiles();
        // A playback step waits for the screen's frame: here the queue runs
        // and, at the frame the command names, the interruption comes.
        platform::setFrameHandler([this] {
            observeStep();
            QApplication::processEvents();
            // A copy: the call may put another in its place.
            if (const std::function<void()> call = onFrame_)
                call();
            observeStep();
        });
        modalDriver_ = std::make_unique<QTimer>();
        modalDriver_->setInterval(0);
        QObject::connect(modalDriver_.get(), &QTimer::timeout, [this] { driveModal(); });
        modalDriver_->start();
    }

    void end()
    {
        if (!frame_)
            return;
        modalDriver_.reset();
        closeSpanDialog();
        closeGprBandDialog();
        frame_.reset();
        settle();
        clearViewFactories();
        clearDialogHooks();
        platform::resetSeams();
        resetViewHooks();
        setenv("VX_HOME", testHome().c_str(), 1);
        platform::resetFolders();
    }

    void writeReferenceFiles()
    {
        refFolder_ = home_ + "/refs";
        fs::create_directories(refFolder_);
        std::vector<float> amps, samples, degrees;
        for (int i = 0; i <= 64; ++i) {
            amps.push_back(static_cast<float>(100 + 3000 * std::exp(-std::pow(i - 20, 2) / 30.0)));
            degrees.push_back(static_cast<float>((i * 37) % 360 - 180));
        }
        for (int i = 0; i <= 128; ++i)
            samples.push_back(static_cast<float>(8000 * std::sin(i * 0.3)));
        writeBytes(refFolder_ + "/spectrum.fft",
                   import::encodeSpectrumRef({4000.0f, 32767, 62.5f, 64, 7, -20.0, amps}));
        writeBytes(refFolder_ + "/time.osc", import::encodeTimeRef({128, 32767.0f, 0.016, samples}));
        writeBytes(refFolder_ + "/phase.pha", import::encodePhaseRef({4000.0f, 64, 62.5f, degrees}));
    }

    FrmMain& frame() { return *frame_; }

    // ---- the modal dialogs ----------------------------------------------------------
    // Answers the modal dialog the running command opened, as the command's
    // arguments say; a dialog seen a second time (an entry was refused) is
    // cancelled, a third time closed.
    void driveModal()
    {
        QWidget* m = QApplication::activeModalWidget();
        auto* d = qobject_cast<QDialog*>(m);
        if (!d)
            return;
        const int seen = ++modalSeen_[d];
        if (seen == 2) {
            d->reject();
            return;
        }
        if (seen > 2) {
            d->done(QDialog::Rejected);
            return;
        }
        const Step& s = current_;
        if (auto* o = dynamic_cast<options::DlgSettings*>(d)) {
            driveOptions(*o, s);
        } else if (auto* y = dynamic_cast<DlgYscale*>(d)) {
            static const char* const entries[] = {"0.1", "0.5", "1", "2", "5", "100", "1000"};
            y->txtRefTime()->setText(entries[s.a % 7]);
            endDialog(s.b % 4, [y] { y->Command1_Click(); }, [y] { y->OKButton_Click(); },
                      [y] { y->CancelButton_Click(); }, [y] { static_cast<QDialog*>(y)->reject(); });
        } else if (auto* g = dynamic_cast<DlgDoGain*>(d)) {
            static const char* const entries[] = {"0", "6", "-6", "20", "1.5"};
            g->txtdb()->setText(entries[s.a % 5]);
            endDialog(s.b % 4, [g] { g->Command1_Click(); }, [g] { g->OKButton_Click(); },
                      [g] { g->CancelButton_Click(); }, [g] { static_cast<QDialog*>(g)->reject(); });
        } else if (auto* at = dynamic_cast<DlgAutotune*>(d)) {
            if (s.a % 3 == 2)
                at->cancelButton()->click();
            else
                at->okButton()->click();
        } else if (auto* db = dynamic_cast<DlgDb*>(d)) {
            db->okButton()->click();
        } else if (auto* pal = dynamic_cast<DlgPal*>(d)) {
            // A slot clicked (or, the fourth time, none: OK is refused), then
            // OK or Cancel.
            if (s.a % 4 != 3)
                QTest::mouseClick(pal->slotPreview(s.b % 8), Qt::LeftButton);
            pal->findChild<QPushButton*>(s.a % 4 == 2 ? "CancelButton" : "OKButton")->click();
        } else {
            d->reject();
        }
    }

    // how: 0 OK, 1 Apply then OK, 2 Cancel, 3 Apply then Cancel (Esc).
    static void endDialog(int how, const std::function<void()>& apply, const std::function<void()>& ok,
                          const std::function<void()>& cancel, const std::function<void()>& esc)
    {
        switch (how) {
        case 0:
            ok();
            break;
        case 1:
            apply();
            ok();
            break;
        case 2:
            cancel();
            break;
        default:
            apply();
            esc();
            break;
        }
    }

    // Picks an entry as the user does; notes whether that changed the setting.
    void pickIndex(QComboBox* box, int index)
    {
        if (box->count() == 0)
            return;
        index %= box->count();
        optionsChanged_ = optionsChanged_ || box->currentIndex() != index;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // An FFT size up to `largest`, the b-th of them.
    void pickFftSize(options::DlgSettings& d, int b, int largest)
    {
        std::vector<int> sizes;
        for (int i = 0; i < d.cmbFFT->count(); ++i)
            if (d.cmbFFT->itemText(i).toInt() >= 64 && d.cmbFFT->itemText(i).toInt() <= largest)
                sizes.push_back(i);
        if (sizes.empty())
            return;
        const int index = sizes[static_cast<size_t>(b) % sizes.size()];
        // The list shows the loaded file's trace length, which need not be
        // the size the settings hold: picking the shown size still makes it
        // the setting.
        optionsChanged_ = optionsChanged_ || d.cmbFFT->itemText(index).toInt() != common().FftSizeSetting;
        pickIndex(d.cmbFFT, index);
    }

    // The user turns to the page that holds a control before clicking it.
    static void showPage(options::DlgSettings& d, const char* page)
    {
        const int index = d.cmbShow->findText(page);
        if (index < 0 || d.cmbShow->currentIndex() == index)
            return;
        d.cmbShow->setCurrentIndex(index);
        emit d.cmbShow->activated(index);
    }

    // The picks added later (a from 1000 on): every display mode, the
    // stacked one too; the FFT sizes up to 4096; a palette slot; a grid box
    // of the three views or the spectrum's line or bars.
    void driveLaterPicks(options::DlgSettings& d, const Step& s)
    {
        auto& c = common();
        switch ((s.a - 1000) % 4) {
        case 0:
            pickIndex(d.cmbViewMode, s.b);
            break;
        case 1:
            pickFftSize(d, s.b, 4096);
            break;
        case 2: {
            showPage(d, "Waterfall");
            const int slot = s.b % 8;
            optionsChanged_ = optionsChanged_ || c.PaletteSlotIndex != slot;
            QTest::mouseClick(d.palette->slotPreview(slot), Qt::LeftButton);
            break;
        }
        default: {
            static const char* const pages[] = {"Spectrum", "Oscilloscope", "Phase", "Spectrum", "Spectrum"};
            QAbstractButton* const boxes[] = {d.CH, d.CH_t, d.chFasa, d.opLG, d.Option2};
            const int which = s.b % 5;
            showPage(d, pages[which]);
            QAbstractButton* box = boxes[which];
            // A grid box changes its setting whenever it is clicked; a style
            // button only when it was not the one on.
            optionsChanged_ = optionsChanged_ || which < 3 || !box->isChecked();
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            break;
        }
        }
    }

    void driveOptions(options::DlgSettings& d, const Step& s)
    {
        optionsEnd_ = s.c % 4;
        if (s.a >= 1000)
            driveLaterPicks(d, s);
        else
            driveFirstPicks(d, s);
        // Command1 is Cancel, Command2 Apply, Command3 OK.
        switch (s.c % 4) {
        case 0:
            d.Command2->click();
            if (d.isVisible())
                d.Command1->click();
            break;
        case 1:
            d.Command3->click();
            optionsOkClosed_ = !d.isVisible();
            break;
        case 2:
            d.Command1->click();
            break;
        default:
            d.Command2->click();
            if (d.isVisible()) {
                d.Command3->click();
                optionsOkClosed_ = !d.isVisible();
            }
            break;
        }
    }

    // The first five kinds of pick (a below 1000).
    void driveFirstPicks(options::DlgSettings& d, const Step& s)
    {
        switch (s.a % 5) {
        case 0: // FFT size, kept small
            pickFftSize(d, s.b, 1024);
            break;
        case 1:
            pickIndex(d.cmbWindow, s.b);
            break;
        case 2: { // display mode (the stacked one is among the later picks)
            std::vector<int> modes;
            for (int i = 0; i < d.cmbViewMode->count(); ++i)
                if (!d.cmbViewMode->itemText(i).contains("Stack", Qt::CaseInsensitive))
                    modes.push_back(i);
            if (!modes.empty())
                pickIndex(d.cmbViewMode, modes[static_cast<size_t>(s.b) % modes.size()]);
            break;
        }
        case 3: {
            QRadioButton* pick = s.b % 2 ? d.optTime : d.optSpectr;
            optionsChanged_ = optionsChanged_ || !pick->isChecked();
            pick->setChecked(true);
            break;
        }
        default: {
            // A pick of the unit shown sets its scale again, which undoes a
            // vertical zoom: that changes the settings too.
            const QString reference = d.txtReference->text(), perDivision = d.txtRefTime->text();
            pickIndex(d.cmbShowVertical, s.b);
            optionsChanged_ = optionsChanged_ || d.txtReference->text() != reference ||
                              d.txtRefTime->text() != perDivision;
            break;
        }
        }
    }

    // ---- running a command ------------------------------------------------------------
    View* view(ViewKind k) { return openView(k); }

    ViewKind waterfallKind() const { return common().BscanShow == 1 ? ViewBscanTime : ViewBscan; }

    // The user clicks into the view first: it becomes the active one.
    bool activate(ViewKind k)
    {
        if (!view(k))
            return false;
        frame().activateView(k);
        settle();
        return true;
    }

    bool usable(int button) const
    {
        return frame_->buttonVisible(button) && frame_->button(button)->isEnabled();
    }

    // Clicks a toolbar button as the user does; false when the user cannot.
    bool click(int button)
    {
        if (!usable(button))
            return false;
        frame().button(button)->trigger();
        settle();
        return true;
    }

    // The menu item that runs the same command as a toolbar button.
    static const char* menuTwin(int button)
    {
        static const std::map<int, const char*> twins = {
            {1, "mnuOpen"},       {3, "mnuOp"},     {15, "mnuFFT"},   {16, "mnuTime"},      {17, "mnuPhase"},
            {18, "mnuBscan"},     {19, "mnuOlOp"},  {27, "mnuxl"},    {28, "mnuxlog"},      {29, "mnuylin"},
            {30, "mnuYlog"},      {32, "mnuAutotune"}, {33, "mnuSpan"}, {41, "mnuThd"},     {42, "mnuThdN"},
            {43, "mnuSdr"},       {44, "mnuSnd"},   {45, "mnuSnr"},   {46, "mnuEnob"},      {47, "mnuWhite"},
            {48, "mnuBCF"},       {53, "mnuRef"},   {54, "mnuLevel"}, {55, "mnuMarkers"},   {65, "mnuZoomIn"},
            {66, "mnuZoomOut"},   {67, "mnuNoZoom"}, {68, "mnuVertZoom"}, {73, "mnuGain"},  {74, "mnuMxA"},
            {75, "mnuMa"},        {76, "mnuPP"},    {83, "mnuCur"},   {84, "mnuRefO"},      {97, "mnuRefPh"},
            {25, "mnuCurvLine"},  {26, "mnuCurvBar"}, {72, "mnuFlip"}, {104, "mnuPalettet"},
        };
        const auto it = twins.find(button);
        return it == twins.end() ? nullptr : it->second;
    }

    // An item the user can reach: it and every menu above it enabled and shown.
    bool menuUsable(std::string_view name) const
    {
        while (!name.empty()) {
            const QAction* a = frame_->menuItem(name);
            if (!a || !a->isEnabled() || !a->isVisible())
                return false;
            std::string_view parent;
            for (const MenuSpec& spec : menuTable())
                if (spec.name == name)
                    parent = spec.parent;
            name = parent;
        }
        return true;
    }

    // The step's own choice between the button and its menu twin.
    bool viaMenu() const { return menus_ && (current_.a + current_.b + current_.c) % 5 < 2; }

    // Runs a command as the user does, from its button or from its menu
    // twin; false when the user cannot.
    bool press(int button)
    {
        const char* twin = menuTwin(button);
        if (!twin || !viaMenu())
            return click(button);
        if (!menuUsable(twin))
            return false;
        ++menuCommands_;
        frame().menuItem(twin)->trigger();
        settle();
        return true;
    }

    bool clickIn(ViewKind k, int button) { return activate(k) && press(button); }

    // Expected position after the command, where it names one.
    std::optional<int64_t> expected_;

    bool execute(const Step& s)
    {
        auto& c = common();
        expected_.reset();
        modalSeen_.clear();
        switch (s.op) {
        case Op::Import: {
            const DataFile& f = files_[static_cast<size_t>(s.a) % files_.size()];
            openPath_ = f.path;
            if (viaMenu() && menuUsable("mnuOpen")) {
                ++menuCommands_;
                frame().menuItem("mnuOpen")->trigger();
            } else {
                frame().TB_ButtonClick(1);
            }
            settle();
            return true;
        }
        case Op::Scroll: {
            View* v = view(kCurveViews[s.a % 3]);
            if (!v)
                return false;
            auto bars = v->widget()->findChildren<QScrollBar*>();
            if (bars.isEmpty())
                return false;
            QScrollBar* bar = bars.front();
            if (!bar->isEnabled() || !bar->isVisible() || bar->maximum() == 0)
                return false;
            activate(kCurveViews[s.a % 3]);
            if (s.b >= 1000)
                mouseOnBar(*bar, s.b - 1000, s.c);
            else if (s.b % 4 == 0)
                bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            else if (s.b % 4 == 1)
                bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            else if (s.b % 4 == 2)
                bar->triggerAction(s.c % 2 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
            else
                bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * s.c / 999);
            expected_ = bar->value();
            settle();
            return true;
        }
        case Op::First:
            if (!click(9))
                return false;
            expected_ = 0;
            return true;
        case Op::Rew:
            if (!click(10))
                return false;
            expected_ = 0;
            return true;
        case Op::Pause: {
            const int64_t at = c.CurrentTrace;
            if (!click(11))
                return false;
            expected_ = at;
            return true;
        }
        case Op::Fwd:
            if (!click(12))
                return false;
            expected_ = c.TraceMax;
            return true;
        case Op::End:
            if (!click(13))
                return false;
            expected_ = c.TraceMax;
            return true;
        case Op::Play:
            return play(s);
        case Op::ResizeView: {
            QMdiSubWindow* w = frame().viewWindow(s.a % 2 ? kCurveViews[s.a % 3] : waterfallKind());
            if (!w)
                return false;
            const QSize area = frame().mdiArea()->size();
            w->resize(std::max(120, area.width() * (300 + s.b % 700) / 1000),
                      std::max(100, area.height() * (300 + s.c % 700) / 1000));
            settle();
            return true;
        }
        case Op::ResizeFrame:
            frame().resize(700 + s.a % 400, 520 + s.b % 300);
            settle();
            return true;
        case Op::ZoomIn: {
            auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
            if (!t || !clickIn(ViewTime, 65))
                return false;
            const QRect r = t->plotRect();
            int x0 = r.left() + r.width() * (s.a % 1000) / 1000, x1 = r.left() + r.width() * (s.b % 1000) / 1000;
            if (std::abs(x1 - x0) < 8)
                x1 = std::min(r.right() - 1, x0 + 20);
            const int y = r.center().y();
            // The zoom window is dragged with the right button (the left one
            // moves the cross-hair).
            QTest::mousePress(t, Qt::RightButton, Qt::NoModifier, QPoint(x0, y));
            QTest::mouseMove(t, QPoint((x0 + x1) / 2, y));
            QTest::mouseMove(t, QPoint(x1, y));
            QTest::mouseRelease(t, Qt::RightButton, Qt::NoModifier, QPoint(x1, y));
            settle();
            return true;
        }
        case Op::ZoomOut:
            return clickIn(ViewTime, 66);
        case Op::NoZoom:
            return clickIn(ViewTime, 67);
        case Op::VertZoom:
            return clickIn(ViewTime, 68);
        case Op::Gain:
            return clickIn(ViewTime, 73);
        case Op::Cursor:
            return clickIn(ViewTime, 83);
        case Op::CursorDrag: {
            auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
            if (!t || !t->cursorsShown())
                return false;
            activate(ViewTime);
            const QPoint from = t->cursorHandle(s.a % 2).center();
            const QRect r = t->plotRect();
            const QPoint to(r.left() + r.width() * (s.b % 1000) / 1000, from.y());
            QTest::mousePress(t, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(t, (from + to) / 2);
            QTest::mouseMove(t, to);
            QTest::mouseRelease(t, Qt::LeftButton, Qt::NoModifier, to);
            settle();
            return true;
        }
        case Op::Span: {
            if (!clickIn(ViewSpectrum, 33))
                return false;
            if (ZenterFr* d = zenterFr(); d && c.SpanOn == false) {
                const double top = c.FreqMax;
                d->Combo1()->setCurrentText("Hz");
                d->Combo2()->setCurrentText("Hz");
                d->txtCenter()->setText(QString::number(top * (200 + s.a % 600) / 1000, 'f', 0));
                d->txtSp()->setText(QString::number(top * (100 + s.b % 300) / 1000, 'f', 0));
                d->okButton()->click();
                settle();
            }
            return true;
        }
        case Op::Autotune:
            return clickIn(ViewSpectrum, 32);
        case Op::Filter:
        case Op::Whitening: {
            if (!clickIn(ViewSpectrum, s.op == Op::Filter ? 48 : 47))
                return false;
            BandDialog* d = s.op == Op::Filter ? static_cast<BandDialog*>(dlgBoxFilter())
                                               : static_cast<BandDialog*>(dlgWhite());
            if (d && d->isVisible()) {
                const double top = c.FreqMax;
                const int lo = 50 + s.a % 400;
                d->txtHP()->setText(QString::number(top * lo / 1000, 'f', 0));
                d->txtLp()->setText(QString::number(top * (lo + 100 + s.b % 400) / 1000, 'f', 0));
                d->okButton()->click();
                settle();
            }
            return true;
        }
        case Op::Level:
            return clickIn(ViewSpectrum, 54);
        case Op::Markers:
            return clickIn(ViewSpectrum, 55);
        case Op::PlaceMarker: {
            auto* sp = dynamic_cast<FrmFftA*>(view(ViewSpectrum));
            if (!sp)
                return false;
            // The user switches the markers on to place one.
            if (!c.MarkersOn && !clickIn(ViewSpectrum, 55))
                return false;
            if (!c.MarkersOn || !c.MarkerModeOn)
                return false;
            activate(ViewSpectrum);
            const int before = c.MarkerCount;
            const QRect r = sp->plotRect();
            QTest::mouseClick(sp, Qt::LeftButton, Qt::NoModifier,
                              QPoint(r.left() + r.width() * (s.a % 1000) / 1000, r.center().y()));
            settle();
            markersPlaced_ += c.MarkerCount > before ? 1 : 0;
            return true;
        }
        case Op::Readout: {
            static const int buttons[] = {41, 42, 43, 44, 45, 46, 74, 75, 76};
            const int b = buttons[s.a % 9];
            return clickIn(b < 70 ? ViewSpectrum : ViewTime, b);
        }
        case Op::Axis:
            return clickIn(ViewSpectrum, 27 + s.a % 4);
        case Op::Options: {
            // From the view the user works in: the dialog opens on its page.
            static const ViewKind from[] = {ViewSpectrum, ViewTime, ViewPhase};
            activate(from[s.b % 3]);
            optionsChanged_ = false;
            return press(3);
        }
        case Op::RefSet:
        case Op::RefLoad:
            return reference(s);
        case Op::CloseView: {
            const ViewKind k = s.a % 4 == 3 ? waterfallKind() : kCurveViews[s.a % 4];
            if (!view(k))
                return false;
            frame().closeView(k);
            settle();
            return true;
        }
        case Op::OpenView:
            return press(15 + s.a % 4);
        case Op::AllOpen:
            return press(19);
        case Op::Flip:
            return clickIn(ViewTime, 72);
        case Op::Grid: {
            static const int buttons[] = {24, 64, 95};
            static const ViewKind views[] = {ViewSpectrum, ViewTime, ViewPhase};
            return clickIn(views[s.a % 3], buttons[s.a % 3]);
        }
        case Op::CurveStyle:
            return clickIn(ViewSpectrum, s.a % 2 ? 26 : 25);
        case Op::Palette:
            // Offered while a waterfall is the active view.
            return clickIn(waterfallKind(), 104);
        case Op::Count:
            break;
        }
        return false;
    }

    // The user's mouse on a trace scroll bar: a click on an arrow, a click in
    // the groove beside the handle, or the handle dragged to a place (per
    // mille of the groove); the pointer stays where the user left it.
    static void mouseOnBar(QScrollBar& bar, int how, int where)
    {
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.subControls = QStyle::SC_All;
        opt.orientation = bar.orientation();
        if (bar.orientation() == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        opt.minimum = bar.minimum();
        opt.maximum = bar.maximum();
        opt.sliderPosition = bar.sliderPosition();
        opt.sliderValue = bar.value();
        opt.singleStep = bar.singleStep();
        opt.pageStep = bar.pageStep();
        const auto part = [&](QStyle::SubControl sc) {
            return bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, &bar);
        };
        const bool forward = where % 2 != 0;
        switch (how % 3) {
        case 0:
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                              part(forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine).center());
            break;
        case 1: {
            // Beside the handle on the side asked for, or on the other where
            // the handle stands at that end.
            QRect page = part(forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
            if (page.width() < 2 || page.height() < 2)
                page = part(forward ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage);
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, page.center());
            break;
        }
        default: {
            const QPoint from = part(QStyle::SC_ScrollBarSlider).center();
            const QRect groove = part(QStyle::SC_ScrollBarGroove);
            const QPoint to(groove.left() + groove.width() * (where % 1000) / 999, from.y());
            QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(&bar, (from + to) / 2);
            QTest::mouseMove(&bar, to);
            QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, to);
            break;
        }
        }
    }

    // Play in one direction; at the frame the command names an interruption
    // comes: Pause, the other direction, the same one again, First, End, or
    // none (the play runs to its end).
    bool play(const Step& s)
    {
        const int startButton = s.a % 2 ? 10 : 12;
        if (!usable(startButton))
            return false;
        auto& c = common();
        const int interruptAfter = 1 + s.b % 4;
        const int what = s.c % 6;
        int frames = 0;
        bool interrupted = false;
        std::optional<int64_t> stoppedAt;
        onFrame_ = [&, this] {
            if (interrupted || ++frames < interruptAfter)
                return;
            interrupted = true;
            switch (what) {
            case 0:
                stoppedAt = c.CurrentTrace;
                frame().button(11)->trigger();
                break;
            case 1:
            case 2: {
                // The other direction (or the same one again), paused after
                // a few frames of its own.
                innerFrames_ = 0;
                const int pauseAt = what == 1 ? 2 : 3;
                onFrame_ = [&, this, pauseAt] {
                    if (++innerFrames_ == pauseAt) {
                        stoppedAt = c.CurrentTrace;
                        onFrame_ = nullptr;
                        frame().button(11)->trigger();
                    }
                };
                frame().button(what == 2 ? startButton : s.a % 2 ? 12 : 10)->trigger();
                // One loop at a time: where the new play stopped, the old
                // one does not go on.
                onFrame_ = nullptr;
                if (!stoppedAt)
                    stoppedAt = c.CurrentTrace;
                break;
            }
            case 3:
                stoppedAt = 0;
                frame().button(9)->trigger();
                break;
            case 4:
                stoppedAt = c.TraceMax;
                frame().button(13)->trigger();
                break;
            default:
                break;
            }
        };
        frame().button(startButton)->trigger();
        onFrame_ = nullptr;
        settle();
        if (stoppedAt)
            expected_ = *stoppedAt;
        else if (!interrupted || what == 5)
            expected_ = startButton == 12 ? c.TraceMax : 0;
        return true;
    }

    bool reference(const Step& s)
    {
        static const ViewKind views[] = {ViewSpectrum, ViewTime, ViewPhase};
        static const int buttons[] = {53, 84, 97};
        const int which = s.a % 3;
        if (!clickIn(views[which], buttons[which]))
            return false;
        RefDialogBase* d = which == 0 ? static_cast<RefDialogBase*>(&dlgRef())
                           : which == 1 ? static_cast<RefDialogBase*>(&timeRef())
                                        : static_cast<RefDialogBase*>(&phasaRef());
        if (!d->isVisible())
            return true; // refused (the filter is on): the message was shown
        const int slot = s.b % 2;
        if (auto* opt = d->findChild<QRadioButton*>(QString("optLine%1").arg(slot)))
            opt->setChecked(true);
        if (s.op == Op::RefSet) {
            d->findChild<QPushButton*>("cmdSet")->click();
        } else {
            static const char* const names[] = {"/spectrum.fft", "/time.osc", "/phase.pha"};
            openPath_ = refFolder_ + names[which];
            d->findChild<QPushButton*>("cmdLoad")->click();
        }
        settle();
        if (auto* ok = d->findChild<QPushButton*>("OKButton"); ok && d->isVisible())
            ok->click();
        settle();
        return true;
    }

    // The state a failure is read against.
    std::string stateLine() const
    {
        const auto& c = common();
        std::ostringstream o;
        o << "file " << fs::path(openPath_).filename().string() << ", N " << c.SamplesPerTrace << ", trace "
          << c.CurrentTrace << " of 0.." << c.TraceMax << ", open" << (c.SpectrumViewOpen ? " spectrum" : "")
          << (c.TimeViewOpen ? " time" : "") << (c.PhaseViewOpen ? " phase" : "")
          << (c.BscanViewOpen ? " waterfall" : "") << (c.BscanTimeViewOpen ? " time-waterfall" : "")
          << ", active " << c.ActiveView << ", BscanShow " << c.BscanShow << ", mode " << c.FftMode
          << ", span " << c.SpanOn << ", autotune " << c.AutotuneOn << ", filter " << c.BoxFilterOn
          << ", whitening " << c.WhiteningOn << ", markers " << c.MarkersOn << ", zoom " << c.TimeZoomOn
          << ", cursor " << c.TimeCursorOn;
        return o.str();
    }

    // ---- the checks ---------------------------------------------------------------
    // In the stacked mode the spectrum view piles up the curve of every trace
    // drawn since its picture was last cleared, and keeps nothing of them
    // but their pixels: a refresh clears the picture and draws the current
    // trace alone. Where the two differ only by that pile (inside the plot,
    // a curve or reference colour where the refresh leaves background), the
    // view is right; the newest curve, the grid, axes, texts and overlays
    // must still match. Under the edge of a marker's text the pile shows
    // through: there the pictures may differ where only the plot beneath does
    // (`plotShown`, `plotRefreshed`: the plot pictures without what lies over them).
    bool onlyThePile(ViewKind k, const QImage& shown, const QImage& refreshed, const QImage& plotShown,
                     const QImage& plotRefreshed)
    {
        const auto& c = common();
        auto* sp = k == ViewSpectrum ? dynamic_cast<FrmFftA*>(view(k)) : nullptr;
        if (!sp || c.FftMode != ModeStacked || shown.size() != refreshed.size())
            return false;
        const QRect plot = sp->plotRect();
        const QRgb back = colorFromSetting(c.FftBackColor).rgb();
        const QRgb pile[] = {colorFromSetting(c.FftLineColor).rgb(), colorFromSetting(c.FftRef1Color).rgb(),
                             colorFromSetting(c.FftRef2Color).rgb()};
        auto inPile = [&pile](QRgb v) { return std::find(std::begin(pile), std::end(pile), v) != std::end(pile); };
        auto underlayIsPile = [&](int x, int y) {
            const QPoint at = QPoint(x, y) - plot.topLeft();
            if (!plotShown.valid(at) || !plotRefreshed.valid(at))
                return false;
            return (plotRefreshed.pixel(at) | 0xFF000000u) == (back | 0xFF000000u) &&
                   inPile(plotShown.pixel(at) | 0xFF000000u);
        };
        for (int y = 0; y < shown.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(refreshed.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (a[x] != b[x] && (!plot.contains(x, y) || !((b[x] == back && inPile(a[x])) || underlayIsPile(x, y))))
                    return false;
        }
        return true;
    }

    std::optional<Failure> check(const Step& s)
    {
        settle();
        auto& c = common();
        static const ViewKind all[] = {ViewSpectrum, ViewTime, ViewPhase, ViewBscan, ViewBscanTime};
        // The position asked for.
        if (expected_ && c.WorkFile.size() && *expected_ != c.CurrentTrace)
            return Failure{0, "position: CurrentTrace",
                           "asked for " + std::to_string(*expected_) + ", stands at " + std::to_string(c.CurrentTrace)};
        if (!c.WorkFile.empty())
            for (ViewKind k : kCurveViews)
                if (View* v = view(k)) {
                    const auto bars = v->widget()->findChildren<QScrollBar*>();
                    if (!bars.isEmpty() && bars.front()->value() != c.CurrentTrace)
                        return Failure{0, std::string("position: ") + kViewNames[k] + " scroll bar",
                                       "bar at " + std::to_string(bars.front()->value()) + ", CurrentTrace " +
                                           std::to_string(c.CurrentTrace)};
                }
        if (auto* wf = dynamic_cast<WaterfallWindow*>(view(waterfallKind()));
            wf && (s.op == Op::Fwd || (s.op == Op::Play && s.a % 2 == 0 && s.c % 6 == 0)) &&
            !wf->captions().topNotAvailable && !wf->captions().fillFromBottom && c.ScanRowCount > 0 &&
            wf->captions().top != c.CurrentTrace)
            return Failure{0, std::string("position: ") + kViewNames[waterfallKind()] + " top counter",
                           "top row " + std::to_string(wf->captions().top) + ", CurrentTrace " +
                               std::to_string(c.CurrentTrace)};

        // Every open view against its full refresh.
        for (ViewKind k : all) {
            View* v = view(k);
            if (!v || (only_ && k != *only_))
                continue;
            const OnScreen screen = onScreen(v->widget());
            const Shown before = shownOf(v);
            if (auto d = screenDiffers(screen, before.picture)) {
                if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
                    screen.picture.save(QString("%1/screen_%2.png").arg(dump).arg(k));
                    before.picture.save(QString("%1/painted_%2.png").arg(dump).arg(k));
                }
                return Failure{0, std::string("screen: ") + kViewNames[k], *d};
            }
            auto* sp = k == ViewSpectrum ? dynamic_cast<FrmFftA*>(v) : nullptr;
            const QImage plotBefore = sp ? sp->plotImage().copy() : QImage();
            v->refresh();
            const Shown after = shownOf(v);
            if (before.texts != after.texts)
                return Failure{0, std::string("texts: ") + kViewNames[k], textDiff(before.texts, after.texts)};
            const QImage plotAfter = sp ? sp->plotImage().copy() : QImage();
            if (before.picture != after.picture &&
                !onlyThePile(k, before.picture, after.picture, plotBefore, plotAfter)) {
                if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
                    before.picture.save(QString("%1/shown_%2.png").arg(dump).arg(k));
                    after.picture.save(QString("%1/refreshed_%2.png").arg(dump).arg(k));
                }
                return Failure{0, std::string("picture: ") + kViewNames[k],
                               differingArea(before.picture, after.picture)};
            }
        }

        if (!only_ || *only_ == ViewBscan)
            if (auto f = checkSpectralTopRow())
                return f;
        if (only_)
            return std::nullopt;
        // The menus and buttons against a fresh activation of the active view.
        bool anyOpen = false;
        for (ViewKind k : all)
            anyOpen = anyOpen || view(k);
        if (anyOpen && view(static_cast<ViewKind>(c.ActiveView))) {
            const auto before = commandStates(frame());
            frame().TBButtons_View();
            settle();
            const auto after = commandStates(frame());
            if (before != after) {
                std::string first, detail;
                for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                    if (before[i] != after[i]) {
                        if (first.empty())
                            first = before[i].substr(0, before[i].find(' ', before[i].find(' ') + 1));
                        detail += "    shown \"" + before[i] + "\", activation gives \"" + after[i] + "\"\n";
                    }
                return Failure{0, "commands: " + first, detail};
            }
        }
        if (auto f = checkUnrewrittenPanels(s))
            return f;
        // Switches, their buttons and check marks agree while their view is open.
        struct Mark {
            ViewKind view;
            int button;
            const char* item;
            bool* flag;
        };
        const Mark marks[] = {
            {ViewSpectrum, 33, "mnuSpan", &c.SpanOn},        {ViewSpectrum, 32, "mnuAutotune", &c.AutotuneOn},
            {ViewSpectrum, 48, "mnuBCF", &c.BoxFilterOn},    {ViewSpectrum, 47, "mnuWhite", &c.WhiteningOn},
            {ViewSpectrum, 54, "mnuLevel", &c.LevelOn},      {ViewSpectrum, 55, "mnuMarkers", &c.MarkersOn},
            {ViewSpectrum, 41, "mnuThd", &c.ThdOn},          {ViewSpectrum, 42, "mnuThdN", &c.ThdnOn},
            {ViewSpectrum, 43, "mnuSdr", &c.SfdrOn},         {ViewSpectrum, 44, "mnuSnd", &c.SinadOn},
            {ViewSpectrum, 45, "mnuSnr", &c.SnrOn},          {ViewSpectrum, 46, "mnuEnob", &c.EnobOn},
            {ViewTime, 83, "mnuCur", &c.TimeCursorOn},       {ViewTime, 74, "mnuMxA", &c.MaxAmpOn},
            {ViewTime, 75, "mnuMa", &c.MinAmpOn},            {ViewTime, 76, "mnuPP", &c.PeakPeakOn},
        };
        // A switch whose dialog is still open (its entry refused, say) shows
        // its button pressed before the state follows.
        const auto dialogOpen = [](int button) {
            QWidget* d = button == 33 ? static_cast<QWidget*>(zenterFr())
                         : button == 48 ? static_cast<QWidget*>(dlgBoxFilter())
                         : button == 47 ? static_cast<QWidget*>(dlgWhite())
                                        : nullptr;
            return d && d->isVisible();
        };
        for (const Mark& m : marks) {
            if (!view(m.view) || dialogOpen(m.button))
                continue;
            // A span under autotune is autotune's band: the span's marks stay off.
            const bool on = *m.flag && !(m.button == 33 && c.AutotuneOn);
            if ((frame().buttonValue(m.button) != 0) != on || frame().itemMarked(m.item) != on)
                return Failure{0, std::string("switch: ") + m.item,
                               std::string("state ") + (on ? "on" : "off") + ", button " +
                                   (frame().buttonValue(m.button) ? "pressed" : "raised") + ", menu " +
                                   (frame().itemMarked(m.item) ? "marked" : "unmarked")};
        }
        return std::nullopt;
    }

    // ---- what an activation never writes -------------------------------------------
    // A view's activation leaves panels 1, 6 and 7 and the "All open" mark
    // alone, so comparing them with a fresh activation can only pass: they
    // are compared with what the state makes them instead.
    std::optional<Failure> checkUnrewrittenPanels(const Step& s)
    {
        const auto& c = common();
        const FrmMain& f = frame();
        const auto differs = [](int panel, const std::string& shown, const std::string& expected,
                                const std::string& why) -> std::optional<Failure> {
            if (shown == expected)
                return std::nullopt;
            return Failure{0, "status bar: panel " + std::to_string(panel),
                           "shows \"" + shown + "\", " + why + " \"" + expected + "\""};
        };
        if (auto d = differs(1, f.panelText(1), kMakerName, "the maker's name is"))
            return d;
        // The FFT window in effect, once a data set is loaded.
        if (!c.WorkFile.empty())
            if (auto d = differs(7, f.panelText(7), windowInfo(c.FftWindow).name, "the window in effect is"))
                return d;
        // The peak: while the spectrum view is open its refresh rewrites the
        // panel (compared above); otherwise the panel keeps what the view last
        // showed there, "Peak:  " after an import and nothing once no view
        // is open.
        const bool noView = !c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen && !c.BscanViewOpen;
        if (view(ViewSpectrum))
            peakPanel_ = f.panelText(6);
        else if (noView)
            peakPanel_ = "";
        else if (s.op == Op::Import)
            peakPanel_ = "Peak:  ";
        if (peakPanel_)
            if (auto d = differs(6, f.panelText(6), *peakPanel_, "the spectrum view last showed"))
                return d;
        const bool allOpen = c.TimeViewOpen && c.SpectrumViewOpen && c.PhaseViewOpen &&
                             (c.BscanViewOpen || c.BscanTimeViewOpen);
        if (f.itemMarked("mnuOlOp") != allOpen)
            return Failure{0, "menu mnuOlOp: All open mark",
                           std::string("every view ") + (allOpen ? "open" : "not open") + ", the mark " +
                               (f.itemMarked("mnuOlOp") ? "set" : "clear")};
        return std::nullopt;
    }

    // ---- the spectral waterfall's rows ---------------------------------------------
    // The top row of the spectral waterfall shows the trace its counters name
    // there (TopScan, the current trace): a row computed afresh from the work
    // file for that trace, under the settings of now. Rows keep the look of
    // the settings they were built under (a palette, a filter switched on
    // since), so a row is compared while it is known to be built under the
    // settings of now: from the step that put it there (the current trace
    // stepped to, last step forward) for as long as the same row computed
    // afresh stays the same.
    std::optional<Failure> checkSpectralTopRow()
    {
        const auto& c = common();
        auto* wf = waterfallKind() == ViewBscan ? dynamic_cast<FrmBscan*>(view(ViewBscan)) : nullptr;
        observeStep();
        // The last step went forward: it put the current trace on top.
        const bool appended = lastMove_ > 0;
        // The span's rows follow their own band (autotune moves it), and
        // after End the image fills from its bottom: left out.
        if (!wf || c.BottomFillOn || c.ScanRowCount <= 0 || c.TopScan != c.CurrentTrace || c.SpanOn ||
            c.AutotuneOn || c.FftMode == ModeStacked || c.WorkFile.empty()) {
            freshTop_.reset();
            return std::nullopt;
        }
        const QImage image = wf->image();
        std::vector<QRgb> expected = spectralRowAfresh(*wf, image.width());
        if (expected.empty()) {
            freshTop_.reset();
            return std::nullopt;
        }
        if (appended) {
            freshTop_ = FreshRow{wf, c.TopScan, image.width(), expected};
        } else if (!freshTop_ || freshTop_->view != wf || freshTop_->trace != c.TopScan ||
                   freshTop_->width != image.width() || freshTop_->colours != expected) {
            freshTop_.reset();
            return std::nullopt;
        }
        if (image.height() < 1)
            return std::nullopt;
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(0));
        int n = 0, first = -1;
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != expected[size_t(x)]) {
                n += 1;
                first = first < 0 ? x : first;
            }
        if (n == 0)
            return std::nullopt;
        std::ostringstream o;
        o << "top row (trace " << c.TopScan << "): " << n << " of " << image.width()
          << " pixels differ from the row computed afresh from the work file, first at x " << first << ": "
          << std::hex << (row[first] & 0xffffff) << " against " << (expected[size_t(first)] & 0xffffff);
        return Failure{0, "waterfall row: Waterfall", o.str()};
    }

    // The top row of the spectral waterfall for the current trace: its
    // spectrum computed again from the work file by the spectrum pass, as
    // plot points, colour indices and colours stretched over the image width.
    // Nothing in the program changes: the state, the pass's working arrays
    // and the hooks come back as they were (no view hears of the pass).
    std::vector<QRgb> spectralRowAfresh(const FrmBscan& wf, int width)
    {
        const CommonSettings state = common();
        const PipelineState pipeline = pipelineState();
        const ViewHooks hooks = viewHooks();
        viewHooks() = ViewHooks{};
        auto& c = common();
        // The current trace alone, no row entering at the bottom.
        c.ScrollBackward = false;
        std::vector<QRgb> out;
        const auto scale = bscan::spectralScale(c.YScaleLinear, c.OffsetLin, c.FullScale, c.PlotRange, c.PlotTopDb);
        if (width > 0 && scale && FyllSpData() && !c.PlotValues.empty()) {
            std::vector<uint8_t> indices;
            const int last = std::min(static_cast<int>(c.PlotValues.size()) - 1, c.PlotLast);
            int used = 0;
            if (c.XScale == 2) {
                used = wf.imageRect().width();
                bscan::logRow(c.PlotValues, plotLogBins(), last, spectrum::viewLog10(c.SamplesPerTrace / 2.0),
                              *scale, used, indices);
            } else {
                used = bscan::rowWidthOf(halfBins(c.FftLength), c.PlotLast + 1, std::max(c.BinsPerColumn, 1));
                bscan::linearRow(c.PlotValues, last, std::max(c.BinsPerColumn, 1), *scale, used, indices);
            }
            if (used > 0) {
                out.resize(size_t(width));
                bscan::WaterfallImage::stretchRow(indices, used, wf.palette(), width, out.data());
            }
        }
        common() = state;
        pipelineState() = pipeline;
        viewHooks() = hooks;
        return out;
    }

    // ---- the time cursors' times --------------------------------------------------
    // The commands that leave the cursors' times as the user set them.
    // Every other one (switching them on, a drag, a new zoom window, a new
    // vertical scale or gain, a flip) may put them at new places.
    static bool keepsCursorTimes(Op op)
    {
        switch (op) {
        case Op::Scroll: case Op::First: case Op::Rew: case Op::Pause: case Op::Fwd: case Op::End:
        case Op::Play: case Op::ResizeView: case Op::ResizeFrame: case Op::Span: case Op::Autotune:
        case Op::Filter: case Op::Whitening: case Op::Level: case Op::Markers: case Op::PlaceMarker:
        case Op::Readout: case Op::Axis: case Op::RefSet: case Op::RefLoad: case Op::CloseView:
        case Op::OpenView: case Op::AllOpen:
            return true;
        default:
            return false;
        }
    }

    // What the next checks compare with the state before the command.
    void noteBefore()
    {
        seenTrace_ = common().CurrentTrace;
        lastMove_ = 0;
        optionsOkClosed_ = false;
    }

    // The direction of the last step of the running command: seen at every
    // frame of a play and once the command has run.
    void observeStep()
    {
        const int64_t now = common().CurrentTrace;
        if (now != seenTrace_)
            lastMove_ = now > seenTrace_ ? 1 : -1;
        seenTrace_ = now;
    }

    // The cursors' times as the user set them, kept outside the view: taken
    // from it after a command that may set them, kept through the others.
    void noteCursorTimes(const Step& s)
    {
        auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
        if (!t || !t->cursorsShown() || !common().TimeCursorOn) {
            cursorTimes_.reset();
            return;
        }
        if (!cursorTimes_ || cursorTimes_->first != t || !keepsCursorTimes(s.op))
            cursorTimes_ = std::make_pair(t, t->userChoices().cursorTimes);
    }

    // What SaveOptions writes from the settings in memory now, the file left
    // as it is.
    std::string iniFromMemory()
    {
        const std::string kept = iniText();
        const CommonSettings state = common();
        SaveOptions();
        const std::string written = iniText();
        common() = state;
        std::ofstream(platform::iniPath(), std::ios::binary | std::ios::trunc) << kept;
        return written;
    }

    std::string iniText() const
    {
        std::ifstream in(platform::iniPath(), std::ios::binary);
        std::ostringstream o;
        o << in.rdbuf();
        return o.str();
    }

    // VX.ini changes only when the user changed a setting and kept it: the
    // options dialog ended with OK after a pick that changed something.
    // The commands that keep no setting of VX.ini: stepping, playing, sizes,
    // zoom, cursors, markers, opening and closing views. Every other command
    // may change a setting in memory that the next OK of the options writes.
    // (A backward step leaves peak hold for the single-trace mode, which is a
    // setting: checkIni counts a display mode changed by any command.)
    static bool keepsNoSetting(Op op)
    {
        switch (op) {
        case Op::Scroll: case Op::First: case Op::Rew: case Op::Pause: case Op::Fwd: case Op::End:
        case Op::Play: case Op::ResizeView: case Op::ResizeFrame: case Op::ZoomIn: case Op::ZoomOut:
        case Op::NoZoom: case Op::Cursor: case Op::CursorDrag: case Op::Markers: case Op::PlaceMarker:
        case Op::CloseView: case Op::OpenView: case Op::AllOpen:
            return true;
        default:
            return false;
        }
    }

    // VX.ini is written only by the options dialog's OK, and leaves the file
    // as it was unless a setting changed: a pick in the dialog, or a command
    // since the file was last read or written that may have changed one.
    std::optional<Failure> checkIni(const Step& s, const std::string& before)
    {
        const std::string after = iniText();
        const bool changedBefore = settingsTouched_;
        if (s.op == Op::Import) {
            // An import does not read the settings again, so what earlier
            // commands changed stays changed; and the reader takes the trace
            // length from the file, which is the FFT size setting.
            const std::string samples = "Sp_Samples=" + std::to_string(common().SamplesPerTrace);
            settingsTouched_ = settingsTouched_ || (after.find(samples + "\n") == std::string::npos &&
                                                    after.find(samples + "\r\n") == std::string::npos);
        }
        else if (!keepsNoSetting(s.op) && !(s.op == Op::Options && !optionsChanged_))
            settingsTouched_ = true;
        if (common().FftMode != modeBefore_)
            settingsTouched_ = true;
        // OK writes the whole file from the settings in effect: after it the
        // file holds them, whatever changed them (a pick, an earlier command).
        if (s.op == Op::Options && optionsOkClosed_)
            if (const std::string memory = iniFromMemory(); memory != after) {
                settingsTouched_ = false;
                return Failure{0, "settings file: VX.ini not written",
                               "OK closed the dialog, and the file lacks settings in effect\n" +
                                   lineDiff(after, memory, "file", "settings")};
            }
        if (after == before)
            return std::nullopt;
        settingsTouched_ = false;
        // Ends 1 and 3 leave with OK (the second after Apply).
        const bool ok = s.op == Op::Options && (optionsEnd_ == 1 || optionsEnd_ == 3);
        if (ok && (optionsChanged_ || changedBefore))
            return std::nullopt;
        const std::string detail = s.op != Op::Options ? "a command that keeps no setting wrote VX.ini\n"
                                   : !ok              ? "the dialog was not left with OK\n"
                                                      : "no pick and no command since the file was last read or "
                                                        "written changed a setting\n";
        return Failure{0, "settings file: VX.ini written", detail + lineDiff(before, after, "was", "now")};
    }

    static std::string lineDiff(const std::string& before, const std::string& after, const char* one,
                                const char* other)
    {
        std::istringstream a(before), b(after);
        std::vector<std::string> la, lb;
        for (std::string line; std::getline(a, line);)
            la.push_back(line);
        for (std::string line; std::getline(b, line);)
            lb.push_back(line);
        std::string detail;
        for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
            const std::string x = i < la.size() ? la[i] : "(none)", y = i < lb.size() ? lb[i] : "(none)";
            if (x != y)
                detail += "    line " + std::to_string(i + 1) + " " + one + " \"" + x + "\", " + other + " \"" +
                          y + "\"\n";
        }
        return detail;
    }

    // Every open curve view against the same view opened anew on the same
    // state: a second instance, built as the open command builds one, given
    // the state back that its own load steps change, and drawn by its
    // opening path. Whatever the two instances hold beyond the state (a
    // cache, a picture never cleared) shows here and not in a refresh. The
    // second instance leaves nothing behind: the state, the hooks, the frame's
    // menus, buttons and panels are put back as they were.
    std::optional<Failure> checkOpenedAnew()
    {
        const auto& c = common();
        // The time waterfall reads its rows from the work file, so one opened
        // anew shows the same rows; the spectral one keeps the history of the
        // steps, which one opened anew has not seen.
        static const ViewKind kinds[] = {ViewTime, ViewSpectrum, ViewPhase, ViewBscanTime};
        for (ViewKind k : kinds) {
            View* v = view(k);
            if (!v)
                continue;
            // Marker placement holds the scroll bar while the user places:
            // a view opened anew places nothing yet.
            if (k == ViewSpectrum && c.MarkerModeOn)
                continue;
            Shown shown = shownOf(v);
            // The time view's zoom window and the cursors' times are the
            // user's, not the state's: the second instance takes them over
            // (the times as the user set them, kept outside the view).
            std::function<void(View*)> takeOver;
            if (auto* t = dynamic_cast<FrmTime*>(v)) {
                FrmTime::UserChoices choices = t->userChoices();
                if (cursorTimes_ && cursorTimes_->first == t)
                    choices.cursorTimes = cursorTimes_->second;
                takeOver = [choices](View* other) { static_cast<FrmTime*>(other)->setUserChoices(choices); };
            }
            Shown anew = openAnew(k, v->widget()->size(), takeOver);
            if (anew.picture.isNull())
                return Failure{0, std::string("opened anew: picture of ") + kViewNames[k], "nothing grabbed"};
            // What the view hides is not on the screen.
            for (Shown* x : {&shown, &anew})
                std::erase_if(x->texts, [](const std::string& t) { return t.find(" (hidden): ") != std::string::npos; });
            if (shown.texts != anew.texts)
                return Failure{0, std::string("opened anew: texts of ") + kViewNames[k],
                               textDiff(shown.texts, anew.texts, "opened anew gives")};
            if (shown.picture != anew.picture) {
                if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
                    shown.picture.save(QString("%1/shown_%2.png").arg(dump).arg(k));
                    anew.picture.save(QString("%1/anew_%2.png").arg(dump).arg(k));
                }
                return Failure{0, std::string("opened anew: picture of ") + kViewNames[k],
                               differingArea(shown.picture, anew.picture)};
            }
        }
        return std::nullopt;
    }

    Shown openAnew(ViewKind k, QSize size, const std::function<void(View*)>& takeOver = nullptr)
    {
        FrmMain& f = frame();
        const CommonSettings state = common();
        const PipelineState pipeline = pipelineState();
        const ViewHooks hooks = viewHooks();
        const DialogHooks dialogHooks = dialogs();
        const spectrum::MarkerRows rows = markerRows();
        struct Item {
            std::string name;
            bool enabled, marked;
        };
        std::vector<Item> items;
        for (const MenuSpec& spec : menuTable())
            if (const QAction* a = f.menuItem(spec.name))
                items.push_back({std::string(spec.name), a->isEnabled(), f.itemMarked(spec.name)});
        std::vector<std::array<bool, 3>> buttons;
        for (int i = 1; i <= kButtonCount; ++i)
            buttons.push_back({f.button(i)->isEnabled(), f.buttonValue(i) != 0, f.buttonVisible(i)});
        std::vector<std::string> panels;
        for (int i = 1; i <= kPanelCount; ++i)
            panels.push_back(f.panelText(i));
        const auto putBack = [&] {
            common() = state;
            pipelineState() = pipeline;
            viewHooks() = hooks;
            dialogs() = dialogHooks;
            markerRows() = rows;
            for (const Item& it : items) {
                f.setItemMarked(it.name, it.marked);
                if (f.menuItem(it.name)->isEnabled() != it.enabled)
                    f.setItemEnabled(it.name, it.enabled);
            }
            for (int i = 1; i <= kButtonCount; ++i) {
                const auto& b = buttons[size_t(i - 1)];
                if (f.buttonVisible(i) != b[2])
                    f.setButtonVisible(i, b[2]);
                if (f.button(i)->isEnabled() != b[0])
                    f.setButtonEnabled(i, b[0]);
                f.setButtonValue(i, b[1] ? 1 : 0);
            }
            for (int i = 1; i <= kPanelCount; ++i)
                f.setPanelText(i, panels[size_t(i - 1)]);
        };

        // While it lives the open views are out of its reach: its load steps
        // would otherwise step and redraw them (its scroll bar set to the
        // current trace runs the scroll handling) in a state it changed.
        static const ViewKind kinds[] = {ViewTime, ViewSpectrum, ViewPhase, ViewBscan, ViewBscanTime};
        std::map<ViewKind, View*> open;
        for (ViewKind kind : kinds)
            if (View* v = view(kind)) {
                open[kind] = v;
                detail::forgetOpenView(kind);
            }
        std::unique_ptr<View> other(detail::viewFactory(k)());
        // The load steps switch some of the state off (the spectrum view's
        // processing, say): the state comes back before anything is drawn.
        putBack();
        // The user's choices before its first size: a refresh without them
        // would end the zoom in the state.
        if (takeOver)
            takeOver(other.get());
        QWidget* w = other->widget();
        // Shown, as the open command shows it, but not on the screen: it is
        // no window of the frame and takes no focus from it.
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->resize(size);
        w->show();
        other->refresh();
        Shown anew = shownOf(other.get());
        // Its unload must not end for the open view what only a closing view
        // ends (the processing and its pass, the tool windows).
        auto& c = common();
        c.BoxFilterOn = c.WhiteningOn = c.AutotuneOn = c.SpanOn = false;
        dialogs().closeSpan = dialogs().closeBoxFilter = dialogs().closeWhitening = nullptr;
        other.reset();
        for (const auto& [kind, v] : open)
            detail::setOpenView(kind, v);
        putBack();
        settle();
        return anew;
    }

    uint64_t seed_;
    const std::vector<DataFile>& files_;
    std::string home_;
    std::string refFolder_;
    std::string openPath_;
    std::unique_ptr<FrmMain> frame_;
    std::unique_ptr<QTimer> modalDriver_;
    std::map<QDialog*, int> modalSeen_;
    std::function<void()> onFrame_;
    int innerFrames_ = 0;
    const bool runOn_ = envInt("VX_SEQ_CONTINUE", 0) != 0;
    std::vector<std::string> messages_;
    Step current_;
    std::optional<ViewKind> only_;
    bool menus_ = true;
    const bool anew_ = envInt("VX_SEQ_ANEW", 1) != 0;
    const bool checks_ = envInt("VX_SEQ_CHECKS", 1) != 0;
    int markersPlaced_ = 0;
    int menuCommands_ = 0;
    // What the last Options command did: whether a pick changed a setting,
    // and how the dialog ended.
    bool optionsChanged_ = false;
    int optionsEnd_ = -1;
    // A command since VX.ini was last read or written may have changed a
    // setting in memory.
    bool settingsTouched_ = false;
    int modeBefore_ = 0; // the display mode before the command that runs
    // The last Options command's OK closed the dialog.
    bool optionsOkClosed_ = false;
    // The position last seen while the command runs, and which way the
    // last step went (0: none yet).
    int64_t seenTrace_ = 0;
    int lastMove_ = 0;
    // The spectral waterfall's top row while it is known to be built under
    // the settings of now: the window, its trace, the image width, its colours.
    struct FreshRow {
        const FrmBscan* view = nullptr;
        int64_t trace = 0;
        int width = 0;
        std::vector<QRgb> colours;
    };
    std::optional<FreshRow> freshTop_;
    // The time cursors' times as the user set them, with the view they are in.
    std::optional<std::pair<const FrmTime*, std::array<double, 2>>> cursorTimes_;
    // What panel 6 shows while the spectrum view is closed; none until known.
    std::optional<std::string> peakPanel_;
};

// ---- the test ----------------------------------------------------------------------

constexpr int kShards = 8;

// The commit the tests were built from, "" without git.
std::string commitId()
{
    if (const char* v = std::getenv("VX_SEQ_COMMIT"); v && *v)
        return v;
    // The source tree is the one above the resources folder the build names.
    const std::string source = fs::path(VX_SOURCE_RESOURCES).parent_path().string();
    const std::string command = "git -C '" + source + "' rev-parse HEAD 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[128];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out.size() >= 12 && out.find_first_not_of("0123456789abcdef") == std::string::npos ? out : "";
}

// The seeds a run takes: the fixed ones 0..fixed-1 and a block of fresh ones
// that the commit picks, far above the fixed ones and different for every
// commit. Without git (a source archive) the block is the first one after
// the fixed seeds, so such a run still goes beyond them.
struct SeedPlan {
    int fixed = 300;
    uint64_t freshFirst = 300;
    int fresh = 900;
    std::string source; // where the block comes from
};

SeedPlan seedPlan()
{
    SeedPlan p;
    p.fixed = envInt("VX_SEQ_COUNT", 300);
    p.fresh = envInt("VX_SEQ_FRESH", 900);
    p.freshFirst = static_cast<uint64_t>(p.fixed);
    if (const char* b = std::getenv("VX_SEQ_BLOCK"); b && *b) {
        p.freshFirst = std::strtoull(b, nullptr, 10);
        p.source = "VX_SEQ_BLOCK";
    } else if (const std::string id = commitId(); !id.empty()) {
        // 48 bits of the commit id, in whole blocks, above a million.
        p.freshFirst = 1000000 + std::stoull(id.substr(0, 12), nullptr, 16) % 1000000000ull * 1000;
        p.source = "commit " + id.substr(0, 12);
    } else {
        p.source = "no commit id (git absent): the block after the fixed seeds";
    }
    return p;
}

std::string describePlan(const SeedPlan& p)
{
    std::ostringstream o;
    o << "command sequences: fixed seeds 0.." << p.fixed - 1 << ", fresh block " << p.freshFirst << ".."
      << p.freshFirst + static_cast<uint64_t>(p.fresh) - 1 << " (" << p.source << ")";
    return o.str();
}

std::vector<DataFile> sequenceFiles(const std::string& folder)
{
    std::vector<DataFile> files = dataFiles(folder);
    if (envInt("VX_SEQ_GENERATED", 0) != 0)
        files.resize(2);
    return files;
}

std::optional<Failure> runSeed(uint64_t seed, const std::vector<Step>& seq, const std::vector<DataFile>& files)
{
    SequenceRun run(seed, files);
    return run.run(seq);
}

// Drops commands one at a time while the same kind of failure stays.
std::vector<Step> shrink(uint64_t seed, std::vector<Step> seq, const Failure& failure,
                         const std::vector<DataFile>& files)
{
    seq.resize(failure.step + 1);
    for (size_t i = seq.size(); i-- > 1;) {
        std::vector<Step> shorter = seq;
        shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
        const auto f = runSeed(seed, shorter, files);
        if (f && f->kind == failure.kind)
            seq = std::vector<Step>(shorter.begin(), shorter.begin() + static_cast<std::ptrdiff_t>(f->step) + 1);
    }
    return seq;
}

// The block a run takes is printed before the sequences run (CI runs this
// first, so its log names the block).
TEST(CommandSequenceSeeds, TheFreshBlockFollowsTheCommit)
{
    const SeedPlan p = seedPlan();
    std::cout << describePlan(p) << std::endl;
    EXPECT_GE(p.freshFirst, static_cast<uint64_t>(p.fixed)) << "the fresh block overlaps the fixed seeds";
}

// Kinds of failure the sequences still find and that are not mended yet
// (none now). They are printed with their replay line and counted, and fail
// the run only under VX_SEQ_STRICT=1 (to work on them); any other kind fails
// it. A kind leaves this list with the mend that ends it.
const std::vector<std::string>& openKinds()
{
    static const std::vector<std::string> kinds;
    return kinds;
}

bool isOpenKind(const std::string& kind)
{
    if (envInt("VX_SEQ_STRICT", 0) != 0)
        return false;
    const auto& kinds = openKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

class CommandSequences : public ::testing::TestWithParam<int> {};

TEST_P(CommandSequences, EveryViewShowsWhatTheStateHoldsAfterEveryCommand)
{
    const int shard = GetParam();
    const char* seedAsked = std::getenv("VX_SEQ_SEED");
    const bool only = seedAsked && *seedAsked;
    // The fresh sequences are shorter: a run takes 1200 sequences within a
    // few minutes on two cores, and the faults found so far showed within
    // their first dozen commands.
    const int length = envInt("VX_SEQ_LENGTH", 30);
    const int freshLength = envInt("VX_SEQ_FRESH_LENGTH", envInt("VX_SEQ_LENGTH", 16));
    const bool all = envInt("VX_SEQ_ALL", 0) != 0;
    const bool shrinkFailures = envInt("VX_SEQ_SHRINK", 0) != 0;
    if (only && shard != 0)
        GTEST_SKIP() << "VX_SEQ_SEED runs in the first shard";

    const SeedPlan plan = seedPlan();
    if (shard == 0 && !only)
        std::cout << describePlan(plan) << std::endl;
    const std::vector<DataFile> files = sequenceFiles(freshFolder("sequence_files_" + std::to_string(shard)));
    std::vector<uint64_t> seeds;
    if (only) {
        seeds.push_back(std::strtoull(seedAsked, nullptr, 10));
    } else {
        for (int s = shard; s < plan.fixed; s += kShards)
            seeds.push_back(static_cast<uint64_t>(s));
        for (int i = shard; i < plan.fresh; i += kShards)
            seeds.push_back(plan.freshFirst + static_cast<uint64_t>(i));
    }

    std::map<std::string, std::pair<uint64_t, size_t>> kinds; // kind: shortest (seed, steps)
    int failing = 0, open = 0, ran = 0, markers = 0, menuCommands = 0;
    for (uint64_t seed : seeds) {
        const bool fresh = seed >= static_cast<uint64_t>(plan.fixed);
        std::vector<Step> seq = makeSequence(seed, fresh ? freshLength : length);
        std::optional<Failure> f;
        {
            SequenceRun run(seed, files);
            f = run.run(seq);
            markers += run.markersPlaced();
            menuCommands += run.menuCommands();
        }
        ++ran;
        if (!f)
            continue;
        const bool knownOpen = isOpenKind(f->kind);
        if (knownOpen) {
            ++open;
            std::cout << "open fault, not mended yet: seed " << seed << ", command " << f->step << " "
                      << describe(seq[f->step]) << ": " << f->kind << "\n  replay: VX_SEQ_STRICT=1 VX_SEQ_SEED=" << seed
                      << (files.size() == 2 ? " VX_SEQ_GENERATED=1" : "")
                      << " VX_SEQ_SHRINK=1 test_gui --gtest_filter='*CommandSequences*/0'" << std::endl;
            continue;
        }
        ++failing;
        std::vector<Step> shown = seq;
        size_t last = f->step;
        if (shrinkFailures) {
            shown = shrink(seed, seq, *f, files);
            last = shown.size() - 1;
        }
        ADD_FAILURE() << "seed " << seed << ", command " << f->step << " " << describe(seq[f->step]) << ": "
                      << f->kind << "\n"
                      << f->detail << "\n  replay: VX_SEQ_SEED=" << seed
                      << (files.size() == 2 ? " VX_SEQ_GENERATED=1" : "")
                      << " VX_SEQ_SHRINK=1 test_gui --gtest_filter='*CommandSequences*/0'"
                      << "\n  sequence" << (shrinkFailures ? " (shrunk; replay the seed for the whole)" : "")
                      << ":\n"
                      << listing(shown, last);
        auto& k = kinds[f->kind];
        if (k.second == 0 || last + 1 < k.second)
            k = {seed, last + 1};
        if (!all)
            break;
    }
    std::ostringstream summary;
    summary << "shard " << shard << ": " << ran << " sequences run (" << length << " commands each, " << freshLength
            << " in the fresh block), " << failing
            << " failed, " << open << " stopped at an open fault; " << markers << " markers placed, "
            << menuCommands << " commands from menus";
    std::cout << summary.str() << std::endl;
    if (const char* dir = std::getenv("VX_SEQ_SUMMARY_DIR"); dir && *dir && !only) {
        fs::create_directories(dir);
        std::ofstream(std::string(dir) + "/shard" + std::to_string(shard) + ".txt")
            << ran << " " << failing << " " << markers << " " << menuCommands << " " << open << "\n";
    }
    if (failing && all) {
        std::ostringstream o;
        o << failing << " of " << seeds.size() << " sequences failed; kinds (shortest seed, commands):\n";
        for (const auto& [kind, at] : kinds)
            o << "  " << kind << ": seed " << at.first << ", " << at.second << " commands\n";
        ADD_FAILURE() << o.str();
    }
}

// Separate shards let ctest run them side by side.
INSTANTIATE_TEST_SUITE_P(Shards, CommandSequences, ::testing::Range(0, kShards));

// Sequences that once left a view out of step with its refresh, cut down to
// the commands they need. The seed's parity picks the waterfall in use (even:
// the spectral one).
struct KnownSequence {
    const char* name;
    uint64_t seed;
    ViewKind view;
    std::vector<Step> steps;
    // Found among the generated files alone (the real ones absent).
    bool generatedOnly = false;
    // Runs the commands that have a menu twin as the random run chose.
    bool menus = false;
    // Every check, not only the view's (a switch's marks, the menus).
    bool allChecks = false;
};

const std::vector<KnownSequence>& knownSequences()
{
    static const std::vector<KnownSequence> cases = {
        {"waterfall after autotune ends", 114, ViewBscan,
         {{Op::Import, 17, 0, 0}, {Op::Autotune, 133, 457, 156}, {Op::Autotune, 241, 493, 204}}},
        {"waterfall after the spectrum view closes with a span on", 92, ViewBscan,
         {{Op::Import, 92, 0, 0}, {Op::Span, 154, 497, 959}, {Op::CloseView, 829, 969, 457}}},
        {"waterfall axis after a step moves autotune's band", 292, ViewBscan,
         {{Op::Import, 1, 0, 0}, {Op::Autotune, 426, 837, 494}, {Op::End, 1, 233, 243}}},
        {"phase after the FFT filter ends", 203, ViewPhase,
         {{Op::Import, 9, 0, 0},
          {Op::CloseView, 999, 96, 237},
          {Op::Filter, 564, 574, 729},
          {Op::Filter, 718, 260, 327}}},
        {"phase after whitening ends", 70, ViewPhase,
         {{Op::Import, 70, 0, 0}, {Op::Whitening, 204, 486, 353}, {Op::Whitening, 910, 869, 149}}},
        {"spectrum references after a step moves autotune's band", 292, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::RefSet, 360, 231, 316}, {Op::Autotune, 426, 837, 494}, {Op::End, 1, 233, 243}}},
        {"spectrum references after Y lin with the waterfall open", 198, ViewSpectrum,
         {{Op::Import, 5, 0, 0}, {Op::RefSet, 966, 95, 695}, {Op::Axis, 306, 195, 48}}},
        {"marker placed by a press without a move", 106, ViewSpectrum,
         {{Op::Import, 9, 0, 0}, {Op::Markers, 223, 872, 329}, {Op::PlaceMarker, 481, 499, 36}}},
        {"spectrum scroll bar after First ends marker placement", 106, ViewSpectrum,
         {{Op::Import, 9, 0, 0},
          {Op::Markers, 223, 872, 329},
          {Op::PlaceMarker, 481, 499, 36},
          {Op::First, 78, 507, 373}}},
        {"markers held by a reference's Set after Fwd at the end", 115, ViewSpectrum,
         {{Op::Import, 18, 0, 0},
          {Op::Import, 655, 187, 678},
          {Op::Scroll, 196, 477, 258},
          {Op::Markers, 805, 828, 115},
          {Op::PlaceMarker, 177, 751, 765},
          {Op::RefSet, 174, 726, 93},
          {Op::End, 851, 494, 523},
          {Op::Play, 954, 847, 319}}},
        {"phase after autotune with a loaded reference's window", 214, ViewPhase,
         {{Op::Import, 20, 0, 0},
          {Op::Options, 591, 915, 835},
          {Op::RefLoad, 390, 545, 504},
          {Op::Autotune, 295, 891, 400}},
         true},
        {"span references after one of them could not be mapped", 11, ViewSpectrum,
         {{Op::Import, 11, 0, 0}, {Op::RefSet, 81, 896, 799}, {Op::RefLoad, 423, 685, 596}, {Op::Span, 986, 959, 125}},
         true},
        {"marker placed near the plot's left edge", 963, ViewSpectrum,
         {{Op::Import, 90, 0, 0}, {Op::Markers, 708, 902, 575}, {Op::PlaceMarker, 10, 623, 759}}},
        {"amplitude readouts after a spectrum reference brings its window", 861, ViewTime,
         {{Op::Import, 85, 0, 0},
          {Op::Options, 830, 935, 423},
          {Op::Options, 837, 419, 241},
          {Op::Readout, 457, 121, 724},
          {Op::RefLoad, 579, 966, 486}}},
        {"cursor readouts after a spectrum reference brings its window", 1195, ViewTime,
         {{Op::Import, 31, 0, 0},
          {Op::Import, 776, 846, 294},
          {Op::Options, 510, 30, 806},
          {Op::Cursor, 884, 181, 439},
          {Op::RefLoad, 744, 794, 830}}},
        {"peak text after a re-import in average mode", 395, ViewSpectrum,
         {{Op::Import, 7, 0, 0},
          {Op::Options, 57, 170, 405},
          {Op::End, 253, 675, 745},
          {Op::Scroll, 510, 421, 576},
          {Op::Import, 7, 734, 198}}},
        {"O-scope picture after End following a new FFT size", 668, ViewTime,
         {{Op::Import, 86, 0, 0}, {Op::Fwd, 630, 919, 85}, {Op::Options, 915, 182, 410}, {Op::End, 845, 324, 912}}},
        {"phase picture after a step in average mode", 676, ViewPhase,
         {{Op::Import, 94, 0, 0},
          {Op::Options, 412, 248, 299},
          {Op::Play, 667, 123, 590},
          {Op::Options, 700, 77, 493},
          {Op::Scroll, 898, 690, 419}}},
        {"position after an average too large for the data set", 749, ViewSpectrum,
         {{Op::Import, 70, 0, 0},
          {Op::CloseView, 564, 719, 220},
          {Op::Options, 710, 831, 727},
          {Op::Play, 186, 915, 62},
          {Op::Options, 652, 947, 257}},
         true},
        {"FFT filter's marks after the reference menu item opens its dialog", 66, ViewSpectrum,
         {{Op::Import, 66, 0, 0}, {Op::Filter, 859, 686, 627}, {Op::RefLoad, 597, 117, 661}},
         false, true, true},
        {"time waterfall after the reference menu item ends the filter", 393, ViewBscanTime,
         {{Op::Import, 5, 0, 0},
          {Op::Import, 68, 417, 2},
          {Op::Filter, 859, 106, 214},
          {Op::Scroll, 724, 116, 0},
          {Op::Options, 336, 979, 731},
          {Op::RefLoad, 552, 191, 492}},
         true, true},
        {"display mode in the status bar after a reload leaves peak hold", 13554267046, ViewSpectrum,
         {{Op::Import, 79, 0, 0}, {Op::Options, 457, 61, 381}, {Op::Scroll, 891, 20, 590}, {Op::Axis, 561, 703, 357}},
         false, true, true},
        {"display mode in the status bar after Rew leaves peak hold", 4, ViewSpectrum,
         {{Op::Import, 4, 0, 0},
          {Op::Scroll, 259, 95, 435},
          {Op::Options, 607, 964, 497},
          {Op::Readout, 291, 244, 233},
          {Op::Rew, 344, 35, 944}},
         false, true, true},
        {"markers held by a reference's Set through First, opened anew", 13554267363, ViewSpectrum,
         {{Op::Import, 8, 0, 0}, {Op::RefSet, 357, 528, 122}, {Op::PlaceMarker, 951, 802, 192}, {Op::First, 566, 963, 932}},
         false, false, true},
        {"phase scroll bar on the screen after the spectrum view beside it is resized", 12, ViewPhase,
         {{Op::Import, 12, 0, 0},
          {Op::ResizeView, 503, 351, 339},
          {Op::ResizeFrame, 48, 525, 478},
          {Op::ResizeView, 745, 91, 40}}},
        {"waterfall on the screen after a reference dialog activates the phase view", 22, ViewBscan,
         {{Op::Import, 22, 0, 0}, {Op::ResizeView, 454, 614, 515}, {Op::RefLoad, 89, 234, 267}}},
        {"time cursor handle cut by the window's edge after a resize", 13554267107, ViewTime,
         {{Op::Import, 43, 0, 0}, {Op::Cursor, 877, 408, 707}, {Op::ResizeView, 699, 695, 989}}},
        {"View menu mark and status bar after OK with an average too large for the file", 31415926668, ViewTime,
         {{Op::Import, 64, 0, 0}, {Op::Options, 308, 879, 717}, {Op::Options, 432, 968, 843}, {Op::Options, 33, 94, 451}},
         false, false, true},
        {"time waterfall after a spectrum reference brings its window with whitening on", 31415926011, ViewBscanTime,
         {{Op::Import, 86, 0, 0},
          {Op::Import, 401, 141, 842},
          {Op::Fwd, 25, 394, 198},
          {Op::Whitening, 697, 930, 255},
          {Op::Options, 251, 249, 695},
          {Op::RefLoad, 843, 699, 442}}},
        {"phase reference loaded over the one a Set took in its slot", 85749266044, ViewPhase,
         {{Op::Import, 0, 0, 0},
          {Op::RefLoad, 341, 18, 90},
          {Op::Import, 505, 32, 488},
          {Op::RefSet, 971, 43, 740},
          {Op::RefLoad, 638, 361, 86}}},
        {"marker placed after a reference's Set and a span, the markers of an earlier file ended", 319629765064,
         ViewSpectrum,
         {{Op::Import, 15, 0, 0},
          {Op::PlaceMarker, 616, 965, 397},
          {Op::Import, 795, 179, 88},
          {Op::RefSet, 672, 355, 871},
          {Op::Span, 796, 716, 601},
          {Op::PlaceMarker, 485, 810, 613}},
         true},
        {"O-scope picture after End in average mode", 729488075167, ViewTime,
         {{Op::Import, 27, 0, 0}, {Op::Options, 115, 91, 456}, {Op::Options, 497, 554, 449}, {Op::End, 181, 267, 188}},
         true},
        {"peak text after All open in average mode", 319629765832, ViewSpectrum,
         {{Op::Import, 7, 0, 0},
          {Op::Filter, 880, 651, 309},
          {Op::Options, 245, 82, 775},
          {Op::CloseView, 330, 756, 857},
          {Op::Filter, 430, 715, 988},
          {Op::Options, 992, 47, 659},
          {Op::AllOpen, 140, 619, 474}},
         true},
        {"spectral waterfall left open by an Apply that ended early, after a span", 85749266540, ViewBscan,
         {{Op::Import, 11, 0, 0},
          {Op::Import, 442, 51, 162},
          {Op::Options, 72, 233, 159},
          {Op::Options, 118, 195, 823},
          {Op::Span, 490, 515, 422}}},
        {"curve style's check marks after its toolbar button", 101, ViewSpectrum,
         {{Op::Import, 0, 0, 0}, {Op::CurveStyle, 1, 0, 0}},
         true, false, true},
        {"phase grid button after the options' grid box", 172, ViewPhase,
         {{Op::Import, 0, 0, 0}, {Op::Options, 1199, 2, 279}},
         true, false, true},
        {"time waterfall rows after Flip", 155, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Scroll, 1, 0, 0}, {Op::Flip, 0, 0, 0}},
         true},
        {"time waterfall rows after the time view closes flipped", 155, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Scroll, 1, 0, 0}, {Op::Flip, 0, 0, 0}, {Op::CloseView, 0, 0, 0}},
         true},
        {"time waterfall rows after a palette chosen in its dialog", 7, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Fwd, 0, 0, 0}, {Op::Palette, 0, 1, 0}},
         true},
        {"time waterfall's bottom counter after All open resizes the spectral one", 5550316, ViewBscanTime,
         {{Op::Import, 73, 0, 0},
          {Op::Options, 587, 308, 125},
          {Op::Options, 590, 2, 705},
          {Op::Options, 373, 31, 511},
          {Op::AllOpen, 711, 151, 842}}},
        {"spectral waterfall's counters after End on the time waterfall", 5550316, ViewBscan,
         {{Op::Import, 73, 0, 0},
          {Op::Options, 587, 308, 125},
          {Op::Options, 590, 2, 705},
          {Op::Options, 373, 31, 511},
          {Op::AllOpen, 711, 151, 842},
          {Op::End, 496, 806, 846}}},
        {"spectrum marker on the log axis after End in stacked mode", 555000814, ViewSpectrum,
         {{Op::Import, 85, 0, 0},
          {Op::Options, 1204, 617, 161},
          {Op::Axis, 857, 973, 655},
          {Op::PlaceMarker, 267, 995, 582},
          {Op::End, 291, 166, 833}},
         true},
        {"spectrum picture under a marker's number after a step in stacked mode", 555000309, ViewSpectrum,
         {{Op::Import, 65, 0, 0},
          {Op::Options, 551, 578, 741},
          {Op::Options, 1516, 121, 83},
          {Op::Scroll, 474, 315, 764},
          {Op::PlaceMarker, 867, 726, 830},
          {Op::Scroll, 507, 318, 542}},
         true},
        {"time view reaching past its window after All open's tiling, with the cursors on", 555000171, ViewTime,
         {{Op::Import, 24, 0, 0},
          {Op::ResizeFrame, 122, 305, 608},
          {Op::Import, 949, 364, 280},
          {Op::CloseView, 286, 784, 458},
          {Op::Cursor, 150, 843, 237},
          {Op::AllOpen, 906, 576, 395}},
         true, true},
    };
    return cases;
}

class KnownSequences : public ::testing::TestWithParam<int> {};

TEST_P(KnownSequences, TheViewShowsItsFullRefreshAfterEveryCommand)
{
    const KnownSequence& k = knownSequences()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(k.name);
    std::vector<DataFile> files = dataFiles(freshFolder("known_sequence_files"));
    if (k.generatedOnly)
        files.resize(2);
    else if (files.size() < 6)
        GTEST_SKIP() << "the sequences pick among the real files too";
    SequenceRun run(k.seed, files);
    if (!k.allChecks)
        run.checkOnly(k.view);
    run.useMenus(k.menus);
    const auto f = run.run(k.steps);
    EXPECT_FALSE(f) << "command " << f->step << " " << describe(k.steps[f->step]) << ": " << f->kind << "\n"
                    << f->detail;
}

INSTANTIATE_TEST_SUITE_P(Mended, KnownSequences, ::testing::Range(0, static_cast<int>(knownSequences().size())));

// The oracle above is each view's refresh; it holds only when the refresh
// is the path a newly opened view takes. A setting changed behind the view's
// back (no command redraws it) must show after refresh() exactly as in the
// same view closed and opened again at the same place.
struct BehindTheBack {
    const char* name;
    ViewKind view;
    std::function<void(CommonSettings&)> change;
};

class RefreshIsTheOpeningPath : public ::testing::TestWithParam<int> {};

const std::vector<BehindTheBack>& behindTheBackCases()
{
    static const std::vector<BehindTheBack> cases = {
        {"spectrum grid colour", ViewSpectrum, [](CommonSettings& c) { c.FftGridColor = "255"; }},
        {"spectrum background", ViewSpectrum, [](CommonSettings& c) { c.FftBackColor = "8421504"; }},
        {"spectrum log axis", ViewSpectrum, [](CommonSettings& c) { c.XScale = c.XScale == 2 ? 1 : 2; }},
        {"spectrum range", ViewSpectrum, [](CommonSettings& c) { c.PlotRange = c.PlotRange == 60 ? 100 : 60; }},
        {"time grid colour", ViewTime, [](CommonSettings& c) { c.TimeGridColor = "255"; }},
        {"time background", ViewTime, [](CommonSettings& c) { c.TimeBackColor = "8421504"; }},
        {"time grid off", ViewTime, [](CommonSettings& c) { c.TimeShowGrid = c.TimeShowGrid ? 0 : 1; }},
        {"phase grid colour", ViewPhase, [](CommonSettings& c) { c.PhaseGridColor = "255"; }},
        {"phase background", ViewPhase, [](CommonSettings& c) { c.PhaseBackColor = "8421504"; }},
        {"waterfall log axis", ViewBscan, [](CommonSettings& c) { c.XScale = c.XScale == 2 ? 1 : 2; }},
    };
    return cases;
}

TEST_P(RefreshIsTheOpeningPath, RefreshShowsWhatTheViewOpenedAgainShows)
{
    const BehindTheBack& k = behindTheBackCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(k.name);
    const std::vector<DataFile> files = dataFiles(freshFolder("refresh_files"));
    SequenceRun run(0, files);
    // Spectral waterfall (seed 0), after an import with every view open.
    ASSERT_FALSE(run.run({{Op::Import, 0, 0, 0}}));
    View* v = openView(k.view);
    ASSERT_TRUE(v);
    k.change(common());
    v->refresh();
    const Shown refreshed = shownOf(v);

    FrmMain& f = frmMain();
    const QRect place = f.viewWindow(k.view)->geometry();
    f.closeView(k.view);
    settle();
    ASSERT_TRUE(f.loadView(k.view));
    f.viewWindow(k.view)->setGeometry(place);
    settle();
    const Shown opened = shownOf(openView(k.view));
    EXPECT_EQ(refreshed.texts, opened.texts) << textDiff(refreshed.texts, opened.texts);
    EXPECT_TRUE(refreshed.picture == opened.picture) << differingArea(refreshed.picture, opened.picture);
}

INSTANTIATE_TEST_SUITE_P(Settings, RefreshIsTheOpeningPath,
                         ::testing::Range(0, static_cast<int>(behindTheBackCases().size())));

} // namespace
} // namespace vx::test
