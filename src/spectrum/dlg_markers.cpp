/*
 * Shows the shared marker rows in a four-column tree and ties the markers to the life of that
 * window. The rows live in markerRows(), outside the dialog, and UpdateList rebuilds the whole
 * tree from them after LoadList has emptied it. A click on a row stores its number in
 * SelectedMarker and passes the matching index to the spectrum view. Closing or destroying the
 * window runs unload once, which clears the rows and switches the markers off if they are still
 * on.
 */
#include "spectrum/dlg_markers.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "spectrum/frm_fft_a.h"

namespace vx::gui {

namespace {
// Sizes are given in twips and divided as integers: 3375 / 15 makes the list 225 pixels wide, and
// 100 / 15 is cut to an offset of 6.
constexpr int kTwips = 15;
constexpr int kWidth = 3375 / kTwips;
constexpr int kHeight = 2400 / kTwips;
constexpr int kMinHeight = 885 / kTwips;
constexpr int kMaxHeight = 4875 / kTwips;
constexpr int kCornerOffset = 100 / kTwips;

QPointer<DlgMarkers>& openList()
{
    static QPointer<DlgMarkers> list;
    return list;
}

// Null when no spectrum view is open or when the open one is of another class; callers have to
// test it.
FrmFftA* spectrumView() { return dynamic_cast<FrmFftA*>(frmFFT_A()); }
} // namespace

spectrum::MarkerRows& markerRows()
{
    static spectrum::MarkerRows rows;
    return rows;
}

DlgMarkers* dlgMarkers() { return openList().data(); }

DlgMarkers* showMarkerList()
{
    DlgMarkers* list = dlgMarkers();
    if (!list) {
        list = new DlgMarkers(frmMainExists() ? &frmMain() : nullptr);
        openList() = list;
    }
    list->show();
    list->raise();
    return list;
}

DlgMarkers::DlgMarkers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgMarkers"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Markers"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("List"));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mouse presses in an item view arrive at its viewport, not at the tree itself, so the filter
    // has to sit there.
    list_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { List_ItemClick(item); });
    setMinimumHeight(kMinHeight);
    setMaximumHeight(kMaxHeight);
    resize(kWidth, kHeight);

    // At the top right corner of the spectrum plot while data is loaded.
    FrmFftA* view = spectrumView();
    if (!common().WorkFile.empty() && view) {
        // With the corner at (1000, 200) the list goes to x = 1000 - 225 + 6 = 781 and y = 206;
        // the lower bound of 1 keeps it from starting left of or above the screen origin.
        const QPoint corner = view->mapToGlobal(view->plotRect().topRight());
        move(std::max(corner.x() - kWidth + kCornerOffset, 1), std::max(corner.y() + kCornerOffset, 1));
    } else if (parent) {
        move(parent->mapToGlobal(QPoint(1, 100)));
    }
    // Sets up headers only; the rows arrive with the resize event that Qt delivers on the first
    // show.
    LoadList();
}

DlgMarkers::~DlgMarkers()
{
    unload();
}

void DlgMarkers::LoadList()
{
    list_->clear();
    setHeaders();
}

void DlgMarkers::setHeaders()
{
    const auto& c = common();
    const spectrum::MarkerRows& rows = markerRows();
    // Before a placement has set a unit, the caption of the frequency axis is used; a unit of MHz
    // reads "( MHz )".
    const std::string unitCaption = rows.unit().empty() ? c.FreqUnitCaption : "( " + rows.unit() + " )";
    const auto headers = spectrum::MarkerRows::headers(unitCaption, c.YScaleLinear, c.ShowAsDbfs);
    QStringList labels;
    for (const std::string& h : headers)
        labels << QString::fromStdString(h);
    list_->setColumnCount(4);
    list_->setHeaderLabels(labels);
    const int w = list_->width();
    // Shares of the list's present width, cut to whole pixels: a width of 225 gives 22, 67, 67 and
    // 76.
    const double share[] = {0.1, 0.3, 0.3, 0.34};
    for (int i = 0; i < 4; ++i)
        list_->setColumnWidth(i, static_cast<int>(w * share[i]));
}

void DlgMarkers::AddListItem(const spectrum::MarkerTableRow& row)
{
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, QString::fromStdString(row.nr));
    item->setText(1, QString::fromStdString(row.f));
    item->setText(2, QString::fromStdString(row.p));
    item->setText(3, QString::fromStdString(row.df));
    // The number is kept as an integer for the click handler. Text that is no number becomes 0,
    // which ends up as index -1 in ShowSelectedMarker.
    item->setData(0, Qt::UserRole, QString::fromStdString(row.nr).toInt());
}

void DlgMarkers::UpdateList()
{
    // The headers follow the list's unit, which the latest placement set.
    LoadList();
    for (const spectrum::MarkerTableRow& row : markerRows().table())
        AddListItem(row);
}

void DlgMarkers::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The column widths depend on the list's width, and setting them goes through LoadList, which
    // empties the table; so the rows are filled in again too.
    UpdateList();
}

void DlgMarkers::List_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    common().SelectedMarker = item->data(0, Qt::UserRole).toInt();
    ShowSelectedMarker();
}

void DlgMarkers::ShowSelectedMarker()
{
    FrmFftA* view = spectrumView();
    if (!view)
        return;
    const int selected = common().SelectedMarker;
    // SelectedMarker counts from 1 and the view from 0, so marker 3 is passed as 2.
    view->showMarkerSelection(selected - 1); // -1: none shown
}

bool DlgMarkers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && frmMainExists()) {
            if (QMenu* menu = frmMain().menu("mnuMyPopUp")) {
                const QPoint global = list_->viewport()->mapToGlobal(mouse->position().toPoint());
                // Shifted left by half the menu's width, so that it opens centred under the
                // pointer.
                menu->popup(global - QPoint(menu->sizeHint().width() / 2, 0));
            }
            // The right press stops here even when the menu is not found, so the tree does not act
            // on it; other buttons pass on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DlgMarkers::closeEvent(QCloseEvent* event)
{
    unload();
    QDialog::closeEvent(event);
}

// Reached from closeEvent and again from the destructor, which also covers a window destroyed
// without being closed; the flag lets the work run once.
void DlgMarkers::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // Dropped before NoMarkers runs, so dlgMarkers() no longer returns this list during the reset;
    // a list registered by another window is left alone.
    if (openList() == this)
        openList() = nullptr;
    markerRows().clear();
    // Closing the list ends the markers; a close that the reset itself asked
    // for finds them already off, so the two never call each other again.
    if (frmMainExists()) {
        if (common().MarkersOn)
            frmMain().NoMarkers();
        frmMain().setButtonValue(55, 0);
    }
}

} // namespace vx::gui
