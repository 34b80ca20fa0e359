/*
 * Finds the settings file from the environment and reads the line limit from it on first use,
 * keeping the result in one function-local static until resetUserSettings.
 */
#include "platform/user_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/numbers.h"
#include "platform/profile.h"

namespace vx::platform {

namespace {

std::optional<int>& keptLineLimit()
{
    static std::optional<int> kept;
    return kept;
}

int readLineLimit()
{
    std::string path = userSettingsPath();
    if (path.empty())
        return kMaximumLinesToReadDefault;
    auto text = ProfileFile::load(path).value("Settings", "MaximumLinesToRead");
    if (!text)
        return kMaximumLinesToReadDefault;
    // The 64-bit upper bound lets 3000000000, too big for an int, reach the cap below instead of
    // falling back to 1000.
    auto value = num::strictInt(*text, 0, std::numeric_limits<std::int64_t>::max());
    if (!value)
        return kMaximumLinesToReadDefault;
    return static_cast<int>(std::min<std::int64_t>(*value, kMaximumLinesToReadCap));
}

} // namespace

std::string userSettingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative config home.
    if (config && config[0] == '/')
        return std::string(config) + "/vornadexalis/settings.ini";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; otherwise the path would start at the root.
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/vornadexalis/settings.ini";
    return {};
}

int maximumLinesToRead()
{
    auto& kept = keptLineLimit();
    // A default is kept as well, so a file created later goes unnoticed until the reset.
    if (!kept)
        kept = readLineLimit();
    return *kept;
}

void resetUserSettings()
{
    keptLineLimit().reset();
}

} // namespace vx::platform
