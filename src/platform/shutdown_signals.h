#pragma once
// Ending the program by a signal (a desktop logout, a closed terminal, kill)
// the same way as by closing its window: the signal only notes itself, and the
// event loop then shuts down in order, so the private work folder goes too.

namespace vx::platform {

// From now on SIGTERM, SIGINT and SIGHUP write their number to a pipe instead
// of ending the process at once. Returns the pipe's read end for the event
// loop to watch, or -1 when the pipe could not be made (the signals then keep
// their default action). Calling it again returns the same descriptor.
int catchShutdownSignals();

// Gives the three signals their default action again (tests).
void restoreShutdownSignals();

// Reads one noted signal from the pipe: its number, or 0 when none is waiting.
int takeShutdownSignal();

} // namespace vx::platform
