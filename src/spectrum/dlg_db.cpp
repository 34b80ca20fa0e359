#include "spectrum/dlg_db.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/numbers.h"
#include "platform/seams.h"
#include "spectrum/level_line.h"
#include "spectrum/spectrum_dialog_parts.h"

namespace vx::gui {

namespace {

constexpr int kLevelButton = 54;

} // namespace

DlgDb::DlgDb(QWidget* parent) : ApplyDialog(parent, ViewSpectrum, EscCancels | EnterOks)
{
    setWindowTitle(QStringLiteral("Level"));
    auto* outer = new QHBoxLayout(this);
    auto* entry = new QVBoxLayout;
    auto* unit = new QLabel(QStringLiteral("dB"));
    unit->setFont(arial9());
    text1_ = new QLineEdit;
    text1_->setFont(arial9());
    entry->addWidget(unit);
    entry->addWidget(text1_);
    entry->addStretch();
    outer->addLayout(entry);
    auto* buttons = new QVBoxLayout;
    addButtons(buttons);
    outer->addLayout(buttons);
    watch(text1_);
    text1_->setFocus(); // the buttons come first in the focus chain
    Applied = false;
}

bool DlgDb::drawLevel(bool emptyIsZero)
{
    auto& c = common();
    const std::string text = text1_->text().toStdString();
    if (text.empty() && !emptyIsZero)
        return false; // nothing to apply
    const double level = num::lenient(text);
    SpectrumView* v = frmFFT_A();
    const int height = v ? v->plotRect().height() : 0;
    const auto y = spectrum::levelLineY(level, c.ShowAsDbfs, c.OffsetLog, c.PlotRange, height);
    if (!spectrum::levelLineOnPlot(y, height)) {
        platform::showMessage({"Out of range!", platform::MsgIcon::Critical, platform::MsgButtons::Ok});
        return false;
    }
    c.LevelOn = true;
    c.LevelDb = level;
    v->VisaDb();
    // The line is on from here, whether OK follows or the close box: the
    // Level button and the menu item's tick (which its next click reads) say
    // so, from the toolbar as from the menu.
    markCommand(kLevelButton, "mnuLevel", true);
    drawn_ = true;
    return true;
}

bool DlgDb::apply()
{
    return drawLevel(false);
}

void DlgDb::OKButton_Click()
{
    // What the dialog shows is applied already, or is applied now.
    if (!Applied && !drawLevel(true))
        return;
    Applied = true;
    markCommand(0, "mnuLevel", true);
    accept();
}

void DlgDb::cancel()
{
    auto& c = common();
    c.LevelOn = false;
    if (SpectrumView* v = frmFFT_A())
        v->widget()->update(); // the line is drawn only while it is on
    markCommand(kLevelButton, "mnuLevel", false);
    c.LevelDb = 0;
}

void DlgDb::Form_Unload()
{
    if (!drawn_)
        markCommand(kLevelButton, "mnuLevel", false);
}

void showLevelDialog(QWidget* owner)
{
    DlgDb dialog(owner);
    dialog.exec();
}

} // namespace vx::gui
