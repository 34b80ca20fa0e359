#pragma once
// "Level" (dlgdB): the level in dB of the spectrum view's level line. Apply
// and OK draw the line at the level entered once it lies on the plot; a level
// off the plot is refused with "Out of range!" and changes nothing. Cancel
// switches the line off. Modal, owned by the frame.

#include "mainwindow/apply_dialog.h"

class QLineEdit;

namespace vx::gui {

class DlgDb : public ApplyDialog {
    Q_OBJECT
public:
    explicit DlgDb(QWidget* parent = nullptr);

    void OKButton_Click() override;

    QLineEdit* Text1() const { return text1_; }

protected:
    bool apply() override;
    void cancel() override;
    void Form_Unload() override;

private:
    // Draws the line at the entered level (an empty entry reads as 0 when
    // emptyIsZero); false, with "Out of range!", when it lies off the plot.
    bool drawLevel(bool emptyIsZero);

    QLineEdit* text1_ = nullptr;
    // A line was drawn since the dialog opened (Applied is also cleared by edits).
    bool drawn_ = false;
};

// Shows the dialog modally, owned by `owner`.
void showLevelDialog(QWidget* owner);

} // namespace vx::gui
