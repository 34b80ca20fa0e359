/*
 * Lets the user pick one of eight palette slots and applies the choice to the shared settings
 * record. The constructor builds a column of preview labels, and the event filter turns a mouse
 * press on one into imgPal_Click, which frames it and stores its slot number. Nothing outside the
 * dialog changes until OKButton_Click writes the slot's palette path into the record and redraws
 * the waterfall in use, so Cancel has nothing to undo.
 */
#include "bscan/dlg_pal.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "bscan/palette_files.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {
// At 15 twips to the pixel, 3375 / 15 = 225 and 255 / 15 = 17.
constexpr int kBoxWidth = 225; // 3375 x 255 twips
constexpr int kBoxHeight = 17;
constexpr int kBoxLeft = 8;
constexpr int kBoxTop = 8;
constexpr int kBoxStep = 24;

// A slot's preview as its palette makes it: the template recoloured in
// memory. The stored k.bmp may still hold an earlier palette's picture (a
// full disk kept it when the slot took a new one); it is shown only without
// a template.
QPixmap slotPicture(int slot)
{
    bool fellBack = false;
    const bscan::Palette p = bscan::paletteOrGrey(bscan::palettePathOf(bscan::slotFileName(slot)), fellBack);
    QImage image;
    if (const auto bitmap = bscan::recolouredBitmap(platform::joinPath(bscan::templateFolder(), "temp.bmp"), p))
        image.loadFromData(bitmap->data(), static_cast<int>(bitmap->size()), "BMP");
    // Null covers both a missing recoloured bitmap and one that Qt could not decode. If this load
    // fails too, the preview stays blank.
    if (image.isNull())
        image.load(QString::fromStdString(platform::joinPath(bscan::templateFolder(), std::to_string(slot) + ".bmp")));
    return QPixmap::fromImage(image);
}
} // namespace

DlgPal::DlgPal(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Change Palette");
    setFixedSize(kBoxLeft + kBoxWidth + 110, kBoxTop + 8 * kBoxStep + 8);
    selection_ = new QFrame(this);
    selection_->setFrameShape(QFrame::Box);
    selection_->setLineWidth(2);
    selection_->hide();
    for (int k = 0; k < 8; ++k) {
        auto* box = new QLabel(this);
        box->setGeometry(kBoxLeft, kBoxTop + k * kBoxStep, kBoxWidth, kBoxHeight);
        box->setScaledContents(true);
        box->setPixmap(slotPicture(k + 1));
        // QLabel has no clicked signal, so presses reach the dialog through its event filter.
        box->installEventFilter(this);
        previews_[static_cast<size_t>(k)] = box;
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setGeometry(kBoxLeft + kBoxWidth + 16, kBoxTop, 80, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setGeometry(kBoxLeft + kBoxWidth + 16, kBoxTop + 34, 80, 26);
    connect(ok, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

bool DlgPal::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button selects, as the button is not checked.
    if (event->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < 8; ++k)
            if (watched == previews_[static_cast<size_t>(k)]) {
                imgPal_Click(k);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

bool DlgPal::selectionShown() const
{
    // Unlike isVisible(), this is also true when the dialog itself has not been shown.
    return selection_->isVisibleTo(this);
}

void DlgPal::imgPal_Click(int index)
{
    if (index < 0 || index > 7)
        return;
    // The frame reaches 2 pixels past the preview on each side: index 2 lies at (8, 56) sized 225
    // x 17, so its frame is at (6, 54) sized 229 x 21.
    selection_->setGeometry(previews_[static_cast<size_t>(index)]->geometry().adjusted(-2, -2, 2, 2));
    selection_->show();
    // Stacked under the previews, the frame shows only as a border and does not cover the picture.
    selection_->lower();
    ChosenSlot = index + 1;
}

void DlgPal::OKButton_Click()
{
    // With no slot chosen the dialog stays open after the message.
    if (ChosenSlot == 0) {
        platform::showMessage({"Select Palette First!", platform::MsgIcon::Information});
        return;
    }
    auto& c = common();
    c.SelectedPalettePath = bscan::palettePathOf(bscan::slotFileName(ChosenSlot));
    c.PalettePath = c.SelectedPalettePath;
    // The waterfall of the kind the Waterfall command opens takes it.
    WaterfallView* w = c.BscanShow == 0 ? frmBscan() : c.BscanShow == 1 ? frmBscan_Time() : nullptr;
    // With no waterfall to redraw, the new path still stays in the record.
    if (w)
        w->DrawBMP();
    accept();
}

void showPaletteDialog(QWidget* owner)
{
    DlgPal dialog(owner);
    dialog.exec();
}

} // namespace vx::gui
