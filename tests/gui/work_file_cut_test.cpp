// The work file cut short or overwritten in place with a shorter file by
// another program, between steps or while a playback runs: the program shows
// a message and closes the data set as after a failed load; it is never
// killed by a read of its own work file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "output/file_output.h"
#include "pipeline/trace_frames.h"
#include "platform/seams.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/spectrum_dialog_commands.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

// Traces of several pages each, so that a read past the new end lies on a
// page the file no longer has, and long enough that a step soon reads
// beyond the few traces a read keeps.
constexpr int kSamples = 16384;
constexpr int kTraces = 12;
constexpr std::int64_t kTraceBytes = std::int64_t{4} * kSamples;

Bytes toneFile()
{
    std::vector<int> v;
    for (int t = 0; t < kTraces; ++t)
        for (int i = 0; i < kSamples; ++i)
            v.push_back(static_cast<int>((4000 + 1500 * t) * std::sin(2 * M_PI * (3 + t) * i / kSamples)));
    return wavFile({.channels = 1, .samples = pcm16(v)});
}

enum class How { Truncated, OverwrittenInPlace };
enum class When { BeforeEnd, BeforePlay, DuringPlay };

struct CutCase {
    How how;
    When when;
};

std::string describe(const CutCase& c)
{
    return std::string(c.how == How::Truncated ? "truncated" : "overwritten in place") +
           (c.when == When::BeforeEnd ? ", then End" : c.when == When::BeforePlay ? ", then Fwd" : " during Fwd");
}

// Truncated: nothing left. Overwritten: a shorter file copied onto it, which
// empties the same file and writes three traces' worth.
void cutShort(const std::string& path, How how)
{
    if (how == How::Truncated) {
        std::filesystem::resize_file(path, 0);
        return;
    }
    const std::string shorter(static_cast<size_t>(3 * kTraceBytes), '\x01');
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(shorter.data(),
                                                                  static_cast<std::streamsize>(shorter.size()));
}

class ToneDataSet : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        const std::string path = freshFolder("work_file_cut_data") + "/tone.wav";
        writeBytes(path, toneFile());
        importWithEveryView(path, kSamples, 0);
    }
};

class WorkFileCut : public ToneDataSet, public ::testing::WithParamInterface<CutCase> {};

TEST_P(WorkFileCut, MessageAndTheDataSetClosedNoCrash)
{
    const CutCase cut = GetParam();
    auto& c = common();
    ASSERT_EQ(c.TraceCount, kTraces);
    ASSERT_TRUE(gui::frmFFT_A() && gui::frmTime() && gui::frmFasa() && gui::frmBscan());
    const std::string workFile = c.TraceFile;
    ASSERT_FALSE(workFile.empty());
    messages_.clear();

    int frames = 0;
    vx::platform::setFrameHandler([&] {
        QCoreApplication::processEvents();
        if (cut.when == When::DuringPlay && ++frames == 4)
            cutShort(workFile, cut.how);
    });
    frame().commandFirst();
    if (cut.when != When::DuringPlay)
        cutShort(workFile, cut.how);
    if (cut.when == When::BeforeEnd)
        frame().commandEnd();
    else
        frame().commandFwd();
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();

    ASSERT_EQ(messages_.size(), 1u) << describe(cut);
    EXPECT_NE(messages_[0].text.find("cut short"), std::string::npos) << messages_[0].text;
    EXPECT_EQ(messages_[0].icon, vx::platform::MsgIcon::Critical);
    // Closed as after a failed load: no data set, no view, the start-up toolbar.
    EXPECT_TRUE(c.WorkFile.empty()) << describe(cut);
    EXPECT_FALSE(gui::frmFFT_A() || gui::frmTime() || gui::frmFasa() || gui::frmBscan() || gui::frmBscan_Time());
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(c.ScrollEventsOn);
    if (cut.when != When::BeforeEnd) {
        EXPECT_LT(c.CurrentTrace, c.TraceMax) << "the playback stopped at the cut";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WorkFileCut,
                         ::testing::Values(CutCase{How::Truncated, When::BeforeEnd},
                                           CutCase{How::Truncated, When::BeforePlay},
                                           CutCase{How::Truncated, When::DuringPlay},
                                           CutCase{How::OverwrittenInPlace, When::BeforeEnd},
                                           CutCase{How::OverwrittenInPlace, When::BeforePlay},
                                           CutCase{How::OverwrittenInPlace, When::DuringPlay}));

ssize_t failingRead(int, void*, size_t, off_t)
{
    errno = EIO;
    return -1;
}

// The system cannot read the work file (a failing disk): as after a cut, with
// the system's reason.
TEST_F(ToneDataSet, AReadErrorClosesTheDataSetWithItsReason)
{
    auto& c = common();
    messages_.clear();
    setWorkFileReadCall(failingRead);
    frame().commandEnd();
    setWorkFileReadCall(nullptr);
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "The work file temp.vx could not be read: Input/output error. The data set is closed.");
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(c.WorkFile.empty());
    EXPECT_FALSE(gui::frmFFT_A() || gui::frmTime() || gui::frmFasa() || gui::frmBscan() || gui::frmBscan_Time());
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
}

// ---- every path that reads the work file, over a file inside one read block and a larger one

enum class Cut { ToNothing, ToThreeTraces, RewrittenInPlace };
enum class Size { InsideOneBlock, Large };
enum class Path { Step, First, End, Fwd, Rew, DuringPlay, OpenWaterfall, Whitening, ExportVdx, ExportDzt };

struct PathCase {
    Cut cut;
    Size size;
    Path path;
};

std::string nameOf(const ::testing::TestParamInfo<PathCase>& info)
{
    static const char* const cuts[] = {"ToNothing", "ToThreeTraces", "RewrittenInPlace"};
    static const char* const sizes[] = {"InsideOneBlock", "Large"};
    static const char* const paths[] = {"Step", "First", "End",        "Fwd",       "Rew",
                                        "DuringPlay", "OpenWaterfall", "Whitening", "ExportVdx", "ExportDzt"};
    const PathCase& c = info.param;
    return std::string(cuts[static_cast<int>(c.cut)]) + "_" + sizes[static_cast<int>(c.size)] + "_" +
           paths[static_cast<int>(c.path)];
}

// 12 traces of 1024 samples are 48 KiB, all inside the block a reader keeps;
// of 16384 samples, 768 KiB over three blocks.
int samplesFor(Size size) { return size == Size::InsideOneBlock ? 1024 : 16384; }

void cutFile(const std::string& path, Cut cut, int samples)
{
    const auto traceBytes = static_cast<size_t>(4 * samples);
    switch (cut) {
    case Cut::ToNothing:
        std::filesystem::resize_file(path, 0);
        break;
    case Cut::ToThreeTraces:
        std::filesystem::resize_file(path, 3 * traceBytes);
        break;
    case Cut::RewrittenInPlace: {
        // As a copy onto the file does: the same file, emptied and written anew.
        const std::string shorter(3 * traceBytes, '\x01');
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(shorter.data(), static_cast<std::streamsize>(shorter.size()));
        break;
    }
    }
}

Bytes toneFileOf(int samples)
{
    std::vector<int> v;
    for (int t = 0; t < kTraces; ++t)
        for (int i = 0; i < samples; ++i)
            v.push_back(static_cast<int>((4000 + 1500 * t) * std::sin(2 * M_PI * (3 + t) * i / samples)));
    return wavFile({.channels = 1, .samples = pcm16(v)});
}

class WorkFileCutPaths : public FrameTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        const PathCase& p = GetParam();
        const std::string path = freshFolder("work_file_cut_paths_data") + "/tone.wav";
        writeBytes(path, toneFileOf(samplesFor(p.size)));
        // The time waterfall reads the traces of its rows from the work file.
        importWithEveryView(path, samplesFor(p.size), p.path == Path::OpenWaterfall ? 1 : 0);
        gui::installSpectrumDialogCommands(frame());
        gui::installFilterDialogs(frame());
        output::installFileOutput();
        exportFolder_ = freshFolder("work_file_cut_paths_export");
        platform::setSaveFileHandler([this](const platform::FileDialogRequest&) {
            const bool dzt = GetParam().path == Path::ExportDzt;
            return std::optional<platform::FileChoice>({exportFolder_ + (dzt ? "/out.dzt" : "/out.vdx"), dzt ? 1 : 0});
        });
    }

    // What each path does before the cut, so that the read after it is the
    // path's own (First and Rew from the last position, the waterfall closed
    // to be opened again).
    void prepare(Path path)
    {
        if (path == Path::First || path == Path::Rew)
            frame().commandEnd();
        if (path == Path::Step)
            frame().commandFirst();
        if (path == Path::OpenWaterfall) {
            ASSERT_TRUE(gui::frmBscan_Time());
            frame().closeView(ViewBscanTime);
            QApplication::processEvents();
            ASSERT_FALSE(gui::frmBscan_Time());
        }
    }

    void run(Path path)
    {
        switch (path) {
        case Path::Step:
            gui::frmFFT_A()->setScrollValue(1);
            break;
        case Path::First:
            frame().commandFirst();
            break;
        case Path::End:
            frame().commandEnd();
            break;
        case Path::Fwd:
        case Path::DuringPlay:
            frame().commandFwd();
            break;
        case Path::Rew:
            frame().commandRew();
            break;
        case Path::OpenWaterfall:
            frame().mnuBscan_Click();
            break;
        case Path::Whitening: {
            frame().clickMenu("mnuWhite");
            gui::DlgWhite* d = gui::dlgWhite();
            ASSERT_TRUE(d);
            for (auto [box, text] : {std::pair{d->txtHP(), "1"}, std::pair{d->txtLp(), "2"}}) {
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            break;
        }
        case Path::ExportVdx:
        case Path::ExportDzt:
            frame().clickMenu("mnuExport");
            break;
        }
    }

    std::string exportFolder_;
};

TEST_P(WorkFileCutPaths, TheMessageEveryViewClosedTheDataSetDroppedNothingExported)
{
    const PathCase p = GetParam();
    auto& c = common();
    ASSERT_EQ(c.TraceCount, kTraces);
    const std::string workFile = c.TraceFile;
    ASSERT_FALSE(workFile.empty());
    prepare(p.path);
    messages_.clear();

    int frames = 0;
    platform::setFrameHandler([&] {
        QCoreApplication::processEvents();
        if (p.path == Path::DuringPlay && ++frames == 4)
            cutFile(workFile, p.cut, samplesFor(p.size));
    });
    if (p.path != Path::DuringPlay)
        cutFile(workFile, p.cut, samplesFor(p.size));
    run(p.path);
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].text.find("cut short"), std::string::npos) << messages_[0].text;
    EXPECT_EQ(messages_[0].icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(c.WorkFile.empty());
    EXPECT_FALSE(gui::frmFFT_A() || gui::frmTime() || gui::frmFasa() || gui::frmBscan() || gui::frmBscan_Time());
    EXPECT_EQ(visibleButtons(), (std::vector<int>{1, 2, 3}));
    // The status bar of no data set, as at start-up, whichever path closed it.
    EXPECT_EQ(frame().panelText(1), "Kelterbrook AB");
    for (int panel = 2; panel <= 9; ++panel)
        EXPECT_EQ(frame().panelText(panel), "") << "panel " << panel;
    EXPECT_TRUE(std::filesystem::is_empty(exportFolder_)) << "an export left a file behind";
}

std::vector<PathCase> everyPath()
{
    std::vector<PathCase> cases;
    for (Cut cut : {Cut::ToNothing, Cut::ToThreeTraces, Cut::RewrittenInPlace})
        for (Size size : {Size::InsideOneBlock, Size::Large})
            for (Path path : {Path::Step, Path::First, Path::End, Path::Fwd, Path::Rew, Path::DuringPlay,
                              Path::OpenWaterfall, Path::Whitening, Path::ExportVdx, Path::ExportDzt})
                cases.push_back({cut, size, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, WorkFileCutPaths, ::testing::ValuesIn(everyPath()), nameOf);

} // namespace
} // namespace vx::test
