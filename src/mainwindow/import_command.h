#pragma once
// The frame's side of Import, Open Vornadexalis File and the reload of the
// data set: dialogs, closing and opening views, menus, caption and status
// panels around the core's load flow (import/import_flow.h).

namespace vx::gui {

class FrmMain;

// Import: closes the views, asks for a file and reads it.
void mnuOpen_Click(FrmMain& frame);
// Open Vornadexalis File.
void mnuOimp_Click(FrmMain& frame);
// Reads the current file again with the stored settings (down-sampling).
void ChNewDS(FrmMain& frame);
// Closes every view and turns the processing state off before a new file.
void CloseAllViews(FrmMain& frame);

// Installs the commands above, the import progress dialog and the file
// information window into the frame.
void installImportCommands(FrmMain& frame);

} // namespace vx::gui
