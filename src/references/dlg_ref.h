#pragma once
// dlgRef: the spectrum view's reference dialog. Two slots taken from the
// current spectrum (Set), saved to and loaded from *.pns files, deleted,
// shown or hidden over the spectrum, coloured and described.

#include "references/ref_dialog.h"

namespace vx::gui {

class DlgRef : public RefDialogBase {
    Q_OBJECT
public:
    explicit DlgRef(QWidget* parent = nullptr);

    void Form_Load() override;
    void Check1_Click() override;
    void Check2_Click() override;
    void cmdSet_Click() override;
    void cmdSave_Click() override;
    void cmdLoad_Click() override;
    void cmdDelete_Click() override;
    void cmdInfo_Click(int index) override;
    void OKButton_Click() override;
    void Form_Unload() override;

    bool Ref1Valid = false;
    bool Ref2Valid = false;

protected:
    int& slotField() override;
    std::string& slotColor(int slot) override;
    void colorChanged() override;

private:
    void checkClick(int slot);
    bool WriteSpectrumRef(int slot);
    bool ReadSpectrumRef(int slot);
    // Takes a decoded file into the slot after the range test; false when
    // it is out of range (reported).
    bool takeSpectrumRef(int slot, const import::SpectrumRefFile& ref);
    void SyncRefChecks();
    void ApplySpectrumRefs();
    void markFromShown();
    void generateColumns();
};

// dlgRef.ReferenseAktivate: display values of the selected slot, and of the
// other one when it holds a curve, on the current axis and scale.
void ReferenseAktivate();

} // namespace vx::gui
