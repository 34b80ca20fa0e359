#pragma once
// What the FFT filter dialog (dlgBoxFilter) and the whitening dialog
// (dlgWhite) share: two frequency entries with their unit boxes on the
// Cancel/Apply/OK base, the EntriesAccepted state, the unit of the peak
// readout at load, and the unload that releases the frame's button and menu
// item when no Apply ever went through.
//
// Each dialog is modeless, owned by the frame, made when its command shows it
// and deleted when it closes. Tests drive the click procedures directly.

#include <QComboBox>

#include "mainwindow/apply_dialog.h"

class QLineEdit;
class QVBoxLayout;

namespace vx::gui {

// A unit box: "Hz", "kHz", "MHz", chosen with the mouse or the arrow keys;
// typed characters are discarded.
class UnitBox : public QComboBox {
public:
    explicit UnitBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class BandDialog : public ApplyDialog {
    Q_OBJECT
public:
    struct Texts {
        const char* caption;
        const char* lowLabel;
        const char* highLabel;
        const char* lowMissing;  // message for an empty or non-numeric lower entry
        const char* highMissing; // the same for the higher entry
        int button;              // the frame's toolbar button of the command
        const char* menuItem;    // and its menu item
    };
    BandDialog(const Texts& texts, QWidget* parent);

    // Choice in the lower unit box: the higher one follows.
    void Combo1_Click();

    bool entriesAccepted() const { return EntriesAccepted; }
    QLineEdit* txtHP() const { return txtHP_; }
    QLineEdit* txtLp() const { return txtLp_; }
    QComboBox* Combo1() const { return Combo1_; }
    QComboBox* Combo2() const { return Combo2_; }

protected:
    // The dialog's own Apply once both entries are numbers: computes, checks
    // and stores its fields, or shows why not and changes nothing.
    virtual bool applyEntries(float low, double lowFactor, float high, double highFactor) = 0;
    // Cancel's first step: the dialog's processing switched off.
    virtual void switchOff() = 0;

    // The spectrum computed again and the spectrum and time views redrawn.
    static void recompute();
    // Marks or releases the frame's button and menu item of this command.
    void markCommand(bool on) const;
    // Puts a control of the dialog's own below the buttons.
    void addBelow(QWidget* widget);

    // While busy (a long computation letting the event queue run) only Cancel
    // and the close box act: each asks the computation to stop, and takes
    // effect once it has (runPendingClose). No other window takes input.
    void setBusy(bool on);
    bool stopRequested() const { return stopRequested_; }
    void runPendingClose();

    bool apply() override;
    void cancel() override;
    void reject() override;
    void Form_Unload() override;

private:
    Texts texts_;
    QLineEdit* txtHP_ = nullptr;
    QLineEdit* txtLp_ = nullptr;
    UnitBox* Combo1_ = nullptr;
    UnitBox* Combo2_ = nullptr;
    QVBoxLayout* outer_ = nullptr;
    bool EntriesAccepted = false;
    enum class Pending { None, Cancel, Close };
    bool busy_ = false;
    bool stopRequested_ = false;
    Pending pending_ = Pending::None;
    QObject* inputGuard_ = nullptr;
};

} // namespace vx::gui
