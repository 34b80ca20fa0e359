#pragma once
// The data side of Import, Open and reload: which reader runs, what the record
// holds before and after it, and the clean-up of a read that did not succeed.
// The windows (closing and opening views, menus, status bar, caption) are the
// main window's part; it calls these in order.

#include <string>

#include "import/import_kinds.h"
#include "import/reader_toolkit.h"

namespace vx::import {

enum class LoadOutcome {
    Loaded,    // a data set is in the work file
    Cancelled, // the user pressed Stop
    Failed,    // refused or damaged; its message was shown; no data set
};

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

// After a successful read: geometry, FFT frame, the spectrum of the first
// trace. `lowerAverageCount` is the import's: average mode never averages
// more traces than the file has.
void finishLoad(bool lowerAverageCount);

// After a cancelled or failed read: no data set, and no work file left behind.
void discardLoad();

} // namespace vx::import
