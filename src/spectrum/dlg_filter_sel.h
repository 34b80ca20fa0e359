#pragma once
// "GPR Filter Select" (dlgFilterSel): shows the band-pass limits suggested
// from the current spectrum, LP and HP, and the band's centre Fc. It only
// shows them; OK closes it. Shown without blocking the frame, once.

#include <QDialog>

class QLabel;

namespace vx::gui {

class DlgFilterSel : public QDialog {
    Q_OBJECT
public:
    explicit DlgFilterSel(QWidget* parent = nullptr);

    // Writes the captions from GprLowCut and GprHighCut.
    void Form_Load();

    QLabel* lblFc() const { return lblFc_; }
    QLabel* lblHP() const { return lblHP_; }
    QLabel* lblLP() const { return lblLP_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblFc_ = nullptr;
    QLabel* lblHP_ = nullptr;
    QLabel* lblLP_ = nullptr;
    bool placed_ = false;
};

// The open window, or nullptr.
DlgFilterSel* dlgFilterSel();
// Shows the band of the cut-offs just found, owned by `owner`; an open window
// shows them too and comes to the front.
DlgFilterSel* showGprBandDialog(QWidget* owner);
// Closes the window when it is open.
void closeGprBandDialog();

} // namespace vx::gui
