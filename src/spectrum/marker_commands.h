#pragma once
// The frame's marker commands: Markers on and off, Marker Mode, Exit Marker
// Mode and Delete Marker.

namespace vx::gui {

class FrmMain;

void installMarkerCommands(FrmMain& frame);

// The commands themselves (the menu items and the toolbar button run these).
void markersOn(FrmMain& frame);
void mnMM_Click();
void mnuPopUp_Click(FrmMain& frame);
void mnuDM_Click(FrmMain& frame);

} // namespace vx::gui
