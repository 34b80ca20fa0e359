// The "Change Palette" dialog and the options page's palette frame, driven
// without blocking: messages and the file dialog are recording fakes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "bscan/dlg_pal.h"
#include "bscan/frm_bscan.h"
#include "bscan/palette_files.h"
#include "bscan/palette_frame.h"
#include "mainwindow/view_registry.h"
#include "platform/folders.h"
#include "model/settings_file.h"
#include "platform/seams.h"
#include "support/program_folder_scope.h"
#include "support/test_home.h"

namespace vx::bscan_test {
namespace {

// Reads in binary so that two reads of the same file compare byte for byte, with no newline
// translation. A file that cannot be opened gives an empty string rather than an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fills every entry with one colour, so a single entry or pixel is enough to tell which palette
// was used.
bscan::Palette solid(uint8_t r, uint8_t g, uint8_t b)
{
    bscan::Palette p{};
    p.fill(bscan::rgbOf(r, g, b));
    return p;
}

// Each test starts with three named slots and the palette of slot 1 in use. Message boxes never
// block: the handler records the message and returns answer_ at once, so a simulated click runs
// through to its end.
class PaletteDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        auto& c = common();
        c.PaletteSlot1 = "pal1.pal";
        c.PaletteSlot2 = "pal2.pal";
        c.PaletteSlot3 = "pal3.pal";
        c.PaletteName = "pal1.pal";
        // The handler captures this fixture, so TearDown has to reset the seams before the fixture
        // is destroyed.
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m);
            return answer_;
        });
    }
    void TearDown() override
    {
        // ChosenSlotColoursTheOpenWaterfall registers a raw pointer to a view that its unique_ptr
        // destroys when the test body ends. Dropping the entry here keeps a dead pointer from
        // reaching the next test.
        gui::detail::forgetOpenView(ViewBscan);
        platform::resetSeams();
        resetCommon();
    }
    std::vector<platform::Message> messages_;
    // Read at the moment a message arrives, so a test can change the reply between two clicks.
    platform::MsgResult answer_ = platform::MsgResult::Ok;
};

TEST_F(PaletteDialogTest, OkWithoutASlotAsksForOneAndStaysOpen)
{
    gui::DlgPal dlg;
    EXPECT_FALSE(dlg.selectionShown());
    EXPECT_FALSE(dlg.slotPreview(0)->pixmap().isNull()); // the stored preview 1.bmp
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Select Palette First!");
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(dlg.isVisible());
}

// A slot whose stored preview was not rewritten (a full disk) shows its own
// palette all the same.
TEST_F(PaletteDialogTest, EachSlotShowsItsOwnPaletteWhateverItsStoredPicture)
{
    // The test overwrites a palette and a stored picture, so it works in a program folder of its
    // own and leaves the one shared by the other tests alone.
    test::ProgramFolderScope own(test::freshFolder("palette_dialog_previews"));
    platform::programFolder(); // filled from the shipped palettes and templates
    ASSERT_TRUE(bscan::writeWholeFile(bscan::palettePathOf("pal1.pal"), bscan::riffPaletteBytes(solid(10, 200, 30))));
    // The stored picture of slot 1 is another palette's.
    const std::string stored = platform::joinPath(bscan::templateFolder(), "1.bmp");
    // Same picture, but in magenta: if the dialog merely loaded 1.bmp, the pixels below would be
    // magenta and not the green of pal1.pal.
    const auto old = bscan::recolouredBitmap(stored, solid(250, 0, 250));
    ASSERT_TRUE(old);
    ASSERT_TRUE(bscan::writeWholeFile(stored, *old));
    gui::DlgPal dlg;
    const QImage shown = dlg.slotPreview(0)->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Samples every third row and every seventh column. The mask drops the alpha byte, and
    // 0x0ac81e is the colour 10, 200, 30 written to pal1.pal above.
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 7)
            ASSERT_EQ(shown.pixel(x, y) & 0xffffff, 0x0ac81eu) << x << ", " << y;
}

TEST_F(PaletteDialogTest, ChosenSlotColoursTheOpenWaterfall)
{
    auto& c = common();
    c.BscanShow = 0;
    auto view = std::make_unique<gui::FrmBscan>();
    // DlgPal is given no view when constructed, so the waterfall is registered by hand as the open
    // one before OK is clicked.
    gui::detail::setOpenView(ViewBscan, view.get());
    EXPECT_EQ(view->palette(), *bscan::readPalette(bscan::palettePathOf("pal1.pal")));

    gui::DlgPal dlg;
    dlg.show();
    // slotPreview counts from 0 while ChosenSlot counts from 1: preview 2 is slot 3, which SetUp
    // named pal3.pal.
    QTest::mouseClick(dlg.slotPreview(2), Qt::LeftButton);
    EXPECT_EQ(dlg.ChosenSlot, 3);
    EXPECT_TRUE(dlg.selectionShown());
    QTest::mouseClick(dlg.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    EXPECT_TRUE(messages_.empty());
    // OK changes the palette path in use and recolours the open view, but leaves the palette name
    // alone.
    EXPECT_EQ(c.PalettePath, bscan::palettePathOf("pal3.pal"));
    EXPECT_EQ(c.PaletteName, "pal1.pal"); // the next waterfall starts with the settings' palette
    EXPECT_EQ(view->palette(), *bscan::readPalette(bscan::palettePathOf("pal3.pal")));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PaletteDialogTest, FramePicksASlotForNewWaterfalls)
{
    gui::PaletteFrame frame;
    // PaletteSlotIndex counts from 0, so 1 selects PaletteSlot2, which is pal2.pal. It is set
    // before the rebuild because the rebuild takes the selection from it.
    common().PaletteSlotIndex = 1;
    frame.RebuildPaletteSlots();
    EXPECT_EQ(frame.selectedSlot(), 1);
    EXPECT_EQ(frame.OptionsPalettePath, bscan::palettePathOf("pal2.pal"));
    // SetUp names only the first three slots, yet all eight previews must hold a picture.
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(frame.slotPreview(k)->pixmap().isNull()) << k;
    frame.show();
    // Unlike the dialog, the frame writes the choice to the common record on the click itself,
    // with no OK. TargetSlot counts from 1, so index 2 becomes 3.
    QTest::mouseClick(frame.slotPreview(2), Qt::LeftButton);
    EXPECT_EQ(common().PaletteName, "pal3.pal");
    EXPECT_EQ(common().PaletteSlotIndex, 2);
    EXPECT_EQ(frame.TargetSlot, 3);
}

TEST_F(PaletteDialogTest, LoadPaletteCopiesCheckedAndAsksBeforeReplacingAnother)
{
    const std::string outside = test::freshFolder("palettes-outside");
    const std::string mine = outside + "/mine.pal";
    ASSERT_TRUE(bscan::writeWholeFile(mine, bscan::riffPaletteBytes(solid(10, 20, 30))));
    platform::setOpenFileHandler([&](const platform::FileDialogRequest& r) {
        EXPECT_EQ(r.title, "Palettes");
        return std::optional<platform::FileChoice>(platform::FileChoice{mine, 0});
    });
    gui::PaletteFrame frame;
    frame.RebuildPaletteSlots();
    // Set after the rebuild, so the button has to read the index when it is clicked: 4 means
    // PaletteSlot5 and the stored preview 5.bmp.
    common().PaletteSlotIndex = 4;
    frame.Command5_Click(); // no slot clicked: the slot of PaletteSlotIndex
    EXPECT_EQ(common().PaletteSlot5, "mine.pal");
    EXPECT_EQ(bscan::readPalette(bscan::palettePathOf("mine.pal")), solid(10, 20, 30));
    const QImage stored(QString::fromStdString(platform::joinPath(bscan::templateFolder(), "5.bmp")));
    EXPECT_EQ(stored.pixel(0, 0), bscan::rgbOf(10, 20, 30));
    EXPECT_TRUE(messages_.empty());

    // Another palette of the same name: kept when the user says No.
    ASSERT_TRUE(bscan::writeWholeFile(mine, bscan::riffPaletteBytes(solid(90, 90, 90))));
    // The source file now differs from the copy already in the palette folder, which is what
    // raises the question.
    answer_ = platform::MsgResult::No;
    frame.imgPal_Click(5);
    frame.Command5_Click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(bscan::readPalette(bscan::palettePathOf("mine.pal")), solid(10, 20, 30));
    // No keeps the old file but still assigns the name, so slot 6 now refers to the palette that
    // was already there.
    EXPECT_EQ(common().PaletteSlot6, "mine.pal");
    answer_ = platform::MsgResult::Yes;
    frame.Command5_Click();
    EXPECT_EQ(bscan::readPalette(bscan::palettePathOf("mine.pal")), solid(90, 90, 90));

    // Cancelling the file dialog changes nothing.
    platform::setOpenFileHandler([](const platform::FileDialogRequest&) { return std::nullopt; });
    // Slot 7 starts out empty, so a name assigned in spite of the cancel would show.
    frame.imgPal_Click(6);
    frame.Command5_Click();
    EXPECT_EQ(common().PaletteSlot7, "");
}

// A file whose 256 colours cannot be read is refused with its name and the
// reason: nothing is copied into the palette folder, and the slot, its
// preview, the palette in use and what OK writes to VX.ini stay as they were.
// A palette file of the same name still loads afterwards.
TEST_F(PaletteDialogTest, LoadPaletteRefusesAFileThatHoldsNoPalette)
{
    // The test compares the whole palette folder and VX.ini before and after, so both must be its
    // own.
    test::ProgramFolderScope own(test::freshFolder("refused-palettes"));
    ReadINI();
    messages_.clear();
    const std::string outside = test::freshFolder("no-palettes");
    // Maps each path under the palette folder to its bytes. Directories get an empty entry, so a
    // subfolder copied in by mistake changes the map as well.
    const auto folderBytes = [] {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(bscan::paletteFolder()))
            files[e.path().string()] = e.is_regular_file() ? *bscan::readWholeFile(e.path().string())
                                                           : std::vector<uint8_t>{};
        return files;
    };
    const auto choose = [](const std::string& path) {
        // The path is captured by value because the handler stays installed after choose returns.
        platform::setOpenFileHandler([path](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>(platform::FileChoice{path, 0});
        });
    };
    const auto previewOf = [](const gui::PaletteFrame& frame, int k) {
        return frame.slotPreview(k)->pixmap().toImage();
    };
    // Starts from valid palette bytes and cuts or pads them to the given length. At 1047 bytes the
    // file is a good palette short of its last byte, so the length alone must cause the refusal.
    const auto write = [](const std::string& path, size_t bytes) {
        std::vector<uint8_t> b = bscan::riffPaletteBytes(solid(200, 0, 0));
        b.resize(bytes, 'x');
        EXPECT_TRUE(bscan::writeWholeFile(path, b));
    };
    // Each reason is the exact text expected between the path and the closing full stop of the
    // message. The text file's 14 bytes are 13 characters and a newline. The huge file is one byte
    // over 1 MiB, and its reason comes from strerror so that it matches the wording of the
    // platform.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"text.pal", [](const std::string& p) { std::ofstream(p) << "not a palette\n"; },
         "it holds 14 bytes, too few for the 256 colours of a palette (1048 bytes)"},
        {"short.pal", [&](const std::string& p) { write(p, 1047); },
         "it holds 1047 bytes, too few for the 256 colours of a palette (1048 bytes)"},
        {"empty.pal", [&](const std::string& p) { write(p, 0); },
         "it holds 0 bytes, too few for the 256 colours of a palette (1048 bytes)"},
        {"folder.pal", [](const std::string& p) { std::filesystem::create_directory(p); }, "it is a folder"},
        {"huge.pal", [&](const std::string& p) { write(p, (1 << 20) + 1); }, std::strerror(EFBIG)},
    };
    auto& c = common();
    // Apply must leave this path unchanged in every case below, so it starts as the path of the
    // palette named in the settings.
    c.PalettePath = bscan::palettePathOf(c.PaletteName);
    // Saves once before taking the reference text, so that each later comparison is between two
    // files written by SaveOptions.
    ASSERT_TRUE(SaveOptions());
    const std::string ini = readAll(platform::iniPath());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = outside + "/" + k.name;
        k.make(path);
        gui::PaletteFrame frame;
        frame.RebuildPaletteSlots(); // no slot clicked: Load Palette fills slot 1
        // A copy, not a reference: c is the live record that the click could change.
        const CommonSettings before = c;
        // The snapshots are taken after the rebuild and before the click, so any difference comes
        // from Load Palette alone.
        const auto files = folderBytes();
        const QImage preview = previewOf(frame, 0);
        choose(path);
        messages_.clear();
        frame.Command5_Click();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Cannot load the palette " + path + ": " + k.reason + ".");
        EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Critical);
        EXPECT_EQ(c.PaletteSlot1, before.PaletteSlot1);
        EXPECT_EQ(c.PaletteName, before.PaletteName);
        EXPECT_EQ(c.PaletteSlotIndex, before.PaletteSlotIndex);
        EXPECT_EQ(previewOf(frame, 0), preview);
        EXPECT_EQ(folderBytes(), files);
        frame.applyToWaterfall(); // Apply: the palette in use stays
        EXPECT_EQ(c.PalettePath, before.PalettePath);
        ASSERT_TRUE(SaveOptions()); // OK
        EXPECT_EQ(readAll(platform::iniPath()), ini);
    }
    // A palette under a refused file's name loads.
    std::filesystem::remove(outside + "/text.pal");
    // Reuses the path that was refused first. The empty message list shows that the refusal left
    // no text.pal in the palette folder, since a different palette of that name would raise the
    // replace question.
    ASSERT_TRUE(bscan::writeWholeFile(outside + "/text.pal", bscan::riffPaletteBytes(solid(10, 20, 30))));
    gui::PaletteFrame frame;
    frame.RebuildPaletteSlots();
    choose(outside + "/text.pal");
    messages_.clear();
    frame.Command5_Click();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(c.PaletteSlot1, "text.pal");
    // Loading fills the slot; it is Apply that must make the new palette the one in use.
    frame.applyToWaterfall();
    EXPECT_EQ(c.PalettePath, bscan::palettePathOf("text.pal"));
    EXPECT_EQ(bscan::readPalette(bscan::palettePathOf("text.pal")), solid(10, 20, 30));
}

} // namespace
} // namespace vx::bscan_test
