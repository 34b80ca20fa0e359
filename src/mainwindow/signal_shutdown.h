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

} // namespace vx::gui
