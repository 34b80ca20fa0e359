#pragma once
// The palette page's frame "Palette collection": eight slot previews in two
// columns, the slot that new waterfalls take, and "Load Palette", which puts
// a palette file from anywhere into the palette folder and a slot.
//
// The options dialog places it on its page, calls RebuildPaletteSlots when
// it opens (after setting TargetSlot to -1) and applyToWaterfall on Apply
// and OK.

#include <QGroupBox>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QFrame;

namespace vx::gui {

class PaletteFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit PaletteFrame(QWidget* parent = nullptr);

    // Shows the selection around slot PaletteSlotIndex + 1 and every preview.
    void RebuildPaletteSlots();
    // A slot picked: new waterfalls take its palette.
    void imgPal_Click(int index);
    // "Load Palette".
    void Command5_Click();
    // Apply: the palette last picked or loaded here, if any, goes to the
    // open waterfalls.
    void applyToWaterfall();

    std::string OptionsPalettePath;
    int TargetSlot = -1;

    // ---- what the frame shows (tests read these) -------------------------------
    QLabel* slotPreview(int index) const { return previews_[static_cast<size_t>(index)]; }
    int selectedSlot() const { return selected_; } // 0..7, -1 while none is marked

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Recolours temp.bmp from OptionsPalettePath and shows it in slot box k;
    // `bitmap` gets the recoloured file (none without a usable template).
    // The errno why temp.bmp could not take it, or 0.
    int DrawBMP_palette(int box, std::optional<std::vector<uint8_t>>& bitmap);
    void markSlot(int index);

    std::array<QLabel*, 8> previews_{};
    QFrame* selection_ = nullptr;
    int selected_ = -1;
    bool chosen_ = false; // a slot picked or a palette loaded in this showing
};

} // namespace vx::gui
