/*
 * Stores the chosen level and switches autotune and span on or off together in the common
 * settings, then has the open views recomputed and the span waterfall restarted. Apply and Cancel
 * both set the flags before recomputing, so the new spectrum already follows them. On unload, the
 * menu mark depends on AutotuneOn, while the two buttons depend on whether an Apply succeeded in
 * this dialog.
 */
#include "spectrum/dlg_autotune.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "platform/numbers.h"
#include "spectrum/spectrum_dialog_parts.h"

namespace vx::gui {

namespace {

constexpr int kAutotuneButton = 32;
constexpr int kSpanButton = 33;

void noMarkers()
{
    if (frmMainExists())
        frmMain().NoMarkers();
}

} // namespace

DlgAutotune::DlgAutotune(QWidget* parent) : ApplyDialog(parent, ViewSpectrum, NoKeys)
{
    setWindowTitle(QStringLiteral("Autotune"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox;
    auto* column = new QVBoxLayout(frame);
    auto* label = new QLabel(QStringLiteral("Select levels (dB):"));
    label->setFont(arial9());
    cmbL_ = new QComboBox; // a choice from the list only
    cmbL_->addItems({QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("20")});
    column->addWidget(label);
    column->addWidget(cmbL_);
    outer->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    addButtons(buttons);
    outer->addLayout(buttons);
    setTabOrder(applyButton(), cancelButton());
    setTabOrder(cancelButton(), okButton());
    setTabOrder(okButton(), cmbL_);
    applyButton()->setFocus();

    // The level last applied (10 at start-up).
    const int index = cmbL_->findText(QString::number(common().AutotuneDb));
    // A stored level that is not in the list leaves the box on its first entry, 3.
    if (index >= 0)
        cmbL_->setCurrentIndex(index);
    watch(cmbL_);
    Applied = false;
    EntriesAccepted = false;
}

bool DlgAutotune::apply()
{
    auto& c = common();
    const auto level = num::strictInt(cmbL_->currentText().toStdString(), 1, 200);
    if (!level)
        return false; // the list holds nothing else
    c.AutotuneDb = static_cast<int>(*level);
    c.AutotuneOn = true;
    c.SpanOn = true;
    // The button shows autotune on however the dialog was opened.
    markCommand(kAutotuneButton, "mnuAutotune", true);
    noMarkers();
    recomputeOpenViews();
    restartSpanWaterfall();
    EntriesAccepted = true;
    return true;
}

void DlgAutotune::cancel()
{
    auto& c = common();
    c.AutotuneOn = false;
    c.SpanOn = false;
    // Cancel releases the span's button and menu item too, because Apply had switched the span on
    // with autotune.
    markCommand(kSpanButton, "mnuSpan", false);
    // The null name leaves the menu item out of this call; Form_Unload() releases it once
    // AutotuneOn is false.
    markCommand(kAutotuneButton, nullptr, false);
    recomputeOpenViews();
    restartSpanWaterfall();
    // Apply clears the markers before recomputing and without a condition; here it happens last,
    // and only if markers are on.
    if (c.MarkersOn)
        noMarkers();
}

void DlgAutotune::Form_Unload()
{
    if (!common().AutotuneOn)
        markCommand(0, "mnuAutotune", false);
    if (!EntriesAccepted) {
        markCommand(kSpanButton, "mnuSpan", false);
        markCommand(kAutotuneButton, nullptr, false);
    }
}

void showAutotuneDialog(QWidget* owner)
{
    // exec() blocks until the dialog is finished, so a local object is enough and is destroyed on
    // return.
    DlgAutotune dialog(owner);
    dialog.exec();
}

} // namespace vx::gui
