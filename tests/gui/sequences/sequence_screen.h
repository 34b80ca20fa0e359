#pragma once
// What a view shows: its picture and texts, what the screen shows of it, and
// how two of them differ; the menus, buttons and panels of the frame.

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/frm_main.h"
#include "mainwindow/view_registry.h"

namespace vx::test::seq {

using gui::FrmMain;
using gui::View;

struct Shown {
    QImage picture;
    std::vector<std::string> texts; // "what: text" lines
};

// Every text the view shows besides its picture, and the state of its
// child controls, as "what: text" lines.
std::vector<std::string> textsOf(View* v);
// Runs the event queue until the deferred deletions and repaints are done.
void settle();
Shown shownOf(View* v);
// Where two pictures differ, as a rectangle in the view's pixels.
std::string differingArea(const QImage& a, const QImage& b);

// What the window last painted of the view: its part of the top-level
// window's backing store. Where the view is covered (another child window, the
// frame's edge) `visible` is false.
struct OnScreen {
    QImage picture;
    QImage visible; // 255 where the view shows on the screen
};

OnScreen onScreen(QWidget* w);
// Where a view reaches past the inside of its child window (under the
// window's borders or beyond them: controls there are out of reach, and rows
// there are never repainted), as text; nothing when the window holds it whole.
std::optional<std::string> cutByItsWindow(QWidget* view);
// Where the screen differs from the picture the view paints now, within the
// part of the view that is on the screen; a grab that gives nothing fails.
std::optional<std::string> screenDiffers(const OnScreen& screen, const QImage& painted);
std::string textDiff(const std::vector<std::string>& before, const std::vector<std::string>& after,
                     const char* other = "refresh gives");
// The menus' and buttons' states and the status-bar panels, as lines.
std::vector<std::string> commandStates(const FrmMain& f);

} // namespace vx::test::seq
