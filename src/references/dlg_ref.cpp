/*
 * Fills two reference slots, from the live spectrum or from a file, and shows them over the
 * spectrum view. Set and Load both end in takeSpectrumRef, which tests the range before it stores
 * a file's curve and ticks the slot's box. SyncRefChecks then turns the ticks into shown flags and
 * has the display values rebuilt from the raw amplitudes for the current axis and scale. Curves,
 * flags and the selected slot live in the shared settings; the dialog itself keeps just the two
 * validity flags.
 */
#include "references/dlg_ref.h"

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/plot_columns.h"
#include "platform/numbers.h"
#include "references/spectrum_ref_values.h"

namespace vx::gui {

namespace {

constexpr const char* kInvalid = "Reference file does not exist or is invalid";

// Each member refers to a field of the shared settings, so writing through a slot changes the
// settings at once, and copying the struct copies no curve.
struct FftSlot {
    bool& shown;
    bool& loaded;
    std::vector<float>& amplitudes;
    std::vector<float>& values;
    int& bins;
    float& binWidth;
    float& freqMax;
    int& fullScale;
    double& peakDb;
    std::string& color;
    bool& latch;
    int& firstBin;
};

FftSlot fftSlot(int slot)
{
    auto& c = common();
    if (slot == 2)
        return {c.FftRef2Shown, c.FftRef2Loaded, c.FftRef2Amplitudes, c.FftRef2Values, c.FftRef2Bins,
                c.FftRef2BinWidth, c.FftRef2FreqMax, c.FftRef2FullScale, c.FftRef2PeakDb, c.FftRef2Color,
                c.FftRef2LatchLevel, c.FftRef2FirstBin};
    return {c.FftRef1Shown, c.FftRef1Loaded, c.FftRef1Amplitudes, c.FftRef1Values, c.FftRef1Bins,
            c.FftRef1BinWidth, c.FftRef1FreqMax, c.FftRef1FullScale, c.FftRef1PeakDb, c.FftRef1Color,
            c.FftRef1LatchLevel, c.FftRef1FirstBin};
}

} // namespace

namespace {

// The slot's values on the current axis and amplitude scale.
void rebuildSpectrumSlot(int slot)
{
    const auto& c = common();
    FftSlot s = fftSlot(slot);
    refs::SpectrumRefInput in;
    // Passed by address, not copied: the slot's amplitudes must stay in place until the call
    // returns.
    in.amplitudes = &s.amplitudes;
    in.bins = s.bins;
    in.binWidth = s.binWidth;
    in.freqMax = s.freqMax;
    in.fullScale = s.fullScale;
    in.currentBinWidth = c.BinWidth;
    in.currentFreqMax = c.FreqMax;
    in.linear = c.YScaleLinear;
    refs::SpectrumRefDisplay d = refs::spectrumRefDisplay(in);
    s.values = std::move(d.values);
    s.bins = d.bins;
    s.firstBin = d.start;
}

} // namespace

void ReferenseAktivate()
{
    auto& c = common();
    // Forced to 1 or 2 so that the subtraction below finds the other slot: 3 - 1 = 2 and 3 - 2 =
    // 1, while a stored 0 counts as 1.
    const int slot = c.FftRefSlot == 2 ? 2 : 1;
    rebuildSpectrumSlot(slot);
    // A new scale reaches both curves: the other slot's values would stay in
    // the old one.
    const int other = 3 - slot;
    if (!fftSlot(other).amplitudes.empty())
        rebuildSpectrumSlot(other);
    if (slot == 2 && frmMainExists())
        frmMain().setItemMarked("mnuRef", true);
}

DlgRef::DlgRef(QWidget* parent) : RefDialogBase(import::RefKind::Spectrum, true, parent) {}

void DlgRef::Form_Load()
{
    auto& c = common();
    // The curves are taken from unfiltered spectra: a filter still on (the
    // menu command opens the dialog without the toolbar's refusal) ends as
    // its own command ends it, button, check mark and the views' trace too.
    if (c.BoxFilterOn && frmMainExists() && frmMain().menuCommandAvailable("mnuBCF"))
        frmMain().clickMenu("mnuBCF");
    // Without a main window, or with the command unavailable, the click above is skipped and the
    // flag would stay on.
    c.BoxFilterOn = false;
    c.FftRef1Loaded = c.FftRef2Loaded = false;
    placeBeside(frmFFT_A());
    optLine_Click(selectedSlot() - 1);
    // The boxes were cleared before this runs, so each tick is a real change and calls checkClick,
    // which also moves the selection. With both slots shown and holding bins, slot 1 is selected
    // first and slot 2 last, so the dialog opens on slot 2.
    for (int s : {1, 2}) {
        if (fftSlot(s).shown) {
            setChecked(s, true);
            setInfoEnabled(s, true);
        }
    }
}

void DlgRef::Check1_Click() { checkClick(1); }
void DlgRef::Check2_Click() { checkClick(2); }

// Changes flags and the selection but draws nothing; the view follows when OK or Load applies the
// ticks. Clearing a box leaves the curve in memory, so ticking it again needs no file.
void DlgRef::checkClick(int slot)
{
    auto& c = common();
    FftSlot s = fftSlot(slot);
    if (!checked(slot)) {
        s.shown = false;
        return;
    }
    if (s.bins == 0)
        return; // the slot never held data: the tick stays, nothing more
    s.loaded = true;
    // Set here because selectSlot changes nothing when the slot's option button is already on, and
    // then optLine_Click does not run.
    c.FftRefSlot = slot;
    s.shown = true;
    selectSlot(slot);
    c.FftRefsActive = true;
}

int& DlgRef::slotField() { return common().FftRefSlot; }

std::string& DlgRef::slotColor(int slot)
{
    auto& c = common();
    return slot == 2 ? c.FftRef2Color : c.FftRef1Color;
}

void DlgRef::colorChanged()
{
    if (SpectrumView* v = frmFFT_A())
        v->Draw_s();
}

// ---- commands --------------------------------------------------------------------

void DlgRef::cmdSet_Click()
{
    auto& c = common();
    c.MarkersFrozen = true;
    const int slot = selectedSlot();
    c.FftRefSlot = slot;
    FftSlot s = fftSlot(slot);
    s.loaded = true;
    (slot == 1 ? Ref1Valid : Ref2Valid) = true;
    s.amplitudes = c.SpectrumMag;
    // In a slot with no bins yet the tick's handler returns early; the shown flag is then set by
    // SyncRefChecks, after the read back has stored the bins.
    setChecked(slot, true);
    // Reading the file back gives the slot the values as the file holds them, such as the full
    // scale after storedFullScale. A failed write skips this step.
    if (WriteSpectrumRef(slot))
        ReadSpectrumRef(slot);
    generateColumns();
    // A successful read back has already done this; the call covers a failed write or a refused
    // file.
    SyncRefChecks();
    markFromShown();
}

void DlgRef::cmdSave_Click()
{
    // Save takes the live spectrum into the slot first, so the saved file holds the current
    // spectrum and not what the slot held before.
    cmdSet_Click();
    copyOut(currentSlot());
}

void DlgRef::cmdLoad_Click()
{
    // Remembered before the load, since takeSpectrumRef may replace the live window.
    const int windowBefore = common().FftWindow;
    // Cancelling the file dialog skips this block but still applies the ticks as they stand; a
    // refused or out of range file returns before anything is applied.
    if (const auto path = askLoadPath()) {
        const int slot = selectedSlot();
        common().FftRefSlot = slot;
        const auto ref = loadChosen(*path, slot, import::readSpectrumRefFile);
        if (!ref)
            return;
        fftSlot(slot).loaded = true;
        if (!takeSpectrumRef(slot, *ref))
            return;
    }
    ApplySpectrumRefs();
    markFromShown();
    // The reference brought its window: the pass runs again with it, and
    // what it feeds (the time and phase views, the time waterfall's
    // whitened rows) shows the new window too.
    if (common().FftWindow != windowBefore)
        if (SpectrumView* v = frmFFT_A())
            v->FromSettings();
}

void DlgRef::cmdDelete_Click()
{
    const int slot = selectedSlot();
    fftSlot(slot).shown = false;
    setChecked(slot, false);
    // The curve leaves the view before the file is deleted, so a failed delete is reported with
    // the reference already hidden.
    if (SpectrumView* v = frmFFT_A())
        v->Draw_ref();
    if (!import::deleteRefFile(workingCopy(slot)))
        critical(import::refDeleteFailedMessage(workingCopy(slot)));
}

void DlgRef::cmdInfo_Click(int index)
{
    FftSlot s = fftSlot(index + 1);
    info("Bins: " + std::to_string(s.bins) + " MaxFreq.: " + num::general7(s.freqMax));
}

void DlgRef::OKButton_Click()
{
    // Comes first because it settles the shown flags read below. With no box ticked it has already
    // closed the dialog; the closeDialog at the end then finds Form_Unload done and just hides.
    ApplySpectrumRefs();
    auto& c = common();
    if (!c.FftRef1Shown)
        c.FftRef1LatchLevel = true;
    if (!c.FftRef2Shown)
        c.FftRef2LatchLevel = true;
    if (c.FftRef1Shown || c.FftRef2Shown) {
        markMenu("mnuRef", true);
    } else {
        markMenu("mnuRef", false);
        c.FftRef1LatchLevel = c.FftRef2LatchLevel = true;
    }
    closeDialog();
}

void DlgRef::Form_Unload()
{
    auto& c = common();
    if (!c.FftRef1Shown)
        c.FftRef1LatchLevel = true;
    if (!c.FftRef2Shown)
        c.FftRef2LatchLevel = true;
}

// ---- files -----------------------------------------------------------------------

bool DlgRef::WriteSpectrumRef(int slot)
{
    const auto& c = common();
    import::SpectrumRefFile ref;
    ref.freqMax = c.FreqMax;
    ref.fullScale = import::storedFullScale(c.FullScale);
    ref.binWidth = c.BinWidth;
    // Half the trace length: 4096 samples give 2048 bins.
    ref.bins = c.SamplesPerTrace / 2;
    ref.window = static_cast<int16_t>(c.FftWindow);
    ref.peakDb = c.PeakDb;
    ref.amplitudes = c.SpectrumMag;
    if (!writeWorkingCopy(slot, import::encodeSpectrumRef(ref)))
        return false;
    (slot == 1 ? Ref1Valid : Ref2Valid) = true;
    return true;
}

bool DlgRef::ReadSpectrumRef(int slot)
{
    const auto read = import::readSpectrumRefFile(workingCopy(slot));
    if (!read.ref) {
        refuseFile(read.status, workingCopy(slot));
        return false;
    }
    if (!takeSpectrumRef(slot, *read.ref))
        return false;
    SyncRefChecks();
    return true;
}

bool DlgRef::takeSpectrumRef(int slot, const import::SpectrumRefFile& ref)
{
    auto& c = common();
    FftSlot s = fftSlot(slot);
    // Tested before any field is written, so a file out of range leaves the slot's earlier curve
    // in memory, merely hidden and unticked.
    if (import::refOutOfRange(ref.freqMax, ref.binWidth, c.BinWidth, c.FreqMax)) {
        critical(import::kOutOfRange);
        setChecked(slot, false);
        s.shown = false;
        return false;
    }
    // The window the reference was taken with becomes the live one, with
    // its gain correction and name, so the next spectrum matches it.
    if (c.FftWindow != ref.window) {
        c.FftWindow = ref.window;
        SetWindowType();
    }
    s.fullScale = ref.fullScale;
    s.freqMax = ref.freqMax;
    s.binWidth = ref.binWidth;
    s.bins = ref.bins;
    s.peakDb = ref.peakDb;
    s.amplitudes = ref.amplitudes;
    // Must follow the bins: the tick runs checkClick, which ignores a slot whose bin count is 0.
    setChecked(slot, true);
    c.FftRefsActive = true;
    (slot == 1 ? Ref1Valid : Ref2Valid) = true;
    return true;
}

// ---- showing ---------------------------------------------------------------------

void DlgRef::SyncRefChecks()
{
    auto& c = common();
    // The boxes lead and the flags follow, the reverse of Form_Load.
    c.FftRef1Shown = checked(1);
    c.FftRef2Shown = checked(2);
    ReferenseAktivate();
}

void DlgRef::generateColumns()
{
    if (common().SpanOn)
        GenDrawSpan_Ref();
    else
        GenDraw_Ref();
}

void DlgRef::markFromShown()
{
    const auto& c = common();
    markMenu("mnuRef", c.FftRef1Shown || c.FftRef2Shown);
}

void DlgRef::ApplySpectrumRefs()
{
    auto& c = common();
    // With nothing ticked the references are switched off, the view is refreshed from the settings
    // and the dialog closes, even when the caller is Load.
    if (!checked(1) && !checked(2)) {
        c.FftRef1Shown = c.FftRef2Shown = c.FftRefsActive = false;
        if (SpectrumView* v = frmFFT_A())
            v->FromSettings();
        closeDialog();
        return;
    }
    for (int slot : {1, 2}) {
        // The message does not stop the loop; the other slot is still handled.
        if (checked(slot) && !(slot == 1 ? Ref1Valid : Ref2Valid))
            info(kInvalid);
        if (!checked(slot)) {
            fftSlot(slot).shown = false;
            SpectrumView* v = frmFFT_A();
            if (v && !c.SpanOn)
                v->Draw_ref();
            if (v && c.FftRefsActive && c.SpanOn)
                v->Draw_s(); // the span drawing draws its references

        }
    }
    // The display values of the shown slots first (a Load brought new
    // amplitudes): the curve drawn here is the one every redraw maps.
    if (c.FftRefsActive) {
        SyncRefChecks();
        generateColumns();
    }
}

} // namespace vx::gui
