#include "bscan/palette_frame.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <filesystem>

#include "bscan/palette_files.h"
#include "import/reader_toolkit.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {
constexpr int kBoxWidth = 81; // 1215 x 255 twips
constexpr int kBoxHeight = 17;
constexpr int kLeftColumn = 8;
constexpr int kRightColumn = 96;
constexpr int kFirstTop = 36;
constexpr int kRowStep = 24;

std::string templatePath(const std::string& name)
{
    return platform::joinPath(bscan::templateFolder(), name);
}
} // namespace

PaletteFrame::PaletteFrame(QWidget* parent) : QGroupBox("Palette collection", parent)
{
    setFixedSize(kRightColumn + kBoxWidth + 12, kFirstTop + 4 * kRowStep + 44);
    auto* minus = new QLabel("-", this);
    minus->setGeometry(kLeftColumn, kFirstTop - 16, 20, 14);
    auto* plus = new QLabel("+", this);
    plus->setGeometry(kLeftColumn + kBoxWidth - 8, kFirstTop - 16, 20, 14);
    selection_ = new QFrame(this);
    selection_->setFrameShape(QFrame::Box);
    selection_->setLineWidth(2);
    selection_->hide();
    for (int k = 0; k < 8; ++k) {
        auto* box = new QLabel(this);
        box->setGeometry(k < 4 ? kLeftColumn : kRightColumn, kFirstTop + (k % 4) * kRowStep, kBoxWidth, kBoxHeight);
        box->setScaledContents(true);
        box->installEventFilter(this);
        previews_[static_cast<size_t>(k)] = box;
    }
    auto* load = new QPushButton("Load Palette", this);
    load->setObjectName("Command5");
    load->setGeometry(kLeftColumn, kFirstTop + 4 * kRowStep + 4, kRightColumn + kBoxWidth - kLeftColumn, 26);
    connect(load, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

bool PaletteFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < 8; ++k)
            if (watched == previews_[static_cast<size_t>(k)]) {
                imgPal_Click(k);
                return true;
            }
    return QGroupBox::eventFilter(watched, event);
}

void PaletteFrame::markSlot(int index)
{
    selected_ = index;
    selection_->setGeometry(previews_[static_cast<size_t>(index)]->geometry().adjusted(-2, -2, 2, 2));
    selection_->show();
    selection_->lower();
}

int PaletteFrame::DrawBMP_palette(int box, std::optional<std::vector<uint8_t>>& bitmap)
{
    // A palette that cannot be read previews as grey.
    bool fellBack = false;
    const bscan::Palette p = bscan::paletteOrGrey(OptionsPalettePath, fellBack);
    const std::string temp = templatePath("temp.bmp");
    bitmap = bscan::recolouredBitmap(temp, p);
    int error = 0;
    QImage preview;
    if (bitmap) {
        if (!bscan::writeWholeFile(temp, *bitmap))
            error = errno != 0 ? errno : EIO;
        // The picture temp.bmp was to hold, whether or not it could: what the
        // file still holds is an earlier palette's.
        preview.loadFromData(bitmap->data(), static_cast<int>(bitmap->size()), "BMP");
    }
    if (preview.isNull()) {
        // No template: a strip of the palette rising from left to right.
        preview = QImage(kBoxWidth, kBoxHeight, QImage::Format_RGB32);
        for (int x = 0; x < kBoxWidth; ++x)
            for (int y = 0; y < kBoxHeight; ++y)
                preview.setPixel(x, y, p[static_cast<size_t>(x * 256 / kBoxWidth)]);
    }
    previews_[static_cast<size_t>(box)]->setPixmap(QPixmap::fromImage(preview));
    return error;
}

void PaletteFrame::RebuildPaletteSlots()
{
    auto& c = common();
    markSlot(std::clamp(c.PaletteSlotIndex, 0, 7));
    int error = 0;
    for (int k = 1; k <= 8; ++k) {
        OptionsPalettePath = bscan::palettePathOf(bscan::slotFileName(k));
        std::optional<std::vector<uint8_t>> bitmap;
        const int failed = DrawBMP_palette(k - 1, bitmap);
        if (error == 0)
            error = failed;
    }
    OptionsPalettePath = bscan::palettePathOf(bscan::slotFileName(std::clamp(c.PaletteSlotIndex, 0, 7) + 1));
    // The eight previews share temp.bmp: one message for them.
    if (error != 0)
        platform::showError(import::writeFailedMessage(templatePath("temp.bmp"), error));
}

void PaletteFrame::imgPal_Click(int index)
{
    if (index < 0 || index > 7)
        return;
    auto& c = common();
    markSlot(index);
    TargetSlot = index + 1;
    c.PaletteName = bscan::slotFileName(index + 1);
    OptionsPalettePath = bscan::palettePathOf(c.PaletteName);
    c.PaletteSlotIndex = index;
    chosen_ = true;
}

void PaletteFrame::Command5_Click()
{
    auto& c = common();
    if (TargetSlot < 0)
        TargetSlot = c.PaletteSlotIndex + 1;
    const int slot = std::clamp(TargetSlot, 1, 8);
    platform::FileDialogRequest request;
    request.title = "Palettes";
    request.filters = {{"Vornadexalis File(*.pal)", "*.pal"}};
    const auto choice = platform::openFileDialog(request);
    if (!choice || choice->path.empty())
        return;
    // A file whose 256 colours cannot be read is no palette: it would take a
    // slot and be saved in the settings, yet every waterfall would show grey.
    std::string why;
    if (!bscan::readPalette(choice->path, &why)) {
        platform::showError("Cannot load the palette " + choice->path + ": " + why + ".");
        return;
    }
    const std::string title = std::filesystem::path(choice->path).filename().string();
    const std::string dest = bscan::palettePathOf(title);

    std::error_code ec;
    const bool exists = std::filesystem::exists(dest, ec);
    bool copy = !exists;
    if (exists && !std::filesystem::equivalent(choice->path, dest, ec)) {
        // A different palette of that name stays unless the user replaces it.
        const auto mine = bscan::readWholeFile(choice->path);
        const auto theirs = bscan::readWholeFile(dest);
        if (!mine || !theirs || *mine != *theirs)
            copy = platform::showMessage({"A palette named " + title +
                                              " is already in the palette folder. Replace it?",
                                          platform::MsgIcon::Question, platform::MsgButtons::YesNo}) ==
                   platform::MsgResult::Yes;
    }
    if (copy && !bscan::copyFileChecked(choice->path, dest)) {
        platform::showError(import::writeFailedMessage(dest, errno));
        return;
    }
    bscan::setSlotFileName(slot, title);
    OptionsPalettePath = dest;
    chosen_ = true;
    std::optional<std::vector<uint8_t>> bitmap;
    const int scratchError = DrawBMP_palette(slot - 1, bitmap);
    // The slot's stored preview, which the Change Palette dialog shows: the
    // picture just made, not a temp.bmp that may still hold an earlier one.
    // (Without the template there is no preview to keep.) One message: the
    // stored preview's failure, which lasts, before the scratch file's.
    const std::string stored = templatePath(std::to_string(slot) + ".bmp");
    if (bitmap && !bscan::writeWholeFile(stored, *bitmap))
        platform::showError(import::writeFailedMessage(stored, errno));
    else if (scratchError != 0)
        platform::showError(import::writeFailedMessage(templatePath("temp.bmp"), scratchError));
}

void PaletteFrame::applyToWaterfall()
{
    // Only a palette picked or loaded here replaces the one in use, which
    // Change Palette may have chosen since the dialog opened.
    if (!chosen_)
        return;
    auto& c = common();
    c.PalettePath = OptionsPalettePath;
    if (WaterfallView* w = frmBscan())
        w->DrawBMP();
    if (WaterfallView* w = frmBscan_Time())
        w->DrawBMP();
}

} // namespace vx::gui
