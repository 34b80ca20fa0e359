#pragma once
// TimeRef: the time view's reference dialog. Two slots, each a copy of the
// current trace with the time range it was taken in, saved to and loaded
// from *.pno files, hidden, shown over the trace and coloured.

#include "references/ref_dialog.h"

namespace vx::gui {

class TimeRefDialog : public RefDialogBase {
    Q_OBJECT
public:
    explicit TimeRefDialog(QWidget* parent = nullptr);

    void Form_Load() override;
    void Check1_Click() override;
    void Check2_Click() override;
    void cmdSet_Click() override;
    void cmdSave_Click() override;
    void cmdLoad_Click() override;
    void cmdDelete_Click() override;
    void cmdInfo_Click(int index) override;
    void OKButton_Click() override;
    void Command1_Click() override;
    void Form_Unload() override;

protected:
    int& slotField() override;
    std::string& slotColor(int slot) override;
    void colorChanged() override;

private:
    void checkClick(int slot);
    bool WriteTimeRef(int slot);
    void ReadTimeRefs();
    static void redrawTime();
};

} // namespace vx::gui
