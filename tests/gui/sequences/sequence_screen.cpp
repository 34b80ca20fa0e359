/*
 * Turns the state of a GUI view into comparable data: its text as a list of lines, its painting as
 * a 32-bit image, and its pixels as they stand on the real screen with a mask of what is
 * uncovered. The comparing functions then put two such results side by side and word the
 * difference, so a test can fail with a message that says where. Event handling is flushed before
 * a view is captured, because pending repaints would otherwise leave the picture behind the state.
 * The menu, toolbar and status-bar state of the main frame is flattened into lines in the same
 * way.
 */
#include "gui/sequences/sequence_screen.h"

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"
#include "bscan/install_waterfalls.h"
#include "bscan/frm_bscan.h"

namespace vx::test::seq {

using namespace vx::gui;

void addTextItem(std::vector<std::string>& out, const std::string& what, const std::string& text, bool visible)
{
    // Visibility is part of the line, so a label that only gets hidden still differs: "peak: 12"
    // becomes "peak (hidden): 12".
    out.push_back(what + (visible ? ": " : " (hidden): ") + text);
}

// Every text the view shows besides its picture, and the state of its

std::vector<std::string> textsOf(View* v)
{
    // The order of the lines matters: textDiff pairs two lists by index, so lines must be added in
    // the same sequence for every view of a type.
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
    // The type-specific parts follow the general ones; a view of another type simply ends with its
    // title, labels and scroll bars.
    if (auto* s = dynamic_cast<FrmFftA*>(v)) {
        const SpectrumOverlay& o = s->overlay();
        for (size_t i = 0; i < o.readouts.size(); ++i)
            addTextItem(out, "readout " + std::to_string(i), o.readouts[i].text, o.readouts[i].visible);
        addTextItem(out, "peak", o.peak.text, o.peak.visible);
        addTextItem(out, "frequency", o.freq.text, o.freq.visible);
        addTextItem(out, "level", o.level.text, o.level.visible);
        // The spectrum view writes the peak into the frame's status bar too.
        out.push_back("status bar peak: " + frmMain().panelText(6));
        // A marker without a cross gives no line, but the others keep their own index, so "marker
        // 2" means the same marker in both lists.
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

// Brings the widgets up to date before anything is read from them.
void settle()
{
    // processEvents leaves deferred deletions alone, so objects given to deleteLater are removed
    // here first; otherwise findChildren could still list them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // The second round handles events that the handlers of the first one posted, such as a repaint
    // asked for during a layout change.
    QApplication::processEvents();
}

Shown shownOf(View* v)
{
    settle();
    // Braced initialisers run left to right, so the view is painted before its texts are read, and
    // texts that painting changes are the new ones. The fixed format lets the comparisons read
    // pixels as QRgb.
    return {v->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32), textsOf(v)};
}

// Where two pictures differ, as a rectangle in the view's pixels.
std::string differingArea(const QImage& a, const QImage& b)
{
    // The loops below index both images with the size of the first, so unequal sizes must end
    // here.
    if (a.size() != b.size())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    // The bounds start inverted so that the first differing pixel sets all four; both ends are
    // inclusive. Differences at (3,5) and (7,2) give "2 pixels in x 3..7, y 2..5". Equal pictures
    // would leave the inverted bounds in the text, so this is for pictures known to differ.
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

// Does not settle the view itself: it takes whatever is on the screen at the moment of the call.
// Without a screen both images stay null, which screenDiffers reports as a failure.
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
    // A new QImage holds undefined bytes, so the mask must be cleared before the visible parts are
    // set to 255.
    s.visible.fill(0);
    // Both regions are in the view's coordinates. For a view at (10,30) in an 800x600 window, the
    // window's rectangle becomes x -10..789, y -30..569, which cuts off whatever lies past the
    // window's edge.
    const QRegion shown = w->visibleRegion() & QRegion(top->rect().translated(-at));
    for (const QRect& r : shown)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(s.visible.scanLine(y) + r.left(), r.width(), uchar(255));
    return s;
}

// Returns a description when the view sticks out of its child window, and nothing when it fits or
// when the window is minimized, shaded or not an MDI child window, where the sizes say nothing.
std::optional<std::string> cutByItsWindow(QWidget* view)
{
    auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    if (!window || window->isMinimized() || window->isShaded())
        return std::nullopt;
    // The inside is what the title bar and borders leave of the window.
    const QRect inside = window->layout() ? window->layout()->contentsRect() : window->rect();
    // The geometry is relative to the parent, the same coordinates as the inside. With an inside
    // of 300x200 at 4,24, a view of 310x200 at 4,24 is reported.
    const QRect at = view->geometry();
    if (inside.contains(at))
        return std::nullopt;
    std::ostringstream o;
    o << "the view (" << at.width() << "x" << at.height() << " at " << at.x() << "," << at.y()
      << ") reaches past its window's inside (" << inside.width() << "x" << inside.height() << " at " << inside.x()
      << "," << inside.y() << ") in a window of " << window->width() << "x" << window->height() << ", least "
      << window->minimumSizeHint().width() << "x" << window->minimumSizeHint().height();
    return o.str();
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
        // Equal rows are skipped cheaply; a row that differs may do so only in covered pixels, so
        // the mask decides below.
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

// Compares by position and returns an empty string for equal lists. A line missing in the middle
// shifts the rest, so the following lines are reported too; a shorter list is padded with
// "(none)".
std::string textDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                     const char* other)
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

// Menu items and buttons the frame does not have give no line, so one that disappears shows up as
// a difference in the list.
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
        // Buttons count from 1, the table from 0.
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
        // "Stacked" and "Stacked mode" both end up as "Stacked mode"; a text outside this list is
        // compared exactly as written.
        if (i == 8 && (text == "Single Trace" || text == "Stacked" || text == "Peak-hold" || text == "Average"))
            text += " mode";
        out.push_back("panel " + std::to_string(i) + " \"" + text + "\"");
    }
    return out;
}

} // namespace vx::test::seq
