#pragma once
// The program folder (VX.ini, pal/, pal/Lum/, ico/, ref/) and the private work
// folder of this process (work files, print.bmp, BMPtemp.bmp, scratch files).

#include <string>

namespace vx::platform {

// Where the shipped resources are: $VX_RESOURCES when set, else resources/
// next to the executable, else the source tree's resources/.
std::string resourcesFolder();

// The program folder: $VX_HOME when set, else $XDG_DATA_HOME/vornadexalis (or
// ~/.local/share/vornadexalis). Created on first use and seeded from the
// resources folder with every file it does not hold yet.
std::string programFolder();

// The shipped VX.ini's path in the program folder.
std::string iniPath();

// Where the FFT planner keeps what it measured between runs, beside VX.ini.
std::string fftWisdomPath();

// The private folder of this process inside the program folder (or, when
// that cannot hold one, inside the system's temporary folder), created
// exclusively with mode 0700 on first use. Two running copies never share
// one. "" when neither place can hold it.
std::string workFolder();

// Forgets the work folder when it is no longer this process's folder (deleted
// by hand or by a cleaner of old temporary files while the program ran), so
// that the next workFolder() makes a fresh one. The loads call it before
// they write a work file.
void forgetWorkFolderIfGone();

// `name` inside the work folder, or "" when there is no work folder: nothing
// falls back to a bare name in the current folder.
std::string workPath(const std::string& name);

// Why the last attempt to make the work folder failed ("" when it did not).
std::string workFolderError();

// Removes the work folders that copies of the program left behind when they
// ended without their shutdown (killed, or a crash), in the program folder
// and the temporary folder: only folders of processes that no longer run,
// never another running copy's. Returns how many went.
int removeStaleWorkFolders();

// Makes the folder that is to hold `path` when it is not there (a program
// folder that could not be made at start-up, a folder removed since). False,
// errno telling why (a read-only file system, a folder without write
// permission), when it cannot be made.
bool ensureFolderOf(const std::string& path);

// Joins folder and name with one '/'.
std::string joinPath(const std::string& folder, const std::string& name);

// Removes the work folder and everything in it. Safe to call twice; the next
// workFolder() call makes a fresh one. Returns false when something stayed.
bool removeWorkFolder();

// Forgets the cached folders (tests change $VX_HOME between cases).
void resetFolders();

} // namespace vx::platform
