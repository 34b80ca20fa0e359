/*
 * Checks how the program picks, fills and cleans up its home and work folders, using real files
 * and processes. Before each test the fixture points VX_HOME at a fresh folder and calls
 * resetFolders, so that nothing cached from an earlier test is reused. Asking for programFolder
 * also seeds the shipped files, while workFolder makes a folder that has to be removed again.
 * Tests about several running copies fork a child and use a pipe to exchange data or to control
 * how long it lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/folders.h"
#include "support/test_home.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

class Folders : public testing::Test {
protected:
    void SetUp() override
    {
        home_ = test::freshFolder("folders");
        setenv("VX_HOME", home_.c_str(), 1);
        resetFolders();
    }
    void TearDown() override
    {
        // This runs while VX_HOME still names the test's home, and before the reset below makes
        // the functions forget which folder to remove.
        removeWorkFolder();
        setenv("VX_HOME", test::testHome().c_str(), 1);
        resetFolders();
    }
    std::string home_;
};

TEST_F(Folders, ProgramFolderIsVxHomeSeededWithTheShippedFiles)
{
    EXPECT_EQ(programFolder(), home_);
    EXPECT_TRUE(fs::exists(home_ + "/VX.ini"));
    EXPECT_EQ(iniPath(), home_ + "/VX.ini");
}

TEST_F(Folders, SeedingNeverOverwritesTheUsersFiles)
{
    std::ofstream(home_ + "/VX.ini") << "[Gen]\nFil=9\n";
    programFolder();
    std::ifstream in(home_ + "/VX.ini");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[Gen]\nFil=9\n");
}

TEST_F(Folders, WorkFolderIsPrivateAndRemovedAtShutdown)
{
    std::string work = workFolder();
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(fs::path(work).parent_path(), fs::path(home_));
    struct stat st {};
    ASSERT_EQ(stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(workFolder(), work); // one per process
    std::ofstream(work + "/temp.vx") << "data";
    EXPECT_TRUE(removeWorkFolder());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(removeWorkFolder()); // twice is harmless
}

TEST_F(Folders, TwoRunningCopiesGetTheirOwnWorkFolders)
{
    std::string mine = workFolder();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A second copy of the program: it starts with no cached folders.
        resetFolders();
        std::string theirs = workFolder();
        ssize_t n = write(fds[1], theirs.data(), theirs.size());
        // The child leaves through _exit, which skips TearDown, so it removes its own folder here.
        removeWorkFolder();
        _exit(n > 0 ? 0 : 1);
    }
    // With the parent's write end closed, a child that dies without writing makes read return 0
    // instead of blocking forever.
    close(fds[1]);
    char buf[4096];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status = 0;
    // Once the child has ended, its folder removal is over, so the check on mine below really
    // comes after it.
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    std::string theirs(buf, static_cast<size_t>(n));
    EXPECT_NE(theirs, mine);
    // The other copy removing its folder left ours alone.
    EXPECT_TRUE(fs::is_directory(mine));
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(Folders, ShippedFilesLeftEmptyOrCutShortAreRestoredAndTheUsersKept)
{
    // Shipped files of our own, so the case does not depend on the real ones.
    const std::string shipped = test::freshFolder("shipped");
    fs::create_directories(shipped + "/ico");
    std::ofstream(shipped + "/VX.ini") << "[Gen]\nFil=1\nNewDS=1\n";
    std::ofstream(shipped + "/ico/zoom.ico") << "ICONBYTES-0123456789";
    std::ofstream(shipped + "/help.txt") << "shipped help";
    const char* oldResources = std::getenv("VX_RESOURCES");
    // A copy is kept because setenv may invalidate the pointer from getenv; afterwards the pointer
    // only tells whether the variable was set.
    const std::string savedResources = oldResources ? oldResources : "";
    setenv("VX_RESOURCES", shipped.c_str(), 1);
    // What an interrupted first start leaves, and a file the user changed.
    fs::create_directories(home_ + "/ico");
    // The empty file and the 6-byte start of the 20-byte icon count as cut short. The 8-byte notes
    // are also shorter than the 12-byte shipped text but differ from its beginning, so length
    // alone must not trigger a restore.
    std::ofstream(home_ + "/VX.ini") << "";
    std::ofstream(home_ + "/ico/zoom.ico") << "ICONBY";
    std::ofstream(home_ + "/help.txt") << "my notes";
    programFolder();
    if (oldResources)
        setenv("VX_RESOURCES", savedResources.c_str(), 1);
    else
        unsetenv("VX_RESOURCES");
    EXPECT_EQ(readText(home_ + "/VX.ini"), "[Gen]\nFil=1\nNewDS=1\n");
    EXPECT_EQ(readText(home_ + "/ico/zoom.ico"), "ICONBYTES-0123456789");
    EXPECT_EQ(readText(home_ + "/help.txt"), "my notes");
    for (const auto& entry : fs::recursive_directory_iterator(home_))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

// The pid of a process that has ended.
pid_t endedProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Reaping the child matters: as a zombie its pid would still exist.
    waitpid(child, &status, 0);
    return child;
}

TEST_F(Folders, StartUpRemovesOnlyTheWorkFoldersOfEndedCopies)
{
    const std::string mine = workFolder();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        // Unless the child drops its own copy of the write end, its read would never see end of
        // file.
        close(fds[1]);
        char c;
        ssize_t n = read(fds[0], &c, 1); // runs until the test closes the pipe
        _exit(n < 0 ? 1 : 0);
    }
    close(fds[0]);
    const std::string ended = home_ + "/work-" + std::to_string(endedProcess()) + "-Ab3xYz";
    const std::string alive = home_ + "/work-" + std::to_string(running) + "-Qw8eRt";
    const std::string notOurs = home_ + "/work-notes";
    for (const std::string& folder : {ended, alive, notOurs})
        fs::create_directories(folder);
    std::ofstream(ended + "/temp.vx") << "left behind";

    // Just the folder named after an ended pid goes, even with a file in it; alive and mine have
    // running owners, and work-notes holds no pid.
    EXPECT_EQ(removeStaleWorkFolders(), 1);

    // End of file lets the child finish; closing earlier could have ended it before the sweep.
    close(fds[1]);
    int status = 0;
    waitpid(running, &status, 0);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::is_directory(alive));
    EXPECT_TRUE(fs::is_directory(notOurs));
    EXPECT_TRUE(fs::is_directory(mine));
}

TEST_F(Folders, WorkPathIsEmptyWhenNoWorkFolderCanBeMade)
{
    // A regular file cannot contain a folder, so both paths set below fail even for a user whom
    // permissions do not stop.
    const std::string blocker = home_ + "/plain-file";
    std::ofstream(blocker) << "x";
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("VX_HOME", (blocker + "/home").c_str(), 1);
    setenv("TMPDIR", blocker.c_str(), 1);
    resetFolders();
    EXPECT_EQ(workFolder(), "");
    EXPECT_EQ(workPath("temp.vx"), ""); // never a bare name in the current folder
    EXPECT_FALSE(workFolderError().empty());
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    setenv("VX_HOME", home_.c_str(), 1);
    resetFolders();
    EXPECT_NE(workPath("temp.vx"), "");
}

} // namespace
} // namespace vx::platform
