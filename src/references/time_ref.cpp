/*
 * Keeps two reference traces in the common settings and lets the dialog's controls fill, show,
 * hide and describe them. Set writes the current trace to the slot's working file and then into
 * the slot, Load fills the slot from a chosen file, and opening the dialog rereads both working
 * files. Each slot has its own loaded and shown flags, while TimeRefsActive covers both together.
 * Set, Load and OK call the time view's CreateRef; Delete, and a colour change while references
 * are active, only redraw it.
 */
#include "references/time_ref.h"

#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/numbers.h"

namespace vx::gui {

namespace {

// References into the common settings, not copies: assigning to a member changes the settings at
// once, even through a TimeSlot passed by value.
struct TimeSlot {
    bool& shown;
    bool& loaded;
    int& count;
    std::vector<float>& samples;
    float& scale;
    double& timeRange;
    std::string& color;
};

TimeSlot timeSlot(int slot)
{
    auto& c = common();
    if (slot == 2)
        return {c.TimeRef2Shown, c.TimeRef2Loaded, c.TimeRef2Count, c.TimeRef2Samples,
                c.TimeRef2Scale, c.TimeRef2TimeRange, c.TimeRef2Color};
    return {c.TimeRef1Shown, c.TimeRef1Loaded, c.TimeRef1Count, c.TimeRef1Samples,
            c.TimeRef1Scale, c.TimeRef1TimeRange, c.TimeRef1Color};
}

// Leaves the shown flag and the colour alone, so callers decide about visibility themselves.
void take(TimeSlot s, const import::TimeRefFile& ref)
{
    s.count = ref.count;
    s.scale = ref.scale;
    s.timeRange = ref.timeRange;
    s.samples = ref.samples;
    s.loaded = true;
}

} // namespace

TimeRefDialog::TimeRefDialog(QWidget* parent) : RefDialogBase(import::RefKind::Time, true, parent) {}

void TimeRefDialog::redrawTime()
{
    if (TimeView* t = frmTime()) {
        t->GridLines();
        t->Draw();
    }
}

void TimeRefDialog::Form_Load()
{
    placeBeside(frmTime());
    for (int s : {1, 2}) {
        if (timeSlot(s).shown) {
            setChecked(s, true);
            setInfoEnabled(s, true);
        }
    }
    // optLine_Click counts from 0 and slots count from 1, so slot 2 is passed as 1.
    optLine_Click(selectedSlot() - 1);
    ReadTimeRefs();
}

void TimeRefDialog::Check1_Click() { checkClick(1); }
void TimeRefDialog::Check2_Click() { checkClick(2); }

// Unticking only clears the slot's shown flag and leaves TimeRefsActive as it is. Ticking also
// makes the slot the selected one and turns references on as a whole.
void TimeRefDialog::checkClick(int slot)
{
    auto& c = common();
    if (!checked(slot)) {
        timeSlot(slot).shown = false;
        return;
    }
    c.TimeRefSlot = slot;
    timeSlot(slot).shown = true;
    selectSlot(slot);
    c.TimeRefsActive = true;
}

// ---- files -----------------------------------------------------------------------

bool TimeRefDialog::WriteTimeRef(int slot)
{
    const auto& c = common();
    const int n = c.SamplesPerTrace;
    if (n < 1 || static_cast<int>(c.TimeSamples.size()) < n)
        return false; // no trace to take
    import::TimeRefFile file{n, c.FullScale, c.TimeRange, c.TimeSamples};
    // The file is written before the slot is touched, so a failed write leaves the slot's old
    // trace and flags in place.
    if (!writeWorkingCopy(slot, import::encodeTimeRef(file)))
        return false;
    TimeSlot s = timeSlot(slot);
    s.count = n;
    s.timeRange = c.TimeRange;
    // Drawn at the scale the time view shows now; read back from the file,
    // the slot scales by the data set's full scale instead.
    s.scale = c.VertHalfRange;
    s.samples.assign(c.TimeSamples.begin(), c.TimeSamples.begin() + n);
    // One zero follows the trace without being counted: with n = 4 the vector holds 5 values while
    // count stays 4.
    s.samples.push_back(0.0f);
    s.shown = true;
    s.loaded = true;
    setChecked(slot, true);
    return true;
}

void TimeRefDialog::ReadTimeRefs()
{
    auto& c = common();
    // Cleared before reading, so a slot whose file yields no reference counts as not loaded, which
    // OK checks. Only a wrong format is reported; other failed reads pass silently.
    c.TimeRef1Loaded = c.TimeRef2Loaded = false;
    for (int slot : {1, 2}) {
        const auto read = import::readTimeRefFile(workingCopy(slot));
        if (read.ref)
            take(timeSlot(slot), *read.ref);
        else if (read.status == import::RefFileStatus::WrongFormat)
            critical(import::kWrongFileFormat);
    }
}

int& TimeRefDialog::slotField() { return common().TimeRefSlot; }

std::string& TimeRefDialog::slotColor(int slot)
{
    auto& c = common();
    return slot == 2 ? c.TimeRef2Color : c.TimeRef1Color;
}

void TimeRefDialog::colorChanged()
{
    if (common().TimeRefsActive)
        redrawTime();
}

// ---- commands --------------------------------------------------------------------

void TimeRefDialog::cmdSet_Click()
{
    const int slot = currentSlot();
    if (!WriteTimeRef(slot))
        return;
    if (TimeView* t = frmTime())
        t->CreateRef();
}

void TimeRefDialog::cmdSave_Click()
{
    cmdSet_Click();
    copyOut(currentSlot());
}

void TimeRefDialog::cmdLoad_Click()
{
    const int slot = currentSlot();
    const auto path = askLoadPath();
    const auto ref = path ? loadChosen(*path, slot, import::readTimeRefFile) : std::nullopt;
    // A cancelled file choice and a failed load both end here, with the slot's fields not yet
    // overwritten.
    if (!ref)
        return;
    take(timeSlot(slot), *ref);
    // A loaded curve is shown at once, as Set's is (and as the spectrum and
    // phase dialogs show theirs): its box ticks, which shows the slot.
    setChecked(slot, true);
    checkClick(slot); // also when the box was ticked already
    if (TimeView* t = frmTime())
        t->CreateRef();
}

void TimeRefDialog::cmdDelete_Click()
{
    auto& c = common();
    const int slot = selectedSlot();
    timeSlot(slot).shown = false;
    setChecked(slot, false);
    // References go off as a whole only when the other box is clear too. The deleted slot keeps
    // its samples and loaded flag, so ticking its box again can show it without another load.
    if (!checked(1) && !checked(2))
        c.TimeRef1Shown = c.TimeRef2Shown = c.TimeRefsActive = false;
    redrawTime();
}

void TimeRefDialog::cmdInfo_Click(int index)
{
    TimeSlot s = timeSlot(index + 1);
    info("Samples: " + std::to_string(s.count) + " TimeRange: " + num::shortest(s.timeRange));
}

void TimeRefDialog::OKButton_Click()
{
    auto& c = common();
    if (!checked(1) && !checked(2)) {
        c.TimeRef1Shown = c.TimeRef2Shown = false;
        redrawTime();
        c.TimeRefsActive = false;
    }
    for (int slot : {1, 2})
        if (!checked(slot))
            timeSlot(slot).shown = false;
    for (int slot : {1, 2}) {
        if (!checked(slot))
            continue;
        // A ticked slot without data stops OK before CreateRef and the redraw; slot 1 may already
        // be marked as shown when slot 2 fails this test.
        if (!timeSlot(slot).loaded) {
            info("Reference file does not exist or is invalid");
            return; // the dialog stays open
        }
        timeSlot(slot).shown = true;
    }
    if (TimeView* t = frmTime())
        t->CreateRef();
    redrawTime();
    closeDialog();
}

// Closes without OK's loaded check; whatever the boxes and buttons have changed by now stays
// changed.
void TimeRefDialog::Command1_Click()
{
    redrawTime();
    closeDialog();
}

void TimeRefDialog::Form_Unload()
{
    const auto& c = common();
    markMenu("mnuRefO", c.TimeRef1Shown || c.TimeRef2Shown);
}

} // namespace vx::gui
