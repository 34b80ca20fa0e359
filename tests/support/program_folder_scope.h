#pragma once
// Gives a test a program folder of its own for as long as the scope lives:
// $VX_HOME, or, when that is left empty, the per-user folder a start finds
// without it ($XDG_DATA_HOME/vornadexalis). The variables and the folders
// the program had found come back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/folders.h"

namespace vx::test {

class ProgramFolderScope {
public:
    ProgramFolderScope(const std::string& vxHome, const std::string& dataHome = {})
        : vxHome_(saved("VX_HOME")), dataHome_(saved("XDG_DATA_HOME"))
    {
        put("VX_HOME", vxHome.empty() ? std::nullopt : std::optional(vxHome));
        put("XDG_DATA_HOME", dataHome.empty() ? std::nullopt : std::optional(dataHome));
        platform::resetFolders();
    }
    ~ProgramFolderScope()
    {
        put("VX_HOME", vxHome_);
        put("XDG_DATA_HOME", dataHome_);
        platform::resetFolders();
    }
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

private:
    static std::optional<std::string> saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void put(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> vxHome_;
    std::optional<std::string> dataHome_;
};

} // namespace vx::test
