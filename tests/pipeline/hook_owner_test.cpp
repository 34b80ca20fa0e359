// Hook slots shared by successive windows: an owner clears only its own calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pipeline/hook_owner.h"
#include "pipeline/view_hooks.h"

namespace vx {
namespace {

class HookOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { resetViewHooks(); }
    void TearDown() override { resetViewHooks(); }
};

TEST_F(HookOwnerTest, AnOldOwnerLeavesTheSlotsANewerOneTookOver)
{
    std::string log;
    auto oldView = std::make_unique<HookOwner>();
    oldView->install(viewHooks().drawS, [&] { log += "old "; });
    oldView->install(viewHooks().spectrumResized, [&] { log += "old-resized "; });
    oldView->install(viewHooks().windowName, [&](const std::string& n) { log += "old:" + n + " "; });

    // The newer owner takes two of the three slots before the old one goes.
    HookOwner newView;
    newView.install(viewHooks().drawS, [&] { log += "new "; });
    newView.install(viewHooks().windowName, [&](const std::string& n) { log += "new:" + n + " "; });
    EXPECT_FALSE(oldView->holds(viewHooks().drawS));
    EXPECT_TRUE(oldView->holds(viewHooks().spectrumResized));

    oldView.reset(); // releases on destruction too
    callDrawS();
    callSpectrumResized();
    callWindowName("Hann");
    EXPECT_EQ(log, "new new:Hann ");
    EXPECT_FALSE(static_cast<bool>(viewHooks().spectrumResized));

    newView.release();
    EXPECT_FALSE(static_cast<bool>(viewHooks().drawS));
    EXPECT_FALSE(static_cast<bool>(viewHooks().windowName));
}

TEST_F(HookOwnerTest, ASlotSetWithoutAnOwnerOrClearedIsNotTouched)
{
    HookOwner owner;
    owner.install(viewHooks().drawRef, [] {});
    viewHooks().drawRef = [] {}; // set directly by someone else
    EXPECT_FALSE(owner.holds(viewHooks().drawRef));
    owner.release();
    EXPECT_TRUE(static_cast<bool>(viewHooks().drawRef));

    // A second release, and a release after the slots were reset, do nothing.
    owner.install(viewHooks().drawS, [] {});
    resetViewHooks();
    owner.release();
    owner.release();
    EXPECT_FALSE(static_cast<bool>(viewHooks().drawS));
}

} // namespace
} // namespace vx
