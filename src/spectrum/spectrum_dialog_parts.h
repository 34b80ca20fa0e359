#pragma once
// Small pieces the spectrum dialogs share.

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace vx::gui {

// Arial 9 pt, the font of the dialogs' entries and labels.
QFont arial9();

// A check button of the frame's toolbar and its menu item follow a state,
// when the frame exists.
void markCommand(int button, const char* menuItem, bool on);

// Runs the spectrum pass again and shows its result in every open view: the
// pass feeds the phase curve, the waterfalls' levels and the time trace as
// well as the spectrum.
void recomputeOpenViews();

// The open spectral waterfall starts its image again in the band the
// spectrum shows now: rows of another band would stand under an axis that
// no longer labels them.
void restartSpanWaterfall();

// Shows the one window of a modeless dialog, made with `make` the first time
// (deleted when it closes), or brings the open one to the front.
template <typename Dialog, typename Make>
Dialog* showSingle(QPointer<Dialog>& window, Make make)
{
    if (!window) {
        window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.data();
}

} // namespace vx::gui
