#pragma once
// Points the per-user settings at a folder of the test's own for as long as
// the scope lives, so no test reads or depends on the user's real settings.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/user_settings.h"

namespace vx::test {

class UserSettingsScope {
public:
    explicit UserSettingsScope(const std::string& configHome)
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old;
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        platform::resetUserSettings();
    }
    ~UserSettingsScope()
    {
        if (saved_)
            setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        platform::resetUserSettings();
    }
    UserSettingsScope(const UserSettingsScope&) = delete;
    UserSettingsScope& operator=(const UserSettingsScope&) = delete;

    // Writes the settings file with this text (and forgets the kept values).
    void write(const std::string& text) const
    {
        std::string path = platform::userSettingsPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        platform::resetUserSettings();
    }

private:
    std::optional<std::string> saved_;
};

} // namespace vx::test
