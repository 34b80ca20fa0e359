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

} // namespace
} // namespace vx::platform
