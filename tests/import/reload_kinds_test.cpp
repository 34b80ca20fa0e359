// A reload with a down-sampling step above 1, over every kind the reload
// reads: the frequency axis, the file information and the exported sample
// rate follow what the kind's reader did with the step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "import/import_flow.h"
#include "import/own_data_file.h"
#include "model/file_info.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_radar.h"
#include "support/fixtures_seismic.h"
#include "support/fixtures_text.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

constexpr double kPi = 3.14159265358979;
// Every file holds a cosine of one cycle per 16 samples, so its frequency is
// SampleRate / 16 whatever the format's own rate.
constexpr int kPeriod = 16;
// 64 samples are four whole cycles, so traces laid end to end form one unbroken cosine. A length
// that isn't a multiple of 16 would add a jump at each seam and spread the peak.
constexpr int kSamples = 64; // per trace
constexpr int kTraces = 4;

double wave(int i, double amplitude)
{
    return amplitude * std::cos(2.0 * kPi * i / kPeriod);
}

std::vector<test::Trace16> radarWaves()
{
    std::vector<test::Trace16> traces(kTraces, test::Trace16(kSamples));
    for (auto& t : traces)
        for (int i = 0; i < kSamples; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(wave(i, 10000)));
    return traces;
}

std::vector<std::vector<double>> seismicWaves()
{
    std::vector<std::vector<double>> traces(kTraces, std::vector<double>(kSamples));
    for (auto& t : traces)
        for (int i = 0; i < kSamples; ++i)
            t[static_cast<std::size_t>(i)] = wave(i, 100);
    return traces;
}

std::vector<double> longWave(int count, double amplitude)
{
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = wave(i, amplitude);
    return v;
}

// The bytes come from functions, so they are built when a kind's test runs and not while the table
// is initialised. The test looks at whether companion is set, not at the name, to decide if a
// second file is written.
struct KindCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> data;
    const char* companionName; // "" when the kind has none
    std::function<std::string()> companion;
    // With 1 the step leaves the rate as it was, with 2 it halves it; the test expects rate /
    // thinning.
    int thinning; // what the kind's reader does with a step of 2
};

Bytes wavData()
{
    std::vector<int> samples;
    for (double v : longWave(kSamples * kTraces, 10000))
        samples.push_back(static_cast<int>(std::lround(v)));
    return test::wavFile({.samples = test::pcm16(samples)});
}

Bytes tekData()
{
    test::TekSpec spec; // a record of 1000 samples at 10 kHz
    // 1000 samples are 62.5 cycles, so this record ends in mid-cycle. The test allows the peak to
    // be off by one bin.
    for (double v : longWave(1000, 2))
        spec.samples.push_back(static_cast<float>(v));
    return test::tekFile(spec);
}

Bytes dztData()
{
    // Samples are unsigned around a middle of 32768, so the wave runs from 22768 to 42768 and fits
    // 16 bits. Eight scans of 64 samples are written, twice kTraces.
    test::DztSpec spec{.samplesPerScan = kSamples};
    test::ByteBuilder b;
    for (int t = 0; t < kTraces * 2; ++t)
        for (int i = 0; i < kSamples; ++i)
            b.le<std::uint16_t>(static_cast<std::uint16_t>(std::lround(32768 + wave(i, 10000))));
    spec.data = b.bytes;
    return test::dztFile(spec);
}

Bytes zonData()
{
    test::ZonSpec spec;
    spec.samples = kSamples;
    spec.traces = radarWaves();
    return test::zonFile(spec);
}

// A SEG-Y or SEG-2 file of the waves, by the format's writer.
template <class Spec>
Bytes seismicData(Bytes (*write)(const Spec&))
{
    // Fields that aren't set here keep the defaults of the spec type.
    Spec spec;
    spec.samples = kSamples;
    spec.traces = seismicWaves();
    return write(spec);
}

Bytes csvData()
{
    return test::textBytes(test::csvText(longWave(256, 1)));
}

Bytes datData()
{
    return test::textBytes(test::datText(longWave(256, 1)));
}

// The companion headers repeat kSamples and kTraces as text ("64" and "4"), so they have to change
// together with those constants.
const KindCase kKinds[] = {
    {"Wav", "a.wav", wavData, "", nullptr, 2},
    {"Tektronix", "a.SHT", tekData, "", nullptr, 2},
    {"Dzt", "a.dzt", dztData, "", nullptr, 1},
    {"Rd3", "a.rd3", [] { return test::rd3Data(radarWaves()); }, "a.rad",
     [] { return test::radHeader("64", "50"); }, 2},
    {"Segy", "a.sgy", [] { return seismicData<test::SegySpec>(test::segyFile); }, "", nullptr, 2},
    {"Seg2", "a.sg2", [] { return seismicData<test::Seg2Spec>(test::seg2File); }, "", nullptr, 2},
    {"Dt1", "a.dt1", [] { return test::dt1Data(radarWaves()); }, "a.hd",
     [] { return test::hdHeader("4", "64", "50"); }, 1},
    {"Zon", "a.dt", zonData, "", nullptr, 1},
    {"Csv", "a.csv", csvData, "", nullptr, 2},
    {"Dat", "a.dat", datData, "a.hdr", [] { return std::string("256\n0.001\n"); }, 2},
};

class ReloadKinds : public test::ImportHarness, public testing::WithParamInterface<KindCase> {
protected:
    // The two values written here are picked up by the ReadINI inside setStep, so that call has to
    // stay last.
    void SetUp() override
    {
        ImportHarness::SetUp();
        ini = platform::iniPath();
        ReadINI();
        platform::WriteIni("Gen", "Sp_Samples", std::to_string(kSamples), ini);
        platform::WriteIni("Gen", "Padding_Int", "1", ini);
        setStep(1);
    }
    // The step reaches the settings by way of the ini file, so the write has to come before
    // ReadINI.
    void setStep(int step)
    {
        platform::WriteIni("Gen", "NewDS", std::to_string(step), ini);
        ReadINI();
    }
    // The frequency of the largest bin above DC, by the bin width.
    static double peakFrequency()
    {
        const CommonSettings& c = common();
        // Starts at bin 1 to skip DC. The strict comparison keeps the lower bin on a tie, and with
        // fewer than three magnitudes the result is simply one bin width.
        int best = 1;
        for (int k = 2; k < c.DisplayBins && k < static_cast<int>(c.SpectrumMag.size()); ++k)
            if (c.SpectrumMag[static_cast<std::size_t>(k)] > c.SpectrumMag[static_cast<std::size_t>(best)])
                best = k;
        return best * static_cast<double>(c.BinWidth);
    }
    // The rate written into the header of an exported own data file.
    static double exportedRate(const std::string& path)
    {
        EXPECT_TRUE(SaveDataFile(path).ok());
        Bytes b = test::readBytes(path);
        double rate = 0;
        // The rate is the 8-byte double at offset 41, hence at least 49 bytes. A shorter file
        // gives 0, which fails the caller's comparison instead of reading past the end.
        if (b.size() >= 49)
            std::memcpy(&rate, b.data() + 41, sizeof rate);
        return rate;
    }
    std::string ini;
};

// Loads the file with a step of 1, then reloads it with 2. The tone has to stay at the same
// frequency although the reader may have dropped samples, which works only if the bin width
// follows the reader's real thinning and not the requested step.
TEST_P(ReloadKinds, FrequencyAxisFileInfoAndExportFollowWhatTheReaderDid)
{
    const KindCase& k = GetParam();
    const std::string path = importFile(k.fileName, k.data());
    // The companion goes into the same folder as the data file and has to be there before the
    // import starts.
    if (k.companion)
        test::writeBytes((fs::path(path).parent_path() / k.companionName).string(), test::textBytes(k.companion()));
    beginLoad(common());
    resetProcessing(common());
    ASSERT_EQ(import::importFile(path, 1, importFilters(1)), LoadOutcome::Loaded) << testing::PrintToString(messages);
    finishLoad(LoadKind::Import);
    CommonSettings& c = common();
    // Copied by value, because c refers to the live settings and the reload below works on those.
    const double rate = c.SampleRate;
    // With an FftLength of 64, for example, the peak is bin 4 and 4 * rate / 64 = rate / 16. After
    // thinning by 2 it is bin 8 of half the width, the same frequency.
    const double tone = rate / kPeriod;
    EXPECT_NEAR(peakFrequency(), tone, c.BinWidth) << "import";
    EXPECT_TRUE(c.AutoTopPending);

    setStep(2);
    // Cleared by hand, as the import has left it true; otherwise the check after the reload
    // couldn't tell who raised it.
    c.AutoTopPending = false;
    ASSERT_EQ(reloadFile(), LoadOutcome::Loaded) << testing::PrintToString(messages);
    finishLoad(LoadKind::Reload);
    EXPECT_EQ(c.SampleRate, rate); // the source's rate
    EXPECT_FLOAT_EQ(c.BinWidth, static_cast<float>(rate / (k.thinning * c.FftLength)));
    EXPECT_NEAR(peakFrequency(), tone, c.BinWidth) << "reload";
    EXPECT_FALSE(c.AutoTopPending); // the view's own load raises it, not the reload
    // SampleRate keeps the source's rate, so code that needs the rate of the samples in memory has
    // to ask this function. Exact equality holds because dividing by 1 or 2 loses no bits.
    EXPECT_EQ(effectiveSampleRate(c), rate / k.thinning);
    const std::string info = "Sample Rate(Hz) : " + sampleRateText(rate / k.thinning);
    const auto lines = fileInfoLines(c);
    if (!c.FileIsDt && !c.FileIsDat) { // these kinds list no lines
        EXPECT_NE(std::find(lines.begin(), lines.end(), info), lines.end()) << testing::PrintToString(lines);
    }
    EXPECT_DOUBLE_EQ(exportedRate((fs::path(path).parent_path() / "out.vdx").string()), rate / k.thinning);
}

// The name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryKind, ReloadKinds, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::import
