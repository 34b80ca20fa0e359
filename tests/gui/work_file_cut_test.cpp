// The work file cut short or overwritten in place with a shorter file by
// another program, between steps or while a playback runs: the program shows
// a message and closes the data set as after a failed load; it is never
// killed by a read of its own work file.

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "platform/seams.h"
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

class WorkFileCut : public FrameTest, public ::testing::WithParamInterface<CutCase> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        const std::string path = freshFolder("work_file_cut_data") + "/tone.wav";
        writeBytes(path, toneFile());
        importWithEveryView(path, kSamples, 0);
    }
};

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

} // namespace
} // namespace vx::test
