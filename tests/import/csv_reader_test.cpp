#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "import/csv_reader.h"
#include "import/import_flow.h"
#include "model/file_info.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_text.h"
#include "support/user_settings_scope.h"

namespace vx::import {
namespace {

using V = std::vector<std::string>;

// ---- splitting one line ------------------------------------------------------------

struct SplitCase {
    const char* name;
    std::string line;
    V fields;
};

class CsvSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplit, FollowsTheQuoteRules)
{
    EXPECT_EQ(SplitCsvLine(GetParam().line), GetParam().fields);
}

const SplitCase kSplitCases[] = {
    {"Plain", "0.5,1.25", {"0.5", "1.25"}},
    {"QuotedComma", "\"1,5\",2", {"1,5", "2"}},
    {"DoubledQuote", "\"say \"\"hi\"\"\",3", {"say \"hi\"", "3"}},
    // The character after a closing quote is skipped, so the comma after the
    // blank ends an empty field.
    {"BlankAfterClosingQuote", "\"1\" ,2", {"1", "", "2"}},
    {"TextAfterClosingQuote", "\"a\"b,c", {"a", "", "c"}},
    {"TrailingComma", "1,2,", {"1", "2"}},
    {"LeadingComma", ",1", {"", "1"}},
    {"EmptyBetweenCommas", "1,,2", {"1", "", "2"}},
    {"EmptyQuotes", "\"\"", {""}},
    {"EmptyLine", "", {}},
    {"UnclosedQuote", "\"1,2", {"1,2"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CsvSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the reader --------------------------------------------------------------------

class CsvReader : public test::ImportHarness {
protected:
    void SetUp() override
    {
        test::ImportHarness::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        settings = std::make_unique<test::UserSettingsScope>(test::freshFolder("config-" + name));
    }
    void TearDown() override
    {
        settings.reset();
        test::ImportHarness::TearDown();
    }

    ReadResult read(const std::string& text)
    {
        workPath = common().WorkFile;
        importFile("scope.csv", test::textBytes(text));
        return ReadCsvFile();
    }

    std::vector<float> trace() const { return test::readFloats(workPath); }

    std::unique_ptr<test::UserSettingsScope> settings;
    std::string workPath;
};

TEST_F(CsvReader, ReadsTheFirstThousandLinesWithPadding)
{
    common().FileSize = 123456789; // left by the file loaded before
    const std::string text = test::csvText(test::rampValues(2000));
    ASSERT_TRUE(read(text).ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.FileSize, static_cast<std::int64_t>(text.size()));
    // R = 1000 lines read, X = 998: the values of lines 2 to 999, then zeros.
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    EXPECT_EQ(c.TraceCount, 1);
    EXPECT_EQ(c.WorkFileSize, 4096);
    EXPECT_DOUBLE_EQ(c.SampleRate, 1.0 / static_cast<double>(1e-6f));
    auto t = trace();
    ASSERT_EQ(t.size(), 1024u);
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[997], 998.0f);
    EXPECT_EQ(t[998], 0.0f);
    EXPECT_EQ(t[1023], 0.0f);
    EXPECT_EQ(c.FullScale, 998.0f);
    EXPECT_EQ(c.VertHalfRange, 998.0f);
    // The file information shows this sweep, not values of an earlier file.
    EXPECT_EQ(c.FileSamplesPerTrace, 998);
    EXPECT_NEAR(c.TimeWindowNs, 998e-6, 1e-9);
    EXPECT_TRUE(messages.empty());
}

// Line limit, length rule and down-sampling, on a ramp of values 1, 2, ...
struct CsvCase {
    const char* name;
    int rows;             // data lines after the title line
    std::string limit;    // MaximumLinesToRead, "" for none
    bool pad;
    int step;
    int mode;
    int n;
    int stored;
};

class CsvVariants : public CsvReader, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvVariants, FillTheTrace)
{
    const CsvCase& k = GetParam();
    if (!k.limit.empty())
        settings->write("[Settings]\nMaximumLinesToRead=" + k.limit + "\n");
    test::setReadRules(k.pad, k.step, k.mode);
    ASSERT_TRUE(read(test::csvText(test::rampValues(k.rows))).ok());
    EXPECT_EQ(common().SamplesPerTrace, k.n);
    auto t = trace();
    ASSERT_EQ(t.size(), static_cast<std::size_t>(k.n));
    for (int i = 0; i < k.n; ++i) {
        float want = 0;
        if (i < k.stored)
            want = k.step == 1 || k.mode == 1 ? static_cast<float>(i * k.step + 1)
                                              : static_cast<float>(i * k.step + (k.step + 1) / 2.0);
        ASSERT_EQ(t[static_cast<std::size_t>(i)], want) << "sample " << i;
    }
}

const CsvCase kCsvCases[] = {
    {"TruncatedToFirst512", 2000, "", false, 1, 0, 512, 512},
    {"ShortFilePadded", 300, "", true, 1, 0, 512, 299},
    {"ShortFileTruncated", 300, "", false, 1, 0, 256, 256},
    {"LimitFromSettings", 2000, "500", true, 1, 0, 512, 498},
    {"AveragedPairs", 2000, "", true, 2, 0, 512, 499},
    {"PickedThirds", 3001, "3002", false, 3, 1, 512, 512},
    {"AveragedThirdsPadded", 3001, "3002", true, 3, 0, 1024, 1000},
};

INSTANTIATE_TEST_SUITE_P(Rules, CsvVariants, ::testing::ValuesIn(kCsvCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvReader, TakesQuotedFieldsAndLineEndsOfAnyKind)
{
    std::string text = "\"Time\",\"Volts, channel 1\"\r\n";
    for (int j = 0; j < 9; ++j)
        text += "\"" + test::numberText(j * 0.5) + "\",\"" + test::numberText(j - 4) + "\"\r\n";
    ASSERT_TRUE(read(text).ok());
    EXPECT_DOUBLE_EQ(common().SampleRate, 2.0);
    EXPECT_EQ(common().SamplesPerTrace, 8);
    EXPECT_EQ(trace(), (std::vector<float>{-4, -3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(CsvReader, RepeatsTheRowBeforeAnEmptyLine)
{
    ASSERT_TRUE(read("t,v\n0,1\n1,2\n2,3\n3,4\n4,5\n\n5,6\n6,7\n7,8\n").ok());
    EXPECT_DOUBLE_EQ(common().SampleRate, 1.0);
    EXPECT_EQ(trace(), (std::vector<float>{1, 2, 3, 4, 5, 5, 6, 7}));
}

// ---- one sweep, written every way a line may be ---------------------------------

// Values of every sign whose 17-digit texts keep all their digits (so their
// floats round), some so small that they are read without the shortcut for
// plain decimals, and whose pair means differ between adding the values read
// and adding their floats.
std::vector<double> awkwardValues(int count)
{
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double x = (16777216.0 + i * 1.37 + 0.1) * (i % 2 ? -1 : 1);
        v[static_cast<std::size_t>(i)] = i % 5 == 4 ? x * 1e-30 : x;
    }
    return v;
}

// A two-column CSV of the values, each line made by `line` from the time and
// value texts and ended by `end`.
template <class Line>
std::string csvLines(const std::vector<double>& values, Line line, const std::string& end = "\n")
{
    std::string text = "Time,Volts" + end;
    for (std::size_t j = 0; j < values.size(); ++j)
        text += line(j, test::numberText(static_cast<double>(j) * 1e-6), test::numberText(values[j])) + end;
    return text;
}

// The trace the values give: rows 1 to R - 2 as floats, then zeros.
std::vector<float> sweepTrace(const std::vector<double>& values, std::size_t n)
{
    std::vector<float> t(n, 0.0f);
    for (std::size_t i = 0; i + 1 < values.size() && i < n; ++i)
        t[i] = static_cast<float>(values[i]);
    return t;
}

constexpr int kSweepRows = 5000; // about 190 kB: lines cross the blocks the file is read in

struct LineForm {
    const char* name;
    std::string (*text)(const std::vector<double>&);
};

class CsvLineForms : public CsvReader, public ::testing::WithParamInterface<LineForm> {};

TEST_P(CsvLineForms, ReadTheSameSweep)
{
    settings->write("[Settings]\nMaximumLinesToRead=6000\n");
    const auto values = awkwardValues(kSweepRows);
    ASSERT_TRUE(read(GetParam().text(values)).ok());
    EXPECT_EQ(common().SamplesPerTrace, 8192);
    const auto want = sweepTrace(values, 8192);
    EXPECT_EQ(trace(), want);
    float highest = -10.0f, lowest = 0.0f;
    for (float v : want)
        highest = std::max(highest, v), lowest = std::min(lowest, v);
    EXPECT_EQ(common().FullScale, std::max(highest, -lowest));
    EXPECT_DOUBLE_EQ(common().SampleRate, 1.0 / static_cast<double>(static_cast<float>(5e-6 - 4e-6)));
}

using S = const std::string&;
const LineForm kLineForms[] = {
    {"Plain", [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return t + "," + x; }); }},
    {"CrLfEnds", [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return t + "," + x; }, "\r\n"); }},
    {"CrEnds", [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return t + "," + x; }, "\r"); }},
    {"NoEndAfterTheLastLine",
     [](const auto& v) {
         std::string text = csvLines(v, [](std::size_t, S t, S x) { return t + "," + x; });
         text.pop_back();
         return text;
     }},
    {"QuotedFields",
     [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return "\"" + t + "\",\"" + x + "\""; }); }},
    {"QuotedEveryThirdLine",
     [](const auto& v) {
         return csvLines(v, [](std::size_t j, S t, S x) { return j % 3 ? t + "," + x : "\"" + t + "\"," + x; });
     }},
    {"TrailingCommas", [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return t + "," + x + ","; }); }},
    {"BlanksAroundNumbers",
     [](const auto& v) { return csvLines(v, [](std::size_t, S t, S x) { return t + " , " + x + "\t"; }); }},
};

INSTANTIATE_TEST_SUITE_P(Sweep, CsvLineForms, ::testing::ValuesIn(kLineForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever byte of a line a block of the reading ends at (the line end, the
// CR of a CR LF, a number's middle), the sweep reads the same.
TEST_F(CsvReader, ReadsLinesAcrossTheBlocksOfTheFile)
{
    settings->write("[Settings]\nMaximumLinesToRead=6000\n");
    const auto values = awkwardValues(kSweepRows);
    const std::string body = csvLines(values, [](std::size_t, S t, S x) { return t + "," + x; }, "\r\n");
    const auto want = sweepTrace(values, 8192);
    // The lines are at most 40 bytes: as many shifts put every byte of the
    // line that holds the first block's end at that end.
    for (std::size_t shift = 0; shift <= 40; ++shift) {
        SCOPED_TRACE(shift);
        messages.clear();
        ASSERT_TRUE(read(std::string(shift, 'x') + body).ok());
        EXPECT_EQ(trace(), want);
    }
}

// Down-sampling takes the values as read: means are of the values, not of
// their floats, and a pick is the group's first value.
struct ThinningCase {
    const char* name;
    int step;
    int mode;
};

class CsvThinning : public CsvReader, public ::testing::WithParamInterface<ThinningCase> {};

TEST_P(CsvThinning, TakesTheValuesAsRead)
{
    settings->write("[Settings]\nMaximumLinesToRead=6000\n");
    const ThinningCase& k = GetParam();
    test::setReadRules(true, k.step, k.mode);
    const auto values = awkwardValues(kSweepRows);
    ASSERT_TRUE(read(csvLines(values, [](std::size_t, S t, S x) { return t + "," + x; })).ok());
    const std::size_t m = static_cast<std::size_t>(k.step);
    const std::size_t groups = (values.size() - 1) / m; // of the R - 2 values
    std::vector<float> want(static_cast<std::size_t>(common().SamplesPerTrace), 0.0f);
    ASSERT_GE(want.size(), groups);
    bool floatsWouldDiffer = false;
    for (std::size_t g = 0; g < groups; ++g) {
        double sum = 0;
        float floatSum = 0;
        for (std::size_t i = 0; i < m; ++i) {
            sum += values[g * m + i];
            floatSum += static_cast<float>(values[g * m + i]);
        }
        want[g] = k.mode == 1 ? static_cast<float>(values[g * m]) : static_cast<float>(sum / static_cast<double>(m));
        floatsWouldDiffer = floatsWouldDiffer || want[g] != floatSum / static_cast<float>(m);
    }
    EXPECT_EQ(trace(), want);
    if (k.mode == 0 && m > 1) {
        EXPECT_TRUE(floatsWouldDiffer); // else this case could not tell the two apart
    }
}

const ThinningCase kThinningCases[] = {
    {"None", 1, 0}, {"AveragedPairs", 2, 0}, {"AveragedFives", 5, 0}, {"PickedPairs", 2, 1}, {"PickedThirds", 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Steps, CsvThinning, ::testing::ValuesIn(kThinningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field is read from its first 4096 characters: a longer one is no number,
// even when it would read as one, quoted or not.
TEST_F(CsvReader, ReadsAFieldOfAtMost4096Characters)
{
    const std::string longest = std::string(4095, '0') + "7";
    const std::string work = common().WorkFile; // a refused read clears it
    for (const std::string& field : {longest, "\"" + longest + "\""}) {
        messages.clear();
        common().WorkFile = work;
        ASSERT_TRUE(read("t,v\n0,1\n1," + field + "\n2,3\n3,4\n4,5\n5,6\n6,7\n").ok());
        EXPECT_EQ(trace()[1], 7.0f);
        messages.clear();
        common().WorkFile = work;
        EXPECT_FALSE(read("t,v\n0,1\n1,0" + field + "\n2,3\n3,4\n4,5\n5,6\n6,7\n").ok());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Line 3 of scope.csv is not a time and a value: \"1,0", 0), 0u) << messages[0];
    }
}

// The full scale is the larger of the highest value and minus the lowest, of
// the values stored (the last row read is not).
struct ScaleCase {
    const char* name;
    std::vector<double> values;
    float fullScale;
};

class CsvFullScale : public CsvReader, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CsvFullScale, ComesFromTheStoredValues)
{
    ASSERT_TRUE(read(test::csvText(GetParam().values)).ok());
    EXPECT_EQ(common().SamplesPerTrace, 8);
    EXPECT_EQ(common().FullScale, GetParam().fullScale);
    EXPECT_EQ(common().VertHalfRange, GetParam().fullScale);
}

const ScaleCase kScaleCases[] = {
    {"PositivePeak", {-0.5, 0.8, 0.1, 0.2, 0.3, 0.4, 0.5, 9}, 0.8f},
    {"NegativePeak", {-3, 2, 1, 0, -1, 1, 0, 0}, 3.0f},
    {"AllBelowStart", {-20, -15, -12, -11, -20, -19, -18, -30}, 20.0f},
    // No dB value may divide by a full scale of 0.
    {"AllZero", {0, 0, 0, 0, 0, 0, 0, 0}, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Values, CsvFullScale, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that cannot be read: their message and no data set. A line after
// the titles that is not numbers only is named, with its first characters.
struct CsvFailure {
    const char* name;
    std::string text;
    std::string limit; // MaximumLinesToRead, "" for none
    std::string message = kFileCorrupted;
};

class CsvFailures : public CsvReader, public ::testing::WithParamInterface<CsvFailure> {};

TEST_P(CsvFailures, EndWithTheirMessage)
{
    if (!GetParam().limit.empty())
        settings->write("[Settings]\nMaximumLinesToRead=" + GetParam().limit + "\n");
    ReadResult r = read(GetParam().text);
    EXPECT_FALSE(r.ok());
    test::expectNoDataSet(messages, workPath, GetParam().message);
}

std::string notATimeAndAValue(int line, const std::string& text)
{
    return "Line " + std::to_string(line) + " of scope.csv is not a time and a value: \"" + text + "\"";
}

const CsvFailure kCsvFailures[] = {
    {"FiveLines", "t,v\n0,1\n1,2\n2,3\n3,4\n", ""},
    {"EqualTimesAtLinesFiveAndSix", "t,v\n0,1\n1,2\n2,3\n3,4\n3,5\n4,6\n", ""},
    {"FallingTimes", "t,v\n5,1\n4,2\n3,3\n2,4\n1,5\n0,6\n", ""},
    {"ValueNotANumber", "t,v\n0,1\n1,2\n2,abc\n3,4\n4,5\n5,6\n", "", notATimeAndAValue(4, "2,abc")},
    {"DecimalComma", "t,v\n0,1\n1,2\n2,\"1,5\"\n3,4\n4,5\n5,6\n", "", notATimeAndAValue(4, "2,\"1,5\"")},
    {"TimeMissing", "t,v\n0,1\n,2\n2,3\n3,4\n4,5\n5,6\n", "", notATimeAndAValue(3, ",2")},
    {"TimeNotANumberAfterTheRateRows", "t,v\n0,1\n1,2\n2,3\n3,4\n4,5\n5,6\n6,7\nx,8\n", "",
     notATimeAndAValue(9, "x,8")},
    {"TimeNotANumberInTheLastRow", "t,v\n0,1\n1,2\n2,3\n3,4\n4,5\n5,6\n6,7\n7,8\n8 s,9\n", "",
     notATimeAndAValue(10, "8 s,9")},
    {"ValueMissing", "t,v\n0,1\n1\n2,3\n3,4\n4,5\n5,6\n", "", notATimeAndAValue(3, "1")},
    {"LimitBelowSixLines", "t,v\n0,1\n1,2\n2,3\n3,4\n4,5\n5,6\n6,7\n", "5"},
    // Control characters are shown as blanks.
    {"Binary", std::string("\x00\xff\x10,\x80\n\x01\x02", 9), "", notATimeAndAValue(2, "   ")},
    {"Empty", "", ""},
    // Oscilloscopes write a block of settings before their table.
    {"SettingsInFrontColumns",
     "Record Length,2500,,-0.00001,0.02\nSample Interval,4e-09,,-0.0000099,0.04\nTrigger Point,1250,,-0.0000098,0.02\n"
     "Source,CH1,,-0.0000097,0.00\n,,,-0.0000096,0.02\n,,,-0.0000095,0.04\n,,,-0.0000094,0.02\n",
     "", notATimeAndAValue(2, "Sample Interval,4e-09,,-0.0000099,0.04")},
    {"UnitsLine", "x-axis,1\nsecond,Volt\n-0.001,0.02\n-0.00099,0.04\n-0.00098,0.02\n-0.00097,0\n-0.00096,0.02\n",
     "", notATimeAndAValue(2, "second,Volt")},
    {"StartAndIncrement", "X,CH1,Start,Increment,\nSequence,Volt,-0.006,0.000002\n0,0.012,\n1,0.016,\n2,0.012,\n3,0.008,\n"
                          "4,0.012,\n",
     "", notATimeAndAValue(2, "Sequence,Volt,-0.006,0.000002")},
    {"KeyValueBlock",
     "Format,1.0B\nMemory Length,4000\nVertical Units,V\nVertical Scale,0.5\nWaveform Data,\n0.0,0.12\n1e-9,0.16\n"
     "2e-9,0.12\n3e-9,0.08\n4e-9,0.12\n",
     "", notATimeAndAValue(2, "Memory Length,4000")},
    {"LongLineShownCut", "t,v\n0,1\n1," + std::string(100, 'q') + "\n2,3\n3,4\n4,5\n5,6\n", "",
     notATimeAndAValue(3, "1," + std::string(58, 'q') + "...")},
};

INSTANTIATE_TEST_SUITE_P(Damaged, CsvFailures, ::testing::ValuesIn(kCsvFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a file longer than the line limit ------------------------------------------------

struct CutCase {
    const char* name;
    int rows;          // data lines after the title line
    std::string limit; // MaximumLinesToRead, "" for none (1000)
    const char* lineEnd;
};

class CsvCut : public CsvReader, public ::testing::WithParamInterface<CutCase> {};

// The import names a cut once: the data rows the file holds, those read and
// the setting that raises the limit; File Info names it too. A reload of the
// same file does not repeat the message.
TEST_P(CsvCut, IsNamedOnImportAndInTheFileInformation)
{
    const CutCase& k = GetParam();
    if (!k.limit.empty())
        settings->write("[Settings]\nMaximumLinesToRead=" + k.limit + "\n");
    std::string text = test::csvText(test::rampValues(k.rows));
    if (std::string(k.lineEnd) != "\n")
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, k.lineEnd);
    // The test's own counts: the file's lines less the title line, and the
    // lines the limit lets through less the title line.
    int lineEnds = 0;
    for (std::size_t at = text.find(k.lineEnd); at != std::string::npos; at = text.find(k.lineEnd, at + 1))
        ++lineEnds;
    const int rowsInFile = lineEnds - 1;
    ASSERT_EQ(rowsInFile, k.rows);
    const int limit = k.limit.empty() ? 1000 : std::stoi(k.limit);
    const int rowsRead = std::min(rowsInFile, limit - 1);
    const bool cut = rowsRead < rowsInFile;

    ReadINI();
    const std::string path = importFile("scope.csv", test::textBytes(text));
    const LoadReport report = importData(path, 1, importFilters(1));
    ASSERT_EQ(report.outcome, LoadOutcome::Loaded) << testing::PrintToString(messages);
    const std::string cutLine = "Data rows read : " + std::to_string(rowsRead) + " of " + std::to_string(rowsInFile);
    auto expectInfo = [&] {
        const auto lines = fileInfoLines(common());
        ASSERT_EQ(lines.size(), cut ? 5u : 4u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "Samples/sweep : " + std::to_string(rowsRead - 1));
        if (cut) {
            EXPECT_EQ(lines.back(), cutLine);
        }
    };
    expectInfo();
    if (!cut) {
        EXPECT_TRUE(messages.empty()) << messages.front();
        return;
    }
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    EXPECT_NE(m.find("scope.csv holds " + std::to_string(rowsInFile) + " data rows"), std::string::npos) << m;
    EXPECT_NE(m.find("only the first " + std::to_string(rowsRead) + " were read"), std::string::npos) << m;
    EXPECT_NE(m.find("MaximumLinesToRead (now " + std::to_string(limit) + " lines"), std::string::npos) << m;
    EXPECT_NE(m.find(platform::userSettingsPath()), std::string::npos) << m;

    platform::WriteIni("Gen", "NewDS", "2", platform::iniPath());
    ASSERT_EQ(reloadData().outcome, LoadOutcome::Loaded) << testing::PrintToString(messages);
    EXPECT_EQ(messages.size(), 1u);
    const auto lines = fileInfoLines(common());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), cutLine);
}

const CutCase kCutCases[] = {
    {"FiveThousandRows", 5000, "", "\n"},
    {"OneRowOverTheLimit", 1000, "", "\n"},
    {"LimitFromSettings", 2000, "500", "\n"},
    {"CrLfLines", 3000, "", "\r\n"},
    {"CrLines", 3000, "", "\r"},
    {"WithinTheLimit", 300, "", "\n"},
    {"ExactlyTheLimit", 999, "", "\n"},
    {"WithinARaisedLimit", 5000, "6000", "\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CsvCut, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows past the limit are counted whatever byte of a line a block of the
// reading ends at, a CR of a CR LF among them.
TEST_F(CsvReader, CountsTheRowsPastTheLimitAcrossTheBlocksOfTheFile)
{
    for (const std::string end : {"\r\n", "\r"}) {
        std::string rows;
        for (int j = 0; j < 4000; ++j)
            rows += test::numberText(j * 1e-6) + "," + test::numberText(j % 7) + end;
        for (std::size_t shift = 0; shift <= 40; ++shift) {
            SCOPED_TRACE(shift);
            ASSERT_TRUE(read("t,v" + std::string(shift, 'x') + end + rows).ok());
            EXPECT_EQ(common().CsvRowsInFile, 4000);
            EXPECT_EQ(common().CsvRowsRead, 999);
        }
    }
}

TEST_F(CsvReader, RefusesAFileThatIsNotThere)
{
    workPath = common().WorkFile;
    common().ImportPath = test::freshFolder("csv-missing") + "/gone.csv";
    EXPECT_FALSE(ReadCsvFile().ok());
    test::expectNoDataSet(messages, workPath, kFileCorrupted);
}

} // namespace
} // namespace vx::import
