/*
 * Runs the shared button, key and closing logic of dialogs that supply their own apply, cancel and
 * Form_Unload steps. The Applied flag links the parts: Command1_Click stores the outcome of apply,
 * watched boxes clear it, and OKButton_Click reads it to decide whether to apply again.
 */
#include "mainwindow/apply_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/dialog_placement.h"

namespace vx::gui {

ApplyDialog::ApplyDialog(QWidget* parent, int plotView, int keys)
    : QDialog(parent), plotView_(plotView), keys_(keys)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    // Buttons in a QDialog are auto-default, so Enter could press one of them even without
    // EnterOks.
    for (QPushButton* b : {cancel_, apply_, ok_})
        b->setAutoDefault(false);
    ok_->setDefault((keys & EnterOks) != 0);
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(apply_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
}

bool ApplyDialog::Command1_Click()
{
    // A refused Apply leaves what is shown unapplied, so OK must try again.
    Applied = apply();
    return Applied;
}

void ApplyDialog::OKButton_Click()
{
    // Short-circuiting avoids a second apply when nothing changed; a refusal skips accept and
    // keeps the dialog open.
    if (Applied || Command1_Click())
        accept();
}

void ApplyDialog::CancelButton_Click()
{
    cancel();
    reject();
}

void ApplyDialog::addButtons(QBoxLayout* box)
{
    box->addWidget(cancel_);
    box->addWidget(apply_);
    box->addWidget(ok_);
}

void ApplyDialog::watch(QLineEdit* entry)
{
    // textEdited: typing only; the dialog's own rewrites of the text are no edit.
    connect(entry, &QLineEdit::textEdited, this, [this] { Applied = false; });
}

void ApplyDialog::watch(QComboBox* box)
{
    connect(box, &QComboBox::currentTextChanged, this, [this] { Applied = false; });
}

void ApplyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Placed once only, so a later show keeps the position the user chose.
    placed_ = true;
    adjustSize();
    placeAtPlot(this, plotView_);
}

void ApplyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The close box still closes; Esc only when it stands for Cancel.
        if (keys_ & EscCancels)
            CancelButton_Click();
        // Accepted in both cases, since QDialog's own handling of Esc would close the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ApplyDialog::done(int result)
{
    QDialog::done(result);
    if (unloaded_)
        return;
    // Set before the call, so a done() triggered from within Form_Unload cannot run it again.
    unloaded_ = true;
    Form_Unload();
}

} // namespace vx::gui
