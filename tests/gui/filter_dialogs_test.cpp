// The FFT filter and whitening dialogs in the frame, driven through their
// buttons over a small work file: Apply, OK and Cancel, the refusals that
// change nothing, and the whitening pass with its progress and its cancel.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "platform/seams.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/spectrum_dialog_commands.h"

namespace vx::test {
namespace {

using gui::dlgBoxFilter;
using gui::dlgWhite;

// Both the samples per trace and the transform length, so half of it, 512, is the highest bin.
constexpr int kN = 1024;
constexpr double kRate = 44100; // one bin is 43.0664 Hz, FreqMax 22050 Hz
constexpr int kLowBin = 12;     // 516.8 Hz
constexpr int kMidBin = 70;     // 3014.6 Hz

// a cos + b sin at bin k over N samples.
std::vector<float> tone(int k, double a, double b = 0)
{
    // A whole k puts k full cycles into the trace, so without a window taper the energy stays in
    // bin k. The transform divided by N holds a/2 - j b/2 there: a = 6 and b = 4 give 3 - 2j.
    std::vector<float> t(kN);
    for (int i = 0; i < kN; ++i) {
        const double x = 2 * 3.14159265358979 * k * i / kN;
        t[static_cast<size_t>(i)] = static_cast<float>(a * std::cos(x) + b * std::sin(x));
    }
    return t;
}

// Sums into the copy taken as a. The loop runs over the length of a, so b must be at least as
// long.
std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

// Reads unformatted, so whitespace and zero bytes survive and two results can be compared byte for
// byte. A file that does not open gives an empty string.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frame with both dialogs installed, a work file of three traces and the spectrum view open. The
// tests press buttons and then read the common settings, the collected messages and the view log.
class FilterDialogs : public FrameTest {
protected:
    void SetUp() override
    {
        // The base fixture resets the common settings and registers the fake views, so it has to
        // run before the frame is built and the traces are set up. A fatal failure in here,
        // loadTraces included, keeps the test body from running.
        FrameTest::SetUp();
        makeFrame();
        gui::installSpectrumDialogCommands(frame());
        gui::installFilterDialogs(frame());
        // Trace 1 holds the largest real part at the middle bin (re 3, im -2).
        loadTraces({tone(kLowBin, 1) + tone(kMidBin, 2), tone(kLowBin, 1) + tone(kMidBin, 6, 4),
                    tone(kLowBin, 1) + tone(kMidBin, 4)});
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        // Entries made while the view was opened must not pass for a redraw in a test.
        viewLog().clear();
    }
    void TearDown() override
    {
        // A test may end with a dialog still open. Both are deleted while the frame exists;
        // deleting null does nothing, so a dialog already gone needs no check.
        for (QWidget* d : {static_cast<QWidget*>(dlgBoxFilter()), static_cast<QWidget*>(dlgWhite())})
            delete d;
        FrameTest::TearDown();
    }

    // Writes the traces back to back as raw floats, points the common settings at that file and
    // leaves a spectrum that magAt can read. Each trace needs kN samples, because the settings
    // describe them all with that length.
    void loadTraces(const std::vector<std::vector<float>>& traces)
    {
        std::string bytes;
        for (const auto& t : traces)
            bytes.append(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(float));
        const std::string path = programFolder() + "/temp.vx";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the pipeline reads it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        auto& c = common();
        c.Pi = 3.14159265358979;
        c.WorkFile = c.TraceFile = path;
        c.SamplesPerTrace = c.FftLength = kN;
        c.TraceCount = static_cast<int64_t>(traces.size());
        c.SampleRate = kRate;
        c.DownsampleStep = 1;
        c.FullScale = 1;
        c.FirstTracePos = c.TracePos = 1;
        c.TraceStep = 1;
        c.FftMode = ModeSingle;
        c.AverageCount = 1;
        // Without a taper a tone on a whole bin does not spread into its neighbours, so the tests
        // can expect almost nothing outside a band.
        c.FftWindow = WindowUniform;
        c.XScale = 1;
        c.PlotColumns = 300;
        c.PlotRange = 100;
        c.PeakFreqUnit = "kHz";
        c.TimeSamples.assign(kN + 1, 0.0f);
        SetWindowType();
        ASSERT_TRUE(SetupFFTFrame());
        ASSERT_TRUE(FyllSpData());
    }

    // Types the entries as a user does (replacing what the boxes held).
    static void enter(gui::BandDialog& d, const char* low, const char* high)
    {
        // Fills the lower box first, then the higher one, in either dialog. Backspace on the
        // selection empties the box by itself, so an empty string leaves it empty instead of
        // keeping the old text.
        for (auto [box, text] : {std::pair{d.txtHP(), low}, std::pair{d.txtLp(), high}}) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, text);
        }
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A closed dialog is deleted once the queue runs.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    float magAt(int bin) const { return common().SpectrumMag[static_cast<size_t>(bin)]; }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> t;
        for (const auto& m : messages_)
            t.push_back(m.text);
        return t;
    }
};

// ---- FFT filter ----------------------------------------------------------------------

TEST_F(FilterDialogs, FilterApplyStoresTheWorkedExampleFiltersTheTraceAndRedraws)
{
    auto& c = common();
    frame().clickMenu("mnuBCF");
    gui::DlgBoxFilter* d = dlgBoxFilter();
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), "FFT filter");
    // Button 48 belongs to the filter and 47 to the whitening; each has to agree with its menu
    // item.
    EXPECT_EQ(frame().buttonValue(48), 1);
    EXPECT_TRUE(frame().itemMarked("mnuBCF"));
    EXPECT_EQ(d->Combo1()->currentText(), "kHz"); // the peak readout's unit
    EXPECT_EQ(d->Combo2()->currentText(), "kHz");
    EXPECT_TRUE(d->txtHP()->text().isEmpty());
    // The tone at 516.8 Hz lies below the HP of 1 kHz and the one at 3014.6 Hz inside the band, so
    // the first must vanish and the second must stay.
    const float lowBefore = magAt(kLowBin);
    ASSERT_GT(lowBefore, 0.5f);

    enter(*d, "1", "5");
    click(d->applyButton());
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(d->applied());
    EXPECT_TRUE(c.BoxFilterOn);
    EXPECT_EQ(c.BoxFilterHp, 1000);
    // The stored edge lies 5 % above the LP of 5000 Hz, and 5250 / 43.0664 = 121.9 is cut to bin
    // 121. HP itself falls at 1000 / 43.0664 = 23.2, so the stored low edge, bin 22, lies below
    // it.
    EXPECT_EQ(c.BoxFilterHighEdge, 5250);
    EXPECT_EQ(c.BoxFilterLowEdgeBin, 22);
    EXPECT_EQ(c.BoxFilterHighEdgeBin, 121);
    EXPECT_EQ(c.BoxFilterLowStep, 74);
    EXPECT_EQ(c.BoxFilterHighStep, 18);
    // The current trace was read and filtered again: below HP nothing is left.
    EXPECT_LT(magAt(kLowBin), 1e-3f);
    EXPECT_GT(magAt(kMidBin), 1.5f);
    // The range follows the new minimum level: a MinLevelDb of -80.5, for example, truncates to
    // -80 and gives 81.
    EXPECT_EQ(c.PlotRange, static_cast<int>(1 - std::trunc(c.MinLevelDb)));
    EXPECT_TRUE(logged("frmFFT_A.refresh")); // axes and curve of the filtered trace
    EXPECT_TRUE(d->isVisible()); // Apply keeps the dialog open
}

TEST_F(FilterDialogs, FilterRefusalsShowTheirMessageAndChangeNothing)
{
    auto& c = common();
    // Marks that the entries 1 and 5 would not store, so a field written before a refusal would
    // show up.
    c.BoxFilterHp = c.BoxFilterLp = -7;
    c.BoxFilterLowStep = c.BoxFilterHighStep = -7;
    const int range = c.PlotRange;
    frame().clickMenu("mnuBCF");
    gui::DlgBoxFilter* d = dlgBoxFilter();
    struct Case {
        const char *hp, *lp, *message;
    };
    // The unit is kHz, so 22.05 is exactly 22050 Hz, the top of the range, and HP has to stay
    // below that. The whole text must be a number: "1x" is refused like an empty box.
    const Case cases[] = {
        {"", "5", "Enter value for HP"},
        {"1x", "5", "Enter value for HP"},
        {"1", "", "Enter value for LP"},
        {"1", "five", "Enter value for LP"},
        {"1", "0", "Enter value for LP above 0"},
        {"1", "-2", "Enter value for LP above 0"},
        {"22.05", "5", "Enter value for HP below 22050 Hz"},
        {"1e-15", "5", "Enter value for HP"}, // a step past 32 bits
    };
    for (const Case& t : cases) {
        // Both lists start empty for each case, so the one message and the missing redraw belong
        // to this pair of entries.
        messages_.clear();
        viewLog().clear();
        enter(*d, t.hp, t.lp);
        click(d->applyButton());
        ASSERT_EQ(messages_.size(), 1u) << t.hp << " " << t.lp;
        EXPECT_EQ(messages_[0].text, t.message);
        EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Critical);
        EXPECT_FALSE(d->applied());
        EXPECT_FALSE(c.BoxFilterOn);
        EXPECT_EQ(c.BoxFilterHp, -7);
        EXPECT_EQ(c.BoxFilterLowStep, -7);
        EXPECT_EQ(c.PlotRange, range);
        EXPECT_TRUE(viewLog().empty()); // no redraw
    }
    // OK with a refused entry stays open.
    click(d->okButton());
    EXPECT_TRUE(d->isVisible());
    // Closed without ever passing: the button and the item are released.
    d->close();
    // No event loop runs here, so the deferred delete is sent by hand; until then the dialog
    // object would still exist.
    flushDeletes();
    EXPECT_FALSE(dlgBoxFilter());
    EXPECT_EQ(frame().buttonValue(48), 0);
    EXPECT_FALSE(frame().itemMarked("mnuBCF"));
}

TEST_F(FilterDialogs, FilterEditAfterApplyClearsAppliedSoOkAppliesWhatIsShown)
{
    auto& c = common();
    frame().clickMenu("mnuBCF");
    gui::DlgBoxFilter* d = dlgBoxFilter();
    enter(*d, "1", "5");
    click(d->applyButton());
    ASSERT_TRUE(d->applied());
    // The cursor stands behind the 1, so the key appends to it.
    QTest::keyClicks(d->txtHP(), "5"); // "15"
    EXPECT_FALSE(d->applied());
    d->Combo2()->setCurrentIndex(0); // LP now 5 Hz: also an edit
    d->Combo2()->setCurrentIndex(1);
    EXPECT_FALSE(d->applied());
    click(d->okButton());
    // The edited entry is what gets stored, 15 kHz as 15000 Hz. An HP above the LP of 5 kHz is
    // accepted.
    EXPECT_EQ(c.BoxFilterHp, 15000);
    flushDeletes();
    EXPECT_FALSE(dlgBoxFilter());
    // Closed after an Apply: the filter stays on, button pressed, item ticked.
    EXPECT_TRUE(c.BoxFilterOn);
    EXPECT_EQ(frame().buttonValue(48), 1);
    EXPECT_TRUE(frame().itemMarked("mnuBCF"));
}

TEST_F(FilterDialogs, FilterOkWithoutApplyAppliesAndCancelSwitchesOffKeepingTheFields)
{
    auto& c = common();
    const float unfiltered = magAt(kLowBin);
    frame().clickMenu("mnuBCF");
    // The accessor is asked each time instead of keeping a pointer, because this test closes one
    // dialog and opens another.
    enter(*dlgBoxFilter(), "1", "5");
    click(dlgBoxFilter()->okButton());
    flushDeletes();
    EXPECT_FALSE(dlgBoxFilter());
    EXPECT_TRUE(c.BoxFilterOn);
    EXPECT_LT(magAt(kLowBin), 1e-3f);

    frame().clickMenu("mnuBCF"); // ticked: switches the filter off
    EXPECT_FALSE(c.BoxFilterOn);
    // With the filter off, the same item opens the dialog instead of switching.
    frame().clickMenu("mnuBCF");
    ASSERT_TRUE(dlgBoxFilter());
    enter(*dlgBoxFilter(), "1", "5");
    click(dlgBoxFilter()->applyButton());
    ASSERT_TRUE(c.BoxFilterOn);
    viewLog().clear();
    click(dlgBoxFilter()->cancelButton());
    flushDeletes();
    EXPECT_FALSE(dlgBoxFilter());
    EXPECT_FALSE(c.BoxFilterOn);
    EXPECT_EQ(c.BoxFilterHp, 1000); // the fields keep their values
    // The match with the level from the start shows that Cancel computed the trace again without
    // the filter and did not only clear the flag.
    EXPECT_NEAR(magAt(kLowBin), unfiltered, 1e-5);
    EXPECT_TRUE(logged("frmFFT_A.refresh"));
    EXPECT_EQ(frame().buttonValue(48), 0);
    EXPECT_FALSE(frame().itemMarked("mnuBCF"));
}

TEST_F(FilterDialogs, FilterApplyEmptiesThePeakHoldAndEndsTheReferenceCurves)
{
    auto& c = common();
    c.FftMode = ModePeakHold;
    c.AnalysisBins = 600;
    // Every bin holds 5. Index 4 is about 172 Hz, below HP, so a hold that survived Apply would
    // still show 5 there.
    c.PeakHoldMag.assign(601, 5.0f);
    c.FftRefsActive = true;
    frame().clickMenu("mnuBCF");
    enter(*dlgBoxFilter(), "1", "5");
    click(dlgBoxFilter()->applyButton());
    EXPECT_FALSE(c.FftRefsActive);
    // Held again from empty: only what the filtered trace holds is left.
    ASSERT_GE(c.PeakHoldMag.size(), 5u);
    EXPECT_LT(c.PeakHoldMag[4], 1e-3f);
}

TEST_F(FilterDialogs, UnitBoxesFollowTheLowerOneAndIgnoreTypedCharacters)
{
    frame().clickMenu("mnuBCF");
    gui::DlgBoxFilter* d = dlgBoxFilter();
    d->Combo1()->setCurrentIndex(2);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand.
    emit d->Combo1()->activated(2);
    EXPECT_EQ(d->Combo2()->currentText(), "MHz");
    // A combo box normally jumps to the entry that begins with a typed letter, which for h would
    // be Hz. The arrow keys still have to work.
    QTest::keyClicks(d->Combo2(), "h");
    EXPECT_EQ(d->Combo2()->currentText(), "MHz");
    QTest::keyClick(d->Combo2(), Qt::Key_Up);
    EXPECT_EQ(d->Combo2()->currentText(), "kHz");
}

TEST_F(FilterDialogs, ToolbarButtonsOpenTheDialogsAndReleaseSwitchesOff)
{
    auto& c = common();
    QAction* filter = frame().button(48);
    ASSERT_TRUE(filter->isEnabled());
    ASSERT_TRUE(frame().button(47)->isEnabled());
    filter->trigger();
    ASSERT_TRUE(dlgBoxFilter());
    EXPECT_TRUE(frame().itemMarked("mnuBCF"));
    enter(*dlgBoxFilter(), "1", "5");
    click(dlgBoxFilter()->okButton());
    ASSERT_TRUE(c.BoxFilterOn);
    filter->trigger();
    EXPECT_FALSE(c.BoxFilterOn);
    EXPECT_EQ(frame().buttonValue(48), 0);
    frame().button(47)->trigger();
    ASSERT_TRUE(dlgWhite());
    EXPECT_EQ(frame().buttonValue(47), 1);
    // Typing goes straight into the first entry of either dialog.
    EXPECT_EQ(dlgWhite()->focusWidget(), dlgWhite()->txtHP());
}

TEST_F(FilterDialogs, FilterDialogOpensWithTheCursorInItsFirstEntry)
{
    frame().clickMenu("mnuBCF");
    ASSERT_TRUE(dlgBoxFilter());
    // focusWidget names the child that gets the keys once the window is active, so the check does
    // not depend on the window having the focus.
    EXPECT_EQ(dlgBoxFilter()->focusWidget(), dlgBoxFilter()->txtHP());
}

// ---- whitening -------------------------------------------------------------------------

TEST_F(FilterDialogs, WhiteningCommandEndsTheFilterInBothViews)
{
    auto& c = common();
    ASSERT_TRUE(frame().loadView(ViewTime));
    ASSERT_TRUE(frame().loadView(ViewPhase));
    // Flag and button are set by hand, as an applied filter would leave them, so no filter dialog
    // is needed.
    c.BoxFilterOn = true;
    frame().setButtonValue(48, 1);
    viewLog().clear();
    frame().clickMenu("mnuWhite");
    ASSERT_TRUE(dlgWhite());
    EXPECT_FALSE(c.BoxFilterOn);
    EXPECT_EQ(frame().buttonValue(48), 0);
    // Every view no longer shows the filtered trace, the phase curve included.
    for (const char* entry : {"frmFFT_A.refresh", "frmTime.refresh", "frmFasa.refresh"})
        EXPECT_TRUE(logged(entry)) << entry;
}

TEST_F(FilterDialogs, SwitchingFilterOrWhiteningOffRefreshesEveryOpenView)
{
    auto& c = common();
    for (gui::ViewKind kind : {ViewTime, ViewPhase})
        ASSERT_TRUE(frame().loadView(kind));
    for (const char* item : {"mnuBCF", "mnuWhite"}) {
        SCOPED_TRACE(item);
        // The flag, the button and the tick are set together below, so the click takes the path
        // that switches off instead of opening a dialog.
        const int button = std::string(item) == "mnuBCF" ? 48 : 47;
        (button == 48 ? c.BoxFilterOn : c.WhiteningOn) = true;
        frame().setButtonValue(button, 1);
        frame().setItemMarked(item, true);
        viewLog().clear();
        frame().clickMenu(item);
        EXPECT_FALSE(button == 48 ? c.BoxFilterOn : c.WhiteningOn);
        for (const char* entry : {"frmFFT_A.refresh", "frmTime.refresh", "frmFasa.refresh"})
            EXPECT_TRUE(logged(entry)) << entry;
    }
}

TEST_F(FilterDialogs, WhiteningApplyFindsTheLevelOverEveryTraceAndWhitensTheBand)
{
    auto& c = common();
    int shownDuringPass = 0;
    frame().clickMenu("mnuWhite");
    gui::DlgWhite* d = dlgWhite();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Whitening");
    EXPECT_FALSE(d->PB1()->isVisible());
    // The handler runs inside the click on Apply, so it sees the dialog in the middle of the pass.
    platform::setYieldHandler([&] { shownDuringPass += d->PB1()->isVisible() ? 1 : 0; });
    // Bin 70 is 3.0146 kHz, so the entries are about 2.9146 and 3.1146 kHz. Divided by the bin
    // width they give 67.7 and 72.3, and the nearest bins are 68 and 72.
    const float nameBin = static_cast<float>(kMidBin) * c.BinWidth / 1000; // in kHz
    enter(*d, QString::number(nameBin - 0.1f).toUtf8().constData(),
          QString::number(nameBin + 0.1f).toUtf8().constData());
    click(d->applyButton());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(shownDuringPass, 3); // one yield per trace, the bar shown
    EXPECT_FALSE(d->PB1()->isVisible());
    EXPECT_TRUE(c.WhiteningOn);
    EXPECT_EQ(c.WhiteningLowBin, kMidBin - 2);
    EXPECT_EQ(c.WhiteningHighBin, kMidBin + 2);
    // The real parts at the middle bin are 1, 3 and 2 over the three traces; the stored pair is
    // that of the trace with 3.
    EXPECT_NEAR(c.WhiteningRe, 3.0f, 1e-4);
    EXPECT_NEAR(c.WhiteningIm, -2.0f, 1e-4);
    EXPECT_TRUE(frame().itemMarked("mnuWhite"));
    EXPECT_TRUE(d->applied());
    // The current trace's band holds that one level: 2 |3 - 2j| / gain.
    const float level = 2 * std::hypot(3.0f, -2.0f);
    // The indexes 67 to 71 checked here sit one below the stored bins 68 to 72. The level is 2 *
    // sqrt(13) = 7.21, while index 73 lies outside the band.
    for (int bin = kMidBin - 3; bin <= kMidBin + 1; ++bin)
        EXPECT_NEAR(magAt(bin), level, 1e-3) << bin;
    EXPECT_LT(magAt(kMidBin + 3), 1e-3);
    EXPECT_TRUE(logged("frmFFT_A.refresh"));
}

// Both passes change what the phase curve and the waterfall's levels show,
// not only the spectrum: every open view takes the new state.
TEST_F(FilterDialogs, ApplyRefreshesEveryOpenView)
{
    // Both dialogs get the same band of about 2.91 to 3.11 kHz around the middle tone.
    const float midKHz = static_cast<float>(kMidBin) * common().BinWidth / 1000;
    const std::string low = QString::number(midKHz - 0.1f).toStdString();
    const std::string high = QString::number(midKHz + 0.1f).toStdString();
    struct Case {
        const char* menuItem;
        // A function and not a pointer, since the dialog exists only after its menu item has been
        // clicked.
        std::function<gui::BandDialog*()> dialog;
    };
    for (const Case& k : {Case{"mnuBCF", [] { return static_cast<gui::BandDialog*>(dlgBoxFilter()); }},
                          Case{"mnuWhite", [] { return static_cast<gui::BandDialog*>(dlgWhite()); }}}) {
        SCOPED_TRACE(k.menuItem);
        for (gui::ViewKind kind : {ViewTime, ViewPhase, ViewBscan})
            ASSERT_TRUE(frame().loadView(kind));
        frame().clickMenu(k.menuItem);
        gui::BandDialog* d = k.dialog();
        ASSERT_TRUE(d);
        viewLog().clear();
        enter(*d, low.c_str(), high.c_str());
        click(d->applyButton());
        EXPECT_TRUE(messages_.empty());
        for (const char* entry : {"frmFFT_A.refresh", "frmTime.refresh", "frmFasa.refresh", "frmBscan.refresh"})
            EXPECT_TRUE(logged(entry)) << entry;
        // Cancel switches the filter or whitening off again, so the next round does not start with
        // it.
        click(d->cancelButton());
        flushDeletes();
    }
}

TEST_F(FilterDialogs, WhiteningCancelDuringThePassChangesNothingThenSwitchesOff)
{
    auto& c = common();
    // Marks that a finished pass would overwrite: for 1 to 5 kHz the upper bin alone would become
    // 116.
    c.WhiteningRe = 7;
    c.WhiteningIm = 8;
    c.WhiteningLowBin = 9;
    c.WhiteningHighBin = 10;
    const std::string bytes = bytesOf(c.TraceFile);
    frame().clickMenu("mnuWhite");
    gui::DlgWhite* d = dlgWhite();
    int yields = 0;
    // Cancel is pressed from inside the pass, at the second of three traces. The count of 2
    // afterwards shows that the third was not taken.
    platform::setYieldHandler([&] {
        if (++yields == 2)
            click(d->cancelButton());
    });
    enter(*d, "1", "5");
    click(d->applyButton());
    // The pass runs inside the Apply click, so the dialog may be deleted only after that click has
    // returned.
    flushDeletes();
    EXPECT_EQ(yields, 2);
    EXPECT_FALSE(dlgWhite());
    EXPECT_EQ(c.WhiteningRe, 7);
    EXPECT_EQ(c.WhiteningIm, 8);
    EXPECT_EQ(c.WhiteningLowBin, 9);
    EXPECT_EQ(c.WhiteningHighBin, 10);
    EXPECT_FALSE(c.WhiteningOn);
    EXPECT_EQ(bytesOf(c.TraceFile), bytes);
    EXPECT_FALSE(frame().itemMarked("mnuWhite"));
    EXPECT_EQ(frame().buttonValue(47), 0);
}

TEST_F(FilterDialogs, WhiteningCloseBoxDuringThePassWaitsForItToStop)
{
    auto& c = common();
    frame().clickMenu("mnuWhite");
    gui::DlgWhite* d = dlgWhite();
    bool stillOpen = false;
    // Asks to close at each yield. Being visible right afterwards means the request was held back
    // while the pass runs.
    platform::setYieldHandler([&] {
        d->close();
        stillOpen = d->isVisible();
    });
    enter(*d, "1", "5");
    click(d->applyButton());
    flushDeletes();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(dlgWhite());
    EXPECT_FALSE(c.WhiteningOn);
    EXPECT_EQ(c.WhiteningRe, 0);
    EXPECT_FALSE(frame().itemMarked("mnuWhite")); // never applied
}

TEST_F(FilterDialogs, WhiteningPassTakesNoInputMeantForOtherWindows)
{
    auto& c = common();
    frame().clickMenu("mnuWhite");
    gui::DlgWhite* d = dlgWhite();
    // The click has to be a mouse event on the toolbar's own widget. Triggering the action would
    // call the command directly and bypass the blocking of input that this test checks.
    QWidget* whiteButton = nullptr;
    // widgetForAction returns null for a toolbar that does not hold the action.
    for (QToolBar* bar : frame().findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(frame().button(47)))
            whiteButton = w;
    ASSERT_TRUE(whiteButton);
    bool busyOnes = true;
    platform::setYieldHandler([&] {
        QTest::mouseClick(whiteButton, Qt::LeftButton); // would release the button and untick the item
        // Once one yield finds a condition broken, the flag stays false for the rest of the pass.
        busyOnes = busyOnes && frame().buttonValue(47) == 1 && frame().itemMarked("mnuWhite") &&
                   !d->applyButton()->isEnabled() && !d->txtHP()->isEnabled() && d->cancelButton()->isEnabled();
    });
    enter(*d, "1", "5");
    click(d->applyButton());
    EXPECT_TRUE(busyOnes);
    EXPECT_TRUE(c.WhiteningOn);
    EXPECT_TRUE(frame().itemMarked("mnuWhite"));
    EXPECT_TRUE(d->applyButton()->isEnabled());
    platform::setYieldHandler({});
    QTest::mouseClick(whiteButton, Qt::LeftButton); // afterwards it acts again
    EXPECT_FALSE(c.WhiteningOn);
}

TEST_F(FilterDialogs, WhiteningRefusalsRunNoPassAndOkAppliesWhatIsShown)
{
    auto& c = common();
    int passes = 0;
    // Only the first callback counts, so passes grows when progressBegin reaches this handler.
    platform::setProgressHandler({[&](int64_t) { ++passes; }, [](int64_t) {}, [] {}});
    frame().clickMenu("mnuWhite");
    gui::DlgWhite* d = dlgWhite();
    // 1e30 is a number but far out of range, and it gets the same message as an empty lower box.
    const std::vector<std::pair<const char*, const char*>> refused = {{"", "5"}, {"1", "?"}, {"1e30", "5"}};
    for (const auto& [low, high] : refused) {
        enter(*d, low, high);
        click(d->applyButton());
    }
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Enter value for Lower Frequency",
                                                        "Enter value for Higher Frequency",
                                                        "Enter value for Lower Frequency"}));
    EXPECT_FALSE(c.WhiteningOn);
    // The pass installs its own progress display and puts this one back.
    enter(*d, "0", "30");
    click(d->applyButton());
    // Entries of 0 and 30 kHz reach past both ends and are held to bins 1 and 512.
    EXPECT_EQ(c.WhiteningLowBin, 1);
    EXPECT_EQ(c.WhiteningHighBin, kN / 2);
    EXPECT_EQ(passes, 0);
    // Typing over the selection replaces the 30 and counts as an edit. 5000 / 43.0664 = 116.1
    // gives the new upper bin.
    d->txtLp()->selectAll();
    QTest::keyClicks(d->txtLp(), "5");
    click(d->okButton());
    EXPECT_EQ(c.WhiteningHighBin, 116); // OK ran the pass again for the shown band
    flushDeletes();
    EXPECT_FALSE(dlgWhite());
    EXPECT_TRUE(c.WhiteningOn);
    // A start made outside a pass reaches the test's handler, so the handler was put back.
    platform::progressBegin(1);
    EXPECT_EQ(passes, 1);
}

} // namespace
} // namespace vx::test
