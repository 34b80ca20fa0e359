#pragma once
// The small dialogs that change the data model with Cancel, Apply and OK.
//
// Apply checks every entry before it changes anything: a refused entry shows
// its message, changes nothing and leaves the dialog open. A successful Apply
// sets `Applied`; editing a watched entry or unit box afterwards clears it
// again, so OK applies what the dialog shows instead of closing over a value
// that was never applied. OK closes when what is shown is applied (applying
// first when needed); Cancel runs the dialog's own cancel steps and closes.
// Every way of closing, the window's close box included, runs Form_Unload
// once. The dialog appears at the top right corner of a view's plot.

#include <QDialog>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx::gui {

class ApplyDialog : public QDialog {
    Q_OBJECT
public:
    // Which keys answer: Esc presses Cancel, Enter presses OK.
    enum Keys { NoKeys = 0, EscCancels = 1, EnterOks = 2 };

    // `plotView` names the view (ActiveView numbering) at whose plot the
    // dialog appears when first shown.
    ApplyDialog(QWidget* parent, int plotView, int keys);

    // Apply: false when an entry was refused (nothing changed).
    bool Command1_Click();
    virtual void OKButton_Click();
    void CancelButton_Click();

    bool applied() const { return Applied; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* okButton() const { return ok_; }

protected:
    // The dialog's Apply: validate every entry first; on refusal show the
    // message, change nothing and return false.
    virtual bool apply() = 0;
    // The dialog's own Cancel steps (before it closes).
    virtual void cancel() {}
    // Runs once, however the dialog closes.
    virtual void Form_Unload() {}

    // Adds Cancel, Apply and OK to `box`, in this order.
    void addButtons(QBoxLayout* box);
    // The user's edits of these boxes clear Applied.
    void watch(QLineEdit* entry);
    void watch(QComboBox* box);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    bool Applied = false;

private:
    int plotView_;
    int keys_;
    bool placed_ = false;
    bool unloaded_ = false;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace vx::gui
