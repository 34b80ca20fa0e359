#pragma once
// What the three reference dialogs (spectrum, time, phase) share: the layout
// with its slot option buttons, show boxes, colour swatch and commands, the
// placement beside the view's plot, the colour chooser, the file dialogs and
// the checked copies in and out of the working copies.
//
// Each dialog exists once for the run. It is hidden, not destroyed, when it
// closes, so its own fields outlive every closing; every opening runs
// Form_Load and every closing Form_Unload.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "import/reference_files.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vx::gui {

class View;

class RefDialogBase : public QDialog {
    Q_OBJECT
public:
    // withInfo: the dialog has the "Ref1 info" and "Ref2 info" buttons.
    RefDialogBase(import::RefKind kind, bool withInfo, QWidget* parent = nullptr);

    // Shows the dialog modeless (Form_Load first) or brings it to the front.
    void open();
    // Closes it as Cancel's close does, running Form_Unload.
    void closeDialog();

    // ---- handlers (the dialogs' own behaviour) ----------------------------------
    virtual void Form_Load() = 0;
    // Option rule: the slot field follows the option buttons, and the swatch
    // shows that slot's colour.
    virtual void optLine_Click(int index);
    virtual void Check1_Click() {}
    virtual void Check2_Click() {}
    virtual void cmdSet_Click() = 0;
    virtual void cmdSave_Click() = 0;
    virtual void cmdLoad_Click() = 0;
    virtual void cmdDelete_Click() = 0;
    virtual void cmdInfo_Click(int) {}
    virtual void cmdColor_Click();
    virtual void OKButton_Click() = 0;
    virtual void Command1_Click() { closeDialog(); }
    virtual void Form_Unload() {}

protected:
    // The dialog's slot field (FftRefSlot, TimeRefSlot or PhaseRefSlot) and
    // the colour setting of a slot.
    virtual int& slotField() = 0;
    virtual std::string& slotColor(int slot) = 0;
    // The slot field as 1 or 2.
    int currentSlot() { return slotField() == 2 ? 2 : 1; }
    // Colour command: the chosen colour goes to the slot in the slot field
    // and to VX.ini. False when the chooser was cancelled.
    bool takeChosenColor();
    // The view redraw after a colour change.
    virtual void colorChanged() {}

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // Slot selected by the option buttons: 1 or 2.
    int selectedSlot() const;
    void selectSlot(int slot);
    bool checked(int slot) const;
    // Ticks or clears a show box; a change runs its Click handler.
    void setChecked(int slot, bool on);
    void setInfoEnabled(int slot, bool on);
    void showSwatch(const std::string& color);

    // Places the dialog's top right corner just inside the view's plot.
    void placeBeside(View* view);

    // Runs the reference colour chooser; the answer ("" after Cancel) is left
    // in RefChosenColor and returned.
    std::string chooseColor();

    // The working copy of a slot of this dialog's kind.
    std::string workingCopy(int slot) const;
    // Asks for a file to load; empty when cancelled.
    std::optional<std::string> askLoadPath() const;
    // Asks where to save the slot's working copy and copies it there.
    // Reports a failed copy; false when nothing was saved.
    bool copyOut(int slot) const;
    // Copies a chosen file over the slot's working copy; reports a failure.
    bool copyIn(const std::string& from, int slot) const;
    // Load's copy in: a chosen file that reads as a reference of this kind is
    // copied over the slot's working copy and returned; one that does not
    // (or a failed copy) is reported and changes nothing.
    template <class Ref>
    std::optional<Ref> loadChosen(const std::string& path, int slot,
                                  import::RefRead<Ref> (*read)(const std::string&)) const
    {
        auto r = read(path);
        if (!r.ref) {
            refuseFile(r.status, path);
            return std::nullopt;
        }
        if (!copyIn(path, slot))
            return std::nullopt;
        return std::move(r.ref);
    }
    // Writes bytes to the slot's working copy; reports a failure.
    bool writeWorkingCopy(int slot, const std::vector<std::uint8_t>& bytes) const;

    // Writes the six reference colours to VX.ini; reports a failure.
    static void saveColors();
    // The main window's menu item's check mark (when the frame exists).
    static void markMenu(const char* item, bool on);

    // Reports a file that could not be read or is not a reference file.
    static void refuseFile(import::RefFileStatus status, const std::string& path);

    static void info(const std::string& text);
    static void critical(const std::string& text);

private:
    void finishClose();

    import::RefKind kind_;
    QRadioButton* optLine_[2] = {};
    QCheckBox* check_[2] = {};
    QLabel* swatch_ = nullptr;
    QPushButton* info_[2] = {};
    bool loaded_ = false;
};

// The reference colour chooser (dlgRefC): sets RefChosenColor to the chosen
// colour's decimal text, or "" when cancelled. Tests replace it.
using RefColorChooser = std::function<void()>;
void setRefColorChooser(RefColorChooser chooser);

} // namespace vx::gui
