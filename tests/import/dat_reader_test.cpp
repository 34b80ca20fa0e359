/*
 * Checks how a text data file and the short header beside it become a single trace in the work
 * file. The first fixture writes both files, calls ReadDatFile and keeps the work path, so that
 * the trace can be read back as floats and compared along with the settings in common(). Two
 * tables drive most of it: pairs that must load, with the whole trace expected, and pairs that
 * must be refused with the header message. A second fixture covers SEG-2 records that carry the
 * same .dat extension. Padding and down-sampling rules must be set before the read, which applies
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/dat_reader.h"
#include "support/fixtures_seismic.h"
#include "support/fixtures_text.h"

namespace vx::import {
namespace {

class DatReader : public test::ImportHarness {
protected:
    void SetUp() override
    {
        // The harness is set up first, so nothing it does can replace the message handler
        // installed below. The handler captures this and fills messages, which the tests inspect
        // after the read.
        test::ImportHarness::SetUp();
        // The header's message has its own buttons and no icon.
        platform::setMessageHandler([this](const platform::Message& m) {
            messages.push_back(m.text);
            EXPECT_EQ(m.title, platform::kMessageTitle);
            EXPECT_EQ(m.icon, platform::MsgIcon::None);
            EXPECT_EQ(m.buttons, platform::MsgButtons::OkCancel);
            return platform::MsgResult::Cancel;
        });
    }

    // Writes the data file (through the harness) and the header beside it.
    ReadResult read(const std::string& header, const std::string& data, const std::string& dataName = "probe.dat",
                    const std::string& headerName = "probe.hdr")
    {
        // Taken before the read, so trace() and the no-data-set check look at the file this read
        // was given, whatever the read does to the setting.
        workPath = common().WorkFile;
        std::string path = importFile(dataName, test::textBytes(data));
        // An empty headerName leaves the data file without a companion, which is how the
        // missing-header case is made.
        if (!headerName.empty())
            test::writeBytes((std::filesystem::path(path).parent_path() / headerName).string(),
                             test::textBytes(header));
        return ReadDatFile();
    }

    std::vector<float> trace() const { return test::readFloats(workPath); }

    std::string workPath;
};

// Gives 0, 0.001, 0.002 and so on, so sample i is i / 1000 and the last of 1000 values, 0.999, is
// also the peak.
std::vector<double> thousandthRamp(int count)
{
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = i * 0.001;
    return v;
}

TEST_F(DatReader, ReadsTheDocumentedPairWithPadding)
{
    common().FileSize = 123456789; // left by the file loaded before
    const std::string data = test::datText(thousandthRamp(1000));
    // The header's first line is the sample count and its second the interval in seconds: 1E-6
    // gives a rate of 1e6. The 1000 samples are padded to 1024, and at 4 bytes a float the work
    // file takes 4096 bytes.
    ASSERT_TRUE(read("1000\n1E-6\n", data).ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.FileSize, static_cast<std::int64_t>(data.size()));
    EXPECT_DOUBLE_EQ(c.SampleRate, 1e6);
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    EXPECT_EQ(c.TraceCount, 1);
    EXPECT_EQ(c.DataBits, 16);
    EXPECT_EQ(c.WorkFileSize, 4096);
    auto t = trace();
    // An assertion rather than an expectation, because the lines after it index the vector up to
    // 1000 and must not run on a shorter one.
    ASSERT_EQ(t.size(), 1024u);
    EXPECT_EQ(t[1], 0.001f);
    EXPECT_EQ(t[999], 0.999f);
    EXPECT_EQ(t[1000], 0.0f);
    EXPECT_EQ(c.FullScale, 0.999f);
    EXPECT_EQ(c.ReferenceVolts, 0.999f);
    EXPECT_TRUE(messages.empty());
}

// Companion naming, line forms and the length and down-sampling rules.
struct DatCase {
    const char* name;
    std::string header;
    std::vector<std::string> lines; // the data file's lines
    std::string dataName, headerName;
    bool pad;
    // Number of neighbouring samples that become one; 1 keeps every sample.
    int step;
    // With a step above 1, mode 0 stores the mean of each group and mode 1 its first sample: 1, 2,
    // 3 gives 2 or 1.
    int mode;
    std::vector<float> expected; // the whole trace
    // Largest magnitude in the stored trace, not in the file: picking thirds from 1 to 8 keeps 1
    // and 4, so it is 4. An all-zero trace gets 1.
    float fullScale;
};

class DatVariants : public DatReader, public ::testing::WithParamInterface<DatCase> {};

TEST_P(DatVariants, FillTheTrace)
{
    const DatCase& k = GetParam();
    // Must come before read(), which runs the whole import in one call.
    test::setReadRules(k.pad, k.step, k.mode);
    ReadResult r = read(k.header, test::joinLines(k.lines), k.dataName, k.headerName);
    ASSERT_TRUE(r.ok()) << messages.size();
    EXPECT_EQ(trace(), k.expected);
    // The trace length includes the padding zeros, so it equals the size of the expected vector
    // and not the count in the header.
    EXPECT_EQ(common().SamplesPerTrace, static_cast<int>(k.expected.size()));
    EXPECT_EQ(common().FullScale, k.fullScale);
    EXPECT_EQ(common().ReferenceVolts, k.fullScale);
}

// Has to stay above kDatCases, which copies it: objects in one source file are initialised in the
// order they are defined.
const std::vector<std::string> kEightLines = {"1", "2", "3", "4", "5", "6", "7", "8"};

const DatCase kDatCases[] = {
    {"UpperCaseData", "4\n0.001\n", {"1", "2", "3", "4"}, "Probe.DAT", "Probe.hdr", true, 1, 0, {1, 2, 3, 4}, 4},
    {"UpperCaseHeader", "4\n0.001\n", {"1", "2", "3", "4"}, "probe.dat", "PROBE.HDR", true, 1, 0, {1, 2, 3, 4}, 4},
    // Each line gives the number it begins with, blanks ignored wherever they stand.
    {"LenientLines", "8\n1E-3 s\n", {"12.5 V", "no value", "1,5", "1 000", " -2.5e1", "\t7", "", "+3"},
     "probe.dat", "probe.hdr", true, 1, 0, {12.5f, 0, 1, 1000, -25, 7, 0, 3}, 1000},
    {"NegativePeak", "8\n1\n", {"-3", "2", "1", "0", "-1", "1", "0", "0"}, "probe.dat", "probe.hdr", true, 1, 0,
     {-3, 2, 1, 0, -1, 1, 0, 0}, 3},
    {"PositiveOnly", "4\n1\n", {"0", "5", "1", "2"}, "probe.dat", "probe.hdr", true, 1, 0, {0, 5, 1, 2}, 5},
    // No dB value may divide by a full scale of 0.
    {"AllZero", "4\n1\n", {"0", "0", "0", "0"}, "probe.dat", "probe.hdr", true, 1, 0, {0, 0, 0, 0}, 1},
    {"ExtraLinesUnused", "4\n1\n", kEightLines, "probe.dat", "probe.hdr", true, 1, 0, {1, 2, 3, 4}, 4},
    {"TruncatedToFour", "6\n1\n", kEightLines, "probe.dat", "probe.hdr", false, 1, 0, {1, 2, 3, 4}, 4},
    {"PaddedToEight", "6\n1\n", kEightLines, "probe.dat", "probe.hdr", true, 1, 0, {1, 2, 3, 4, 5, 6, 0, 0}, 6},
    // C = 8, M = 3: groups at 0 and 3 (up to C - M = 5), S = 2.67: two samples.
    {"AveragedThirds", "8\n1\n", kEightLines, "probe.dat", "probe.hdr", true, 3, 0, {2, 5, 0, 0}, 5},
    {"PickedThirds", "8\n1\n", kEightLines, "probe.dat", "probe.hdr", true, 3, 1, {1, 4, 0, 0}, 4},
    {"AveragedPairsTruncated", "8\n1\n", kEightLines, "probe.dat", "probe.hdr", false, 2, 0, {1.5f, 3.5f, 5.5f, 7.5f},
     7.5f},
    {"CrLfHeader", "4\r\n0.5\r\nignored\r\n", {"1", "2", "3", "4"}, "probe.dat", "probe.hdr", true, 1, 0,
     {1, 2, 3, 4}, 4},
    // Only a line's first 4096 characters other than blanks are read: the
    // exponent past them is not, and the second line (blanks around its
    // number) reads whole.
    {"LongLineReadInPart", "4\n1\n",
     {"0." + std::string(4094, '0') + "1e4096", std::string(5000, ' ') + "2" + std::string(5000, '\t'), "3", "4"},
     "probe.dat", "probe.hdr", true, 1, 0, {0, 2, 3, 4}, 4},
};

INSTANTIATE_TEST_SUITE_P(Pairs, DatVariants, ::testing::ValuesIn(kDatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatReader, ReloadWithThirdsTakesSamples0To332)
{
    // 1000 / 3 is 333.3, which pads to 512. Groups may start no later than 1000 - 3 = 997, so the
    // last starts at 996 and fills sample 332; the thousandth value belongs to no group.
    common().DownsampleStep = 3;
    ASSERT_TRUE(read("1000\n1E-6\n", test::datText(test::rampValues(1000))).ok());
    EXPECT_DOUBLE_EQ(common().SampleRate, 1e6); // the file's rate, before down-sampling
    EXPECT_EQ(common().SamplesPerTrace, 512);
    auto t = trace();
    ASSERT_EQ(t.size(), 512u);
    EXPECT_EQ(t[0], 2.0f);      // mean of 1, 2, 3
    EXPECT_EQ(t[332], 998.0f);  // mean of 997, 998, 999
    EXPECT_EQ(t[333], 0.0f);
}

// Every failure: "Header Not Found!" (OK and Cancel, no icon), no data set.
struct DatFailure {
    const char* name;
    std::string header;
    std::string data;
    bool pad;
    int step;
    // Defaulted so that only the rows about a missing or misnamed header need to give it.
    std::string headerName = "probe.hdr";
};

class DatFailures : public DatReader, public ::testing::WithParamInterface<DatFailure> {};

TEST_P(DatFailures, EndWithHeaderNotFound)
{
    const DatFailure& k = GetParam();
    common().PadToPow2 = k.pad;
    common().DownsampleStep = k.step;
    ReadResult r = read(k.header, k.data, "probe.dat", k.headerName);
    EXPECT_FALSE(r.ok());
    // The text is checked twice: in the result here, and in the messages shown to the user by the
    // call below.
    EXPECT_EQ(r.message, kHeaderNotFound);
    test::expectNoDataSet(messages, workPath, kHeaderNotFound);
}

const std::string kFourLines = "1\n2\n3\n4\n";

// Unless a row is about the data, its four lines are good and the header alone causes the refusal.
// A blank inside the count is an error here, although "1 000" is 1000 in a data line.
// FewerLinesThanTrace truncates 9 to 8 samples, still more than the four lines present.
const DatFailure kDatFailures[] = {
    {"NoHeaderFile", "4\n1\n", kFourLines, true, 1, ""},
    {"HeaderInOtherName", "4\n1\n", kFourLines, true, 1, "probe.hd"},
    {"HeaderOfOneLine", "4\n", kFourLines, true, 1},
    {"EmptyHeader", "", kFourLines, true, 1},
    {"CountNotANumber", "four\n1\n", kFourLines, true, 1},
    {"CountWithBlank", "1 000\n1\n", kFourLines, true, 1},
    {"ZeroCount", "0\n1\n", kFourLines, true, 1},
    {"NegativeCount", "-4\n1\n", kFourLines, true, 1},
    {"ZeroInterval", "4\n0\n", kFourLines, true, 1},
    {"NoInterval", "4\nfast\n", kFourLines, true, 1},
    {"NegativeInterval", "4\n-1E-6\n", kFourLines, true, 1},
    {"FewerLinesThanCount", "5\n1\n", kFourLines, true, 1},
    {"FewerLinesThanTrace", "9\n1\n", kFourLines, false, 1},
    {"CountBeyondEveryLength", "1E12\n1\n", kFourLines, true, 1},
    {"HugeCountTruncated", "1E12\n1\n", kFourLines, false, 1},
    {"HugeCountDownsampled", "1E12\n1\n", kFourLines, false, 2},
    {"EmptyData", "4\n1\n", "", true, 1},
};

INSTANTIATE_TEST_SUITE_P(Damaged, DatFailures, ::testing::ValuesIn(kDatFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Seismographs name their SEG-2 records NNNN.DAT. Such a record is refused
// with what it is and how to import it, header file beside it or not; a text
// file that merely begins with the block id's two characters is still text.
class DatSeg2Records : public test::ImportHarness {
protected:
    void SetUp() override
    {
        test::ImportHarness::SetUp();
        // Unlike the handler in DatReader, this one records the icon instead of demanding none,
        // since the SEG-2 notice carries the information icon.
        platform::setMessageHandler([this](const platform::Message& m) {
            messages.push_back(m.text);
            icons.push_back(m.icon);
            return platform::MsgResult::Ok;
        });
    }
    std::vector<platform::MsgIcon> icons;
};

TEST_F(DatSeg2Records, AreNamedAndNotReadAsText)
{
    test::Seg2Spec seg2;
    seg2.traces = {{1, 2, 3, 4}};
    test::Seg2Spec bigEndian = seg2;
    bigEndian.order = std::endian::big;
    // An empty message marks a file that must load as text. The first record has no header beside
    // it, so its expected message also shows that the SEG-2 notice takes precedence over the
    // missing-header one.
    const struct {
        const char* name;
        test::Bytes data;
        bool header;
        std::string message;
    } cases[] = {
        {"1001.DAT", test::seg2File(seg2), false, seg2RecordMessage("1001.DAT")},
        {"1002.dat", test::seg2File(bigEndian), true, seg2RecordMessage("1002.dat")},
        // The block id's bytes read "U:"; no trace descriptor follows.
        {"probe.dat", test::textBytes("U:1\n2\n3\n4\n"), true, ""},
    };
    for (const auto& k : cases) {
        // All cases share one fixture, so what the previous case recorded has to go before this
        // one is judged.
        messages.clear();
        icons.clear();
        const std::string path = importFile(k.name, k.data);
        if (k.header)
            test::writeBytes((std::filesystem::path(path).parent_path() /
                              std::filesystem::path(k.name).replace_extension(".hdr"))
                                 .string(),
                             test::textBytes("4\n1\n"));
        const std::string workPath = common().WorkFile;
        ReadResult r = ReadDatFile();
        if (k.message.empty()) {
            EXPECT_TRUE(r.ok()) << k.name;
            EXPECT_TRUE(messages.empty()) << k.name;
            continue;
        }
        EXPECT_EQ(r.message, k.message) << k.name;
        // Comparing the whole vector also requires that exactly one message was shown.
        EXPECT_EQ(icons, std::vector<platform::MsgIcon>{platform::MsgIcon::Information}) << k.name;
        test::expectNoDataSet(messages, workPath, k.message);
        // Puts the work path back, so the next case starts from the same file whatever the refusal
        // left in the setting.
        common().WorkFile = workPath;
    }
    // The loop compares the reader's message with this same function's result, so only a literal
    // text can catch a change in the wording.
    EXPECT_EQ(seg2RecordMessage("1001.DAT"), "1001.DAT is a SEG-2 seismic record, not a DAT text file. Rename it "
                                             "to end in .sg2 and import it as a SEG-2 file.");
}

} // namespace
} // namespace vx::import
