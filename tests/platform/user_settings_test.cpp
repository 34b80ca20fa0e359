/*
 * Checks how the line limit is looked up in the settings file, first over a table of file texts
 * and then for caching and location. Each test builds its own scope on a separate folder before
 * the first lookup, because a value once read is kept until resetUserSettings().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/user_settings.h"
#include "support/test_home.h"
#include "support/user_settings_scope.h"

namespace vx::platform {
namespace {

struct LimitCase {
    const char* name;
    std::optional<std::string> file; // settings.ini text, none for no file
    int expected;
};

class LineLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LineLimit, IsReadFromTheUserSettings)
{
    // The case name goes into the folder name, so no case finds another's file.
    test::UserSettingsScope scope(test::freshFolder(std::string("limit-") + GetParam().name));
    if (GetParam().file)
        scope.write(*GetParam().file);
    EXPECT_EQ(maximumLinesToRead(), GetParam().expected);
}

// Unusable values (text, -5) give the default 1000, but 0 is kept as a valid limit. 2000000000000
// would not fit an int and comes out as 10'000'000.
const LimitCase kLimitCases[] = {
    {"NoFile", std::nullopt, 1000},
    {"NoKey", std::string("[Settings]\nOther=5\n"), 1000},
    {"Set", std::string("[Settings]\nMaximumLinesToRead=250\n"), 250},
    {"AnyCase", std::string("[settings]\n  maximumlinestoread = 77 \n"), 77},
    {"OtherSection", std::string("[Gen]\nMaximumLinesToRead=250\n"), 1000},
    {"Capped", std::string("[Settings]\nMaximumLinesToRead=2000000000000\n"), 10'000'000},
    {"NotANumber", std::string("[Settings]\nMaximumLinesToRead=many\n"), 1000},
    {"Negative", std::string("[Settings]\nMaximumLinesToRead=-5\n"), 1000},
    {"Zero", std::string("[Settings]\nMaximumLinesToRead=0\n"), 0},
};

// The names become part of the test names, so they must be unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Values, LineLimit, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserSettings, AreReadOncePerProcess)
{
    test::UserSettingsScope scope(test::freshFolder("limit-once"));
    scope.write("[Settings]\nMaximumLinesToRead=300\n");
    EXPECT_EQ(maximumLinesToRead(), 300);
    // With the file gone, 300 can only come from memory; after the reset the default returns.
    std::filesystem::remove(userSettingsPath());
    EXPECT_EQ(maximumLinesToRead(), 300);
    resetUserSettings();
    EXPECT_EQ(maximumLinesToRead(), 1000);
}

TEST(UserSettings, LiveUnderTheConfigHome)
{
    std::string folder = test::freshFolder("limit-path");
    test::UserSettingsScope scope(folder);
    EXPECT_EQ(userSettingsPath(), folder + "/vornadexalis/settings.ini");
    // A relative config home is ignored, as the XDG rules ask.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(userSettingsPath(), home + "/.config/vornadexalis/settings.ini");
    }
}

} // namespace
} // namespace vx::platform
