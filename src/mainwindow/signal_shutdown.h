#pragma once
// The frame's side of ending by a signal: the event loop runs the shutdown.

#include <functional>

namespace vx::gui {

class FrmMain;

// Catches SIGTERM, SIGINT and SIGHUP and runs `shutDown` from the event loop
// when one arrives. False when the signals could not be caught.
bool installSignalShutdown(std::function<void()> shutDown);

// What a signal does to the running program: a read or playback in progress
// stops at its next step, and the event loop ends, after which the frame
// unloads as when its window closes (work files and work folder removed).
void shutDownBySignal();

// A signal has asked the program to end. One that came before the main event
// loop ran (while a start-up message was shown) ended only the message's
// loop: main() asks this before it starts its own.
bool shutDownRequested();

} // namespace vx::gui
