/*
 * Keeps the path of one temporary program folder in a shared string, which setup must fill before
 * the others use it.
 */
#include "support/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vx::test {

namespace {
std::string& home()
{
    static std::string h;
    return h;
}
} // namespace

void setUpTestHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    home() = pattern;
    setenv("VX_HOME", pattern.c_str(), 1);
}

void tearDownTestHome()
{
    std::error_code ec;
    if (!home().empty())
        std::filesystem::remove_all(home(), ec);
}

const std::string& testHome() { return home(); }

std::string freshFolder(const std::string& name)
{
    auto dir = std::filesystem::path(home()) / "cases" / name;
    std::error_code ec;
    // Clears what an earlier call with the same name left; only create_directories throws on
    // failure.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace vx::test
