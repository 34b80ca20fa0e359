// The three reference dialogs driven offscreen: Set, Save, Load, Delete and OK
// of each, against the working copies in the ref folder, the data-model slots
// and recording stand-ins of the views.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "gui/frame_fixture.h"
#include "gui/small_data_sets.h"
#include "import/block_writer.h"
#include "import/reference_files.h"
#include "mainwindow/toolbar_table.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "references/dlg_ref.h"
#include "references/phasa_ref.h"
#include "references/reference_dialogs.h"
#include "references/spectrum_ref_values.h"
#include "references/time_ref.h"
#include "support/fixtures_import.h"

namespace vx::refs_test {
namespace {

using import::RefKind;
using import::refWorkingCopy;
namespace fs = std::filesystem;

// The OK button of all three dialogs posts this same text when a ticked slot holds no data. What
// differs between the dialogs is whether they stay open afterwards and which icon the box has.
constexpr const char* kInvalid = "Reference file does not exist or is invalid";

// Fixture shared by the tests of the three dialogs. It swaps the file pickers and the colour
// chooser for handlers that answer from the members below, so a test sets the answer first and
// then clicks. Results are read from the global common() settings, the frame's menu marks,
// messages_ and the files on disk.
class ReferenceDialogTest : public test::FrameTest {
protected:
    // The order counts: the base fixture comes first, and makeFrame() must run before
    // installReferenceDialogs() because that call takes the frame.
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        gui::installReferenceDialogs(frame());
        // The chooser returns nothing; it answers by writing RefChosenColor. An empty string there
        // means the user cancelled.
        gui::setRefColorChooser([this] { common().RefChosenColor = nextColor_; });
        // Each request is recorded before it is answered, so a test can check title and filters
        // even when the answer is a cancel.
        platform::setOpenFileHandler([this](const platform::FileDialogRequest& r) {
            requests_.push_back(r);
            return openChoice_;
        });
        platform::setSaveFileHandler([this](const platform::FileDialogRequest& r) {
            requests_.push_back(r);
            return saveChoice_;
        });
        // Gives the Set and Save buttons current curves to store, so a test can click them
        // straight after opening a dialog.
        test::setCurrentCurves();
    }
    void TearDown() override
    {
        // The chooser's lambda holds this fixture's address, so it is removed before the fixture
        // is destroyed. A later call would otherwise write through a dangling pointer.
        gui::setRefColorChooser(nullptr);
        FrameTest::TearDown();
    }

    // Finds the button by its Qt object name; a wrong name gives a null pointer and crashes the
    // test instead of failing it. click() runs the connected slots before it returns, and it does
    // nothing on a disabled button.
    static void click(QWidget& dialog, const char* name) { dialog.findChild<QPushButton*>(name)->click(); }
    // Box names count from 1 like the slots. setChecked() signals a change of state, so ticking a
    // box that is already ticked triggers nothing.
    static void tick(QWidget& dialog, int slot, bool on)
    {
        dialog.findChild<QCheckBox*>(QString("Check%1").arg(slot))->setChecked(on);
    }
    static bool ticked(QWidget& dialog, int slot)
    {
        return dialog.findChild<QCheckBox*>(QString("Check%1").arg(slot))->isChecked();
    }
    // The radio buttons count from 0 while slots and check boxes count from 1: slot 2 is optLine1
    // but Check2.
    static void choose(QWidget& dialog, int slot)
    {
        dialog.findChild<QRadioButton*>(QString("optLine%1").arg(slot - 1))->setChecked(true);
    }
    // Gives the message texts in the order they were posted, for comparing a whole sequence at
    // once. Icons and titles have to be read from messages_ itself.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages_)
            out.push_back(m.text);
        return out;
    }
    // Places test files directly in the program folder, beside the ref folder and not in it, so
    // they cannot be mistaken for working copies.
    std::string userFile(const std::string& name) const { return programFolder() + "/" + name; }

    // An empty value makes the open dialog answer as if cancelled. The choice stays in force for
    // later clicks until a test changes it.
    std::optional<platform::FileChoice> openChoice_;
    std::optional<platform::FileChoice> saveChoice_;
    // Open and save requests share this list, in the order they were made.
    std::vector<platform::FileDialogRequest> requests_;
    std::string nextColor_;
};

// ---- spectrum --------------------------------------------------------------------

TEST_F(ReferenceDialogTest, SpectrumSetWritesOnlyTheSelectedSlot)
{
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    choose(d, 2);
    click(d, "cmdSet");
    auto& c = common();
    // The exact size pins the layout of the working copy; a change in what the encoder writes
    // shows up here.
    EXPECT_EQ(fs::file_size(refWorkingCopy(RefKind::Spectrum, 2)), 8275u);
    EXPECT_FALSE(fs::exists(refWorkingCopy(RefKind::Spectrum, 1)));
    EXPECT_TRUE(ticked(d, 2));
    EXPECT_FALSE(ticked(d, 1));
    EXPECT_TRUE(c.FftRef2Shown);
    EXPECT_TRUE(c.FftRefsActive);
    EXPECT_TRUE(c.MarkersFrozen);
    EXPECT_EQ(c.FftRef2Bins, 512);
    EXPECT_EQ(c.FftRef2FullScale, 32767);
    // The bin count names the last bin, so 512 bins hold 513 values, from bin 0 to bin 512.
    EXPECT_EQ(c.FftRef2Amplitudes.size(), 513u);
    EXPECT_EQ(c.FftRef2Values.size(), 513u);
    EXPECT_TRUE(frame().itemMarked("mnuRef"));
    EXPECT_TRUE(messages_.empty());

    // The info buttons count from 0 like the radio buttons, so cmdInfo1 belongs to slot 2. That
    // slot was empty when the dialog opened, so its button is still disabled and the click is
    // ignored. Closing and opening again enables it.
    click(d, "cmdInfo1");
    EXPECT_TRUE(messages_.empty()) << "info buttons are enabled for the slots shown at opening";
    d.closeDialog();
    d.open();
    click(d, "cmdInfo1");
    ASSERT_EQ(texts(), std::vector<std::string>{"Bins: 512 MaxFreq.: 22050"});
}

TEST_F(ReferenceDialogTest, SpectrumLoadRefusesDamagedAndOutOfRangeFilesWithoutChangingAnything)
{
    auto& c = common();
    const std::string bad = userFile("bad.pns");
    test::writeBytes(bad, test::Bytes{'V', 'o', 'r', 'n', 'a', 'x', 0, 0});
    import::SpectrumRefFile far{20.0f, 100, 10.0f, 2, 3, 0.0, {1, 2, 3}}; // below one current bin width
    const std::string low = userFile("low.pns");
    // This file is encoded properly and passes the format check, so its refusal can come from its
    // frequency range alone. The other file is just eight bytes long.
    test::writeBytes(low, import::encodeSpectrumRef(far));

    gui::DlgRef& d = gui::dlgRef();
    d.open();
    // The damaged file goes first, while no load has yet touched the ref folder, so the missing
    // working copy is down to its refusal.
    for (const std::string& path : {bad, low}) {
        openChoice_ = platform::FileChoice{path, 0};
        click(d, "cmdLoad");
        if (path == bad) {
            EXPECT_FALSE(fs::exists(refWorkingCopy(RefKind::Spectrum, 1))) << "the damaged file was not copied in";
        }
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"Wrong File Format!", "Out of range!"}));
    // The out-of-range file carries window 3. Finding 7 still in place shows that its window was
    // not taken before the range was checked.
    EXPECT_EQ(c.FftWindow, 7) << "a refused file sets no window";
    EXPECT_EQ(c.FftRef1Bins, 0);
    EXPECT_FALSE(ticked(d, 1));
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_[0].title, "Open Vornadexalis Reference data files");
    EXPECT_EQ(requests_[0].filters[0].description, "Vornadexalis Files(*.pns)");
}

TEST_F(ReferenceDialogTest, SpectrumLoadTakesTheFileAndItsWindow)
{
    auto& c = common();
    import::SpectrumRefFile ref{11025.0f, 128, 10.0f, 4, 1, -3.0, {0, 64, 128, 32, 16, 9, 9}};
    const std::string path = userFile("good.pns");
    test::writeBytes(path, import::encodeSpectrumRef(ref));
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    openChoice_ = platform::FileChoice{path, 0};
    click(d, "cmdLoad");
    // The streamed text is evaluated when the check fails, and then messages_ has an entry. Index
    // 0 is therefore not read from an empty list.
    EXPECT_TRUE(messages_.empty()) << texts()[0];
    EXPECT_EQ(c.FftWindow, 1);
    EXPECT_NE(c.WindowGain, 0.0f) << "the window's gain follows it";
    EXPECT_EQ(c.FftRef1Bins, 4);
    // The file states 4 bins, so amplitudes 0 to 4 count. The two trailing 9s lie beyond bin 4 and
    // do not reach the slot.
    EXPECT_EQ(c.FftRef1Amplitudes, (std::vector<float>{0, 64, 128, 32, 16}));
    EXPECT_TRUE(ticked(d, 1));
    EXPECT_TRUE(c.FftRef1Shown);
    EXPECT_EQ(test::readBytes(refWorkingCopy(RefKind::Spectrum, 1)), test::readBytes(path));
    EXPECT_TRUE(frame().itemMarked("mnuRef"));
}

// The spectrum dialog closes after this message, while the time and phase dialogs stay open in the
// same situation.
TEST_F(ReferenceDialogTest, SpectrumOkWithAnEmptyTickedSlotSaysSoAndCloses)
{
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    tick(d, 1, true); // never held data: the tick stays, nothing more
    EXPECT_FALSE(common().FftRef1Shown);
    click(d, "OKButton");
    EXPECT_EQ(texts(), std::vector<std::string>{kInvalid});
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Information);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(ReferenceDialogTest, SpectrumDeleteHidesAndRemovesTheWorkingCopyButKeepsTheData)
{
    auto& c = common();
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    click(d, "cmdSet");
    click(d, "cmdDelete");
    EXPECT_FALSE(fs::exists(refWorkingCopy(RefKind::Spectrum, 1)));
    EXPECT_FALSE(c.FftRef1Shown);
    // The redraw can be logged only if the spectrum view exists, so a missing view also passes.
    EXPECT_TRUE(test::logged("frmFFT_A.Draw_ref") || !gui::frmFFT_A());
    // The amplitudes are still in the settings after Delete, so ticking the box and pressing OK
    // shows the slot again without its file.
    tick(d, 1, true);
    click(d, "OKButton");
    EXPECT_TRUE(c.FftRef1Shown);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(frame().itemMarked("mnuRef"));
}

TEST_F(ReferenceDialogTest, SpectrumCancelledLoadStillAppliesTheBoxes)
{
    // The menu mark is set by hand first; otherwise finding it clear at the end would prove
    // nothing.
    frame().setItemMarked("mnuRef", true);
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    openChoice_.reset();
    click(d, "cmdLoad");
    EXPECT_FALSE(common().FftRefsActive);
    EXPECT_FALSE(frame().itemMarked("mnuRef"));
    EXPECT_FALSE(d.isVisible()) << "both boxes clear: the dialog closes";
}

// Set is not clicked here, so the working copy compared below exists because Save itself writes it
// before copying it to the chosen path.
TEST_F(ReferenceDialogTest, SpectrumSaveCopiesTheFreshWorkingCopyAndReportsAFailedCopy)
{
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    saveChoice_ = platform::FileChoice{userFile("mine.pns"), 0};
    click(d, "cmdSave");
    EXPECT_EQ(test::readBytes(userFile("mine.pns")), test::readBytes(refWorkingCopy(RefKind::Spectrum, 1)));
    EXPECT_EQ(requests_.back().title, "Save Vornadexalis Reference data files");

    // mine.pns is a regular file by now, so a path that uses it as a folder cannot be created and
    // the copy fails. The count of one message also shows that the first save was silent.
    saveChoice_ = platform::FileChoice{userFile("mine.pns") + "/inside.pns", 0};
    click(d, "cmdSave");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Critical);
}

// A failed write of a reference file or of VX.ini is reported with its own
// reason, never with that of an earlier failure of another file (here a work
// file that met a full disk).
TEST_F(ReferenceDialogTest, EachFailedWriteGivesItsOwnReason)
{
    // Leaves "disk full" behind as the last write error. The memory files accept 1 byte and the
    // writer is given 2, so commit() fails with ENOSPC. They are unhooked again before the local
    // object goes out of scope.
    const auto fullDiskBefore = [] {
        import::MemoryFiles full;
        full.limitBytes = 1;
        import::setMemoryFiles(&full);
        import::BlockWriter work(platform::workPath("temp.vx"));
        const std::uint8_t bytes[2] = {1, 2};
        work.writeBytes(bytes);
        EXPECT_FALSE(work.commit());
        import::setMemoryFiles(nullptr);
        ASSERT_EQ(import::lastWriteError(), ENOSPC);
    };
    const std::string notAFolder = userFile("plain.txt");
    // The temporary stream closes at the end of the statement, so the file is on disk before any
    // case runs.
    std::ofstream(notAFolder) << "x";
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"save to a folder that is a file",
         [&] {
             gui::DlgRef& d = gui::dlgRef();
             d.open();
             saveChoice_ = platform::FileChoice{notAFolder + "/mine.pns", 0};
             click(d, "cmdSave");
         }},
        {"set with the ref folder a file",
         [&] {
             // With a plain file in place of the ref folder, Set has nowhere to create its working
             // copy.
             fs::remove_all(programFolder() + "/ref");
             std::ofstream(programFolder() + "/ref") << "x";
             gui::DlgRef& d = gui::dlgRef();
             d.open();
             choose(d, 2);
             click(d, "cmdSet");
         }},
        {"colour with VX.ini a folder",
         [&] {
             // The ini file has to go first, because a folder cannot be created where a regular
             // file stands.
             fs::remove(platform::iniPath());
             fs::create_directory(platform::iniPath());
             gui::DlgRef& d = gui::dlgRef();
             d.open();
             nextColor_ = "255";
             click(d, "cmdColor");
         }},
    };
    // The cases share one program folder and do not undo their damage. The save case comes first
    // because Save also writes a working copy, which needs the ref folder that the second case
    // replaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        // Repeated for each case, so that the stale disk-full error is the latest one when the
        // dialog's own write fails.
        fullDiskBefore();
        c.act();
        ASSERT_EQ(messages_.size(), 1u);
        const std::string& text = messages_[0].text;
        EXPECT_EQ(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
        // rfind with start position 0 can match only at the beginning, so this checks that the
        // text starts with the phrase.
        EXPECT_EQ(text.rfind("Cannot write the file ", 0), 0u) << text;
        EXPECT_NE(text.find(": "), std::string::npos) << "no reason given: " << text;
        // The dialog object is shared by the cases, so it is closed here for the next one to open
        // it afresh.
        gui::dlgRef().closeDialog();
    }
}

TEST_F(ReferenceDialogTest, SpectrumColourGoesToTheSelectedSlotAndVxIni)
{
    gui::DlgRef& d = gui::dlgRef();
    d.open();
    choose(d, 2);
    nextColor_ = "65280";
    click(d, "cmdColor");
    EXPECT_EQ(common().FftRef2Color, "65280");
    // An empty answer stands for a cancelled chooser; the colour from the first click must survive
    // it.
    nextColor_.clear();
    click(d, "cmdColor");
    EXPECT_EQ(common().FftRef2Color, "65280") << "a cancelled chooser changes nothing";
    EXPECT_NE(test::readBytes(programFolder() + "/VX.ini").size(), 0u);
}

// The third case is cut to 3 bins, yet the value list keeps all 6 entries: the bin count limits
// what is used, not the length of the list.
TEST(ReferenseAktivate, DisplayValuesOnTheCurrentAxis)
{
    const std::vector<float> a{0, 100, 1000, 10, 1, 0};
    struct Case {
        float d, b, f, m;
        bool linear;
        int start, bins;
        std::vector<float> values;
    } cases[] = {
        {10, 10, 50, 1000, true, 0, 5, {0, 100, 1000, 10, 1, 0}},
        {5, 10, 25, 1000, true, 2, 5, {1000, 10, 1, 0, 0, 0}},       // finer bins start at one current bin
        {10, 10, 50, 20, true, 0, 3, {0, 100, 1000, 10, 1, 0}},      // cut to 20 / 10 + 1 bins
        {10, 10, 50, 1000, false, 0, 5, {refs::kBelowRangeDb, -20, 0, -40, -60, refs::kBelowRangeDb}},
    };
    for (const Case& k : cases) {
        // The full scale is 1000, so on the log axis amplitude 100 gives 20 * log10(100 / 1000) =
        // -20 dB, 10 gives -40 and 1 gives -60. Zero has no logarithm and takes kBelowRangeDb. In
        // the second case the bins are half as wide as the current ones, so the curve starts at 10
        // / 5 = 2 and zeros fill the end.
        refs::SpectrumRefInput in{&a, 5, k.d, k.f, 1000, k.b, k.m, k.linear};
        const auto out = refs::spectrumRefDisplay(in);
        EXPECT_EQ(out.start, k.start) << k.d;
        EXPECT_EQ(out.bins, k.bins) << k.m;
        ASSERT_EQ(out.values.size(), k.values.size());
        for (size_t i = 0; i < k.values.size(); ++i)
            EXPECT_NEAR(out.values[i], k.values[i], 1e-4) << i;
    }
}

// Y lin and Y log rebuild the references through the selected slot; the
// other slot's curve must take the new scale too.
TEST(ReferenseAktivate, BothSlotsTakeTheCurrentScale)
{
    // These tests have no fixture, and common() is global. It is reset before use and again at the
    // end, so neither earlier nor later tests are affected.
    resetCommon();
    auto& c = common();
    c.BinWidth = 10;
    c.FreqMax = 1000;
    // Both slots get identical data, so any difference between their display values must come from
    // the rebuild.
    for (auto* amps : {&c.FftRef1Amplitudes, &c.FftRef2Amplitudes})
        *amps = {0, 100, 1000, 10, 1, 0};
    c.FftRef1Bins = c.FftRef2Bins = 5;
    c.FftRef1BinWidth = c.FftRef2BinWidth = 10;
    c.FftRef1FreqMax = c.FftRef2FreqMax = 50;
    c.FftRef1FullScale = c.FftRef2FullScale = 1000;
    for (const int selected : {1, 2}) {
        SCOPED_TRACE(selected);
        c.FftRefSlot = selected;
        // The scale changes between the two passes, so a slot that was not rebuilt would keep the
        // previous scale and differ from the other.
        for (const bool linear : {false, true}) {
            c.YScaleLinear = linear;
            gui::ReferenseAktivate();
            ASSERT_EQ(c.FftRef1Values.size(), 6u);
            EXPECT_EQ(c.FftRef1Values, c.FftRef2Values) << "linear " << linear;
            // Bin 2 holds the full-scale amplitude: 1000 on the linear axis, 0 dB on the log axis.
            EXPECT_NEAR(c.FftRef2Values[2], linear ? 1000.0f : 0.0f, 1e-4);
        }
    }
    resetCommon();
}

// ---- time ------------------------------------------------------------------------

TEST_F(ReferenceDialogTest, TimeSetWritesTheSlotAndReadingBackTakesTheFile)
{
    auto& c = common();
    import::writeRefFile(refWorkingCopy(RefKind::Time, 2), import::encodeTimeRef({4, 1.0f, 0.5, {1, 2, 3, 4, 5}}));
    // Slot 2's bytes are kept to show that Set on slot 1 leaves the neighbouring file alone.
    const auto two = test::readBytes(refWorkingCopy(RefKind::Time, 2));
    gui::TimeRefDialog& d = gui::timeRef();
    d.open();
    EXPECT_TRUE(c.TimeRef2Loaded) << "opening reads the working copies";
    click(d, "cmdSet");
    EXPECT_EQ(fs::file_size(refWorkingCopy(RefKind::Time, 1)), 4139u);
    EXPECT_EQ(test::readBytes(refWorkingCopy(RefKind::Time, 2)), two);
    EXPECT_TRUE(ticked(d, 1));
    EXPECT_TRUE(c.TimeRef1Shown && c.TimeRef1Loaded && c.TimeRefsActive);
    // Right after Set the slot in memory and the file it wrote differ: memory has scale 16000 and
    // last sample 0, the file has 32767 and 3072. The file's values appear when the dialog is next
    // opened.
    EXPECT_EQ(c.TimeRef1Scale, 16000.0f);
    ASSERT_EQ(c.TimeRef1Samples.size(), 1025u);
    EXPECT_EQ(c.TimeRef1Samples[1024], 0.0f);
    EXPECT_TRUE(test::logged("frmTime.CreateRef") || !gui::frmTime());

    click(d, "OKButton");
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(frame().itemMarked("mnuRefO"));
    d.open(); // the next opening reads the file: full scale and the last sample
    EXPECT_EQ(c.TimeRef1Scale, 32767.0f);
    EXPECT_EQ(c.TimeRef1Samples[1024], 3072.0f);
}

TEST_F(ReferenceDialogTest, TimeOkWithAnEmptyTickedSlotKeepsTheDialogOpen)
{
    gui::TimeRefDialog& d = gui::timeRef();
    d.open();
    tick(d, 2, true);
    click(d, "OKButton");
    EXPECT_EQ(texts(), std::vector<std::string>{kInvalid});
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ReferenceDialogTest, TimeLoadMarksTheSlotLoadedAndDeleteKeepsTheFile)
{
    auto& c = common();
    const std::string path = userFile("trace.pno");
    // 40000 is more than a signed 16-bit number can hold, so the count has to pass through the
    // file and the settings in a wider type.
    test::writeBytes(path, import::encodeTimeRef({40000, 2.0f, 1.5, std::vector<float>(40001, 0.5f)}));
    gui::TimeRefDialog& d = gui::timeRef();
    d.open();
    openChoice_ = platform::FileChoice{path, 0};
    click(d, "cmdLoad");
    EXPECT_TRUE(c.TimeRef1Loaded);
    EXPECT_EQ(c.TimeRef1Count, 40000);
    EXPECT_TRUE(ticked(d, 1)) << "Load ticks its slot, as Set does";
    click(d, "OKButton");
    EXPECT_TRUE(c.TimeRef1Shown);
    EXPECT_TRUE(messages_.empty());

    d.open();
    click(d, "cmdDelete");
    EXPECT_FALSE(c.TimeRefsActive);
    EXPECT_FALSE(c.TimeRef1Shown);
    // Unlike the spectrum dialog, Delete here hides the slot but leaves its working copy on disk.
    EXPECT_TRUE(fs::exists(refWorkingCopy(RefKind::Time, 1)));
}

// Load of each dialog into slot 2: the box of the slot ticks and the slot is
// shown, as after Set, whichever view's references they are.
TEST_F(ReferenceDialogTest, LoadTicksItsSlotInEveryReferenceDialog)
{
    auto& c = common();
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
        gui::RefDialogBase* dialog;
        // These are functions so that the flags are read after Load; plain values would be fixed
        // when the table is built.
        std::function<bool()> shown, active;
    } cases[] = {
        {"spectrum", "two.pns",
         import::encodeSpectrumRef({22050.0f, 32767, 21.533203f, 4, 7, -3.0, {0, 64, 128, 32, 16}}), &gui::dlgRef(),
         [&c] { return c.FftRef2Shown; }, [&c] { return c.FftRefsActive; }},
        {"time", "two.pno", import::encodeTimeRef({1024, 2.0f, 0.0232, std::vector<float>(1025, 0.5f)}),
         &gui::timeRef(), [&c] { return c.TimeRef2Shown; }, [&c] { return c.TimeRefsActive; }},
        {"phase", "two.pnp", import::encodePhaseRef({22050.0f, 512, 21.533203f, std::vector<float>(513, 10.0f)}),
         &gui::phasaRef(), [&c] { return c.PhaseRef2Shown; }, [&c] { return c.PhaseRefsActive; }},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = userFile(k.file);
        test::writeBytes(path, k.bytes);
        gui::RefDialogBase& d = *k.dialog;
        d.open();
        choose(d, 2);
        // The box must start clear, or the tick found after Load would prove nothing.
        ASSERT_FALSE(ticked(d, 2));
        openChoice_ = platform::FileChoice{path, 0};
        click(d, "cmdLoad");
        EXPECT_TRUE(messages_.empty()) << texts()[0];
        EXPECT_TRUE(ticked(d, 2));
        EXPECT_FALSE(ticked(d, 1));
        EXPECT_TRUE(k.shown());
        EXPECT_TRUE(k.active());
        d.closeDialog();
        messages_.clear();
    }
}

TEST_F(ReferenceDialogTest, DamagedTimeAndPhaseFilesAreRefusedAndChangeNothing)
{
    auto& c = common();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    gui::TimeRefDialog& t = gui::timeRef();
    t.open();
    // Both dialogs first store good data in slot 1, so that a refused file has something it could
    // wrongly replace.
    click(t, "cmdSet");
    gui::PhasaRef& p = gui::phasaRef();
    p.open();
    click(p, "cmdSet");
    messages_.clear();
    const auto timeCopy = test::readBytes(refWorkingCopy(RefKind::Time, 1));
    const auto phaseCopy = test::readBytes(refWorkingCopy(RefKind::Phase, 1));
    const auto timeSamples = c.TimeRef1Samples;
    const auto phaseDeg = c.PhaseRef1Deg;

    // This file gives two grounds for refusal: a scale that is not a number and a changed first
    // byte.
    test::Bytes untagged = import::encodeTimeRef({4, kNaN, 0.5, {1, 2, 3, 4, 5}});
    untagged[0] = 'x';
    const struct {
        const char* name;
        bool phase;
        test::Bytes bytes;
    } cases[] = {
        {"a.pno", false, untagged},
        {"b.pno", false, import::encodeTimeRef({4, 1.0f, 0.5, {1, kNaN, 3, 4, 5}})},
        {"e.pno", false, import::encodeTimeRef({4, 1.0f, 0.0, {1, 2, 3, 4, 5}})},
        {"c.pnp", true, import::encodePhaseRef({22050.0f, 2, 21.5f, {0, kNaN, 2}})},
        {"d.pnp", true, import::encodePhaseRef({22050.0f, 2, 21.5f, {0, 1, std::numeric_limits<float>::infinity()}})},
    };
    // After each file both kinds of reference are compared, so a refused time file must not
    // disturb the phase slot either, and the reverse.
    for (const auto& k : cases) {
        const std::string path = userFile(k.name);
        test::writeBytes(path, k.bytes);
        openChoice_ = platform::FileChoice{path, 0};
        messages_.clear();
        // The two dialogs are different types, so each is cast to QWidget to give the conditional
        // one common type.
        click(k.phase ? static_cast<QWidget&>(p) : static_cast<QWidget&>(t), "cmdLoad");
        EXPECT_EQ(texts(), std::vector<std::string>{"Wrong File Format!"}) << k.name;
        EXPECT_EQ(test::readBytes(refWorkingCopy(RefKind::Time, 1)), timeCopy) << k.name;
        EXPECT_EQ(test::readBytes(refWorkingCopy(RefKind::Phase, 1)), phaseCopy) << k.name;
        EXPECT_EQ(c.TimeRef1Samples, timeSamples) << k.name;
        EXPECT_EQ(c.PhaseRef1Deg, phaseDeg) << k.name;
        // 1024 and 512 are the counts from the Set clicks above; the refused files carry 4 and 2.
        EXPECT_EQ(c.TimeRef1Count, 1024) << k.name;
        EXPECT_EQ(c.PhaseRef1Count, 512) << k.name;
        EXPECT_TRUE(c.PhaseRef1Shown && c.PhaseRefsActive && p.Ref1Valid) << k.name;
    }
}

// ---- phase -----------------------------------------------------------------------

TEST_F(ReferenceDialogTest, PhaseSetOverwritesItsSlotAndLeavesTheOther)
{
    auto& c = common();
    import::writeRefFile(refWorkingCopy(RefKind::Phase, 1), import::encodePhaseRef({100, 2, 1, {1, 2, 3}}));
    const auto one = test::readBytes(refWorkingCopy(RefKind::Phase, 1));
    gui::PhasaRef& d = gui::phasaRef();
    d.open();
    choose(d, 2);
    click(d, "cmdSet");
    EXPECT_EQ(fs::file_size(refWorkingCopy(RefKind::Phase, 2)), 4149u);
    EXPECT_EQ(test::readBytes(refWorkingCopy(RefKind::Phase, 1)), one);
    // The phase dialog keeps its validity flags in itself, while the time slots have their loaded
    // flags in the settings.
    EXPECT_TRUE(c.PhaseRef2Shown && c.PhaseRefsActive && d.Ref2Valid);
    EXPECT_TRUE(ticked(d, 2));
    EXPECT_EQ(c.PhaseRef2Count, 512);
    EXPECT_EQ(c.PhaseRef2Deg.size(), 513u);
    click(d, "OKButton");
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(frame().itemMarked("mnuRefPh"));
}

TEST_F(ReferenceDialogTest, PhaseSlotShownWithoutItsWorkingCopyIsDroppedAndNamedOnOk)
{
    auto& c = common();
    // The slot is marked as shown with no file behind it. Opening the dialog finds no working copy
    // and clears the flag, but the box stays ticked, so OK still has a slot to complain about.
    c.PhaseRef1Shown = true;
    gui::PhasaRef& d = gui::phasaRef();
    d.open();
    EXPECT_FALSE(c.PhaseRef1Shown);
    EXPECT_FALSE(d.Ref1Valid);
    EXPECT_TRUE(ticked(d, 1));
    EXPECT_FALSE(fs::exists(refWorkingCopy(RefKind::Phase, 1)));
    click(d, "OKButton");
    ASSERT_EQ(texts(), std::vector<std::string>{kInvalid});
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(messages_[0].title, platform::kMessageTitle);
    EXPECT_TRUE(d.isVisible());

    // Slot 1 is cleared so that the next OK complains about slot 2. The first message is still in
    // the list, which puts the new one at index 1.
    tick(d, 1, false);
    tick(d, 2, true);
    click(d, "OKButton");
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].icon, platform::MsgIcon::None) << "slot 2's message is a plain box";
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ReferenceDialogTest, PhaseLoadOutOfRangeAndCancelAndDelete)
{
    auto& c = common();
    const std::string path = userFile("far.pnp");
    // The file is well formed but ends at 10 Hz, so the range check refuses it and not the format
    // check.
    test::writeBytes(path, import::encodePhaseRef({10.0f, 2, 5.0f, {0, 1, 2}}));
    gui::PhasaRef& d = gui::phasaRef();
    d.open();
    openChoice_ = platform::FileChoice{path, 0};
    click(d, "cmdLoad");
    EXPECT_EQ(texts(), std::vector<std::string>{"Out of range!"});
    EXPECT_FALSE(c.PhaseRef1Shown);
    EXPECT_FALSE(d.Ref1Valid);

    // Ticking an empty slot and leaving through Cancel must not mark it as shown.
    tick(d, 1, true);
    click(d, "Command1"); // Cancel
    EXPECT_FALSE(c.PhaseRef1Shown);
    EXPECT_FALSE(d.isVisible());

    d.open();
    click(d, "cmdSet");
    EXPECT_TRUE(c.PhaseRefsActive);
    click(d, "cmdDelete");
    EXPECT_FALSE(c.PhaseRefsActive);
    EXPECT_FALSE(c.PhaseRef1Shown);
    // Validity and visibility are separate: Delete clears the shown and active flags, while the
    // data and the working copy remain.
    EXPECT_TRUE(d.Ref1Valid) << "Delete keeps the slot's data";
    EXPECT_TRUE(fs::exists(refWorkingCopy(RefKind::Phase, 1)));
}

TEST_F(ReferenceDialogTest, MenuAndToolbarOpenTheDialogs)
{
    frame().clickMenu("mnuRefPh");
    EXPECT_TRUE(gui::phasaRef().isVisible());
    EXPECT_TRUE(frame().itemMarked("mnuRefPh"));
    // Looks the button up by its tag, so the test does not depend on the order of the toolbar. An
    // unknown tag gives 0.
    auto buttonOf = [](const std::string& tag) {
        for (const auto& b : gui::toolButtonTable())
            if (b.tag == tag)
                return b.index;
        return 0;
    };
    frame().TB_ButtonClick(buttonOf("Reference_O"));
    EXPECT_TRUE(gui::timeRef().isVisible());
    // The phase dialog is still open from the menu click. It is closed first so that its being
    // visible afterwards is the toolbar's doing.
    gui::phasaRef().closeDialog();
    frame().TB_ButtonClick(buttonOf("Ref_P"));
    EXPECT_TRUE(gui::phasaRef().isVisible());
}

} // namespace
} // namespace vx::refs_test
