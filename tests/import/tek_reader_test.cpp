#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "import/import_flow.h"
#include "import/tek_reader.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_text.h"

namespace vx::import {
namespace {

using test::TekSpec;

class TekReader : public test::ImportHarness {
protected:
    ReadResult read(const TekSpec& spec)
    {
        common().FileIsSht = true;
        workPath = common().WorkFile;
        importFile("capture.SHT", test::tekFile(spec));
        return ReadTekFile();
    }

    // One message, no data set, and no work file (nor a partial one) left.
    void expectRefused(const ReadResult& r, const std::string& message)
    {
        EXPECT_FALSE(r.ok());
        // The import's ordinary error path handles the refusal.
        EXPECT_FALSE(common().ReadFailed);
        test::expectNoDataSet(messages, workPath, message);
    }

    std::string workPath;
};

TEST_F(TekReader, ReadsTheDocumentedCapture)
{
    TekSpec spec;
    spec.samples = test::rampSamples(1000);
    ReadResult r = read(spec);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(messages.empty());
    const CommonSettings& c = common();
    EXPECT_FLOAT_EQ(c.TekVoltPerDiv, 0.5f);
    EXPECT_FLOAT_EQ(c.ReferenceVolts, 4.0f);
    EXPECT_EQ(c.TekChannel, 1);
    EXPECT_EQ(c.SamplesPerTrace, 1024);
    EXPECT_NEAR(c.SampleRate, 10000.0, 1e-3);
    EXPECT_EQ(c.FullScale, 20.0f);
    EXPECT_EQ(c.BitsPerWord, 8);
    EXPECT_EQ(c.TraceCount, 1);
    EXPECT_EQ(c.WorkFileSize, 4096);
    EXPECT_EQ(c.FileSize, static_cast<std::int64_t>(test::tekFile(spec).size()));
    EXPECT_TRUE(c.FileIsSht);
    auto trace = test::readFloats(workPath);
    ASSERT_EQ(trace.size(), 1024u);
    EXPECT_EQ(trace[0], 1.0f);
    EXPECT_EQ(trace[999], 1000.0f);
    EXPECT_EQ(trace[1000], 0.0f);
    EXPECT_EQ(trace[1023], 0.0f);
}

// Header variants and the trace-length and down-sampling rules. The file
// holds samples 1, 2, 3, ... (fileSamples of them; the rest read as 0).
struct TekCase {
    const char* name;
    std::string header;
    int fileSamples;
    bool pad;
    int step;
    int mode;
    int n;           // SamplesPerTrace
    int stored;      // samples before the zeros
    float voltPerDiv;
    int channel;
    double sampleRate;
};

class TekVariants : public TekReader, public ::testing::WithParamInterface<TekCase> {};

TEST_P(TekVariants, FillTheTrace)
{
    const TekCase& k = GetParam();
    test::setReadRules(k.pad, k.step, k.mode);
    TekSpec spec;
    spec.header = k.header;
    spec.samples = test::rampSamples(k.fileSamples);
    ReadResult r = read(spec);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(common().SamplesPerTrace, k.n);
    EXPECT_FLOAT_EQ(common().TekVoltPerDiv, k.voltPerDiv);
    EXPECT_EQ(common().TekChannel, k.channel);
    EXPECT_NEAR(common().SampleRate, k.sampleRate, k.sampleRate * 1e-6);
    auto trace = test::readFloats(workPath);
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(k.n));
    for (int i = 0; i < k.n; ++i) {
        // Sample j of the file is j + 1 while it is present, 0 past its end.
        auto at = [&](int j) { return j < k.fileSamples ? static_cast<float>(j + 1) : 0.0f; };
        float want = 0;
        if (i < k.stored) {
            if (k.step == 1)
                want = at(i);
            else if (k.mode == 1)
                want = at(i * k.step);
            else {
                double sum = 0;
                for (int j = 0; j < k.step; ++j)
                    sum += at(i * k.step + j);
                want = static_cast<float>(sum / k.step);
            }
        }
        ASSERT_EQ(trace[static_cast<std::size_t>(i)], want) << "sample " << i;
    }
}

const TekCase kTekCases[] = {
    {"Truncated", "Ch1,TDS 210,0.5,0.01,1000", 1000, false, 1, 0, 512, 512, 0.5f, 1, 1e4},
    // N comes from the samples left after down-sampling (S / M), so the
    // trace is filled by them and not half zeros.
    {"ReloadAveraged", "Ch1,TDS 210,0.5,0.01,1000", 1000, true, 2, 0, 512, 500, 0.5f, 1, 1e4},
    {"ReloadPicked", "Ch1,TDS 210,0.5,0.01,1000", 1000, true, 3, 1, 512, 333, 0.5f, 1, 1e4},
    {"TruncatedHalved", "Ch1,TDS 210,0.5,0.01,1000", 1000, false, 2, 0, 256, 256, 0.5f, 1, 1e4},
    {"CommaRunsAreOneSeparator", "Ch2,,TDS,,,0.2,,0.001,256", 256, true, 1, 0, 256, 256, 0.2f, 2, 25600},
    {"LenientFields", "Ch3,TDS, 0.5 V,1E-3 s,1 000 pts", 1000, true, 1, 0, 1024, 1000, 0.5f, 3, 1e5},
    // Only the first 17 characters of a field count.
    {"SeventeenCharacters", "Ch1,TDS,0.5,0.01,1000             9", 1000, true, 1, 0, 1024, 1000, 0.5f, 1, 1e4},
    // With two words "Sample" the header ends before the second.
    {"LastSampleWordEnds", "Ch1,Sample rate,2,0.01,1000", 1000, true, 1, 0, 1024, 1000, 2.0f, 1, 1e4},
    // After a C not followed by h the search goes on two bytes further.
    {"ChannelAfterLoneC", "Cx,Ch4,0.5,0.01,1000", 1000, true, 1, 0, 1024, 1000, 0.5f, 4, 1e4},
    // Past the end of the file the samples read as 0.
    {"ShortDataZeroFilled", "Ch1,TDS,0.5,0.01,40000", 1000, false, 1, 0, 32768, 32768, 0.5f, 1, 4e5},
};

INSTANTIATE_TEST_SUITE_P(Headers, TekVariants, ::testing::ValuesIn(kTekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A capture imported, then read again with down-sampling step 2 after the
// options changed it: the trace is as long as the samples the step leaves
// call for, holds their means and only the padding's zeros after them, and
// its rate is half the capture's.
TEST_F(TekReader, AReloadWithAStepSizesTheTraceFromTheSamplesItKeeps)
{
    const std::string ini = platform::iniPath();
    platform::WriteIni("Gen", "Padding_Int", "1", ini);
    platform::WriteIni("Gen", "NewDS", "1", ini);
    ReadINI();
    // 1000 samples at 10 kHz (0.01 s per division) of a 1 kHz sine, amplitude 1.
    TekSpec spec;
    spec.header = "Ch1,TDS 210,0.5,0.01,1000";
    for (int i = 0; i < 1000; ++i)
        spec.samples.push_back(static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 10000.0)));
    const std::string path = importFile("sine.SHT", test::tekFile(spec));
    beginLoad(common());
    resetProcessing(common());
    ASSERT_EQ(import::importFile(path, 2, importFilters(2)), LoadOutcome::Loaded) << testing::PrintToString(messages);
    finishLoad(LoadKind::Import);
    CommonSettings& c = common();
    ASSERT_EQ(c.SamplesPerTrace, 1024);
    const double importRate = effectiveSampleRate(c);
    EXPECT_NEAR(importRate, 10000.0, 1e-2);

    platform::WriteIni("Gen", "NewDS", "2", ini);
    c.DownsampleMode = 0; // average
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded) << testing::PrintToString(messages);
    finishLoad(LoadKind::Reload);

    // The test's own reading of the step: the mean of each pair, summed in
    // double and stored as a float; 500 of them, padded to the next power of two.
    std::vector<float> means;
    for (std::size_t j = 0; j + 1 < spec.samples.size(); j += 2)
        means.push_back(static_cast<float>((static_cast<double>(spec.samples[j]) + spec.samples[j + 1]) / 2.0));
    std::size_t n = 2;
    while (n < means.size())
        n *= 2;
    ASSERT_EQ(n, 512u);
    EXPECT_EQ(c.SamplesPerTrace, static_cast<int>(n));
    EXPECT_EQ(c.FftLength, static_cast<int>(n));
    auto trace = test::readFloats(c.TraceFile);
    ASSERT_EQ(trace.size(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(trace[i], i < means.size() ? means[i] : 0.0f) << "sample " << i;
    EXPECT_NEAR(effectiveSampleRate(c), importRate / 2, 1e-2);
    EXPECT_FLOAT_EQ(c.BinWidth, static_cast<float>(importRate / 2 / static_cast<double>(n)));
}

// Damaged or foreign files: one message, no data set.
struct TekFailure {
    const char* name;
    void (*damage)(TekSpec&);
    bool pad;
    const char* message;
};

class TekFailures : public TekReader, public ::testing::WithParamInterface<TekFailure> {};

TEST_P(TekFailures, EndWithOneMessageAndNoDataSet)
{
    const TekFailure& k = GetParam();
    common().PadToPow2 = k.pad;
    TekSpec spec;
    spec.samples = test::rampSamples(100);
    k.damage(spec);
    expectRefused(read(spec), k.message);
    if (std::string(k.message) == kNotTabularDocument) {
        EXPECT_FALSE(common().FileIsSht);
    }
}

const TekFailure kTekFailures[] = {
    {"ShorterThan2000Bytes", [](TekSpec& s) { s.cutAt = 1900; }, true, kFileCorrupted},
    {"DocumentMarkerAfterW", [](TekSpec& s) { s.document = "WWaveform Tabular Document"; }, true, kFileCorrupted},
    {"OtherDocument", [](TekSpec& s) { s.document = "Waveform Tabular Documant"; }, true, kNotTabularDocument},
    {"DocumentCutShort", [](TekSpec& s) { s.cutAt = s.documentAt + 10; }, true, kNotTabularDocument},
    {"NoInstrument", [](TekSpec& s) { s.instrument = "TEKTRONIC"; }, true, kFileCorrupted},
    {"NoSampleWord", [](TekSpec& s) { s.sampleWord = "Sampel"; }, true, kFileCorrupted},
    {"NoChannel", [](TekSpec& s) { s.header = "Cx1,TDS 210,0.5,0.01,1000"; }, true, kFileCorrupted},
    {"ChannelWithoutDigit", [](TekSpec& s) { s.header = "ChA,TDS 210,0.5,0.01,1000"; }, true, kFileCorrupted},
    {"ChannelAfterDoubleC", [](TekSpec& s) { s.header = "CCh1,TDS 210,0.5,0.01,1000"; }, true, kFileCorrupted},
    {"TwelveFields", [](TekSpec& s) { s.header = "Ch1,a,0.5,0.01,1000,f,g,h,i,j,k,l"; }, true, kFileCorrupted},
    {"HeaderUnder17Bytes", [](TekSpec& s) { s.header = "Ch1,a,1,1,1000"; }, true, kFileCorrupted},
    {"NoRecordLength", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,none"; }, true, kFileCorrupted},
    {"NegativeRecordLength", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,-100"; }, true, kFileCorrupted},
    {"NoTimeBase", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0,1000"; }, true, kFileCorrupted},
    {"NoSampleMarker", [](TekSpec& s) { s.sampleMarker = "usecvu"; }, true, kFileCorrupted},
    // Lengths whose trace would exceed 65000 samples.
    {"PaddedTo65536", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,32769"; }, true, kTooManySamples},
    {"PaddedBeyondRule", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,70000"; }, true, kTooManySamples},
    {"Truncated65536", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,65536"; }, false, kTooManySamples},
    {"HugeRecordLength", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,9E18"; }, false, kTooManySamples},
    // Found by fuzzing: with padding no length qualifies, and N = S must not
    // wrap round to a negative int that passes the limit.
    {"HugePaddedRecordLength", [](TekSpec& s) { s.header = "Ch1,TDS 210,0.5,0.01,2E361"; }, true, kTooManySamples},
};

INSTANTIATE_TEST_SUITE_P(Damaged, TekFailures, ::testing::ValuesIn(kTekFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TekHeaderText, SplitsAtRunsOfCommas)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(splitTekHeaderText("a,b,,c"), (V{"a", "b", "c"}));
    EXPECT_EQ(splitTekHeaderText(",,a"), (V{"", "a"}));
    EXPECT_EQ(splitTekHeaderText("a,"), (V{"a", ""}));
    EXPECT_EQ(splitTekHeaderText(""), (V{""}));
}

} // namespace
} // namespace vx::import
