#pragma once
// The time view's two modal dialogs: the vertical scale (dlgYscale) and the
// gain (dlgDoGain). Each sets fields of the data model and redraws the time
// view. Tests drive the click procedures without showing the dialog.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace vx::gui {

class DlgYscale : public QDialog {
    Q_OBJECT
public:
    explicit DlgYscale(QWidget* parent = nullptr);

    // Apply; false when the entry was refused (the message has been shown).
    bool Command1_Click();
    void OKButton_Click();
    void CancelButton_Click();

    QLineEdit* txtRefTime() const { return txtRefTime_; }
    bool applied() const { return Applied; }

protected:
    // Esc answers Cancel.
    void reject() override { CancelButton_Click(); }

private:
    QLineEdit* txtRefTime_ = nullptr;
    bool Applied = false;
    // Bits mode: the division shown at load and the range it stands for.
    std::string shownText_;
    float shownHalfRange_ = 0;
};

class DlgDoGain : public QDialog {
    Q_OBJECT
public:
    explicit DlgDoGain(QWidget* parent = nullptr);

    bool Command1_Click();
    void OKButton_Click();
    void CancelButton_Click();

    QLineEdit* txtdb() const { return txtdb_; }
    bool applied() const { return Applied; }

protected:
    void reject() override { CancelButton_Click(); }

private:
    QLineEdit* txtdb_ = nullptr;
    bool Applied = false;
};

// Show the dialogs modally, owned by `owner` (the frame).
void showVerticalScaleDialog(QWidget* owner);
void showGainDialog(QWidget* owner);

} // namespace vx::gui
