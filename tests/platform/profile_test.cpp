#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/profile.h"
#include "support/fifo_guard.h"
#include "support/test_home.h"

namespace vx::platform {
namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ProfileFile, MatchesSectionsAndKeysWithoutCaseOrSurroundingBlanks)
{
    auto f = ProfileFile::fromText("; settings\r\n[ Gen ]\r\n  sp_samples = 2048  \r\nFil=3\r\n[FFT]\r\nModeFFT=2\r\n");
    EXPECT_EQ(f.value("GEN", "Sp_Samples"), "2048");
    EXPECT_EQ(f.value("gen", "FIL"), "3");
    EXPECT_EQ(f.value("FFT", "ModeFFT "), "2"); // asked for with a trailing blank
    EXPECT_FALSE(f.value("FFT", "Fil"));       // keys belong to their own section
    EXPECT_FALSE(f.value("Nope", "Fil"));
    EXPECT_EQ(ProfileFile::fromText("[A]\nk=\"  quoted \"\n").value("A", "k"), "  quoted ");
}

TEST(ProfileFile, UpdateKeepsOtherLinesCommentsAndUnknownKeysInPlace)
{
    const std::string before =
        "; top comment\n[Gen]\nUnknown=keep me\nFil=1\n; inner comment\n\n[FFT]\nAS_Bar=0\n";
    auto f = ProfileFile::fromText(before);
    f.set("gen", "FIL", "7");          // replaced where it stands
    f.set("FFT", "As_Bar", "1");       // case-insensitive match, new spelling
    f.set("Gen", "NewDS", "2");        // appended at the end of its section
    f.set("BScan", "PalAd", "x.pal");  // new section at the end
    EXPECT_EQ(f.text(),
              "; top comment\n[Gen]\nUnknown=keep me\nFIL=7\n; inner comment\nNewDS=2\n\n[FFT]\nAs_Bar=1\n"
              "[BScan]\nPalAd=x.pal\n");
}

TEST(GetIni, CutsLongValuesAndReadsMissingAsEmpty)
{
    std::string dir = test::freshFolder("getini");
    std::string path = dir + "/VX.ini";
    writeAll(path, "[BScan]\nPalAd=" + std::string(300, 'p') + "\n");
    EXPECT_EQ(GetIni("BScan", "PalAd", "ignored", path), std::string(254, 'p'));
    EXPECT_EQ(GetIni("BScan", "Missing", "ignored", path), "");
    EXPECT_EQ(GetIni("BScan", "PalAd", "ignored", dir + "/nofile.ini"), "");
}

TEST(WriteIni, ReplacesTheFileAtomicallyAndLeavesNoTemporaryFile)
{
    std::string dir = test::freshFolder("writeini");
    std::string path = dir + "/VX.ini";
    writeAll(path, "[Gen]\nFil=1\n");
    ASSERT_TRUE(WriteIni("Gen", "Fil", "4", path));
    ASSERT_TRUE(WriteIni("Gen", "NewDS", "3", path));
    EXPECT_EQ(readAll(path), "[Gen]\nFil=4\nNewDS=3\n");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(WriteIni, FailsWithoutTouchingTheFileWhenTheFolderIsReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    std::string dir = test::freshFolder("readonly");
    std::string path = dir + "/VX.ini";
    writeAll(path, "[Gen]\nFil=1\n");
    chmod(dir.c_str(), 0555);
    EXPECT_FALSE(WriteIni("Gen", "Fil", "4", path));
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(readAll(path), "[Gen]\nFil=1\n");
}

// A named pipe (or a device) in a settings file's place is refused at once
// with its own reason; nothing waits for a writer that never comes.
TEST(ProfileFile, AFileThatIsNotRegularIsRefusedWithoutWaiting)
{
    const std::string dir = test::freshFolder("not_regular");
    test::FifoGuard fifo(dir + "/VX.ini");
    ASSERT_TRUE(fifo.made());
    std::string text = "left";
    EXPECT_FALSE(readRegularFile(dir + "/VX.ini", text));
    EXPECT_EQ(fileErrorText(errno), "it is not a regular file");
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(GetIni("Gen", "Fil", "", dir + "/VX.ini"), "");
    EXPECT_FALSE(ProfileFile::loadForUpdate(dir + "/VX.ini").has_value());
    EXPECT_FALSE(WriteIni("Gen", "Fil", "4", dir + "/VX.ini")) << "a pipe is not replaced by a file";
    EXPECT_FALSE(fifo.finish()) << "a read waited for a writer";

    std::filesystem::create_directory(dir + "/folder");
    EXPECT_FALSE(readRegularFile(dir + "/folder", text));
    EXPECT_EQ(fileErrorText(errno), "it is a folder");
    EXPECT_FALSE(readRegularFile("/dev/null", text));
    EXPECT_EQ(fileErrorText(errno), "it is not a regular file");
}

TEST(WriteIni, RefusesToRewriteAFileItCannotRead)
{
    std::string dir = test::freshFolder("unreadable");
    // A folder in the file's place cannot be read as a profile file.
    std::filesystem::create_directory(dir + "/VX.ini");
    EXPECT_FALSE(WriteIni("Gen", "Fil", "4", dir + "/VX.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/VX.ini"));
}

} // namespace
} // namespace vx::platform
