#include <gtest/gtest.h>

#include "platform/seams.h"

namespace vx::platform {
namespace {

TEST(Seams, HeadlessDefaultsNeverBlockAndRecordingFakesSeeEveryCall)
{
    resetSeams();
    EXPECT_EQ(showError("File corrupted!"), MsgResult::Ok);
    EXPECT_FALSE(openFileDialog({}));
    EXPECT_FALSE(openUrl("file:///x"));
    yieldEvents();

    std::vector<Message> seen;
    int yields = 0;
    setMessageHandler([&](const Message& m) { seen.push_back(m); return MsgResult::Ok; });
    setYieldHandler([&] { ++yields; });
    showError("File corrupted!");
    yieldEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "File corrupted!");
    EXPECT_EQ(seen[0].title, "Vornadexalis\xC2\xAE");
    EXPECT_EQ(seen[0].icon, MsgIcon::Critical);
    EXPECT_EQ(yields, 1);
    resetSeams();
}

TEST(Seams, FrameWaitYieldsWithoutAClockAndRunsTheClockWhenOneIsSet)
{
    resetSeams();
    int yields = 0;
    int frames = 0;
    setYieldHandler([&] { ++yields; });
    waitForFrame();
    EXPECT_EQ(yields, 1);
    setFrameHandler([&] { ++frames; });
    waitForFrame();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(yields, 1) << "the clock lets the queue run itself";
    resetSeams();
    waitForFrame();
    EXPECT_EQ(frames, 1);
}

// Frames of 100 time units: each call asks for the wait up to the next frame.
TEST(FramePacer, WaitsForTheNextFrameAndNeverCatchesUpWithABurst)
{
    FramePacer pacer(100);
    struct Call {
        int64_t now;
        int64_t wait;
    };
    const Call calls[] = {
        {1000, 0},  // the first frame is due at once
        {1010, 90}, // a quick step waits for the frame at 1100
        {1100, 100}, // woken on time: the next at 1200
        {1350, 0},  // a step longer than a frame: no wait ...
        {1360, 90}, // ... and the frames count from when it came, not 1300 and 1400 at once
        {1450, 100}, // woken on time again
    };
    for (const Call& call : calls)
        EXPECT_EQ(pacer.waitAt(call.now), call.wait) << "at " << call.now;

    // A screen of another rate: the frames after the one waited for follow it.
    pacer.setPeriod(50);
    EXPECT_EQ(pacer.waitAt(1560), 40);
}

} // namespace
} // namespace vx::platform
