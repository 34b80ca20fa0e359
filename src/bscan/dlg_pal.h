#pragma once
// "Change Palette": the eight stored slot previews in one column; OK puts the
// chosen slot's palette into the open waterfall's new rows and its legend.

#include <QDialog>
#include <array>

class QLabel;
class QFrame;

namespace vx::gui {

class DlgPal : public QDialog {
    Q_OBJECT
public:
    explicit DlgPal(QWidget* parent = nullptr);

    void imgPal_Click(int index);
    void OKButton_Click();
    void CancelButton_Click() { reject(); }

    int ChosenSlot = 0; // 1..8, 0 while none is clicked

    // ---- what the dialog shows (tests read these) ------------------------------
    QLabel* slotPreview(int index) const { return previews_[static_cast<size_t>(index)]; }
    bool selectionShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLabel*, 8> previews_{};
    QFrame* selection_ = nullptr;
};

// Shows the dialog modal.
void showPaletteDialog(QWidget* owner);

} // namespace vx::gui
