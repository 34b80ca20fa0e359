/*
 * Builds the controls common to the reference dialogs and runs their cycle of opening, hiding and
 * opening again. Signals from the controls call virtual handlers, so each dialog adds its own
 * behaviour without wiring anything itself. One flag pairs every Form_Load with a single
 * Form_Unload, whichever way the dialog closes. The remaining helpers pick colours and move
 * reference files between the user's choice and the slot's working copy, reporting failures
 * themselves, so callers need only stop.
 */
#include "references/ref_dialog.h"

#include "mainwindow/dialog_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>

#include "import/reader_toolkit.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "spectrum/setting_color.h"

namespace vx::gui {

namespace {

// Inside the view: the plot starts 56 pixels from each side and 40 from the top.
constexpr int kPlotMargin = 56;
constexpr int kPlotTop = 40;
// 100 twips.
constexpr int kInset = 7;

// Created on first use, so a chooser can be set before any dialog exists; an empty one means the
// built-in swatches.
RefColorChooser& chooserSlot()
{
    static RefColorChooser chooser;
    return chooser;
}

platform::FileFilter filterOf(import::RefKind kind)
{
    const std::string ext = import::refExtension(kind);
    return {"Vornadexalis Files(*." + ext + ")", "*." + ext};
}

} // namespace

void setRefColorChooser(RefColorChooser chooser) { chooserSlot() = std::move(chooser); }

RefDialogBase::RefDialogBase(import::RefKind kind, bool withInfo, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), kind_(kind)
{
    setWindowTitle(QStringLiteral("Reference"));
    setModal(false);
    auto* grid = new QGridLayout(this);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 0; i < 2; ++i) {
        optLine_[i] = new QRadioButton(QStringLiteral("Ref.%1").arg(i + 1), frame);
        optLine_[i]->setObjectName(QStringLiteral("optLine%1").arg(i));
        frameLayout->addWidget(optLine_[i]);
        // A toggle caught by the handler here would reach optLine_Click and the pure virtual
        // slotField while the derived dialog is not yet constructed.
        if (i == 0)
            optLine_[i]->setChecked(true); // before the handlers exist
        // Switching slots toggles both buttons, one off and one on; acting on the one going on
        // runs the handler once.
        connect(optLine_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLine_Click(i);
        });
    }
    grid->addWidget(frame, 0, 0, 2, 1);

    for (int i = 0; i < 2; ++i) {
        check_[i] = new QCheckBox(QStringLiteral("Ref. %1").arg(i + 1), this);
        check_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        grid->addWidget(check_[i], i, 1);
        // The toggled signal also fires when code changes the box, unlike clicked; Form_Load in
        // the spectrum dialog depends on that.
        connect(check_[i], &QCheckBox::toggled, this, [this, i] {
            if (i == 0)
                Check1_Click();
            else
                Check2_Click();
        });
    }

    swatch_ = new QLabel(this);
    swatch_->setObjectName(QStringLiteral("Label1"));
    swatch_->setFixedSize(40, 20);
    // The swatch shows its colour as the palette's window colour, which is painted only with this
    // on.
    swatch_->setAutoFillBackground(true);
    swatch_->setFrameShape(QFrame::Box);
    grid->addWidget(swatch_, 2, 0);

    auto command = [this, grid](const char* name, const char* text, int row, int col, auto handler) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter could press one unasked.
        b->setAutoDefault(false);
        grid->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    command("cmdSet", "Set", 3, 0, [this] { cmdSet_Click(); });
    command("cmdLoad", "Load", 3, 1, [this] { cmdLoad_Click(); });
    command("cmdDelete", "Delete", 4, 0, [this] { cmdDelete_Click(); });
    command("cmdSave", "Save", 4, 1, [this] { cmdSave_Click(); });
    command("cmdColor", "Color", 2, 1, [this] { cmdColor_Click(); });
    if (withInfo) {
        info_[0] = command("cmdInfo0", "Ref1 info", 5, 0, [this] { cmdInfo_Click(0); });
        info_[1] = command("cmdInfo1", "Ref2 info", 5, 1, [this] { cmdInfo_Click(1); });
        // Enabled for each slot shown when the dialog opens.
        info_[0]->setEnabled(false);
        info_[1]->setEnabled(false);
    }
    command("OKButton", "OK", 6, 0, [this] { OKButton_Click(); });
    command("Command1", "Cancel", 6, 1, [this] { Command1_Click(); });
}

void RefDialogBase::open()
{
    if (!loaded_) {
        loaded_ = true;
        // Every opening starts from clear show boxes, as freshly loaded controls do.
        for (QCheckBox* box : check_) {
            // Unblocked, clearing a ticked box would run its handler, and the spectrum dialog's
            // would mark the slot hidden just before Form_Load reads that flag. The option buttons
            // are not reset, so the last selected slot survives a closing.
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
        for (QPushButton* b : info_)
            if (b)
                b->setEnabled(false);
        Form_Load();
    }
    show();
    raise();
    activateWindow();
}

void RefDialogBase::finishClose()
{
    // A close can arrive twice for one opening, for instance when OK closes a dialog that has
    // already closed itself. The flag drops before Form_Unload runs, so a nested close stops here
    // too.
    if (!loaded_)
        return;
    loaded_ = false;
    Form_Unload();
}

void RefDialogBase::closeDialog()
{
    finishClose();
    hide();
}

void RefDialogBase::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler calls reject on a visible dialog, which leads back to closeDialog;
    // with the unload already done, that second pass only hides.
    finishClose();
    QDialog::closeEvent(event);
}

// Escape arrives here as well, so it closes like Cancel and runs Form_Unload.
void RefDialogBase::reject() { closeDialog(); }

void RefDialogBase::optLine_Click(int index)
{
    // Option buttons count from 0 and slots from 1, so index 1 stores slot 2.
    slotField() = index + 1;
    showSwatch(slotColor(index + 1));
}

void RefDialogBase::cmdColor_Click()
{
    if (takeChosenColor())
        colorChanged();
}

bool RefDialogBase::takeChosenColor()
{
    const std::string color = chooseColor();
    if (color.empty())
        return false;
    slotColor(currentSlot()) = color;
    showSwatch(color);
    // The colour is already in the settings and on the swatch, so a failed write is reported but
    // the colour still holds for this run.
    saveColors();
    return true;
}

// ---- controls --------------------------------------------------------------------

int RefDialogBase::selectedSlot() const { return optLine_[1]->isChecked() ? 2 : 1; }

// Turning one option button on turns the other off, and a real change runs optLine_Click, which
// updates the slot field and swatch. Nothing runs if the button is already on.
void RefDialogBase::selectSlot(int slot) { optLine_[slot == 2 ? 1 : 0]->setChecked(true); }

bool RefDialogBase::checked(int slot) const { return check_[slot == 2 ? 1 : 0]->isChecked(); }

void RefDialogBase::setChecked(int slot, bool on) { check_[slot == 2 ? 1 : 0]->setChecked(on); }

void RefDialogBase::setInfoEnabled(int slot, bool on)
{
    if (QPushButton* b = info_[slot == 2 ? 1 : 0])
        b->setEnabled(on);
}

void RefDialogBase::showSwatch(const std::string& color)
{
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, colorFromSetting(color));
    swatch_->setPalette(pal);
}

void RefDialogBase::placeBeside(View* view)
{
    // Fixes the size first, since the left edge is worked out from the dialog's width.
    adjustSize();
    QWidget* w = view ? view->widget() : nullptr;
    if (!w || !w->isVisible())
        return;
    // For a view 800 pixels wide the corner is at x = 800 - 56 + 7 = 751 and y = 40 + 7 = 47, then
    // mapped to the screen. A dialog 200 wide starts 200 pixels left of that, but no further left
    // than 20 pixels inside its owner.
    const QPoint corner = w->mapToGlobal(QPoint(w->width() - kPlotMargin + kInset, kPlotTop + kInset));
    int left = corner.x() - frameGeometry().width();
    if (QWidget* owner = parentWidget())
        left = std::max(left, owner->mapToGlobal(QPoint(20, 0)).x());
    // OK and Cancel stay within reach, however low the view lies.
    moveOnScreen(this, QPoint(left, corner.y()));
}

std::string RefDialogBase::chooseColor()
{
    auto& c = common();
    // Cleared first because the choosers return nothing: after a cancel, or with no chooser at
    // all, an old colour would otherwise pass for the answer.
    c.RefChosenColor.clear();
    if (chooserSlot())
        chooserSlot()();
    else if (const auto& swatches = dialogs().chooseReferenceColor)
        swatches();
    return c.RefChosenColor;
}

// ---- files -----------------------------------------------------------------------

std::string RefDialogBase::workingCopy(int slot) const { return import::refWorkingCopy(kind_, slot); }

std::optional<std::string> RefDialogBase::askLoadPath() const
{
    platform::FileDialogRequest request;
    request.title = "Open Vornadexalis Reference data files";
    request.filters = {filterOf(kind_)};
    const auto choice = platform::openFileDialog(request);
    // An empty path counts as a cancel.
    if (!choice || choice->path.empty())
        return std::nullopt;
    return choice->path;
}

bool RefDialogBase::copyOut(int slot) const
{
    platform::FileDialogRequest request;
    request.title = "Save Vornadexalis Reference data files";
    request.filters = {filterOf(kind_)};
    const auto choice = platform::saveFileDialog(request);
    if (!choice || choice->path.empty())
        return false;
    if (!import::copyRefFile(workingCopy(slot), choice->path)) {
        // Read straight after the failed copy, before building the message or opening a box can
        // change errno. The other file helpers keep the same order.
        const int error = errno;
        critical(import::writeFailedMessage(choice->path, error));
        return false;
    }
    return true;
}

bool RefDialogBase::copyIn(const std::string& from, int slot) const
{
    if (!import::copyRefFile(from, workingCopy(slot))) {
        const int error = errno;
        critical(import::writeFailedMessage(workingCopy(slot), error));
        return false;
    }
    return true;
}

bool RefDialogBase::writeWorkingCopy(int slot, const std::vector<std::uint8_t>& bytes) const
{
    if (!import::writeRefFile(workingCopy(slot), bytes)) {
        const int error = errno;
        critical(import::writeFailedMessage(workingCopy(slot), error));
        return false;
    }
    return true;
}

void RefDialogBase::saveColors()
{
    if (!SaveReferColors_toINI()) {
        const int error = errno;
        critical(import::writeFailedMessage(platform::iniPath(), error));
    }
}

void RefDialogBase::markMenu(const char* item, bool on)
{
    if (frmMainExists())
        frmMain().setItemMarked(item, on);
}

void RefDialogBase::refuseFile(import::RefFileStatus status, const std::string& path)
{
    // Only a wrong format has its own text; every other status is reported as a failed read that
    // names the path.
    critical(status == import::RefFileStatus::WrongFormat ? std::string(import::kWrongFileFormat)
                                                          : import::refReadFailedMessage(path));
}

void RefDialogBase::info(const std::string& text)
{
    platform::showMessage({text, platform::MsgIcon::Information});
}

void RefDialogBase::critical(const std::string& text) { platform::showError(text); }

} // namespace vx::gui
