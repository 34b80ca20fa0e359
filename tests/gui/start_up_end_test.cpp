// The program itself, started as a user starts it, with what can stand in
// its program folder at start-up: it gets going (its work folder made), and
// SIGTERM ends it in order (exit status 0, the work folder removed), also
// while a start-up message is waiting for its OK.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_home.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

struct StartCase {
    const char* name;
    void (*prepare)(const std::string& home);
};

// The work folder the running copy made in its program folder, or "".
std::string workFolderIn(const std::string& home)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(home, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind("work-", 0) == 0)
            return it->path().string();
    return {};
}

// Waits for the child to end, up to `limit`; false (the child killed) when it did not.
bool waitFor(pid_t child, int& status, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

class StartUpEnd : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpEnd, TheProgramGetsGoingAndEndsOnSigterm)
{
    const std::string home = freshFolder(std::string("start_up_end_") + GetParam().name);
    GetParam().prepare(home);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("VX_HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(VX_APP_BINARY, VX_APP_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Its load makes the work folder before it reads VX.ini and shows any
    // message; then a moment for the event loop (or the message's) to run.
    std::string work;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (work.empty() && std::chrono::steady_clock::now() < until) {
        int status = 0;
        ASSERT_NE(::waitpid(child, &status, WNOHANG), child) << "the program ended by itself";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        work = workFolderIn(home);
    }
    EXPECT_FALSE(work.empty()) << "the program did not get going";
    std::this_thread::sleep_for(std::chrono::seconds(1));

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(waitFor(child, status, std::chrono::seconds(60))) << "SIGTERM did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(workFolderIn(home).empty()) << "the shutdown did not run";
}

void fifo(const std::string& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFolder, StartUpEnd,
    ::testing::Values(StartCase{"Shipped", [](const std::string&) {}},
                      StartCase{"WisdomANamedPipe", [](const std::string& home) { fifo(home + "/fftw.wisdom"); }},
                      StartCase{"VxIniANamedPipe", [](const std::string& home) { fifo(home + "/VX.ini"); }},
                      // Its message waits for an OK that never comes.
                      StartCase{"VxIniDamaged",
                                [](const std::string& home) { std::ofstream(home + "/VX.ini") << "[Gen]\nFil=x\n"; }}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::test
