#pragma once
// PhasaRef: the phase view's reference dialog. Two slots, each a copy of the
// current phase curve with the highest frequency it was taken at, saved to
// and loaded from *.pnp files, hidden, shown over the curve and coloured.
// The show boxes act only through Delete and OK.

#include "references/ref_dialog.h"

namespace vx::gui {

class PhasaRef : public RefDialogBase {
    Q_OBJECT
public:
    explicit PhasaRef(QWidget* parent = nullptr);

    void Form_Load() override;
    void cmdSet_Click() override;
    void cmdSave_Click() override;
    void cmdLoad_Click() override;
    void cmdDelete_Click() override;
    void OKButton_Click() override;
    void Form_Unload() override;

    bool Ref1Valid = false;
    bool Ref2Valid = false;
    float Ref1BinWidth = 0;
    float Ref2BinWidth = 0;

protected:
    int& slotField() override;
    std::string& slotColor(int slot) override;
    void colorChanged() override;

private:
    bool WritePhaseRef(int slot);
    void ReadPhaseRefs();
    bool& valid(int slot) { return slot == 2 ? Ref2Valid : Ref1Valid; }
    // The slot's fields from a decoded file; the bin width goes to the holder.
    void take(int slot, const import::PhaseRefFile& ref);
    bool outOfRange(int slot) const;
    static void createRef();
    static void redrawPhase();
};

} // namespace vx::gui
