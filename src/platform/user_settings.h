#pragma once
// The per-user settings of the program that live outside VX.ini: a small
// profile file, vornadexalis/settings.ini under the XDG config home
// ($XDG_CONFIG_HOME, or ~/.config when that is unset). The program only reads
// it; the user edits it by hand.
//
//   [Settings]
//   MaximumLinesToRead=1000

#include <string>

namespace vx::platform {

inline constexpr int kMaximumLinesToReadDefault = 1000;
inline constexpr int kMaximumLinesToReadCap = 10'000'000;

// The settings file's path, or "" when neither $XDG_CONFIG_HOME (absolute)
// nor $HOME is known.
std::string userSettingsPath();

// [Settings] MaximumLinesToRead: the most lines the CSV reader takes from a
// file. Read from the file once per process and kept. A missing key, a
// missing file or a value that is not a whole number of 0 or more gives 1000;
// values above 10 000 000 are capped there, so a typing slip cannot make the
// reader keep an unbounded file in memory.
int maximumLinesToRead();

// Forgets the kept value, so the next call reads the file again (tests).
void resetUserSettings();

} // namespace vx::platform
