// Every file the program writes, written where the write cannot succeed: the
// target's folder on a full file system and on a read-only one (a small file
// system of the test's own, in a mount namespace of its own). Each writer,
// driven as the user drives it, says why with the system's own reason, and
// leaves the old file as it was and no temporary file beside it.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bscan/palette_files.h"
#include "bscan/palette_frame.h"
#include "gui/frame_fixture.h"
#include "gui/small_data_sets.h"
#include "import/import_flow.h"
#include "import/work_file.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "output/file_output.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "references/dlg_ref.h"
#include "references/phasa_ref.h"
#include "references/ref_dialog.h"
#include "references/reference_dialogs.h"
#include "references/time_ref.h"
#include "support/file_access.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

class FailedWrites : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        platform::programFolder();
        makeFrame();
        gui::installImportCommands(frame());
        gui::installReferenceDialogs(frame());
        output::installFileOutput();
        gui::setRefColorChooser([] { common().RefChosenColor = "255"; });
        // The errors are recorded; a question whether to replace a file is
        // answered yes, so that the write is tried.
        platform::setMessageHandler([this](const platform::Message& m) {
            if (m.buttons == platform::MsgButtons::YesNo)
                return platform::MsgResult::Yes;
            errors_.push_back(m.text);
            return platform::MsgResult::Ok;
        });
        data_ = freshFolder(std::string("data_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        out_ = freshFolder(std::string("out_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        gui::setRefColorChooser(nullptr);
        FrameTest::TearDown();
    }

    void answerSave(const std::string& path, int filter = 0)
    {
        platform::setSaveFileHandler([path, filter](const platform::FileDialogRequest&) {
            return path.empty() ? std::nullopt : std::optional<platform::FileChoice>(platform::FileChoice{path, filter});
        });
    }
    void answerOpen(const std::string& path)
    {
        platform::setOpenFileHandler([path](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>(platform::FileChoice{path, 0});
        });
    }
    // The view whose picture Save window as and printing take.
    void openTimeView()
    {
        ASSERT_TRUE(frame().loadView(ViewTime));
        frame().activateView(ViewTime);
    }
    static std::set<std::string> namesIn(const std::string& folder)
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            names.insert(e.path().filename().string());
        return names;
    }

    std::vector<std::string> errors_;
    std::string data_;
    std::string out_;
};

enum class Trouble { Full, ReadOnly };

// One writer as the user starts it.
struct Writer {
    const char* name;
    // Before the folder is made unwritable: what the writer reads.
    std::function<void()> prepare;
    // The file written; its folder becomes unwritable.
    std::function<std::string()> target;
    // The command that writes it.
    std::function<void()> act;
    // A work file is named by its name alone (its folder tells the user
    // nothing).
    bool workFile = false;
    // An import begins by removing the work files of the data set it
    // replaces; there is no old work file to keep.
    bool oldFileKept = true;
};

TEST_F(FailedWrites, EveryWriterKeepsTheOldFileAndSaysWhy)
{
    const std::string palette = data_ + "/mine.pal";
    {
        bscan::Palette p{};
        for (int i = 0; i < 256; ++i)
            p[static_cast<size_t>(i)] = bscan::rgbOf(static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i));
        writeBytes(palette, bscan::riffPaletteBytes(p));
    }
    const std::string wav = data_ + "/tone.wav";
    std::vector<int> ramp;
    for (int i = 0; i < 64 * 64; ++i)
        ramp.push_back((i % 50) * 100);
    writeBytes(wav, wavFile({.samples = pcm16(ramp)}));
    const auto saveWindowAs = [this](const std::string& name, int filter) {
        return Writer{name == "pic.bmp" ? "Save window as, BMP" : "Save window as, JPEG",
                      [this] { openTimeView(); }, [this, name] { return out_ + "/" + name; },
                      [this, name, filter] {
                          answerSave(out_ + "/" + name, filter);
                          output::SaveWindowAs();
                      }};
    };
    const auto referenceSave = [this](const char* name, const std::string& file, auto dialog) {
        return Writer{name, [] { setCurrentCurves(); }, [this, file] { return out_ + "/" + file; },
                      [this, file, dialog] {
                          answerSave(out_ + "/" + file);
                          gui::RefDialogBase& d = dialog();
                          d.open();
                          d.findChild<QPushButton*>("cmdSave")->click();
                          d.closeDialog();
                      }};
    };
    const Writer writers[] = {
        {"Export, .vdx", [this] { loadSmallDataSet(data_); }, [this] { return out_ + "/old.vdx"; },
         [this] {
             answerSave(out_ + "/old.vdx");
             output::ExportFile();
         }},
        {"Export, .dzt", [this] { loadSmallDataSet(data_); }, [this] { return out_ + "/old.dzt"; },
         [this] {
             answerSave(out_ + "/old.dzt", 1);
             output::ExportFile();
         }},
        saveWindowAs("pic.bmp", 0),
        saveWindowAs("pic.jpg", 1),
        {"the picture for printing and Save window as", [this] { openTimeView(); },
         [] { return gui::printBmpPath(); },
         [this] {
             answerSave({}); // the picture is taken before the file dialog
             output::SaveWindowAs();
         },
         true},
        {"VX.ini, by a reference colour", [] {}, [] { return platform::iniPath(); },
         [] {
             gui::DlgRef& d = gui::dlgRef();
             d.open();
             d.findChild<QPushButton*>("cmdColor")->click();
             d.closeDialog();
         }},
        {"a palette copied by Load Palette", [] {}, [] { return bscan::palettePathOf("mine.pal"); },
         [this, palette] {
             answerOpen(palette);
             gui::PaletteFrame frame;
             frame.Command5_Click();
         }},
        referenceSave("spectrum reference", "old.pns", []() -> gui::RefDialogBase& { return gui::dlgRef(); }),
        referenceSave("time reference", "old.pno", []() -> gui::RefDialogBase& { return gui::timeRef(); }),
        referenceSave("phase reference", "old.pnp", []() -> gui::RefDialogBase& { return gui::phasaRef(); }),
        {"the work file of an import", [] {}, [] { return import::workFilePath(); },
         [this, wav] {
             answerOpen(wav);
             frame().TB_ButtonClick(1);
         },
         true, false},
    };
    for (const Trouble trouble : {Trouble::Full, Trouble::ReadOnly}) {
        const int error = trouble == Trouble::Full ? ENOSPC : EROFS;
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + (trouble == Trouble::Full ? ", full disk" : ", read-only"));
            w.prepare();
            const std::string target = w.target();
            ASSERT_FALSE(target.empty());
            const std::string folder = fs::path(target).parent_path().string();
            // The old file: the one the program holds (VX.ini), else one of
            // the target's kind from an earlier session.
            Bytes old = fs::exists(target) ? readBytes(target) : textBytes(std::string("old ") + w.name);
            SmallFileSystem disk(folder, old.size() + (256 << 10));
            if (!disk.made())
                GTEST_SKIP() << disk.whyNot();
            if (w.oldFileKept)
                writeBytes(target, old);
            ASSERT_TRUE(trouble == Trouble::Full ? disk.fill() : disk.makeReadOnly());
            const std::set<std::string> before = namesIn(folder);
            errors_.clear();

            w.act();

            const std::string name = fs::path(target).filename().string();
            const std::string what = w.workFile ? "the work file " + name : "the file " + target;
            EXPECT_EQ(errors_, std::vector<std::string>{"Cannot write " + what + ": " + std::strerror(error) + "."});
            if (w.oldFileKept) {
                const Bytes now = readBytes(target);
                EXPECT_TRUE(now == old) << "old file changed: " << old.size() << " bytes, now " << now.size() << ", first difference at "
                                        << (std::mismatch(old.begin(), old.end(), now.begin(), now.end()).first - old.begin());
            }
            EXPECT_EQ(namesIn(folder), before) << "a file left behind, or the old one gone";
        }
    }
}

// The options page's eight palette previews with the template folder pal/Lum
// on a full file system and on a read-only one: one message names the cause,
// and every box shows its own slot's palette, not the picture temp.bmp still
// holds from before. Load Palette then names the slot's stored preview that
// it could not keep; its box shows the palette loaded.
TEST_F(FailedWrites, PalettePreviewsSayWhyAndShowTheirOwnPalettes)
{
    const auto colourOf = [](int slot) {
        return bscan::rgbOf(static_cast<uint8_t>(30 * slot), static_cast<uint8_t>(250 - 20 * slot),
                            static_cast<uint8_t>(7 * slot));
    };
    for (int k = 1; k <= 8; ++k) {
        bscan::Palette p{};
        p.fill(colourOf(k));
        const std::string name = "solid" + std::to_string(k) + ".pal";
        writeBytes(bscan::palettePathOf(name), bscan::riffPaletteBytes(p));
        bscan::setSlotFileName(k, name);
    }
    // Each pixel of slot box k that is not slot k's colour.
    const auto wrongPixels = [](const gui::PaletteFrame& frame, int box, uint32_t colour) {
        const QImage shown = frame.slotPreview(box)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int wrong = shown.isNull() ? 1 : 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                wrong += (shown.pixel(x, y) | 0xff000000u) != colour;
        return wrong;
    };
    const std::string lum = bscan::templateFolder();
    std::vector<std::pair<std::string, Bytes>> templates;
    for (const auto& e : fs::directory_iterator(lum))
        templates.emplace_back(e.path().filename().string(), readBytes(e.path().string()));
    ASSERT_FALSE(templates.empty());

    for (const Trouble trouble : {Trouble::Full, Trouble::ReadOnly}) {
        SCOPED_TRACE(trouble == Trouble::Full ? "full disk" : "read-only");
        const int error = trouble == Trouble::Full ? ENOSPC : EROFS;
        SmallFileSystem disk(lum, 256 << 10);
        if (!disk.made())
            GTEST_SKIP() << disk.whyNot();
        for (const auto& [name, bytes] : templates)
            writeBytes(lum + "/" + name, bytes);
        ASSERT_TRUE(trouble == Trouble::Full ? disk.fill() : disk.makeReadOnly());
        const std::set<std::string> before = namesIn(lum);
        const auto cannotWrite = [error](const std::string& path) {
            return std::vector<std::string>{"Cannot write the file " + path + ": " + std::strerror(error) + "."};
        };

        errors_.clear();
        gui::PaletteFrame frame;
        frame.RebuildPaletteSlots();
        EXPECT_EQ(errors_, cannotWrite(lum + "/temp.bmp"));
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(wrongPixels(frame, k, colourOf(k + 1)), 0) << "slot " << k + 1;

        // A palette from the palette folder itself into slot 3: nothing to
        // copy, only the previews to write.
        answerOpen(bscan::palettePathOf("solid8.pal"));
        frame.imgPal_Click(2);
        errors_.clear();
        frame.Command5_Click();
        EXPECT_EQ(errors_, cannotWrite(lum + "/3.bmp"));
        EXPECT_EQ(bscan::slotFileName(3), "solid8.pal");
        EXPECT_EQ(wrongPixels(frame, 2, colourOf(8)), 0);

        for (const auto& [name, bytes] : templates)
            EXPECT_TRUE(readBytes(lum + "/" + name) == bytes) << name << " changed";
        EXPECT_EQ(namesIn(lum), before) << "a file left behind, or one gone";
        bscan::setSlotFileName(3, "solid3.pal");
    }
}

} // namespace
} // namespace vx::test
