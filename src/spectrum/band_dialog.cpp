/*
 * Reads two frequency entries with their units, hands them to the derived dialog, and manages the
 * state around a computation that may let events run. apply() parses both entries and calls
 * applyEntries(); EntriesAccepted is set only if that succeeds, and decides at unload whether the
 * frame's button and menu item are released. While busy_ is set, Cancel and close requests are
 * only recorded in pending_ and stopRequested_. The derived dialog brackets its computation with
 * setBusy(true) and setBusy(false), then calls runPendingClose() to carry out what was recorded.
 */
#include "spectrum/band_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <limits>
#include <optional>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/filter_setup.h"
#include "pipeline/spectrum_pass.h"
#include "platform/numbers.h"
#include "platform/seams.h"
#include "spectrum/spectrum_dialog_parts.h"

namespace vx::gui {

namespace {

// Swallows user input meant for any window but the dialog, and the window
// manager's close requests of other windows, while the dialog is busy.
class InputGuard : public QObject {
public:
    InputGuard(QWidget* dialog, QObject* parent) : QObject(parent), dialog_(dialog)
    {
        // A filter on the application object sees events before their receivers do, which is how
        // one object can cover all other windows.
        qApp->installEventFilter(this);
    }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous close comes from the window system. Closes the program itself requests are
        // not spontaneous and pass through.
        if (!isInput(event->type()) && !(event->type() == QEvent::Close && event->spontaneous()))
            return false;
        if (insideDialog(watched))
            return false;
        if (event->type() == QEvent::ShortcutOverride)
            event->accept(); // taken here, so no shortcut of another window fires
        else
            event->ignore();
        return true;
    }

private:
    static bool isInput(QEvent::Type t)
    {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

    bool insideDialog(QObject* watched) const
    {
        if (auto* w = qobject_cast<QWidget*>(watched))
            return w->window() == dialog_;
        // Qt delivers native input to the QWindow first and then to a widget, so the dialog's own
        // window handle must be let through as well, or its Cancel button would get no clicks.
        if (auto* win = qobject_cast<QWindow*>(watched))
            return win == dialog_->windowHandle();
        return true; // not a window or widget: leave it alone
    }

    QWidget* dialog_;
};

void refuse(const std::string& text)
{
    platform::showError(text);
}

// The entry as the data model keeps it, a single-precision value; beyond its
// range it becomes an infinity, which the band checks refuse or limit.
std::optional<float> entryValue(const QLineEdit* box)
{
    const std::optional<double> v = num::strict(box->text().toStdString());
    if (!v)
        return std::nullopt;
    // Tested before the cast, because converting a double outside float's range is undefined in
    // C++. 1e39 exceeds the float maximum of about 3.4e38 and gives infinity; -1e39 gives negative
    // infinity.
    if (std::fabs(*v) > std::numeric_limits<float>::max())
        return *v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(*v);
}

QLineEdit* entryBox()
{
    auto* box = new QLineEdit;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    box->setFont(f);
    return box;
}

} // namespace

// ---- unit box ----------------------------------------------------------------------

UnitBox::UnitBox(QWidget* parent) : QComboBox(parent)
{
    addItems({QStringLiteral("Hz"), QStringLiteral("kHz"), QStringLiteral("MHz")});
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
}

void UnitBox::keyPressEvent(QKeyEvent* event)
{
    // QComboBox would otherwise use typed characters to search its list and change the unit. Arrow
    // keys carry no text and reach the base class; the space bar counts as printable and is
    // dropped.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- dialog ------------------------------------------------------------------------

BandDialog::BandDialog(const Texts& texts, QWidget* parent)
    : ApplyDialog(parent, ViewSpectrum, NoKeys), texts_(texts)
{
    setWindowTitle(QString::fromUtf8(texts.caption));
    outer_ = new QVBoxLayout(this);
    auto* shape = new QFrame;
    shape->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(shape);
    txtHP_ = entryBox();
    txtLp_ = entryBox();
    Combo1_ = new UnitBox;
    Combo2_ = new UnitBox;
    grid->addWidget(new QLabel(QString::fromUtf8(texts.lowLabel)), 0, 0, 1, 2);
    grid->addWidget(txtHP_, 1, 0);
    grid->addWidget(Combo1_, 1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(texts.highLabel)), 2, 0, 1, 2);
    grid->addWidget(txtLp_, 3, 0);
    grid->addWidget(Combo2_, 3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    outer_->addWidget(shape);
    auto* buttons = new QHBoxLayout;
    addButtons(buttons);
    outer_->addLayout(buttons);

    // activated fires on a user's choice only, not on setCurrentIndex(), so setting the units
    // below does not run the handler. The higher box can still be changed on its own afterwards.
    connect(Combo1_, &QComboBox::activated, this, [this] { Combo1_Click(); });
    watch(txtHP_);
    watch(txtLp_);
    watch(Combo1_);
    watch(Combo2_);
    setTabOrder(txtHP_, txtLp_);
    setTabOrder(txtLp_, Combo1_);
    setTabOrder(Combo1_, Combo2_);
    txtHP_->setFocus(); // the buttons come first in the focus chain

    // Load: the units of the peak readout in both boxes.
    const int unit = Combo1_->findText(QString::fromStdString(common().PeakFreqUnit));
    // findText() gives -1 for a unit not in the list; both boxes then fall back to Hz.
    Combo1_->setCurrentIndex(unit < 0 ? 0 : unit);
    Combo2_->setCurrentIndex(unit < 0 ? 0 : unit);
    Applied = false;
    EntriesAccepted = false;
}

void BandDialog::addBelow(QWidget* widget)
{
    outer_->addWidget(widget);
}

void BandDialog::Combo1_Click()
{
    Combo2_->setCurrentIndex(Combo1_->currentIndex());
}

bool BandDialog::apply()
{
    // Keeps a second Apply from starting a computation inside the running one; the caller gets the
    // current Applied state instead.
    if (busy_)
        return Applied;
    const std::optional<float> low = entryValue(txtHP_);
    if (!low) {
        refuse(texts_.lowMissing);
        return false;
    }
    const std::optional<float> high = entryValue(txtLp_);
    if (!high) {
        refuse(texts_.highMissing);
        return false;
    }
    if (!applyEntries(*low, unitFactor(Combo1_->currentIndex()), *high, unitFactor(Combo2_->currentIndex())))
        return false;
    EntriesAccepted = true;
    return true;
}

void BandDialog::cancel()
{
    // While busy this overwrites a pending Close, since Cancel has to switch the processing off as
    // well.
    if (busy_) {
        stopRequested_ = true;
        pending_ = Pending::Cancel;
        return;
    }
    // Switched off before recomputing, so the new spectrum is made without this dialog's
    // processing.
    switchOff();
    recompute();
    markCommand(false);
}

void BandDialog::reject()
{
    // Cancel and the close box end here; while busy the dialog stays until
    // the computation has stopped.
    if (busy_) {
        stopRequested_ = true;
        // An earlier Cancel request is kept: replacing it with Close would skip switchOff() and
        // leave the processing on.
        if (pending_ == Pending::None)
            pending_ = Pending::Close;
        return;
    }
    ApplyDialog::reject();
}

void BandDialog::recompute()
{
    recomputeOpenViews();
}

void BandDialog::markCommand(bool on) const
{
    if (!frmMainExists())
        return;
    frmMain().setItemMarked(texts_.menuItem, on);
    frmMain().setButtonValue(texts_.button, on ? 1 : 0);
}

void BandDialog::setBusy(bool on)
{
    busy_ = on;
    // Requests left from an earlier run are dropped at the start only. Leaving the busy state
    // keeps pending_, because runPendingClose() still needs it.
    if (on) {
        stopRequested_ = false;
        pending_ = Pending::None;
        inputGuard_ = new InputGuard(this, this);
    } else {
        // The guard's destructor removes the event filter, so other windows take input again from
        // here on.
        delete inputGuard_;
        inputGuard_ = nullptr;
    }
    // The Cancel button is left out of the list, as it must stay usable to stop the computation.
    for (QWidget* w : std::initializer_list<QWidget*>{txtHP_, txtLp_, Combo1_, Combo2_, applyButton(), okButton()})
        w->setEnabled(!on);
}

// Call it after setBusy(false): while busy_ is set, cancel() and reject() would just record the
// request again. pending_ is cleared first so that a request is carried out once.
void BandDialog::runPendingClose()
{
    const Pending p = pending_;
    pending_ = Pending::None;
    if (p == Pending::Cancel)
        CancelButton_Click();
    else if (p == Pending::Close)
        close();
}

void BandDialog::Form_Unload()
{
    if (!EntriesAccepted)
        markCommand(false);
}

} // namespace vx::gui
