#pragma once
// "Span setup" (ZenterFr): narrows the spectrum view to a band given by its
// centre frequency and its span. Apply checks the band and switches span mode
// on; Cancel switches it off again. Shown without blocking the frame, once.

#include "mainwindow/apply_dialog.h"

class QComboBox;
class QLineEdit;

namespace vx::gui {

class ZenterFr : public ApplyDialog {
    Q_OBJECT
public:
    explicit ZenterFr(QWidget* parent = nullptr);

    QLineEdit* txtCenter() const { return txtCenter_; }
    QLineEdit* txtSp() const { return txtSp_; }
    QComboBox* Combo1() const { return combo1_; }
    QComboBox* Combo2() const { return combo2_; }

protected:
    bool apply() override;
    void cancel() override;
    void Form_Unload() override;

private:
    QLineEdit* txtCenter_ = nullptr;
    QLineEdit* txtSp_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
};

// The open dialog, or nullptr.
ZenterFr* zenterFr();
// Shows the dialog owned by `owner`, or brings the open one to the front.
ZenterFr* showSpanDialog(QWidget* owner);
// Closes the open dialog (its unload runs).
void closeSpanDialog();

} // namespace vx::gui
