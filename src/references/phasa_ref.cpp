/*
 * Keeps two phase references, taken from the current phase curve or from a file, and has the phase
 * view draw them. Set and Load show a slot at once, while a tick made by hand waits for OK, which
 * accepts a slot only when its validity flag is set. Each opening reads the shown slots again from
 * their working copies, so the files decide what is valid. Curves and shown flags live in the
 * shared settings, validity and bin widths in the dialog.
 */
#include "references/phasa_ref.h"

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {

constexpr const char* kInvalid = "Reference file does not exist or is invalid";

struct PhaseSlot {
    bool& shown;
    int& count;
    std::vector<float>& degrees;
    float& freqMax;
    std::string& color;
};

// What the phase view draws of the references.
struct DrawnRefs {
    bool active;
    bool shown1;
    bool shown2;
    bool operator==(const DrawnRefs&) const = default;
};

DrawnRefs drawnRefs()
{
    const auto& c = common();
    return {c.PhaseRefsActive, c.PhaseRef1Shown, c.PhaseRef2Shown};
}

// A command that ends early (a refused file, a slot OK cannot show) may have
// hidden a reference the view still draws, or switched on one it has not
// drawn yet: the view follows what the flags say now.
class RedrawOnChange {
public:
    // Takes the flags at the start of a handler and compares them when the handler is left by
    // whatever return. It has to be a named object declared first, or changes made before it or
    // after its end go unnoticed. Only the flags are compared: new degrees in a slot already shown
    // cause no redraw here.
    RedrawOnChange() : before_(drawnRefs()) {}
    ~RedrawOnChange()
    {
        if (drawnRefs() != before_)
            if (PhaseView* v = frmFasa())
                v->Draw_s();
    }
    // A copy would compare and redraw a second time.
    RedrawOnChange(const RedrawOnChange&) = delete;
    RedrawOnChange& operator=(const RedrawOnChange&) = delete;

private:
    DrawnRefs before_;
};

PhaseSlot phaseSlot(int slot)
{
    auto& c = common();
    if (slot == 2)
        return {c.PhaseRef2Shown, c.PhaseRef2Count, c.PhaseRef2Deg, c.PhaseRef2FreqMax, c.PhaseRef2Color};
    return {c.PhaseRef1Shown, c.PhaseRef1Count, c.PhaseRef1Deg, c.PhaseRef1FreqMax, c.PhaseRef1Color};
}

} // namespace

PhasaRef::PhasaRef(QWidget* parent) : RefDialogBase(import::RefKind::Phase, false, parent) {}

void PhasaRef::createRef()
{
    if (PhaseView* v = frmFasa())
        v->CreateRef();
}

void PhasaRef::redrawPhase()
{
    if (PhaseView* v = frmFasa()) {
        v->DrawGrid();
        v->Draw_s();
    }
}

void PhasaRef::Form_Load()
{
    const RedrawOnChange follow;
    placeBeside(frmFasa());
    // Ticked before ReadPhaseRefs, which clears the shown flag of a slot whose file is missing.
    // The box then stays ticked, so OK can report that slot.
    for (int s : {1, 2})
        if (phaseSlot(s).shown)
            setChecked(s, true);
    optLine_Click(selectedSlot() - 1);
    ReadPhaseRefs();
}

// ---- files -----------------------------------------------------------------------

void PhasaRef::take(int slot, const import::PhaseRefFile& ref)
{
    // Stores before any range test, because outOfRange reads the frequency and bin width from
    // here. A file out of range has therefore already replaced the slot's curve.
    PhaseSlot s = phaseSlot(slot);
    s.freqMax = ref.freqMax;
    s.count = ref.count;
    s.degrees = ref.degrees;
    (slot == 2 ? Ref2BinWidth : Ref1BinWidth) = ref.binWidth;
}

bool PhasaRef::outOfRange(int slot) const
{
    const auto& c = common();
    const float binWidth = slot == 2 ? Ref2BinWidth : Ref1BinWidth;
    return import::refOutOfRange(phaseSlot(slot).freqMax, binWidth, c.BinWidth, c.FreqMax);
}

bool PhasaRef::WritePhaseRef(int slot)
{
    auto& c = common();
    const int n = c.PhaseCount;
    if (n < 1 || static_cast<int>(c.PhaseDeg.size()) < n)
        return false; // no phase curve to take
    import::PhaseRefFile file{c.FreqMax, n, c.BinWidth, c.PhaseDeg};
    // The file comes first: if it cannot be written, the slot keeps its earlier curve and flags.
    if (!writeWorkingCopy(slot, import::encodePhaseRef(file)))
        return false;
    PhaseSlot s = phaseSlot(slot);
    s.freqMax = c.FreqMax;
    s.count = n;
    // Takes the first n values and adds a closing zero: with n = 512 the vector holds 513 values
    // while the count stays 512.
    s.degrees.assign(c.PhaseDeg.begin(), c.PhaseDeg.begin() + n);
    s.degrees.push_back(0.0f);
    (slot == 2 ? Ref2BinWidth : Ref1BinWidth) = c.BinWidth;
    s.shown = true;
    valid(slot) = true;
    c.PhaseRefsActive = true;
    setChecked(slot, true);
    createRef();
    return true;
}

void PhasaRef::ReadPhaseRefs()
{
    auto& c = common();
    // Hidden slots are skipped below and so stay invalid. Ticking one later and pressing OK brings
    // the message until Set or Load has filled it.
    Ref1Valid = Ref2Valid = false;
    c.PhaseRefsActive = false;
    for (int slot : {1, 2}) {
        PhaseSlot s = phaseSlot(slot);
        if (!s.shown)
            continue;
        const auto read = import::readPhaseRefFile(workingCopy(slot));
        if (!read.ref) {
            // Missing or damaged: OK names the slot while its box stays ticked.
            s.shown = false;
            valid(slot) = false;
            continue;
        }
        valid(slot) = true;
        c.PhaseRefsActive = true;
        take(slot, *read.ref);
        if (outOfRange(slot)) {
            valid(slot) = false;
            // A file that no longer fits the axis is dropped without a message, leaving a single
            // zero in place of its curve.
            s.degrees.assign(1, 0.0f);
            s.shown = false;
        }
    }
}

int& PhasaRef::slotField() { return common().PhaseRefSlot; }

std::string& PhasaRef::slotColor(int slot)
{
    auto& c = common();
    return slot == 2 ? c.PhaseRef2Color : c.PhaseRef1Color;
}

void PhasaRef::colorChanged()
{
    if (common().PhaseRefsActive)
        if (PhaseView* v = frmFasa())
            v->Draw_s();
}

// ---- commands --------------------------------------------------------------------

void PhasaRef::cmdSet_Click() { WritePhaseRef(currentSlot()); }

void PhasaRef::cmdSave_Click()
{
    const int slot = currentSlot();
    // Save takes the current curve first; when there is none or the write fails, no file dialog
    // appears.
    if (WritePhaseRef(slot))
        copyOut(slot);
}

void PhasaRef::cmdLoad_Click()
{
    const RedrawOnChange follow;
    const int slot = currentSlot();
    const auto path = askLoadPath();
    // Cancelling and a refused file both end as an empty result; loadChosen has already reported
    // the refusal.
    const auto ref = path ? loadChosen(*path, slot, import::readPhaseRefFile) : std::nullopt;
    if (!ref)
        return;
    take(slot, *ref);
    PhaseSlot s = phaseSlot(slot);
    if (outOfRange(slot)) {
        critical(import::kOutOfRange);
        setChecked(slot, false);
        s.shown = false;
        valid(slot) = false;
        return;
    }
    setChecked(slot, true);
    s.shown = true;
    valid(slot) = true;
    common().PhaseRefsActive = true;
    createRef();
}

void PhasaRef::cmdDelete_Click()
{
    auto& c = common();
    const int slot = selectedSlot();
    // Delete only hides the slot: its working copy and its degrees stay.
    phaseSlot(slot).shown = false;
    setChecked(slot, false);
    if (!checked(1) && !checked(2))
        c.PhaseRef1Shown = c.PhaseRef2Shown = c.PhaseRefsActive = false;
    redrawPhase();
}

void PhasaRef::OKButton_Click()
{
    const RedrawOnChange follow;
    auto& c = common();
    if (!checked(1) && !checked(2)) {
        c.PhaseRef1Shown = c.PhaseRef2Shown = c.PhaseRefsActive = false;
        redrawPhase();
    }
    // Done for both slots before any validity check, so hiding one takes effect even when the
    // other keeps the dialog open. With slot 1 unticked and slot 2 ticked but invalid, slot 1 is
    // hidden, the message appears, and the view is redrawn on return if a flag changed.
    for (int slot : {1, 2})
        if (!checked(slot))
            phaseSlot(slot).shown = false;
    for (int slot : {1, 2}) {
        if (!checked(slot))
            continue;
        if (!valid(slot)) {
            if (slot == 1)
                info(kInvalid);
            else // slot 2 has always said it in a plain box
                platform::showMessage({kInvalid, platform::MsgIcon::None, platform::MsgButtons::Ok, kProductName});
            return; // the dialog stays open
        }
        phaseSlot(slot).shown = true;
    }
    createRef();
    redrawPhase();
    closeDialog();
}

void PhasaRef::Form_Unload()
{
    const auto& c = common();
    markMenu("mnuRefPh", c.PhaseRef1Shown || c.PhaseRef2Shown);
}

} // namespace vx::gui
