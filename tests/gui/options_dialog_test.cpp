// The options dialog against a recording stand-in for the rest of the
// program, and the two colour choosers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "model/common_settings.h"
#include "model/default_ini.h"
#include "model/scale_setting.h"
#include "model/settings_file.h"
#include "options/colour_choosers.h"
#include "options/dlg_settings.h"
#include "options/options_logic.h"
#include "bscan/palette_files.h"
#include "bscan/palette_frame.h"
#include "pipeline/fft_frame.h"
#include "timeview/time_dialogs.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "support/fifo_guard.h"
#include "support/file_access.h"
#include "support/file_growth_limit.h"
#include "support/program_folder_scope.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using vx::options::DlgSettings;

// ---- plain arithmetic and texts ------------------------------------------------

TEST(OptionsLogic, FrequencyReadoutPicksTheUnitBeforeRounding)
{
    // The unit is chosen from the unrounded value. 999.999 is below 1000, so it stays in Hz and
    // two decimals turn it into "1000.00 Hz"; rounding first would have moved it to "1.00 kHz".
    struct Case {
        double hz;
        const char* text;
    } cases[] = {
        {44100, "44.10 kHz"}, {1000, "1.00 kHz"},   {500, "500.00 Hz"},  {999.999, "1000.00 Hz"},
        {2.5e6, "2.50 MHz"},  {21.533, "21.53 Hz"}, {0, "0.00 Hz"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(vx::options::frequencyReadout(k.hz), k.text) << k.hz;
}

TEST(OptionsLogic, WindowTableAndListOrder)
{
    // Codes 1 to 10 have an entry, and 0 and 11 give an empty result on either side of that range.
    // An entry carries two spellings, one for the pick list and one for the status panel, so a
    // test that picks from the list needs the list's own.
    auto hann = vx::options::windowEntry(7);
    ASSERT_TRUE(hann);
    EXPECT_STREQ(hann->listName, "Hann");
    EXPECT_FLOAT_EQ(hann->gain, 0.5f);
    EXPECT_STREQ(vx::options::windowEntry(5)->panelText, "Flat top");
    // The status bar names a window alike after an import and after an Apply.
    for (int code = 1; code <= 10; ++code) {
        // STREQ compares the characters. Two tables holding equal names at different addresses
        // would fail a plain pointer comparison.
        EXPECT_STREQ(vx::options::windowEntry(code)->panelText, vx::windowInfo(code).name) << code;
        EXPECT_EQ(vx::options::windowEntry(code)->gain, vx::windowInfo(code).gain) << code;
    }
    EXPECT_FLOAT_EQ(vx::options::windowEntry(10)->gain, 1.0f);
    EXPECT_FALSE(vx::options::windowEntry(0));
    EXPECT_FALSE(vx::options::windowEntry(11));
    // The position in the list is not the file type's number: place 7 holds type 12. The general
    // page test depends on this pair when it opens the dialog with type 12 and expects index 7.
    EXPECT_EQ(vx::options::fileTypeListOrder()[7], 12);
}

TEST(OptionsLogic, AverageTooLargeForTheFile)
{
    // The first argument is the number of traces, the second the size of an average group. Nine
    // traces cannot fill a group of ten, so the answer is true.
    EXPECT_TRUE(vx::options::averageTooLarge(9, 10));
    // One whole group: the count an import lowers to the file's traces.
    EXPECT_FALSE(vx::options::averageTooLarge(10, 10));
    EXPECT_FALSE(vx::options::averageTooLarge(11, 10));
    EXPECT_FALSE(vx::options::averageTooLarge(0, 10)); // no data set
}

TEST(OptionsLogic, EntriesRefuseWhatIsNotAUsableNumber)
{
    // A range is a whole magnitude: surrounding blanks and the sign are dropped, so " -100 " gives
    // 100. Text after the number, as in "12 dB", refuses the whole entry instead of reading the
    // 12.
    EXPECT_EQ(vx::options::parseRange("120"), 120);
    EXPECT_EQ(vx::options::parseRange(" -100 "), 100);
    for (const char* bad : {"", "abc", "0", "1e12", "nan", "inf", "12 dB"})
        EXPECT_FALSE(vx::options::parseRange(bad)) << bad;
    // An offset keeps its sign, unlike a range, and may have a fraction.
    EXPECT_EQ(vx::options::parseOffset("-15", true), -15.0f);
    EXPECT_EQ(vx::options::parseOffset("150.5", false), 150.5f);
    EXPECT_FALSE(vx::options::parseOffset("x", true));
    EXPECT_EQ(vx::options::parsePositiveMagnitude("-2"), 2.0f);
    // "1e39" is a valid number but lies beyond the largest float, about 3.4e38. "-0" has the
    // magnitude zero and is refused like "0".
    for (const char* bad : {"0", "", "volt", "1e39", "-0"})
        EXPECT_FALSE(vx::options::parsePositiveMagnitude(bad)) << bad;
}

TEST(OptionsLogic, EntriesRefuseWhatTheViewsCannotDraw)
{
    using vx::options::parseOffset;
    using vx::options::parsePerDivision;
    using vx::options::parseRange;
    EXPECT_EQ(parseRange("10000"), 10000);
    // The bound of 10000 itself is taken and 10001 is not. The larger values are well-formed
    // numbers, so they have to be refused for their size and not for their spelling.
    for (const char* bad : {"10001", "2000000000", "1e30"})
        EXPECT_FALSE(parseRange(bad)) << bad;
    EXPECT_EQ(parseOffset("-10000", true), -10000.0f);
    EXPECT_FALSE(parseOffset("10001", true));
    EXPECT_FALSE(parseOffset("2000000000", true));

    // Unit 1 is volts per division, taken from 0.01 to 10000 with both ends included. Unit 2 is
    // bits per division, taken from 1. The half range is four divisions, and 4 * 536870912 is
    // 2147483648, one more than a signed 32-bit integer holds; that entry is refused while 5e8 is
    // taken.
    struct Case {
        const char* text;
        int unit;
        // Zero can serve as the mark for a refusal because no accepted entry yields zero.
        float taken; // 0: refused
    } cases[] = {
        {"0.625", 1, 0.625f},  {"0.01", 1, 0.01f},      {"10000", 1, 10000},     {"-2", 1, 2},
        {"0.005", 1, 0},       {"10001", 1, 0},         {"1e30", 1, 0},          {"8191", 2, 8191},
        {"1", 2, 1},           {"5e8", 2, 5e8f}, {"536870912", 2, 0}, {"1e30", 2, 0},
        {"0.5", 2, 0},         {"0", 2, 0},             {"x", 1, 0},
    };
    for (const Case& k : cases) {
        // The result is an optional value, so the refusal branch below asks whether there is a
        // value at all, not whether it equals zero.
        const auto d = parsePerDivision(k.text, k.unit);
        if (k.taken == 0)
            EXPECT_FALSE(d) << k.text << " unit " << k.unit;
        else
            EXPECT_EQ(d, k.taken) << k.text << " unit " << k.unit;
    }
}

TEST(OptionsLogic, DownsamplingOfferedOnlyWhereAReadThinsAgain)
{
    // A fresh record has no work file, which counts as no data set. The format flags are then
    // moved one at a time so that a single one is set at each question.
    CommonSettings c;
    EXPECT_TRUE(vx::options::downsamplingOffered(c)); // no data set
    c.WorkFile = "w";
    c.FileIsWav = true;
    EXPECT_TRUE(vx::options::downsamplingOffered(c));
    c.FileIsWav = false;
    c.FileIsDt1 = true;
    EXPECT_FALSE(vx::options::downsamplingOffered(c));
    c.FileIsDt1 = false;
    c.FileIsOwnFormat = true;
    EXPECT_FALSE(vx::options::downsamplingOffered(c));
}

// ---- the dialog ----------------------------------------------------------------

struct RecordingHost : vx::options::OptionsHost {
    // Calls are kept in the order they arrive, under the method's name with the argument that
    // matters appended, such as "switchWaterfall1" or "choose:Grid Color". Panel texts go to their
    // own list and menu marks are dropped, so neither appears here.
    std::vector<std::string> calls;
    std::vector<std::pair<int, std::string>> panels;
    std::vector<int64_t> reloadedAt; // CurrentTrace at each reload
    // What chooseColor answers. An empty string plays a chooser closed without a colour; otherwise
    // it is a colour number written in decimal.
    std::string colourAnswer;
    // While false, saveOptions reports success without touching VX.ini. A test that reads the file
    // after OK has to set this first, or it would find the old contents.
    bool realSave = false;

    void setPanelText(int panel, const std::string& text) override { panels.emplace_back(panel, text); }
    void statusBarSet() override { calls.push_back("statusBarSet"); }
    void reloadForms() override
    {
        calls.push_back("reloadForms");
        // The trace number is copied at the moment of the call. Reading the record after the click
        // could not tell whether the number was already right when the views were asked to reload.
        reloadedAt.push_back(common().CurrentTrace);
    }
    void reimport() override { calls.push_back("reimport"); }
    bool saveOptions() override
    {
        calls.push_back("saveOptions");
        return realSave ? vx::SaveOptions() : true;
    }
    void fyllSpData() override { calls.push_back("fyllSpData"); }
    void refreshViews() override { calls.push_back("refreshViews"); }
    void switchWaterfall(int domain) override { calls.push_back("switchWaterfall" + std::to_string(domain)); }
    void redrawWaterfall(int domain, bool rebuild, bool) override
    {
        // The domain and the rebuild wish end up in the recorded name, so "redrawWaterfall1" and
        // "redrawWaterfall1+rebuild" are counted apart. The last argument is ignored.
        calls.push_back("redrawWaterfall" + std::to_string(domain) + (rebuild ? "+rebuild" : ""));
    }
    void setMenuMarked(const std::string&, bool) override {}
    std::string chooseColor(const std::string& caption) override
    {
        calls.push_back("choose:" + caption);
        return colourAnswer;
    }
    // Matches whole names, including any appended argument or caption. A prefix such as "choose:"
    // counts nothing.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Each test starts from a fresh record filled from VX.ini, with message boxes collected in
// `messages` and answered with Ok, so no test waits for a user. The dialogs hold the recording
// host while they live; they are locals of a test body and are gone before the fixture's members.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        // The seams are reset before the handler is installed, so that the reset cannot take the
        // handler away again. ReadINI comes after both, so whatever it reports lands in the list,
        // which is then emptied for the test.
        vx::platform::resetSeams();
        vx::platform::setMessageHandler([this](const vx::platform::Message& m) {
            messages.push_back(m.text);
            return vx::platform::MsgResult::Ok;
        });
        vx::ReadINI(); // the shipped settings, and a VX.ini to write back
        messages.clear();
    }
    // The message handler captures this fixture. It has to be removed before the fixture is
    // destroyed, or a later message would reach a dead object.
    void TearDown() override { vx::platform::resetSeams(); }

    // A loaded data set of `traces` traces of N samples.
    void loadDataSet(int64_t traces)
    {
        // Only the record is filled in; no work file is created. The numbers must agree with each
        // other because the dialog recomputes the geometry from them: at 4 bytes a sample, 100
        // traces of 1024 samples are 409600 bytes, TraceMax is 99 and one step is 4096 bytes.
        CommonSettings& c = common();
        c.WorkFile = "work.vx";
        c.FileIsWav = true;
        c.SampleRate = 44100;
        c.SamplesPerTrace = c.FftLength = 1024;
        c.WorkFileSize = traces * 4 * 1024;
        c.TraceCount = traces;
        c.FullScale = 32767;
        c.TraceMax = traces - 1;
        c.TraceStep = 1;
        c.StepBytes = 4096;
        // Read with the down-sampling of the settings.
        c.DataDownsampleStep = std::clamp(c.DownsampleStep, 1, 20);
        c.DataDownsampleMode = c.DownsampleMode;
    }

    // Plays a user's pick. Setting the index from code does not make Qt emit activated, so the
    // signal is emitted by hand. The text has to match an item exactly, including its case. A
    // failed ASSERT here leaves only this helper, and the test goes on with its next line.
    static void pick(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void okLeavesAReadOnlySettingsFile(bool asOwner);

    RecordingHost host;
    std::vector<std::string> messages;
};

TEST_F(OptionsDialogTest, OpensOnThePageOfTheActiveView)
{
    // Several views share a page: Time, Phase and Waterfall all open with the scope frame visible,
    // under different names in the list. No view and ViewBscanTime both fall to the General page.
    struct Case {
        int view;
        const char* text;
        bool general, spectrum, scope;
    } cases[] = {
        {0, "General", true, false, false},      {ViewTime, "Oscilloscope", false, false, true},
        {ViewSpectrum, "Spectrum", false, true, false}, {ViewPhase, "Phase", false, false, true},
        {ViewBscan, "Waterfall", false, false, true},   {ViewBscanTime, "General", true, false, false},
    };
    for (const Case& k : cases) {
        common().ActiveView = k.view;
        DlgSettings dialog(host);
        // isHidden tells whether a frame was hidden explicitly. The dialog is not shown here, so
        // isVisible would be false for all three frames and could not tell the pages apart.
        EXPECT_EQ(dialog.cmbShow->currentText(), k.text) << k.view;
        EXPECT_EQ(!dialog.fmGen->isHidden(), k.general) << k.view;
        EXPECT_EQ(!dialog.fmFFT->isHidden(), k.spectrum) << k.view;
        EXPECT_EQ(!dialog.fmTime->isHidden(), k.scope) << k.view;
    }
}

TEST_F(OptionsDialogTest, GeneralPageListsAndReadouts)
{
    loadDataSet(100);
    common().DefaultFileType = 12;
    DlgSettings dialog(host);
    EXPECT_EQ(dialog.cmbFile->currentIndex(), 7);
    EXPECT_EQ(dialog.cmbFile->currentText(), "SPRScan ERA SEG-2(*sg2)|*.sg2|");
    EXPECT_EQ(dialog.lblSamplRate->text(), "44.10 kHz");
    // The resolution is the width of one bin: 44100 / 1024.
    EXPECT_EQ(dialog.lblFFT_Res->text(), "43.07 Hz");
    EXPECT_FALSE(dialog.cmbPadding->isEnabled());
    EXPECT_FALSE(dialog.cmbCh->isEnabled()); // mono

    // Bins are half the samples of a trace, and either list moves the other: 256 bins give 512
    // samples, and 65536 samples give 32768 bins. The record follows the pick at once, without an
    // Apply.
    pick(dialog.cmbBins, "256");
    EXPECT_EQ(common().SamplesPerTrace, 512);
    EXPECT_EQ(dialog.cmbFFT->currentText(), "512");
    pick(dialog.cmbFFT, "65536");
    EXPECT_EQ(dialog.cmbBins->currentText(), "32768");
    pick(dialog.cmbFile, "WAVE Files(*.wav)|*.wav|");
    EXPECT_EQ(common().DefaultFileType, 1);
}

TEST_F(OptionsDialogTest, NewFftSizeRecomputesGeometryAndReloadsWhateverViewsAreOpen)
{
    loadDataSet(64); // 64 traces of 1024
    DlgSettings dialog(host);
    pick(dialog.cmbFFT, "2048");
    // Command2_Click is Apply, which takes the entries and leaves the dialog open. Command3_Click
    // is OK, which also saves and closes unless an entry is refused, and Command1_Click is Cancel.
    dialog.Command2_Click();
    const CommonSettings& c = common();
    // 64 traces of 4096 bytes are 262144 bytes; divided by the 8192 bytes of a 2048-sample trace
    // that leaves 32. The test sets no view as open, and one reload is still asked for.
    EXPECT_EQ(c.TraceCount, 32); // the work file's size / (4 * 2048)
    EXPECT_EQ(c.FftLength, 2048);
    EXPECT_EQ(host.count("reloadForms"), 1);
    EXPECT_EQ(c.CurrentTrace, 0);
}

TEST_F(OptionsDialogTest, AverageCheckComparesTracesAndCancelRestoresTheGeometry)
{
    loadDataSet(10);
    // The count is set before the dialog is built, so it belongs to the state that Cancel goes
    // back to. Only the mode is changed inside the dialog.
    common().AverageCount = 12;
    common().PeakHoldPaused = true; // a held peak paused by a step back
    DlgSettings dialog(host);
    pick(dialog.cmbViewMode, "Average");
    // Not one whole group of 12 in 10 traces: a single position.
    EXPECT_EQ(common().TraceMax, 0);
    EXPECT_EQ(common().TraceStep, 12);
    dialog.Command2_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Change Averege value!"});
    // The average mode is in force: nothing of peak hold resumes later.
    EXPECT_FALSE(common().PeakHoldPaused);
    // The mode stays picked: the views take its positions, or they would
    // show single traces under an averaging status.
    EXPECT_EQ(host.count("reloadForms"), 1);

    // Cancel undoes an Apply too. With single traces back, TraceMax is computed anew: ten traces
    // have the positions 0 to 9.
    dialog.Command1_Click();
    EXPECT_EQ(common().FftMode, ModeSingle);
    EXPECT_EQ(common().TraceMax, 9);
    EXPECT_EQ(common().TraceCount, 10);
}

TEST_F(OptionsDialogTest, CloseBoxAndEscapeCancel)
{
    loadDataSet(100);
    const int window = common().FftWindow;
    DlgSettings dialog(host);
    pick(dialog.cmbWindow, "Hamming");
    EXPECT_EQ(common().FftWindow, 8);
    // QDialog turns a close event into a rejection only while it is visible, so without this
    // show() the close below would not cancel anything.
    dialog.show();
    dialog.close();
    EXPECT_EQ(common().FftWindow, window);
    EXPECT_EQ(host.count("statusBarSet"), 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(OptionsDialogTest, RefusedRangeAndOffsetKeepTheirValuesAndSaySoOnce)
{
    loadDataSet(100);
    // With a logarithmic axis in dBFS the page's range and offset entries feed PlotRange and
    // OffsetLog, the two fields compared below.
    common().YScaleLinear = false;
    common().ShowAsDbfs = true;
    common().PlotRange = 150;
    common().OffsetLog = 0;
    DlgSettings dialog(host);
    // Leaves the page that holds the entry, so that the Spectrum page seen after Apply must have
    // been brought up by the refusal. The list is set from code, so the page switch is called
    // explicitly.
    dialog.cmbShow->setCurrentText("General");
    dialog.ShowSettingsPage();
    dialog.cmbPlotRange->setEditText("abc");
    dialog.cmbOffset_Log->setEditText("-10");
    dialog.Command2_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Wrong Range value!"});
    EXPECT_EQ(dialog.cmbShow->currentText(), "Spectrum"); // Apply shows the refused entry too
    // focusWidget gives the child that was last given the focus inside the dialog, and it works
    // although the dialog is not on the screen.
    EXPECT_EQ(dialog.focusWidget(), dialog.cmbPlotRange);
    EXPECT_EQ(common().PlotRange, 150);
    // The entries are judged one by one: the offset typed beside the refused range is taken in the
    // same Apply.
    EXPECT_EQ(common().OffsetLog, -10);

    messages.clear();
    dialog.cmbPlotRange->setEditText("-200");
    dialog.Command2_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(common().PlotRange, 200);
    // The sign is dropped when the range is taken, and the box is rewritten to show the value in
    // force instead of what was typed.
    EXPECT_EQ(dialog.cmbPlotRange->currentText(), "200");
}

TEST_F(OptionsDialogTest, ScopeSectionInBitsAndRefusedDivOncePerApply)
{
    loadDataSet(100);
    CommonSettings& c = common();
    c.VerticalUnit = 2;
    c.VertHalfRange = 32767;
    c.TimeViewOpen = true;
    c.BscanTimeViewOpen = true;
    c.BscanShow = 1;
    DlgSettings dialog(host);
    // In bits the reference box shows the whole span, 65535, and is locked. The box per division
    // shows a quarter of the half range with the fraction cut off: 32767 / 4 is 8191.75, shown as
    // 8191.
    EXPECT_EQ(dialog.txtReference->text(), "65535");
    EXPECT_FALSE(dialog.txtReference->isEnabled());
    EXPECT_EQ(dialog.txtRefTime->text(), "8191");

    dialog.txtRefTime->setText("0");
    dialog.Command2_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Wrong Div value!"});
    EXPECT_EQ(c.VertHalfRange, 32767);

    messages.clear();
    dialog.txtRefTime->setText("-100");
    dialog.Command2_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog.txtRefTime->text(), "100");
    // Four divisions make the half range, so 100 bits a division give 400. BitsRange has to
    // follow, as the two are kept in step while the unit is bits.
    EXPECT_EQ(c.VertHalfRange, 400);
    EXPECT_EQ(c.BitsRange, 400);
    EXPECT_GE(host.count("refreshViews"), 1);

    // Cancel puts the section back as the dialog found it.
    dialog.Command1_Click();
    // Two Applies have run by now, and the second changed the record. Cancel goes back to the
    // state at opening, not to the last Apply.
    EXPECT_EQ(c.VertHalfRange, 32767);
    EXPECT_EQ(c.VerticalUnit, 2);
}

TEST_F(OptionsDialogTest, VoltReferenceTakenAsItsMagnitudeAndZeroRefused)
{
    loadDataSet(100);
    CommonSettings& c = common();
    c.VerticalUnit = 1;
    c.ReferenceVolts = 5;
    c.RefDel = 0.625f;
    DlgSettings dialog(host);
    // Typing a reference fills in the value per division straight away as an eighth of it, sign
    // included: -2 / 8 is -0.25.
    dialog.txtReference->setText("-2");
    EXPECT_EQ(dialog.txtRefTime->text(), "-0.25");
    dialog.txtRefTime->setText("0.25");
    dialog.Command2_Click();
    EXPECT_EQ(c.ReferenceVolts, 2.0f);
    EXPECT_EQ(dialog.txtReference->text(), "2");
    // Eight divisions of 0.25 V span 2 V. The half range is the full scale times that span over
    // the reference, here 32767 * 2 / 2, so it equals the full scale.
    EXPECT_FLOAT_EQ(c.VoltRange, 2.0f);
    EXPECT_FLOAT_EQ(c.VertHalfRange, 32767.0f);

    // The list of messages is not cleared before this second Apply. Finding a single message
    // afterwards also shows that the first Apply raised none.
    dialog.txtReference->setText("0");
    dialog.Command2_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Wrong Reference Value! "});
    EXPECT_EQ(c.ReferenceVolts, 2.0f);
}

// The page writes an eighth of a typed Reference into the value per
// division: a Reference is refused as the Reference, never taken and then
// its division refused as another field's fault.
TEST_F(OptionsDialogTest, AReferenceTakenGivesAValuePerDivisionTaken)
{
    // The division limits of 0.01 and 10000 V, times eight, give the limits of a reference: 0.08
    // and 80000. 0.0799 would give 0.0099875 and 80001 would give 10000.125, so both are refused,
    // and the record keeps 5 and 0.625.
    struct Case {
        const char* typed;
        const char* message; // nullptr: taken
        float reference;     // the record's after Apply
        float refDel;
    } cases[] = {
        {"0.05", "Wrong Reference Value! ", 5, 0.625f},
        {"0.0799", "Wrong Reference Value! ", 5, 0.625f},
        {"-0.05", "Wrong Reference Value! ", 5, 0.625f},
        {"0.08", nullptr, 0.08f, 0.01f},
        {"-0.08", nullptr, 0.08f, 0.01f},
        {"0.1", nullptr, 0.1f, 0.0125f},
        {"80000", nullptr, 80000, 10000},
        {"80001", "Wrong Reference Value! ", 5, 0.625f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // An accepted reference stays in the record after Apply, so each case rebuilds it. The
        // file still holds the same settings, as the host does not really save here.
        resetCommon();
        vx::ReadINI();
        loadDataSet(100);
        CommonSettings& c = common();
        c.VerticalUnit = 1;
        c.ReferenceVolts = 5;
        c.RefDel = 0.625f;
        messages.clear();
        DlgSettings dialog(host);
        dialog.txtReference->setText(k.typed);
        dialog.Command2_Click();
        EXPECT_EQ(messages, k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(c.ReferenceVolts, k.reference);
        EXPECT_FLOAT_EQ(c.RefDel, k.refDel);
    }
    // Near both bounds, in the last digits a float can hold: whatever the
    // Reference, never the other field's message.
    std::vector<std::string> near;
    // The steps reach 4e-7 of the bound to either side. Around 80000 that is 0.032, while
    // neighbouring floats lie 0.0078 apart, so the values cover about four floats each way, where
    // rounding an eighth could tip over the limit.
    for (double bound : {0.08, 80000.0})
        for (int step = -40; step <= 40; ++step)
            near.push_back(vx::num::shortest(bound * (1 + step * 1e-8)));
    for (const std::string& typed : near) {
        SCOPED_TRACE(typed);
        resetCommon();
        vx::ReadINI();
        loadDataSet(100);
        common().VerticalUnit = 1;
        messages.clear();
        DlgSettings dialog(host);
        dialog.txtReference->setText(QString::fromStdString(typed));
        dialog.Command2_Click();
        // Near a bound either outcome is accepted. The loop passes when there is no message at all
        // and fails only on a message of another field.
        for (const std::string& m : messages)
            EXPECT_EQ(m, "Wrong Reference Value! ");
    }
}

// OK that cannot write VX.ini (no file may grow, as on a full disk) says
// why, as a failed import or export does, and the file stays as it was.
TEST_F(OptionsDialogTest, OkThatCannotWriteGivesTheWritesReason)
{
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string ini = vx::platform::iniPath();
    const std::string before = readAll(ini);
    host.realSave = true;
    DlgSettings dialog(host);
    // Picks a window other than the one in force, whatever VX.ini holds, so that OK has a change
    // to write.
    pick(dialog.cmbWindow, common().FftWindow == 8 ? "Hann" : "Hamming");
    {
        // Held only around the click, so the test's own output can grow files again before the
        // expectations run. EFBIG is the error the system gives for a write beyond the permitted
        // file size.
        vx::test::FileGrowthLimit noGrowth;
        dialog.Command3_Click();
    }
    EXPECT_EQ(messages, std::vector<std::string>{std::string("The settings could not be written to VX.ini: ") +
                                                 std::strerror(EFBIG) + "."});
    EXPECT_EQ(readAll(ini), before);
}

// Reads in binary mode, so line ends and a byte-order mark are compared as they are on the disk. A
// file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A VX.ini made read-only is not replaced by a new file beside it (only the
// folder's permissions would count for that): OK says so and the file stays
// as it was, the same file with the same permissions. `asOwner`: with the
// permissions the file's owner has; else as root, whom the system lets write
// any file.
void OptionsDialogTest::okLeavesAReadOnlySettingsFile(bool asOwner)
{
    // A program folder of its own gets its own VX.ini from the ReadINI below. The permission
    // changes then cannot disturb the settings file that other tests use.
    ProgramFolderScope own(freshFolder(asOwner ? "read_only_ini" : "read_only_ini_root"));
    vx::ReadINI();
    messages.clear();
    const std::string ini = vx::platform::iniPath();
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    const std::string bytes = fileBytes(ini);
    host.realSave = true;
    {
        std::optional<OwnerAccess> owner;
        if (asOwner) {
            owner.emplace();
            // The skip leaves this helper. Both tests that call it do so as their last statement,
            // so nothing runs on after a skip.
            if (!owner->made())
                GTEST_SKIP() << "cannot check permissions as the file's owner: " << owner->whyNot();
        } else if (::access(ini.c_str(), W_OK) != 0) {
            // The premise: the system would let this process write the file.
            GTEST_SKIP() << "root without the capability to override permissions (CAP_DAC_OVERRIDE)";
        }
        DlgSettings dialog(host);
        pick(dialog.cmbWindow, common().FftWindow == 8 ? "Hann" : "Hamming");
        dialog.Command3_Click();
    }
    EXPECT_EQ(messages, std::vector<std::string>{"The settings could not be written to VX.ini: Permission denied."});
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    // Writing a new file and renaming it over the old one would keep the name but change the inode
    // number. Equal numbers show it is still the same file, which equal bytes alone would not.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(fileBytes(ini), bytes);
}

TEST_F(OptionsDialogTest, OkLeavesASettingsFileWithoutWritePermissionAsItIs)
{
    okLeavesAReadOnlySettingsFile(true);
}

TEST_F(OptionsDialogTest, OkLeavesASettingsFileWithoutWritePermissionAsItIsAlsoForRoot)
{
    // Permission bits do not stop a root process that may override them, and the helper confirms
    // this first. The refusal expected here therefore has to come from the program looking at the
    // bits itself.
    if (::geteuid() != 0)
        GTEST_SKIP() << "not run as root";
    okLeavesAReadOnlySettingsFile(false);
}

// A VX.ini that a Windows editor saved begins with a UTF-8 byte-order mark:
// it reads as the same file without the mark, and OK keeps the mark and
// changes only the line of the changed setting.
TEST_F(OptionsDialogTest, ASettingsFileWithAByteOrderMarkReadsAndKeepsIt)
{
    ProgramFolderScope own(freshFolder("byte_order_mark_ini"));
    const std::string bom = "\xEF\xBB\xBF";
    std::string plain = vx::shippedIniText();
    // The key right below the marked line holds a value of its own.
    const std::string shippedSize = "[Gen]\nSp_Samples=1024\n";
    // rfind with position 0 can only match at the start, so this asserts that the shipped text
    // begins with these two lines.
    ASSERT_EQ(plain.rfind(shippedSize, 0), 0u);
    // 2048 differs from the shipped 1024. If the mark hid the [Gen] heading and the reader fell
    // back on a default, the size would not come out as 2048.
    plain.replace(0, shippedSize.size(), "[Gen]\nSp_Samples=2048\n");
    const std::string ini = vx::platform::iniPath();
    host.realSave = true;
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string text;
        for (const char ch : plain)
            text += ch == '\n' && crlf ? std::string("\r\n") : std::string(1, ch);
        // The stream is a temporary and closes at the end of the statement, so the text is
        // completely on the disk before ReadINI opens the file.
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
        resetCommon();
        const std::vector<std::string> replacedPlain = vx::ReadINI();
        // Copied, not referenced: the record is reset and read again below, and a reference would
        // compare it with itself.
        const CommonSettings withoutMark = common();
        ASSERT_TRUE(replacedPlain.empty());
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << bom + text;
        resetCommon();
        messages.clear();
        EXPECT_TRUE(vx::ReadINI().empty());
        EXPECT_TRUE(messages.empty());
        const CommonSettings& c = common();
        EXPECT_EQ(c.FftSizeSetting, 2048);
        EXPECT_EQ(c.PaletteSlot8, withoutMark.PaletteSlot8);
        EXPECT_EQ(c.FftWindow, withoutMark.FftWindow);
        EXPECT_EQ(c.FftLineColor, withoutMark.FftLineColor);
        {
            DlgSettings dialog(host);
            dialog.Command3_Click();
        }
        EXPECT_EQ(fileBytes(ini), bom + text) << "OK with nothing changed";
        const int window = c.FftWindow;
        {
            DlgSettings dialog(host);
            pick(dialog.cmbWindow, window == 8 ? "Hann" : "Hamming");
            dialog.Command3_Click();
        }
        std::string expected = bom + text;
        const std::string end = crlf ? "\r\n" : "\n";
        // The line end on both sides makes the search match one whole line. Without it a longer
        // key ending in the same letters, or a longer number, could match too.
        const std::string old = end + "FFT_Window=" + std::to_string(window) + end;
        const std::size_t at = expected.find(old);
        ASSERT_NE(at, std::string::npos);
        // In VX.ini the windows are stored by code: 7 is Hann and 8 is Hamming.
        expected.replace(at, old.size(), end + "FFT_Window=" + (window == 8 ? "7" : "8") + end);
        EXPECT_EQ(fileBytes(ini), expected);
        EXPECT_TRUE(messages.empty());
    }
}

// What stands in VX.ini's place and cannot hold the settings is named as it
// is, not by an error number that stands in for it.
TEST_F(OptionsDialogTest, OkNamesWhatStandsInTheSettingsFilesPlace)
{
    ProgramFolderScope own(freshFolder("not_a_file_ini"));
    vx::ReadINI();
    const std::string ini = vx::platform::iniPath();
    host.realSave = true;
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a link to /dev/zero");
        // Clears the place for the next kind. In the first round this takes away the file ReadINI
        // made, in the second whatever is left of the pipe.
        std::filesystem::remove(ini);
        std::optional<FifoGuard> fifo;
        if (pipe) {
            fifo.emplace(ini);
            ASSERT_TRUE(fifo->made());
        } else {
            std::filesystem::create_symlink("/dev/zero", ini);
        }
        messages.clear();
        DlgSettings dialog(host);
        dialog.Command3_Click();
        EXPECT_EQ(messages,
                  std::vector<std::string>{"The settings could not be written to VX.ini: it is not a regular file."});
        // symlink_status looks at the link itself. Following it would report the device behind
        // /dev/zero and miss a link that had been replaced.
        const auto kind = std::filesystem::symlink_status(ini).type();
        EXPECT_EQ(kind, pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
        if (fifo) {
            EXPECT_FALSE(fifo->finish()) << "OK waited for a writer";
        }
    }
}

// VX.ini a symbolic link (through a second one) to the settings kept in a
// folder of the user's own: OK writes the file at the end of the links and
// leaves the links in place. A link to nothing, or into a folder this user may
// not write, gets a message naming the cause and nothing is written.
TEST_F(OptionsDialogTest, OkWritesTheSettingsFileALinkLeadsToAndKeepsTheLink)
{
    ProgramFolderScope own(freshFolder("linked_ini"));
    vx::ReadINI();
    const std::string ini = vx::platform::iniPath();
    const std::string keptFolder = freshFolder("linked_ini_kept");
    const std::string kept = keptFolder + "/my settings.ini";
    std::filesystem::copy_file(ini, kept);
    std::filesystem::remove(ini);
    // The first link holds a relative name, which the system resolves against the link's own
    // folder, and the second an absolute path. Writing through both covers the two ways a link can
    // name its target.
    const std::string hop = std::filesystem::path(ini).parent_path().string() + "/settings.link";
    std::filesystem::create_symlink("settings.link", ini);
    std::filesystem::create_symlink(kept, hop);
    const auto linksKept = [&] {
        EXPECT_TRUE(std::filesystem::is_symlink(ini));
        EXPECT_EQ(std::filesystem::read_symlink(ini).string(), "settings.link");
        EXPECT_TRUE(std::filesystem::is_symlink(hop));
        EXPECT_EQ(std::filesystem::read_symlink(hop).string(), kept);
    };
    // Lists a folder to show that nothing was left beside the settings file. The order of a
    // directory_iterator is unspecified, hence the sort.
    const auto namesIn = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    host.realSave = true;
    // Each call builds its own dialog and empties the messages first, so what is in the list
    // afterwards belongs to this OK alone.
    const auto okWithWindow = [&](const char* window) {
        messages.clear();
        DlgSettings dialog(host);
        pick(dialog.cmbWindow, window);
        dialog.Command3_Click();
    };

    const bool hann = common().FftWindow == 7;
    okWithWindow(hann ? "Hamming" : "Hann");
    // GoogleTest evaluates the streamed text only when the expectation fails, which is when the
    // list has a first element. On success front() is not called on the empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    linksKept();
    EXPECT_EQ(namesIn(keptFolder), std::vector<std::string>{"my settings.ini"});
    EXPECT_NE(fileBytes(kept).find(hann ? "\nFFT_Window=8\n" : "\nFFT_Window=7\n"), std::string::npos);
    resetCommon();
    vx::ReadINI();
    EXPECT_EQ(common().FftWindow, hann ? 8 : 7) << "read back through the links";

    // Into a folder without write permission.
    const std::string bytes = fileBytes(kept);
    // Only the folder loses its write permission; the settings file in it is not touched. The
    // refusal expected below thus comes from the folder's permissions.
    ASSERT_EQ(::chmod(keptFolder.c_str(), 0555), 0);
    {
        // The owner's permissions apply only inside this block. They end before the folder is made
        // writable again, and the skip path restores the folder itself because it leaves the test
        // early.
        OwnerAccess owner;
        if (!owner.made()) {
            ::chmod(keptFolder.c_str(), 0755);
            GTEST_SKIP() << "cannot check permissions as the file's owner: " << owner.whyNot();
        }
        // Neither Hann nor Hamming, so it is a change whichever of the two the step above saved.
        // The same goes for Blackman further down.
        okWithWindow("Bartlett");
    }
    ::chmod(keptFolder.c_str(), 0755);
    EXPECT_EQ(messages, std::vector<std::string>{"The settings could not be written to VX.ini: Permission denied."});
    linksKept();
    EXPECT_EQ(fileBytes(kept), bytes);
    EXPECT_EQ(namesIn(keptFolder), std::vector<std::string>{"my settings.ini"});

    // To a file that is gone.
    std::filesystem::remove(kept);
    okWithWindow("Blackman");
    EXPECT_EQ(messages, std::vector<std::string>{
                            "The settings could not be written to VX.ini: it is a link to a file that does not exist."});
    linksKept();
    EXPECT_TRUE(namesIn(keptFolder).empty()) << "a file was made at the end of the links";
}

// The program folder under a data folder on a read-only file system: OK
// names that, not the missing file that follows from it.
TEST_F(OptionsDialogTest, OkOnAReadOnlyFileSystemSaysSo)
{
    const std::string data = freshFolder("read_only_data");
    // Mounting needs rights that the test process may lack, in which case the test is skipped with
    // the reason.
    ReadOnlyMount readOnly(data);
    if (!readOnly.made())
        GTEST_SKIP() << readOnly.whyNot();
    ProgramFolderScope own({}, data);
    vx::ReadINI(); // as the start-up does; its message is the frame's test
    messages.clear();
    host.realSave = true;
    DlgSettings dialog(host);
    dialog.Command3_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"The settings could not be written to VX.ini: Read-only file system."});
}

// A VX.ini brought from elsewhere keeps its own line endings (and the
// blanks its keys are written with): an OK that changes nothing leaves it
// byte for byte, and a changed key keeps the file's ending.
TEST_F(OptionsDialogTest, OkKeepsTheLineEndingsOfTheFile)
{
    ProgramFolderScope own(freshFolder("line_endings_ini"));
    const std::string shipped = vx::shippedIniText();
    // The conversions below put a carriage return before line feeds. One already in the shipped
    // text would be doubled and the cases would not be what their names say.
    ASSERT_EQ(shipped.find('\r'), std::string::npos);
    // Rebuilds the shipped text and asks endingOf for the ending of each line by its number,
    // counted from 0. In the mixed text the even numbers get CR LF and the odd ones a bare line
    // feed.
    const auto withEndings = [&](auto endingOf) {
        std::string text;
        int line = 0;
        for (const char ch : shipped)
            text += ch == '\n' ? std::string(endingOf(line++)) : std::string(1, ch);
        return text;
    };
    const std::string crlf = withEndings([](int) { return "\r\n"; });
    const std::string mixed = withEndings([](int line) { return line % 2 ? "\n" : "\r\n"; });
    // Cuts the last two bytes, which are the final CR LF as long as the shipped text ends in a
    // line feed.
    const std::string noFinalNewline = crlf.substr(0, crlf.size() - 2);
    std::string blanks;
    // Every equals sign gets a blank on both sides, so a writer that put keys back in its own
    // spelling would change these bytes.
    for (const char ch : crlf)
        blanks += ch == '=' ? std::string(" = ") : std::string(1, ch);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"CR LF", crlf}, {"mixed", mixed}, {"no final line feed", noFinalNewline},
                   {"blanks around =", blanks}, {"LF", shipped}};
    host.realSave = true;
    const std::string ini = vx::platform::iniPath();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << k.text;
        resetCommon();
        vx::ReadINI();
        {
            DlgSettings dialog(host);
            dialog.Command3_Click();
        }
        EXPECT_EQ(fileBytes(ini), k.text);
    }
    // A changed value and a key the file lacked, in a CR LF file: the value
    // changes, and the key comes back with the ending of the file's lines.
    std::string withoutBred = crlf;
    const std::size_t bred = withoutBred.find("Bred=3\r\n");
    ASSERT_NE(bred, std::string::npos);
    // Eight bytes: six for "Bred=3" and two for CR LF, so the whole line goes and no empty line
    // stays behind.
    withoutBred.erase(bred, 8);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << withoutBred;
    resetCommon();
    vx::ReadINI();
    messages.clear(); // the missing key's message
    const int window = common().FftWindow;
    {
        DlgSettings dialog(host);
        pick(dialog.cmbWindow, window == 8 ? "Hann" : "Hamming");
        dialog.Command3_Click();
    }
    // The expected text starts from the complete file and not from the one without the key. The
    // missing line therefore has to come back in its old place, with its value 3.
    std::string expected = crlf;
    const std::string old = "\r\nFFT_Window=" + std::to_string(window) + "\r\n";
    const std::size_t at = expected.find(old);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, old.size(), "\r\nFFT_Window=" + std::string(window == 8 ? "7" : "8") + "\r\n");
    EXPECT_EQ(fileBytes(ini), expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsDialogTest, OkWritesTheSettingsWithTheStartupBoxes)
{
    host.realSave = true;
    DlgSettings dialog(host);
    // The boxes are addressed by position, and each has its own key in [Gen]: 0 goes to StSp, 2 to
    // StPh and 3 to StWat.
    dialog.chStartUp[2]->setChecked(true); // Phase
    dialog.chStartUp[0]->setChecked(false);
    // The list spells this window "Flat Top", while the status panel text is "Flat top"; pick
    // needs the list's spelling.
    pick(dialog.cmbWindow, "Flat Top");
    dialog.Command3_Click();
    const std::string ini = vx::platform::iniPath();
    EXPECT_EQ(vx::platform::GetIni("Gen", "StPh", "", ini), "1");
    EXPECT_EQ(vx::platform::GetIni("Gen", "StSp", "", ini), "0");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(common().WindowGain, 0.28f);
}

TEST_F(OptionsDialogTest, NewDownsamplingEndsTheDialogAfterSavingTheStartupBoxes)
{
    loadDataSet(100);
    host.realSave = true;
    DlgSettings dialog(host);
    dialog.chStartUp[3]->setChecked(true); // Waterfall
    // The loaded data were recorded as read with the step from the settings. Another step means
    // the samples in memory no longer fit, so OK asks for a new import.
    pick(dialog.cmbDS_Step, "4");
    dialog.Command3_Click();
    EXPECT_TRUE(dialog.reimportRequested());
    EXPECT_EQ(host.count("saveOptions"), 1);
    EXPECT_EQ(host.count("reimport"), 0); // the caller reads the file once the dialog is gone
    // Both the startup box and the new step must be in the file already when the dialog ends, as
    // the caller goes on with the import from there.
    EXPECT_EQ(vx::platform::GetIni("Gen", "StWat", "", vx::platform::iniPath()), "1");
    EXPECT_EQ(vx::platform::GetIni("Gen", "NewDS", "", vx::platform::iniPath()), "4");
}

TEST_F(OptionsDialogTest, ColourButtonsTakeOnlyAChosenColour)
{
    DlgSettings dialog(host);
    const std::string before = common().PhaseGridColor;
    // An empty answer must leave the colour alone. Storing it would replace a valid colour number
    // with an empty text.
    host.colourAnswer = "";
    dialog.Color[8]->click();
    EXPECT_EQ(common().PhaseGridColor, before);
    host.colourAnswer = "255";
    dialog.Color[8]->click();
    EXPECT_EQ(common().PhaseGridColor, "255");
    EXPECT_EQ(host.calls.back(), "choose:Grid Color");
}

TEST_F(OptionsDialogTest, DomainSwitchAtApplyAndPhaseGridTakenWithoutTheView)
{
    loadDataSet(100);
    common().BscanShow = 0;
    common().PhaseShowGrid = 1;
    DlgSettings dialog(host);
    dialog.optTime->setChecked(true);
    // The button alone already changes the record. The host hears of it as one switchWaterfall
    // call with domain 1, counted after Apply.
    EXPECT_EQ(common().BscanShow, 1);
    dialog.chFasa->setChecked(false);
    dialog.Command2_Click();
    EXPECT_EQ(host.count("switchWaterfall1"), 1);
    // This test does not mark the phase view as open, and the grid setting is still taken from its
    // box.
    EXPECT_EQ(common().PhaseShowGrid, 0);
}

// What a pick list shows, also a number that is not among its items.
QString shownText(const QComboBox* box)
{
    // An index of -1 means that no item is selected. The list then paints its placeholder text,
    // which is where the dialog puts a number that is not among the items.
    return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
}

// The darkest pixel of the text part of a list as it paints itself: the
// tone its shown value is written in.
QRgb darkestTextPixel(QComboBox* box)
{
    // grab paints the widget into an image without showing it on a screen. Only the left three
    // fifths are searched, which keeps the arrow at the right edge from being taken for text.
    const QImage image = box->grab().toImage();
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() * 3 / 5; ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest))
                darkest = image.pixel(x, y);
    return darkest;
}

// A count VX.ini holds outside the list (a hand-edited file): the list shows
// the count in force, and an OK without a pick keeps it.
TEST_F(OptionsDialogTest, TheAverageListShowsTheCountInForce)
{
    ProgramFolderScope own(freshFolder("average_list"));
    vx::ReadINI();
    loadDataSet(40);
    CommonSettings& c = common();
    c.FftMode = ModeAverage;
    c.AverageCount = 3;
    host.realSave = true;
    const std::string ini = vx::platform::iniPath();
    {
        DlgSettings dialog(host);
        EXPECT_EQ(shownText(dialog.cmbAvBlock), "3");
        // Drawn in the tone of an item, not greyed as a disabled list is.
        // (Glyphs of other digits are smoothed otherwise: a few levels apart.)
        const int asValue = qGray(darkestTextPixel(dialog.cmbAvBlock));
        // Selects an item only to compare how it is painted. Setting the index from code emits no
        // activated signal, so the count in the record stays 3, and the index goes back to -1
        // before OK.
        dialog.cmbAvBlock->setCurrentIndex(1);
        EXPECT_NEAR(asValue, qGray(darkestTextPixel(dialog.cmbAvBlock)), 16);
        dialog.cmbAvBlock->setCurrentIndex(-1);
        dialog.Command3_Click();
    }
    EXPECT_EQ(c.AverageCount, 3);
    EXPECT_EQ(vx::platform::GetIni("FFT", "AverVal", "", ini), "3");
    {
        // A count of the list shows as its item; the pick replaces the 3.
        DlgSettings dialog(host);
        pick(dialog.cmbAvBlock, "6");
        EXPECT_EQ(c.AverageCount, 6);
        dialog.Command3_Click();
    }
    DlgSettings dialog(host);
    EXPECT_EQ(dialog.cmbAvBlock->currentText(), "6");
    EXPECT_EQ(shownText(dialog.cmbAvBlock), "6");
}

TEST_F(OptionsDialogTest, OkWritesTheChosenFftSizeNotTheLoadedTraceLength)
{
    loadDataSet(100);
    CommonSettings& c = common();
    c.FileIsWav = false;
    c.FileIsSgy = true;
    // A file can bring traces of its own length. The lists then show 64 and 32, while
    // FftSizeSetting keeps the 1024 chosen for files that are cut into traces.
    c.SamplesPerTrace = c.FftLength = 64; // the file's own traces
    ASSERT_EQ(c.FftSizeSetting, 1024);
    host.realSave = true;
    const std::string ini = vx::platform::iniPath();
    {
        DlgSettings dialog(host);
        EXPECT_EQ(shownText(dialog.cmbFFT), "64");
        EXPECT_EQ(shownText(dialog.cmbBins), "32");
        dialog.Command3_Click();
    }
    EXPECT_EQ(vx::platform::GetIni("Gen", "Sp_Samples", "", ini), "1024");
    EXPECT_EQ(c.FftSizeSetting, 1024); // the next WAV file's traces
    EXPECT_EQ(c.SamplesPerTrace, 64);
    {
        DlgSettings dialog(host);
        pick(dialog.cmbFFT, "4096");
        // Cancel has to put back both numbers, the size setting and the length of the loaded
        // traces, as the pick changed the size in the dialog.
        dialog.Command1_Click();
    }
    EXPECT_EQ(c.FftSizeSetting, 1024);
    EXPECT_EQ(c.SamplesPerTrace, 64);
    {
        DlgSettings dialog(host);
        // 1024 bins stand for 2048 samples, and it is the number of samples that goes into VX.ini.
        pick(dialog.cmbBins, "1024");
        dialog.Command3_Click();
    }
    EXPECT_EQ(vx::platform::GetIni("Gen", "Sp_Samples", "", ini), "2048");
    EXPECT_EQ(c.FftSizeSetting, 2048);
}

TEST_F(OptionsDialogTest, BitsPerDivisionNeverBecomeTheVoltsPerDivision)
{
    loadDataSet(100);
    CommonSettings& c = common();
    c.FileIsWav = false;
    c.FileIsDzt = true;
    c.VerticalUnit = 2;
    c.VertHalfRange = 32767;
    c.BitsRange = 32767;
    c.TimeViewOpen = true;
    ASSERT_FLOAT_EQ(c.RefDel, 0.625f);
    host.realSave = true;
    const std::string ini = vx::platform::iniPath();
    {
        DlgSettings dialog(host);
        EXPECT_EQ(dialog.txtRefTime->text(), "8191");
        dialog.Command3_Click(); // nothing touched
    }
    EXPECT_EQ(vx::platform::GetIni("TimeWindow", "RefDel", "", ini), "0.625");
    // The box shows the cut value 8191, and four times that is 32764. An untouched OK must
    // therefore not compute the half range from the box, or it would shrink by 3 each time.
    EXPECT_EQ(c.VertHalfRange, 32767);
    EXPECT_EQ(c.BitsRange, 32767);
    {
        DlgSettings dialog(host);
        dialog.txtRefTime->setText("100");
        dialog.Command3_Click();
    }
    EXPECT_EQ(c.VertHalfRange, 400);
    EXPECT_EQ(c.BitsRange, 400);
    // In bits the typed 100 goes to the half range only. RefDel is the volts per division and must
    // survive, as the same key is read again once the unit is volts.
    EXPECT_FLOAT_EQ(c.RefDel, 0.625f);
    EXPECT_EQ(vx::platform::GetIni("TimeWindow", "RefDel", "", ini), "0.625");

    // Each unit's dialog offers a value of its own unit.
    vx::gui::DlgYscale bits;
    EXPECT_EQ(bits.txtRefTime()->text(), "100");
    c.VerticalUnit = 1;
    vx::gui::DlgYscale volts;
    EXPECT_EQ(volts.txtRefTime()->text(), "0.625");
    DlgSettings dialog(host);
    EXPECT_EQ(dialog.txtRefTime->text(), "0.625");
}

TEST_F(OptionsDialogTest, VoltsPerDivisionOfSamplesThatAreVoltsAlreadyAreTheVoltsDrawn)
{
    // Text columns and oscilloscope tables hold volts: the range's top is half
    // the volts over the eight divisions, whatever the full scale and the
    // reference volts; other data keep their full scale for the reference.
    struct Case {
        bool csv, dat, sht;
        // 0.5 V over eight divisions spans 4 V. Samples that are volts need half of that, 2, as
        // their half range. Other samples are scaled by full scale over reference, 1000 * 4 / 5 =
        // 800.
        float expected;
    } cases[] = {
        {true, false, false, 2.0f},
        {false, true, false, 2.0f},
        {false, false, true, 2.0f},
        {false, false, false, 1000.0f * 4.0f / 5.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.csv ? "csv" : k.dat ? "dat" : k.sht ? "tek" : "other");
        resetCommon();
        vx::ReadINI();
        loadDataSet(100);
        CommonSettings& c = common();
        c.FileIsWav = false;
        c.FileIsCsv = k.csv;
        c.FileIsDat = k.dat;
        c.FileIsSht = k.sht;
        c.FullScale = 1000;
        c.ReferenceVolts = 5;
        c.VerticalUnit = 1;
        DlgSettings dialog(host);
        dialog.txtRefTime->setText("0.5");
        dialog.Command3_Click();
        EXPECT_FLOAT_EQ(c.VoltRange, 4.0f);
        EXPECT_FLOAT_EQ(c.VertHalfRange, k.expected);
    }
}

TEST_F(OptionsDialogTest, EntriesBeyondWhatTheViewsDrawAreRefusedAndOkStaysOnThem)
{
    struct Case {
        int unit;
        // The names "reference" and "offset" occur as well; offset is what the choice of the
        // widget below falls through to.
        const char* entry; // "div" or "range"
        const char* text;
        const char* message;
        const char* page;
        // Typed into the same dialog after the refusal, to show that a corrected entry lets OK
        // finish.
        const char* corrected;
    } cases[] = {
        {2, "div", "1e30", "Wrong Div value!", "Oscilloscope", "100"},
        {1, "div", "1e30", "Wrong Div value!", "Oscilloscope", "0.5"},
        {1, "div", "0.001", "Wrong Div value!", "Oscilloscope", "0.5"},
        {1, "range", "2000000000", "Wrong Range value!", "Spectrum", "200"},
        {1, "offset", "-2000000000", "Wrong Offset value!", "Spectrum", "-10"},
        {1, "reference", "1e30", "Wrong Reference Value! ", "Oscilloscope", "5"},
        {1, "reference", "0.001", "Wrong Reference Value! ", "Oscilloscope", "5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.entry) + " " + k.text);
        resetCommon();
        vx::ReadINI();
        loadDataSet(100);
        CommonSettings& c = common();
        c.VerticalUnit = k.unit;
        c.VertHalfRange = 32767;
        c.ReferenceVolts = 5;
        c.YScaleLinear = false;
        c.ShowAsDbfs = true;
        c.TimeViewOpen = true;
        // A new host drops the calls of the previous case, so the later count of zero saves speaks
        // for this case alone. The dialog of that case is already gone.
        host = RecordingHost{};
        host.realSave = true;
        messages.clear();
        // Read again for each case, because the second OK of the case before has written the file.
        const std::string before = vx::platform::GetIni("FFT", "FFT_Window", "", vx::platform::iniPath());
        const int range = c.PlotRange, offset = c.OffsetLog;

        DlgSettings dialog(host);
        dialog.show();
        pick(dialog.cmbWindow, "Hamming"); // an edit beside the refused one
        const std::string which = k.entry;
        // The entries are of two widget classes, so the casts give the conditional a common type.
        // The pointer is also what the focus is compared with.
        QWidget* entry = which == "div"         ? static_cast<QWidget*>(dialog.txtRefTime)
                         : which == "reference" ? static_cast<QWidget*>(dialog.txtReference)
                         : which == "range"     ? static_cast<QWidget*>(dialog.cmbPlotRange)
                                                : static_cast<QWidget*>(dialog.cmbOffset_Log);
        const auto setText = [&](const char* text) {
            // qobject_cast gives null when the entry is not a line edit. The remaining kind is an
            // editable list, whose text is set with setEditText.
            if (auto* box = qobject_cast<QLineEdit*>(entry))
                box->setText(text);
            else
                static_cast<QComboBox*>(entry)->setEditText(text);
        };
        setText(k.text);
        dialog.Command3_Click();
        EXPECT_EQ(messages, std::vector<std::string>{k.message});
        EXPECT_TRUE(dialog.isVisible());
        // One refused entry holds back the whole save: the window picked beside it does not reach
        // VX.ini either.
        EXPECT_EQ(host.count("saveOptions"), 0);
        EXPECT_EQ(vx::platform::GetIni("FFT", "FFT_Window", "", vx::platform::iniPath()), before);
        EXPECT_EQ(dialog.cmbShow->currentText(), k.page);
        EXPECT_EQ(dialog.focusWidget(), entry);
        EXPECT_EQ(c.VertHalfRange, 32767);
        EXPECT_EQ(c.PlotRange, range);
        EXPECT_EQ(c.OffsetLog, offset);

        setText(k.corrected);
        dialog.Command3_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // 8 is Hamming, picked before the refusal and not touched since. The refused OK must have
        // kept that edit.
        EXPECT_EQ(vx::platform::GetIni("FFT", "FFT_Window", "", vx::platform::iniPath()), "8");
    }
}

TEST_F(OptionsDialogTest, CancelRedrawsTheLookItPutsBack)
{
    // Each case pairs a pick with the redraw it causes and a question to the record after Cancel.
    // The colour cases only ask that the picked "255" is gone, so they need settings whose colours
    // are something else.
    struct Case {
        const char* name;
        std::function<void(DlgSettings&)> pickIt;
        const char* redraw;
        std::function<bool()> restored;
    } cases[] = {
        {"spectrum colour", [](DlgSettings& d) { d.Color[0]->click(); }, "refreshViews",
         [] { return common().FftLineColor != "255"; }},
        {"spectrum grid", [](DlgSettings& d) { d.CH->setChecked(false); }, "refreshViews",
         [] { return common().FftShowGrid == 1; }},
        {"bars", [](DlgSettings& d) { d.Option2->setChecked(true); }, "refreshViews",
         [] { return common().CurveStyle == 0; }},
        {"phase colour", [](DlgSettings& d) { d.Color[7]->click(); }, "refreshViews",
         [] { return common().PhaseBackColor != "255"; }},
        {"phase grid", [](DlgSettings& d) { d.chFasa->setChecked(false); }, "refreshViews",
         [] { return common().PhaseShowGrid == 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        loadDataSet(100);
        CommonSettings& c = common();
        c.SpectrumViewOpen = c.PhaseViewOpen = true;
        c.FftShowGrid = c.PhaseShowGrid = 1;
        c.CurveStyle = 0;
        host = RecordingHost{};
        host.colourAnswer = "255";
        DlgSettings dialog(host);
        k.pickIt(dialog);
        dialog.Command2_Click(); // the views now show the pick
        // Apply has already caused redraws, so the count is noted first. Only a higher count after
        // Cancel shows that the old look was drawn again.
        const int shown = host.count(k.redraw);
        ASSERT_GE(shown, 1);
        dialog.Command1_Click();
        EXPECT_TRUE(k.restored());
        EXPECT_GT(host.count(k.redraw), shown);
        // Colours, grids and curve styles change how data are drawn, not the data, so neither
        // Apply nor Cancel may ask for a reload.
        EXPECT_EQ(host.count("reloadForms"), 0);
    }
}

TEST_F(OptionsDialogTest, ReloadsKeepTheTraceShownWhileItStillExists)
{
    // With 2048 samples the traces run from 0 to 31. Trace 20 is still there and stays shown;
    // trace 40 is not, so the view goes back to 0.
    struct Case {
        const char* name;
        int64_t shown;
        bool newSize; // 2048 samples: the 64 traces of 1024 become 32
        bool cancel;  // Cancel after the pick instead of Apply
        int64_t expected;
    } cases[] = {
        {"new window", 42, false, false, 42},
        {"new window, cancelled", 42, false, true, 42},
        {"new size, trace still there", 20, true, false, 20},
        {"new size, trace gone", 40, true, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        resetCommon();
        vx::ReadINI();
        loadDataSet(64);
        common().CurrentTrace = k.shown;
        common().TracePos = k.shown * 4096;
        host = RecordingHost{};
        DlgSettings dialog(host);
        if (k.newSize)
            pick(dialog.cmbFFT, "2048");
        else
            pick(dialog.cmbWindow, common().FftWindow == 8 ? "Hann" : "Hamming");
        if (k.cancel)
            dialog.Command1_Click();
        else
            dialog.Command2_Click();
        // Compares the whole list: there is exactly one reload, and the number was already final
        // when it was asked for. In the cancelled case that one reload comes from Cancel, as no
        // Apply has run.
        EXPECT_EQ(host.reloadedAt, std::vector<int64_t>{k.expected});
        EXPECT_EQ(common().CurrentTrace, k.expected);
        // A new trace length changes the bytes per step, so the position is checked against the
        // StepBytes now in force and not the 4096 it was set up with.
        EXPECT_EQ(common().TracePos, k.expected * common().StepBytes + common().FirstTracePos);
    }
}

TEST_F(OptionsDialogTest, OkLeavesTheScaleOfSamplesThatAreVoltsAsStoredUnlessSetHere)
{
    // The loaded file brought its own scale (a Tektronix table of 0.5 V a
    // division, say): the record holds 4 V and 5 V a division for it.
    struct Case {
        const char* name;
        bool sht, csv;
        const char* typedReference; // nullptr: the page left as it opened
        const char* reference;      // in VX.ini after OK
        const char* refDel;
    } cases[] = {
        {"tektronix, untouched", true, false, nullptr, "5", "0.625"},
        {"csv, untouched", false, true, nullptr, "5", "0.625"},
        {"tektronix, reference set here", true, false, "8", "8", "1"},
        {"wav, untouched", false, false, nullptr, "4", "5"},
    };
    const std::string ini = vx::platform::iniPath();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        resetCommon();
        // Written before ReadINI, so each case starts from the same stored scale whatever the case
        // before saved.
        vx::platform::WriteIni("TimeWindow", "Reference", "5", ini);
        vx::platform::WriteIni("TimeWindow", "RefDel", "0.625", ini);
        vx::platform::WriteIni("TimeWindow", "ShowVertical", "2", ini);
        vx::ReadINI();
        loadDataSet(100);
        CommonSettings& c = common();
        c.FileIsWav = !k.sht && !k.csv;
        c.FileIsSht = k.sht;
        c.FileIsCsv = k.csv;
        // The hold has to come before the assignments below. Called after them, it would keep the
        // file's 4 and 5 as if they were the settings, and OK would write them.
        if (k.sht || k.csv)
            vx::holdScaleSetting(c); // as the import does before the reader puts the file's scale in
        c.VerticalUnit = 1;
        c.ReferenceVolts = 4;
        c.RefDel = 5;
        // Four divisions of 5 V, so that the half range agrees with RefDel when the dialog opens.
        c.VertHalfRange = 20;
        host = RecordingHost{};
        host.realSave = true;
        DlgSettings dialog(host);
        if (k.typedReference)
            dialog.txtReference->setText(k.typedReference);
        dialog.Command3_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(vx::platform::GetIni("TimeWindow", "Reference", "", ini), k.reference);
        EXPECT_EQ(vx::platform::GetIni("TimeWindow", "RefDel", "", ini), k.refDel);
        // The unit list is not offered for such a file: the unit stays the settings'.
        EXPECT_EQ(vx::platform::GetIni("TimeWindow", "ShowVertical", "", ini), k.sht || k.csv ? "2" : "1");
    }
}

TEST_F(OptionsDialogTest, OkKeepsThePaletteOfChangePaletteUnlessOnePickedHere)
{
    loadDataSet(100);
    CommonSettings& c = common();
    c.PaletteSlotIndex = 0;
    // Only the path is set here; the test does not create the palette file.
    const std::string changed = vx::bscan::palettePathOf("changed.pal"); // as Change Palette sets it
    c.PalettePath = changed;
    {
        DlgSettings dialog(host);
        dialog.Command3_Click();
    }
    EXPECT_EQ(c.PalettePath, changed);
    {
        DlgSettings dialog(host);
        dialog.palette->imgPal_Click(2);
        dialog.Command3_Click();
    }
    // The click counts the pictures from 0 and the file names count the slots from 1, so a click
    // on 2 gives the file of slot 3.
    EXPECT_EQ(c.PalettePath, vx::bscan::palettePathOf(vx::bscan::slotFileName(3)));
}

// ---- colour choosers -----------------------------------------------------------

TEST(ColourChoosers, SwatchesAndAnswersOfEachShowing)
{
    using vx::options::ColourChooser;
    ColourChooser chooser(ColourChooser::Kind::View);
    // A colour is the decimal number red + 256 * green + 65536 * blue. So 255 is red, 65280 is
    // green, 16711680 is blue, and 12632256 is a grey with 192 in each part.
    EXPECT_EQ(chooser.swatchColours(),
              (std::vector<std::string>{"0", "16777215", "65535", "255", "12632256", "16711680", "65280"}));
    ColourChooser reference(ColourChooser::Kind::Reference);
    EXPECT_EQ(reference.windowTitle(), "Reference Color");
    EXPECT_EQ(reference.lblC.size(), 6u);
    EXPECT_EQ(reference.swatchColours()[0], std::to_string(0 + 256 * 255 + 65536 * 204));

    // Picks, then OK; then a showing with no pick answers nothing, and the close box cancels.
    auto showAnd = [&](const std::function<void()>& act) {
        // choose blocks until the dialog closes, so the action is queued first and runs from the
        // event loop that choose starts. Calling it directly would act before the chooser is
        // shown.
        QTimer::singleShot(0, &chooser, act);
        return chooser.choose("Line Color");
    };
    EXPECT_EQ(showAnd([&] {
                  // The later pick counts: 3 is red, then 0 is black, whose answer is the text
                  // "0". That is a colour and differs from the empty answer.
                  chooser.lblC_Click(3);
                  chooser.lblC_Click(0);
                  EXPECT_TRUE(chooser.Shape1->isVisible());
                  chooser.OKButton->click();
              }),
              "0");
    EXPECT_EQ(chooser.windowTitle(), "Line Color");
    // The same chooser is shown again without a pick. An empty answer shows that the black chosen
    // in the last showing was forgotten.
    EXPECT_EQ(showAnd([&] { chooser.OKButton->click(); }), "");
    EXPECT_EQ(showAnd([&] {
                  // A colour is picked before the box is closed, so the empty answer comes from
                  // the cancelling and not from a missing pick. The Cancel button below is tried
                  // in the same way.
                  chooser.lblC_Click(1);
                  chooser.close();
              }),
              "");
    EXPECT_EQ(showAnd([&] {
                  chooser.lblC_Click(1);
                  chooser.CancelButton->click();
              }),
              "");
}

} // namespace
} // namespace vx::test
