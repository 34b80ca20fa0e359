/*
 * Checks how the program's settings travel between VX.ini and the fields of common(). ReadINI()
 * fills the fields, puts shipped values where a key is missing or not valid, returns the replaced
 * keys and reports them in one message; SaveOptions() writes changed fields back. Every test runs
 * in its own home folder, with a message handler that records what the user would be told. Many
 * tests start with a ReadINI() on that fresh folder, which gives the shipped settings as the
 * starting point.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "model/common_settings.h"
#include "model/default_ini.h"
#include "model/scale_setting.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "support/fifo_guard.h"
#include "support/file_growth_limit.h"
#include "support/test_home.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, which the byte-for-byte comparisons rely on. A file that cannot be
// opened gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a fresh home folder and collects the messages the program would show.
class SettingsFile : public testing::Test {
protected:
    // VX_HOME is set before resetFolders(), so that the paths are worked out again from the new
    // home. The handler is installed after resetSeams(), which would otherwise drop it.
    void SetUp() override
    {
        home_ = test::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VX_HOME", home_.c_str(), 1);
        platform::resetFolders();
        resetCommon();
        platform::resetSeams();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m);
            return platform::MsgResult::Ok;
        });
    }
    // The message handler holds a pointer to this fixture, so it has to go before the fixture
    // does. The home is then set back to the one shared by the other tests.
    void TearDown() override
    {
        platform::resetSeams();
        setenv("VX_HOME", test::testHome().c_str(), 1);
        platform::resetFolders();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // following read.
    void writeIni(const std::string& text) { std::ofstream(platform::iniPath(), std::ios::binary) << text; }
    // The shipped file with one key's line replaced (or removed when line is empty).
    void writeShippedWith(const std::string& key, const std::string& line)
    {
        // Each call starts again from the shipped text, so changes from an earlier call do not add
        // up.
        auto f = platform::ProfileFile::fromText(shippedIniText());
        std::string text = f.text();
        size_t at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        size_t end = text.find('\n', at + 1);
        // The position found is the newline before the key, so the replaced part starts one
        // further on. Its length leaves the line's own newline in place, except when the line is
        // removed, where one more character takes it along and leaves no blank line.
        text.replace(at + 1, end - at - 1 + (line.empty() ? 1 : 0), line);
        writeIni(text);
    }

    std::string home_;
    std::vector<platform::Message> messages_;
};

TEST_F(SettingsFile, ShippedFileReadsCompletelyWithoutReplacements)
{
    EXPECT_TRUE(ReadINI().empty());
    EXPECT_TRUE(messages_.empty());
    const CommonSettings& c = common();
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    EXPECT_EQ(c.FftSizeSetting, 1024);
    EXPECT_EQ(c.AverageCount, 4);
    EXPECT_FALSE(c.PaletteSlot8.empty());
    EXPECT_FALSE(c.FftLineColor.empty());
}

TEST_F(SettingsFile, RoundTripGivesBackEveryFieldButTimeWindowed)
{
    // Fills the fields first, so that the values set below stand out against the shipped ones,
    // such as a size of 4096 against 1024 and an average of 16 against 4.
    ReadINI();
    CommonSettings& c = common();
    c.FftSizeSetting = 4096;
    c.DefaultFileType = 12;
    c.DownsampleStep = 7;
    c.PaddingMode = 0;
    c.BscanShow = 1;
    c.StartSpectrum = 0; c.StartPhase = 1; c.StartOscope = 0; c.StartWaterfall = 1;
    c.TimeLineColor = "123"; c.TimeBackColor = "456"; c.TimeGridColor = "789";
    c.TimeShowGrid = 0;
    c.ReferenceVolts = 0.1f;
    c.VerticalUnit = 2;
    // A third has no short decimal form: written with six digits, as 0.333333, it would come back
    // as a different float.
    c.RefDel = 1.0f / 3.0f;
    c.TimeWindowed = 1;
    c.TimeRef1Color = "11"; c.TimeRef2Color = "12";
    c.XScale = 2;
    c.FftLineColor = "21"; c.FftBackColor = "22"; c.FftGridColor = "23";
    c.FftShowGrid = 0;
    c.FftWindow = 3;
    c.AverageCount = 16;
    c.YScaleLinear = true;
    c.CurveStyle = 1;
    c.PlotRange = 250;
    c.OffsetLog = -15;
    c.OffsetLin = 123.456f;
    c.FftMode = 4;
    c.ShowAsDbfs = false;
    c.FftRef1Color = "31"; c.FftRef2Color = "32";
    c.PhaseLineColor = "41"; c.PhaseBackColor = "42"; c.PhaseGridColor = "43";
    c.PhaseShowGrid = 0;
    c.PhaseRef1Color = "44"; c.PhaseRef2Color = "45";
    c.ThdInDb = 0;
    c.BandwidthDb = 10;
    c.PaletteName = "my palette.pal";
    c.PaletteSlotIndex = 5;
    c.PaletteSlot1 = "a.pal"; c.PaletteSlot2 = "b.pal"; c.PaletteSlot3 = "c.pal"; c.PaletteSlot4 = "d.pal";
    c.PaletteSlot5 = "e.pal"; c.PaletteSlot6 = "f.pal"; c.PaletteSlot7 = "g.pal"; c.PaletteSlot8 = "h.pal";
    ASSERT_TRUE(SaveOptions());
    // A copy, because c refers to the shared settings that the next step resets.
    const CommonSettings saved = c;

    // Clears the fields, so that what is compared below can only have come from the file.
    resetCommon();
    EXPECT_TRUE(ReadINI().empty());
    const CommonSettings& r = common();
    EXPECT_EQ(r.SamplesPerTrace, 4096);
    EXPECT_EQ(r.FftSizeSetting, 4096);
    EXPECT_EQ(r.DefaultFileType, 12);
    EXPECT_EQ(r.DownsampleStep, 7);
    EXPECT_EQ(r.PaddingMode, 0);
    // Derived on reading from the padding mode 0; the test never sets this field itself.
    EXPECT_FALSE(r.PadToPow2);
    EXPECT_EQ(r.BscanShow, 1);
    EXPECT_EQ(r.StartSpectrum, 0);
    EXPECT_EQ(r.StartPhase, 1);
    EXPECT_EQ(r.StartOscope, 0);
    EXPECT_EQ(r.StartWaterfall, 1);
    EXPECT_EQ(r.TimeLineColor, "123");
    EXPECT_EQ(r.TimeBackColor, "456");
    EXPECT_EQ(r.TimeGridColor, "789");
    EXPECT_EQ(r.TimeShowGrid, 0);
    EXPECT_EQ(r.ReferenceVolts, saved.ReferenceVolts);
    EXPECT_EQ(r.VerticalUnit, 2);
    EXPECT_EQ(r.RefDel, saved.RefDel);       // exact: floats are written round-trip
    EXPECT_EQ(r.TimeWindowed, 0);            // every start begins with the raw trace
    EXPECT_EQ(r.TimeRef1Color, "11");
    EXPECT_EQ(r.TimeRef2Color, "12");
    EXPECT_EQ(r.XScale, 2);
    EXPECT_EQ(r.FftLineColor, "21");
    EXPECT_EQ(r.FftBackColor, "22");
    EXPECT_EQ(r.FftGridColor, "23");
    EXPECT_EQ(r.FftShowGrid, 0);
    EXPECT_EQ(r.FftWindow, 3);
    EXPECT_EQ(r.AverageCount, 16);
    // The save took its value from the YScaleLinear flag, and the read fills both the number and
    // the flag.
    EXPECT_EQ(r.YScale, 1);
    EXPECT_TRUE(r.YScaleLinear);
    EXPECT_EQ(r.CurveStyle, 1);
    EXPECT_EQ(r.PlotRange, 250);
    EXPECT_EQ(r.OffsetLog, -15);
    EXPECT_EQ(r.OffsetLin, saved.OffsetLin);
    EXPECT_EQ(r.FftMode, 4);
    EXPECT_EQ(r.DbfsRaw, 0);
    EXPECT_FALSE(r.ShowAsDbfs);
    EXPECT_EQ(r.FftRef1Color, "31");
    EXPECT_EQ(r.FftRef2Color, "32");
    EXPECT_EQ(r.PhaseLineColor, "41");
    EXPECT_EQ(r.PhaseBackColor, "42");
    EXPECT_EQ(r.PhaseGridColor, "43");
    EXPECT_EQ(r.PhaseShowGrid, 0);
    EXPECT_EQ(r.PhaseRef1Color, "44");
    EXPECT_EQ(r.PhaseRef2Color, "45");
    EXPECT_EQ(r.ThdInDb, 0);
    EXPECT_EQ(r.BandwidthDb, 10);
    EXPECT_EQ(r.PaletteName, "my palette.pal");
    EXPECT_EQ(r.PaletteSlotIndex, 5);
    EXPECT_EQ(r.PaletteSlot1, "a.pal");
    EXPECT_EQ(r.PaletteSlot8, "h.pal");

    // The file keeps the user's windowed choice for the options dialog.
    EXPECT_EQ(platform::GetIni("TimeWindow", "TimeWindowed", "", platform::iniPath()), "1");
}

TEST_F(SettingsFile, ReadsTheOddKeySpellingsAndWritesTheirOwn)
{
    // The next writeShippedWith() starts from the shipped text, so this 3 is gone by the time of
    // the save, and ModeFFT=1 is expected in the saved file.
    writeShippedWith("ModeFFT", "ModeFFT=3");
    ReadINI();
    EXPECT_EQ(common().FftMode, 3);
    // Files from the field carry "AS_Bar"; the program writes "As_Bar" over it.
    writeShippedWith("As_Bar", "AS_Bar=1");
    ReadINI();
    EXPECT_EQ(common().CurveStyle, 1);
    ASSERT_TRUE(SaveOptions());
    std::string text = readAll(platform::iniPath());
    EXPECT_NE(text.find("\nAs_Bar=1\n"), std::string::npos);
    EXPECT_EQ(text.find("AS_Bar"), std::string::npos);
    EXPECT_NE(text.find("\nModeFFT=1\n"), std::string::npos);
    EXPECT_EQ(text.find("ModeFFT "), std::string::npos);
}

TEST_F(SettingsFile, WindowCodesOutsideTheListMeanUniform)
{
    // 0 and 11 lie just outside the two ends of the list of codes; -3 and 300 lie far outside.
    for (const char* code : {"0", "-3", "11", "300"}) {
        writeShippedWith("FFT_Window", std::string("FFT_Window=") + code);
        ReadINI();
        EXPECT_EQ(common().FftWindow, WindowUniform) << code;
    }
    common().FftWindow = 0;
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(platform::GetIni("FFT", "FFT_Window", "", platform::iniPath()), "10");
    // There is no read between the save and this check, so the save itself has put the corrected
    // code into the field as well as into the file.
    EXPECT_EQ(common().FftWindow, WindowUniform);
}

// One way to spoil a setting: the key, and the whole line that takes the place of its line.
struct BadKey {
    const char* key;
    const char* line; // "" removes the key
};

class SettingsDefaults : public SettingsFile, public testing::WithParamInterface<BadKey> {};

TEST_P(SettingsDefaults, BadKeysTakeTheShippedValueAndTheUserIsTold)
{
    // This read supplies the values to compare with. The fields and messages are then cleared, so
    // that the second read alone accounts for what follows.
    ReadINI();
    const CommonSettings shipped = common();
    resetCommon();
    messages_.clear();
    writeShippedWith(GetParam().key, GetParam().line);
    auto replaced = ReadINI();
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find(GetParam().key), std::string::npos);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].text.find(GetParam().key), std::string::npos);
    // The same six fields are compared for every case, so a bad key must neither lose its own
    // default nor disturb its neighbours.
    EXPECT_EQ(common().SamplesPerTrace, shipped.SamplesPerTrace);
    EXPECT_EQ(common().AverageCount, shipped.AverageCount);
    EXPECT_EQ(common().RefDel, shipped.RefDel);
    EXPECT_EQ(common().FftLineColor, shipped.FftLineColor);
    EXPECT_EQ(common().YScaleLinear, shipped.YScaleLinear);
    EXPECT_EQ(common().PaletteName, shipped.PaletteName);
}

// 131072 is 2 to the power 17 and is refused all the same, so the FFT size has an upper limit
// besides having to be a power of two. The other cases cover a removed key, an empty value, text
// in place of a number and numbers out of range.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsDefaults, testing::Values(
    BadKey{"Sp_Samples", "Sp_Samples=0"},
    BadKey{"Sp_Samples", ""},
    // The FFT size is a power of two; anything else takes the shipped size.
    BadKey{"Sp_Samples", "Sp_Samples=1000"},
    BadKey{"Sp_Samples", "Sp_Samples=3"},
    BadKey{"Sp_Samples", "Sp_Samples=131072"},
    BadKey{"AverVal", "AverVal=0"},
    BadKey{"AverVal", "AverVal=four"},
    BadKey{"RefDel", "RefDel="},
    BadKey{"RefDel", "RefDel=-1"},
    BadKey{"FFT_LineColor", "FFT_LineColor=green"},
    BadKey{"YScale", "YScale=3"},
    BadKey{"PalAd", "PalAd="},
    BadKey{"NewDS", "NewDS=99999"}));

// One short message, whatever the number of keys, that says what happened.
TEST_F(SettingsFile, AnEmptyFileGivesOneShortMessage)
{
    ReadINI(); // the shipped file: nothing replaced, nothing reported
    writeIni("");
    // More than 40 keys are replaced, yet the user gets a single sentence without a list of them.
    EXPECT_GT(ReadINI().size(), 40u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "VX.ini holds none of its settings; every setting has its default value.");
    EXPECT_EQ(common().SamplesPerTrace, 1024);
}

TEST_F(SettingsFile, ANamedPipeInItsPlaceIsReportedWithoutWaitingForAWriter)
{
    ReadINI(); // the shipped file: nothing replaced, nothing reported
    fs::remove(platform::iniPath());
    // Opening a pipe for reading normally blocks until some process opens it for writing, so a
    // plain open here would hang the program at its start.
    test::FifoGuard fifo(platform::iniPath());
    ASSERT_TRUE(fifo.made());
    ReadINI();
    EXPECT_FALSE(fifo.finish()) << "the read waited for a writer";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              "VX.ini could not be read (it is not a regular file); every setting has its default value.");
    EXPECT_EQ(common().SamplesPerTrace, 1024);
}

TEST_F(SettingsFile, AFileThatCannotBeReadSaysSo)
{
    ReadINI(); // the shipped file: nothing replaced, nothing reported
    // The file has to go first, because a folder cannot be created under a name that is taken.
    fs::remove(platform::iniPath());
    fs::create_directory(platform::iniPath());
    ReadINI();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "VX.ini could not be read (it is a folder); every setting has its default value.");
}

// A first start that cannot write the shipped settings (here: no file may
// grow past 0 bytes, as on a full disk) gives the write's own reason, and
// leaves no partial file behind.
TEST_F(SettingsFile, AFirstStartThatCannotWriteTheFileGivesTheWritesReason)
{
    ReadINI(); // the shipped file: nothing replaced, nothing reported
    const std::string path = platform::iniPath();
    fs::remove(path);
    {
        // The block keeps the limit to the one read, so that the test's own output is not held to
        // it.
        test::FileGrowthLimit noGrowth;
        ReadINI();
    }
    ASSERT_EQ(messages_.size(), 1u);
    // EFBIG is the error the system gives for a write past the file size limit.
    EXPECT_EQ(messages_[0].text, std::string("VX.ini could not be written (") + std::strerror(EFBIG) +
                                     "); every setting has its default value.");
    EXPECT_EQ(common().SamplesPerTrace, 1024);
    // rfind with position 0 matches only at the start of the name, so this also catches a
    // temporary file whose name begins with VX.ini.
    for (const auto& entry : fs::directory_iterator(home_))
        EXPECT_EQ(entry.path().filename().string().rfind("VX.ini", 0), std::string::npos) << entry.path();
}

TEST_F(SettingsFile, ManyBadKeysNameAFewAndCountTheRest)
{
    // The shipped file with every FFT value emptied and a bad FFT size.
    auto f = platform::ProfileFile::fromText(shippedIniText());
    for (const auto& [key, value] : f.entries("FFT"))
        f.set("FFT", key, "");
    // 1000 is a well-formed number but no power of two, so this key is replaced along with the
    // emptied ones.
    f.set("Gen", "Sp_Samples", "1000");
    writeIni(f.text());
    const auto replaced = ReadINI();
    ASSERT_GT(replaced.size(), 6u);
    ASSERT_EQ(messages_.size(), 1u);
    const std::string& m = messages_[0].text;
    EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    EXPECT_NE(m.find(std::to_string(replaced.size()) + " settings in VX.ini were missing or not valid"),
              std::string::npos) << m;
    EXPECT_NE(m.find("Gen/Sp_Samples"), std::string::npos) << m;
    // The message names six keys and counts the others: with 10 replaced it would end in "and 4
    // more."
    EXPECT_NE(m.find("and " + std::to_string(replaced.size() - 6) + " more."), std::string::npos) << m;
}

TEST_F(SettingsFile, TheSameReplacementsAreReportedOnlyOnce)
{
    writeShippedWith("AverVal", "AverVal=0");
    ReadINI();
    // The file has not changed in between, so the second read finds the same bad key and stays
    // silent about it.
    ReadINI(); // a reload
    EXPECT_EQ(messages_.size(), 1u);
}

// Unlike an empty file, a missing one is no cause for a message: it is written anew from the
// shipped text and read as usual.
TEST_F(SettingsFile, MissingFileIsRecreatedFromTheShippedOne)
{
    platform::programFolder();
    fs::remove(platform::iniPath());
    EXPECT_TRUE(ReadINI().empty());
    EXPECT_TRUE(fs::exists(platform::iniPath()));
    EXPECT_EQ(common().SamplesPerTrace, 1024);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SettingsFile, EveryReadSetsTheAllOpenMarkFromTheStartKeys)
{
    ReadINI(); // the shipped file
    std::vector<bool> marks;
    // Installed after the first read, so that the read of the shipped file leaves no entry in the
    // list.
    setAllOpenMarkHandler([&](bool marked) { marks.push_back(marked); });
    const std::string path = platform::iniPath();
    // These writes go to the file and not to the fields, so the mark can follow them only through
    // the next read.
    for (const char* key : {"StSp", "StPh", "StOs", "StWat"})
        platform::WriteIni("Gen", key, "1", path);
    ReadINI();
    platform::WriteIni("Gen", "StPh", "0", path);
    ReadINI(); // a reload reads the file again
    // The handler refers to the local list and must not outlive it.
    setAllOpenMarkHandler(nullptr);
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
}

// The answer comes from the four fields in memory, without a save or a read, and a single view
// switched off is enough to make it false.
TEST_F(SettingsFile, StartKeysDecideTheAllOpenMark)
{
    ReadINI();
    CommonSettings& c = common();
    c.StartSpectrum = c.StartPhase = c.StartOscope = c.StartWaterfall = 1;
    EXPECT_TRUE(allStartViewsOn());
    c.StartPhase = 0;
    EXPECT_FALSE(allStartViewsOn());
}

TEST_F(SettingsFile, TheFftSizeWrittenIsTheSettingNotTheLoadedTraceLength)
{
    ReadINI();
    CommonSettings& c = common();
    ASSERT_EQ(c.FftSizeSetting, 1024);
    c.SamplesPerTrace = 64; // a SEG-Y file's own traces
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(platform::GetIni("Gen", "Sp_Samples", "", platform::iniPath()), "1024");
    EXPECT_EQ(c.FftSizeSetting, 1024);
    // Reading again brings the working trace length back from 64 to the setting.
    ReadINI();
    EXPECT_EQ(c.SamplesPerTrace, 1024);
}

// A setting nobody changed is not written again: the file stays byte for
// byte as it was, also where its texts are not the ones the program writes,
// and also while a data set shows its own vertical scale in the fields.
TEST_F(SettingsFile, SavingWhatWasReadLeavesTheFileByteIdentical)
{
    std::string text = shippedIniText();
    // The replacements change spacing, letter case and number form but not the values, so the file
    // still reads without a message. The leading newline ties each match to the start of a line.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\nReference=5", "\nReference = 5.0"}, {"\nRefDel=0.625", "\nRefDel=0.6250"},
             {"\nAverVal=", "\naverval= "}, {"\nModeFFT=", "\nmodefft = "}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    writeIni(text);
    ReadINI();
    ASSERT_TRUE(messages_.empty());
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(readAll(platform::iniPath()), text);

    CommonSettings& c = common();
    // From here on the user's own scale is set aside, and a save goes by that instead of the three
    // fields changed below.
    holdScaleSetting(c); // as an import does before a reader puts in its file's scale
    c.VerticalUnit = 2;
    c.ReferenceVolts = 4;
    c.RefDel = 5;
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(readAll(platform::iniPath()), text);

    // A changed setting is written, in the program's form.
    restoreScaleSetting(c);
    c.RefDel = 0.5f;
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(platform::GetIni("TimeWindow", "RefDel", "", platform::iniPath()), "0.5");
    // Still the file's own text, because changing RefDel must not cause the unchanged Reference to
    // be rewritten.
    EXPECT_EQ(platform::GetIni("TimeWindow", "Reference", "", platform::iniPath()), "5.0");
}

// A write the system refuses (no file may grow, as on a full disk) leaves
// the file as it was and the reason in errno for the caller's message.
TEST_F(SettingsFile, ASaveThatCannotWriteKeepsTheFileAndTellsWhy)
{
    ReadINI();
    const std::string path = platform::iniPath();
    const std::string before = readAll(path);
    // The value has to differ from the one read, since an unchanged setting is not written and the
    // save would then have no write to fail at.
    common().FftWindow = common().FftWindow == 8 ? 7 : 8;
    bool saved = true;
    int error = 0;
    {
        test::FileGrowthLimit noGrowth;
        errno = 0;
        saved = SaveOptions();
        // Copied at once, before the end of the block or a test macro can make a call that changes
        // errno.
        error = errno;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readAll(path), before);
    // VX.ini itself may stay; any other name that begins with it would be a leftover of the failed
    // write.
    for (const auto& entry : fs::directory_iterator(home_))
        EXPECT_TRUE(entry.path().filename() == "VX.ini" || entry.path().filename().string().rfind("VX.ini", 0) != 0)
            << "left behind: " << entry.path();
}

TEST_F(SettingsFile, ReferenceColoursAreWrittenAloneAndOtherLinesKept)
{
    writeIni(std::string(shippedIniText()) + "; user note\n");
    ReadINI();
    CommonSettings& c = common();
    // Six different values, so that a colour written under another one's key would be noticed.
    c.TimeRef1Color = "1"; c.TimeRef2Color = "2";
    c.FftRef1Color = "3"; c.FftRef2Color = "4";
    c.PhaseRef1Color = "5"; c.PhaseRef2Color = "6";
    c.SamplesPerTrace = 64; // not a colour: must not be written
    ASSERT_TRUE(SaveReferColors_toINI());
    const std::string path = platform::iniPath();
    EXPECT_EQ(platform::GetIni("TimeWindow", "Osc1Color", "", path), "1");
    EXPECT_EQ(platform::GetIni("FFT", "Line2Color", "", path), "4");
    EXPECT_EQ(platform::GetIni("Fasa", "Ph2Color", "", path), "6");
    EXPECT_EQ(platform::GetIni("Gen", "Sp_Samples", "", path), "1024");
    EXPECT_NE(readAll(path).find("; user note"), std::string::npos);
}

TEST_F(SettingsFile, ShippedFileHoldsEveryKeyInItsSection)
{
    // Every key ReadINI asks for must be in the shipped file, or a fresh
    // install would start by complaining.
    platform::programFolder();
    auto f = platform::ProfileFile::fromText(shippedIniText());
    // Eight keys from six sections stand for the whole list. The lookup ignores letter case and a
    // trailing blank, so AS_Bar finds the line spelled As_Bar, and the key with a blank after
    // ModeFFT finds ModeFFT.
    for (auto [section, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Gen", "StWat"}, {"TimeWindow", "Osc2Color"}, {"FFT", "ModeFFT "}, {"FFT", "AS_Bar"},
             {"Fasa", "Ph2Color"}, {"AnFFT", "Bred"}, {"BScan", "pal_8"}, {"BScan", "IndP"}})
        EXPECT_TRUE(f.value(section, key)) << section << "/" << key;
}

} // namespace
} // namespace vx
