/*
 * Switches the spectrum view's markers on and off, enters and leaves marker mode, and deletes the
 * selected marker. installMarkerCommands binds these actions to the menu and toolbar; they work on
 * the shared settings, the marker rows and the view, if there is one. Marker numbers count from 1
 * in the selection and the rows, but from 0 in the view and MarkerFreqs.
 */
#include "spectrum/marker_commands.h"

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "spectrum/dlg_markers.h"
#include "spectrum/marker_geometry.h"

namespace vx::gui {

namespace {
constexpr int kMarkersButton = 55;
} // namespace

void markersOn(FrmMain& frame)
{
    auto& c = common();
    markerRows().clear();
    showMarkerList();
    c.MarkerModeOn = true;
    if (SpectrumView* v = frmFFT_A())
        v->Invert();
    // MarkerFreqs carries a zero entry past the last marker; a fresh list is that entry alone.
    c.MarkerFreqs.assign(1, 0.0);
    c.MarkersOn = true;
    frame.setButtonValue(kMarkersButton, 1);
    frame.setItemMarked("mnuMarkers", true);
}

void mnMM_Click()
{
    common().MarkerModeOn = true;
    if (SpectrumView* v = frmFFT_A())
        v->setScrollEnabled(false);
}

void mnuPopUp_Click(FrmMain& frame)
{
    frame.ExitMarkerModue();
    // Scrolling comes back only if there is a second position to step to.
    if (SpectrumView* v = frmFFT_A(); v && v->scrollMax() >= 1)
        v->setScrollEnabled(true);
    if (common().FixedMarkerCount < 1)
        frame.NoMarkers();
}

void mnuDM_Click(FrmMain& frame)
{
    auto& c = common();
    const int k = c.SelectedMarker;
    const int n = c.MarkerCount;
    // Only a marker chosen in the list can go.
    if (k < 1 || k > n || k > markerRows().count())
        return;
    frame.ExitMarkerModue();
    SpectrumView* v = frmFFT_A();
    if (v)
        v->hideMarker(k - 1);
    c.MarkerCount = n - 1;
    c.FixedMarkerCount = n - 1;
    markerRows().remove(k);
    if (v)
        for (int i = 0; i <= spectrum::kMaxMarkers; ++i)
            v->hideMarkerSelection(i);
    // The keys of the markers after it move down one place.
    if (k - 1 < static_cast<int>(c.MarkerFreqs.size()))
        c.MarkerFreqs.erase(c.MarkerFreqs.begin() + (k - 1));
    // With keys 10, 20, 30, 0 and k = 2, the erase leaves 10, 30, 0. Resizing to the new count
    // plus one and zeroing the end keeps that layout even if the vector had another length.
    c.MarkerFreqs.resize(size_t(c.MarkerCount) + 1, 0.0);
    c.MarkerFreqs[size_t(c.MarkerCount)] = 0.0;
    if (v)
        v->NyttPosY();
    else if (DlgMarkers* list = dlgMarkers())
        list->UpdateList();
    // Zero fails the check at the top, so repeating the command deletes nothing until a marker is
    // selected again.
    c.SelectedMarker = 0;
    if (c.MarkerCount < 1)
        frame.NoMarkers();
}

void installMarkerCommands(FrmMain& frame)
{
    // The handlers keep this pointer, so the frame must outlive them.
    FrmMain* f = &frame;
    auto toggleFromMenu = [f] {
        if (!f->itemMarked("mnuMarkers")) {
            markersOn(*f);
        } else {
            f->NoMarkers();
            f->setButtonValue(kMarkersButton, 0);
            f->setItemMarked("mnuMarkers", false);
            if (SpectrumView* v = frmFFT_A())
                v->refresh();
        }
    };
    frame.setMenuCommand("mnuMarkers", toggleFromMenu);
    frame.setToolCommand("Markers", [f] {
        if (f->buttonValue(kMarkersButton) == 1) {
            markersOn(*f);
        } else {
            f->NoMarkers();
            if (SpectrumView* v = frmFFT_A())
                v->refresh();
        }
    });
    frame.setMenuCommand("mnMM", [] { mnMM_Click(); });
    frame.setMenuCommand("mnuPopUp", [f] { mnuPopUp_Click(*f); });
    frame.setMenuCommand("mnuDM", [f] { mnuDM_Click(*f); });
    dialogs().closeMarkerList = [] {
        if (DlgMarkers* list = dlgMarkers())
            list->close();
    };
}

} // namespace vx::gui
