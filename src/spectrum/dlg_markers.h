#pragma once
// The marker list "Markers": one row per placed marker with its number,
// frequency, level and the frequency difference to the row before. A click
// on a row selects that marker on the plot; the right button offers the
// frame's marker pop-up menu; closing the list switches the markers off.

#include <QDialog>

#include "spectrum/marker_rows.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vx::gui {

class DlgMarkers : public QDialog {
    Q_OBJECT
public:
    explicit DlgMarkers(QWidget* parent);
    ~DlgMarkers() override;

    // Column headers for the level axis and unit in use; the table emptied.
    void LoadList();
    // The column headers alone.
    void setHeaders();
    // The table rebuilt from the rows.
    void UpdateList();
    // Appends one row as given.
    void AddListItem(const spectrum::MarkerTableRow& row);

    QTreeWidget* list() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void List_ItemClick(QTreeWidgetItem* item);
    void ShowSelectedMarker();
    void unload();

    QTreeWidget* list_ = nullptr;
    bool unloaded_ = false;
};

// The open marker list, or nullptr.
DlgMarkers* dlgMarkers();
// Shows the list without blocking, owned by the frame, at the top right
// corner of the spectrum plot; an open list comes to the front.
DlgMarkers* showMarkerList();

// The rows of the placed markers, shared by the spectrum view, the list and
// the frame's Delete Marker.
spectrum::MarkerRows& markerRows();

} // namespace vx::gui
