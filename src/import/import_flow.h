#pragma once
// The data side of Import, Open and reload: which reader runs, what the record
// holds before and after it, and the clean-up of a read that did not succeed.
// importData, openData and reloadData run a whole load in its order; the
// windows (closing and opening views, menus, status bar, caption) are the
// main window's part around them. The single steps stay public for tests.

#include <string>

#include "import/import_kinds.h"
#include "import/reader_toolkit.h"

namespace vx::import {

enum class LoadOutcome {
    Loaded,    // a data set is in the work file
    Cancelled, // the user pressed Stop
    Failed,    // refused or damaged; its message was shown; no data set
};

// How a load ended, and the message that said why (already shown through
// the message seam; empty when none was shown).
struct LoadReport {
    LoadOutcome outcome = LoadOutcome::Failed;
    std::string message;
    platform::MsgIcon icon = platform::MsgIcon::None;
};

// The message for a file that was named for a read but no longer exists.
std::string fileNoLongerThereMessage(const std::string& path);

// Where the Import and Open dialogs open: the folder of the last imported
// file while it exists, else the user's home folder ("" when neither is
// known). Never the program folder with its private work folders.
std::string dialogFolder(const CommonSettings& c);

// True while a reader or a copy runs. The main window disables Import, Open,
// Options and reload meanwhile, so that nothing deletes the work file being
// written while the read yields to the event queue.
bool loadInProgress();

// The fields an import or an open resets before anything else.
void beginLoad(CommonSettings& c);

// The data-model part of closing all views before a new file: no data set,
// and gain, filter, whitening, autotune, references and level line off.
void resetProcessing(CommonSettings& c);

// Runs the reader of the file `path`, chosen with the filter at
// selectedPosition (from 1) of `filters`: deletes the old work files, sets the
// paths, names and kind flags, VerticalUnit and TraceFile. A name of no known
// kind shows "Data format not supported by Vornadexalis!".
LoadOutcome importFile(const std::string& path, int selectedPosition, const ImportFilterList& filters);

// Copies an own data file (*.vdx) into the work file.
LoadOutcome openOwnFile(const std::string& path);

// Reads the last imported file again with the settings of VX.ini (the
// down-sampling step among them), or copies the own data file again.
LoadOutcome reloadFile();

// Which command a load serves: they differ in what the finish does.
enum class LoadKind {
    Import, // average mode never averages more traces than the file has
    Open,
    Reload, // keeps the spectrum view's top offset as the user left it
};

// After a successful read: geometry, FFT frame, the spectrum of the first
// trace; after an import or an open the spectrum view's next layout raises
// its top offset to the new peak (AutoTopPending).
void finishLoad(LoadKind kind);

// After a cancelled or failed read: no data set, and no work file left behind
// (nor one held open after its deletion).
void discardLoad();

// A whole Import of `path`, after the views were closed and the file chosen:
// beginLoad, resetProcessing, importFile, then finishLoad or discardLoad.
LoadReport importData(const std::string& path, int selectedPosition, const ImportFilterList& filters);
// A whole Open of an own data file, in the same order.
LoadReport openData(const std::string& path);
// A whole reload of the current file: reloadFile, then finishLoad or discardLoad.
LoadReport reloadData();

} // namespace vx::import
