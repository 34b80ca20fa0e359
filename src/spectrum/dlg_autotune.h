#pragma once
// "Autotune" (dlgAutotune): switches autotune on at a chosen level (3, 10 or
// 20 dB): from then on every new spectrum sets the span around its peak,
// bounded by the first bins that level below the peak. Cancel switches it
// off. Modal, owned by the frame.

#include "mainwindow/apply_dialog.h"

class QComboBox;

namespace vx::gui {

class DlgAutotune : public ApplyDialog {
    Q_OBJECT
public:
    explicit DlgAutotune(QWidget* parent = nullptr);

    QComboBox* cmbL() const { return cmbL_; }

protected:
    bool apply() override;
    void cancel() override;
    void Form_Unload() override;

private:
    QComboBox* cmbL_ = nullptr;
    bool EntriesAccepted = false;
};

// Shows the dialog modally, owned by `owner`.
void showAutotuneDialog(QWidget* owner);

} // namespace vx::gui
