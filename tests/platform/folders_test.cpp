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
        removeWorkFolder();
        _exit(n > 0 ? 0 : 1);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    std::string theirs(buf, static_cast<size_t>(n));
    EXPECT_NE(theirs, mine);
    // The other copy removing its folder left ours alone.
    EXPECT_TRUE(fs::is_directory(mine));
}

} // namespace
} // namespace vx::platform
