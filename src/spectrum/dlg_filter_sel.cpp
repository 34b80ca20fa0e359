/*
 * Builds a small read-only window of three captions and tracks at most one of them. The text comes
 * from the shared GprLowCut and GprHighCut settings, so both must be stored before
 * showGprBandDialog is called. That call rewrites the captions of a window already open, while a
 * new window fills them at the end of its constructor. A static QPointer links showing, looking up
 * and closing.
 */
#include "spectrum/dlg_filter_sel.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/dialog_placement.h"
#include "model/common_settings.h"
#include "spectrum/gpr_band.h"
#include "spectrum/spectrum_dialog_parts.h"

namespace vx::gui {

namespace {

// QPointer turns null by itself once the dialog is destroyed, so a caller can test it instead of
// holding a dangling pointer.
QPointer<DlgFilterSel>& instance()
{
    static QPointer<DlgFilterSel> window;
    return window;
}

} // namespace

DlgFilterSel::DlgFilterSel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("GPR Filter Select"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    auto* shape = new QFrame;
    QPalette white = shape->palette();
    white.setColor(QPalette::Window, Qt::white);
    shape->setPalette(white);
    // A child widget fills itself with its Window colour only when this is set; without it the
    // dialog's grey would show through.
    shape->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(shape);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    auto label = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setFont(bold);
        QPalette navy = l->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(navy);
        column->addWidget(l);
        return l;
    };
    lblFc_ = label("Fc =");
    lblHP_ = label("HP =");
    lblLP_ = label("LP =");
    outer->addWidget(shape);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(ok);
    // Needs the three labels to exist, and replaces their bare starting texts.
    Form_Load();
}

void DlgFilterSel::Form_Load()
{
    const auto& c = common();
    const spectrum::GprCaptions t = spectrum::gprCaptions({c.GprLowCut, c.GprHighCut});
    lblFc_->setText(QString::fromStdString(t.fc));
    lblHP_->setText(QString::fromStdString(t.hp));
    lblLP_->setText(QString::fromStdString(t.lp));
}

void DlgFilterSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Only the first showing places the window, so a later one leaves it where the user moved it.
    placed_ = true;
    adjustSize();
    placeAtPlot(this, ViewSpectrum);
}

DlgFilterSel* dlgFilterSel()
{
    return instance().data();
}

DlgFilterSel* showGprBandDialog(QWidget* owner)
{
    // An open window shows the band just found.
    if (DlgFilterSel* open = dlgFilterSel())
        open->Form_Load();
    return showSingle(instance(), [owner] { return new DlgFilterSel(owner); });
}

} // namespace vx::gui

namespace vx::gui {

void closeGprBandDialog()
{
    QPointer<DlgFilterSel>& window = instance();
    // The spectrum view calls this on every unload, with or without a window open.
    if (!window)
        return;
    window->close();
    // Deleted later; the next search shows a fresh window.
    window = nullptr;
}

} // namespace vx::gui
