#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "support/fifo_guard.h"
#include "support/file_access.h"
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

// Without write permission on the folder or on the file itself, nothing is
// written: a file its owner made read-only is not replaced by a new one
// (only the folder's permissions would count for that). The file stays the
// same file, with its permissions and its text.
TEST(WriteIni, FailsWithoutTouchingTheFileWithoutWritePermission)
{
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
    } cases[] = {{"read-only folder", 0555, 0644}, {"read-only file", 0755, 0444}, {"no permission", 0755, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string dir = test::freshFolder("readonly");
        const std::string path = dir + "/VX.ini";
        writeAll(path, "[Gen]\nFil=1\n");
        ASSERT_EQ(chmod(path.c_str(), k.fileMode), 0);
        ASSERT_EQ(chmod(dir.c_str(), k.folderMode), 0);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        {
            test::OwnerAccess owner;
            if (!owner.made())
                GTEST_SKIP() << "cannot check permissions as the file's owner: " << owner.whyNot();
            errno = 0;
            EXPECT_FALSE(WriteIni("Gen", "Fil", "4", path));
            EXPECT_EQ(errno, EACCES);
        }
        chmod(dir.c_str(), 0755);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, k.fileMode);
        chmod(path.c_str(), 0644);
        EXPECT_EQ(readAll(path), "[Gen]\nFil=1\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "a temporary file stayed";
    }
}

// A file that is written keeps the permissions its owner gave it, whatever
// the umask would give a new one.
TEST(WriteIni, TheReplacedFileKeepsItsPermissions)
{
    for (const mode_t mode : {0600, 0640, 0664}) {
        const std::string dir = test::freshFolder("keeps_mode");
        const std::string path = dir + "/VX.ini";
        writeAll(path, "[Gen]\nFil=1\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteIni("Gen", "Fil", "4", path));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(readAll(path), "[Gen]\nFil=4\n");
    }
}

// The names in a folder, links included (a dangling one too).
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A link made as `text` says (absolute or relative to the link's folder).
struct Link {
    std::string path;
    std::string text;
};
using LinkChain = std::vector<Link> (*)(const std::string& home, const std::string& kept);

// A settings file kept in a folder of its own, kept/settings.ini, holding
// "Fil=1", and the links in home/ (and kept/) that lead to it, or fail to.
struct LinkedSettings {
    LinkedSettings(LinkChain chain, mode_t targetMode)
    {
        const std::string root = test::freshFolder("linked_settings");
        home = root + "/home";
        kept = root + "/kept";
        target = kept + "/settings.ini";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(kept);
        writeAll(target, "[Gen]\nFil=1\n");
        EXPECT_EQ(chmod(target.c_str(), targetMode), 0);
        links = chain(home, kept);
        for (const Link& l : links)
            std::filesystem::create_symlink(l.text, l.path);
        homeNames = namesIn(home);
        keptNames = namesIn(kept);
    }
    // Every link as it was, and no file added or gone in either folder.
    void expectLinksAndFoldersAsTheyWere() const
    {
        for (const Link& l : links) {
            EXPECT_TRUE(std::filesystem::is_symlink(l.path)) << l.path;
            EXPECT_EQ(std::filesystem::read_symlink(l.path).string(), l.text) << l.path;
        }
        EXPECT_EQ(namesIn(home), homeNames);
        EXPECT_EQ(namesIn(kept), keptNames);
    }

    std::string home, kept, target;
    std::vector<Link> links;
    std::set<std::string> homeNames, keptNames;
};

// Reached through a symbolic link, or a chain of them, absolute or relative:
// the file at the end gets the new text and keeps its permissions, every link
// stays as it was, and no temporary file is left in either folder.
TEST(WriteIni, WritesTheFileALinkLeadsToAndKeepsTheLink)
{
    struct Case {
        const char* name;
        LinkChain chain;
    } cases[] = {
        {"absolute link", [](const std::string& home, const std::string& kept) {
             return std::vector<Link>{{home + "/VX.ini", kept + "/settings.ini"}};
         }},
        {"relative link", [](const std::string& home, const std::string&) {
             return std::vector<Link>{{home + "/VX.ini", "../kept/settings.ini"}};
         }},
        {"chain of three", [](const std::string& home, const std::string& kept) {
             return std::vector<Link>{{home + "/VX.ini", "second"},
                                      {home + "/second", kept + "/third"},
                                      {kept + "/third", "settings.ini"}};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LinkedSettings s(k.chain, 0640);
        ASSERT_TRUE(WriteIni("Gen", "Fil", "4", s.home + "/VX.ini"));
        ASSERT_TRUE(WriteIni("Gen", "NewDS", "3", s.home + "/VX.ini"));
        EXPECT_EQ(readAll(s.target), "[Gen]\nFil=4\nNewDS=3\n");
        struct stat st {};
        ASSERT_EQ(stat(s.target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        s.expectLinksAndFoldersAsTheyWere();
    }
}

// A link that leads nowhere, round in a circle, into a folder this user may
// not write or to a read-only file: nothing is written anywhere, the link
// stays, and the reason names what is wrong.
TEST(WriteIni, ALinkThatCannotBeWrittenThroughIsLeftAsItWas)
{
    struct Case {
        const char* name;
        LinkChain chain;
        mode_t keptFolderMode, targetMode;
        int error;
        const char* reason;
    } cases[] = {
        {"dangling link",
         [](const std::string& home, const std::string& kept) {
             return std::vector<Link>{{home + "/VX.ini", kept + "/missing.ini"}};
         },
         0755, 0644, kDanglingLink, "it is a link to a file that does not exist"},
        {"chain ending nowhere",
         [](const std::string& home, const std::string&) {
             return std::vector<Link>{{home + "/VX.ini", "second"}, {home + "/second", "../kept/missing.ini"}};
         },
         0755, 0644, kDanglingLink, "it is a link to a file that does not exist"},
        {"folder without write permission",
         [](const std::string& home, const std::string& kept) {
             return std::vector<Link>{{home + "/VX.ini", kept + "/settings.ini"}};
         },
         0555, 0644, EACCES, "Permission denied"},
        {"read-only file at the end of a chain",
         [](const std::string& home, const std::string& kept) {
             return std::vector<Link>{{home + "/VX.ini", "second"}, {home + "/second", kept + "/settings.ini"}};
         },
         0755, 0444, EACCES, "Permission denied"},
        {"circle",
         [](const std::string& home, const std::string&) {
             return std::vector<Link>{{home + "/VX.ini", "second"}, {home + "/second", "VX.ini"}};
         },
         0755, 0644, ELOOP, "Too many levels of symbolic links"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LinkedSettings s(k.chain, k.targetMode);
        ASSERT_EQ(chmod(s.kept.c_str(), k.keptFolderMode), 0);
        {
            test::OwnerAccess owner;
            if (!owner.made())
                GTEST_SKIP() << "cannot check permissions as the file's owner: " << owner.whyNot();
            errno = 0;
            EXPECT_FALSE(writeFileAtomically(s.home + "/VX.ini", "[Gen]\nFil=4\n"));
            EXPECT_EQ(errno, k.error);
            EXPECT_EQ(fileErrorText(errno), k.reason);
        }
        chmod(s.kept.c_str(), 0755);
        chmod(s.target.c_str(), 0644);
        EXPECT_EQ(readAll(s.target), "[Gen]\nFil=1\n");
        s.expectLinksAndFoldersAsTheyWere();
    }
}

// A large file written piece by piece (an export, a work file) through a
// link: the same, the link kept and the file it leads to replaced whole.
TEST(AtomicFile, AFileWrittenInPiecesThroughALinkReplacesItsTarget)
{
    const std::string root = test::freshFolder("linked_export");
    const std::string target = root + "/data/old.vdx";
    std::filesystem::create_directories(root + "/data");
    writeAll(target, std::string(100000, 'x'));
    std::filesystem::create_symlink("data/old.vdx", root + "/export.vdx");
    {
        AtomicFile file(root + "/export.vdx", FileAccess::Default, FileSync::NoSync);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(file.write("0123456789", 10));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/export.vdx"));
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "0123456789";
    EXPECT_EQ(readAll(target), expected);
    EXPECT_EQ(namesIn(root + "/data"), std::set<std::string>{"old.vdx"});
}

// A file brought from another system keeps its own line endings, also where
// they are mixed or the last line has none: read and written back unchanged
// it is the same bytes, and a line that is added takes the file's ending.
TEST(ProfileFile, KeepsTheLineEndingsOfTheFile)
{
    struct Case {
        const char* text;
        const char* updated; // Fil=7, NewDS=2 and [BScan] PalAd=x.pal set
    } cases[] = {
        {"[Gen]\r\nFil=1\r\n\r\n[FFT]\r\nDrSet=1\r\n",
         "[Gen]\r\nFil=7\r\nNewDS=2\r\n\r\n[FFT]\r\nDrSet=1\r\n[BScan]\r\nPalAd=x.pal\r\n"},
        {"[Gen]\nFil=1\n\n[FFT]\nDrSet=1\n", "[Gen]\nFil=7\nNewDS=2\n\n[FFT]\nDrSet=1\n[BScan]\nPalAd=x.pal\n"},
        {"[Gen]\r\nFil=1\r\n[FFT]\r\nDrSet=1", "[Gen]\r\nFil=7\r\nNewDS=2\r\n[FFT]\r\nDrSet=1\r\n[BScan]\r\nPalAd=x.pal\r\n"},
        {"[Gen]\r\nFil=1", "[Gen]\r\nFil=7\r\nNewDS=2\r\n[BScan]\r\nPalAd=x.pal\r\n"},
        {"; from elsewhere\r\n[Gen]\nFil=1\r\n[FFT]\nDrSet=1\n",
         "; from elsewhere\r\n[Gen]\nFil=7\r\nNewDS=2\r\n[FFT]\nDrSet=1\n[BScan]\r\nPalAd=x.pal\r\n"},
        {"", "[Gen]\nFil=7\nNewDS=2\n[BScan]\nPalAd=x.pal\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(ProfileFile::fromText(k.text).text(), k.text);
        auto f = ProfileFile::fromText(k.text);
        EXPECT_EQ(f.value("Gen", "Fil"), std::string(k.text).empty() ? std::nullopt : std::optional<std::string>("1"));
        f.set("Gen", "Fil", "7");
        f.set("Gen", "NewDS", "2");
        f.set("BScan", "PalAd", "x.pal");
        EXPECT_EQ(f.text(), k.updated);
    }
    // Through the file: a key written with the value it holds leaves every byte.
    const std::string dir = test::freshFolder("line_endings");
    const std::string path = dir + "/VX.ini";
    writeAll(path, cases[0].text);
    ASSERT_TRUE(WriteIni("Gen", "Fil", "1", path));
    EXPECT_EQ(readAll(path), cases[0].text);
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
