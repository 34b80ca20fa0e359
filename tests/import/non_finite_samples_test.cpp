// Samples that are not numbers (NaN, infinities) in the float formats: stored
// as 0, counted in one warning at the end of the import, left out of the
// full scale, and never written as a DZT word.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>

#include "import/dzt_file.h"
#include "import/seg2_reader.h"
#include "import/segy_reader.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::Stored;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Three traces, two of them holding the values that are not numbers; the
// finite peak is 3 on either side.
const std::vector<std::vector<double>> kTraces = {{kNaN, 3, -3, kInf}, {1, 2, -kInf, 0.5}, {1, -2, 2.5, 0}};
const std::vector<float> kStored = {0, 3, -3, 0, 1, 2, 0, 0.5f, 1, -2, 2.5f, 0};

struct FloatFile {
    const char* name;
    const char* fileName;
    std::function<Bytes()> file;
    std::function<ReadResult()> read;
    friend void PrintTo(const FloatFile& f, std::ostream* os) { *os << f.name; }
};

Bytes segy(std::endian order)
{
    test::SegySpec s;
    s.order = order;
    s.code = 5;
    s.stored = Stored::Ieee32;
    s.traces = kTraces;
    return test::segyFile(s);
}

Bytes seg2(std::endian order, std::uint8_t code, Stored stored)
{
    test::Seg2Spec s;
    s.order = order;
    s.code = code;
    s.stored = stored;
    s.traces = kTraces;
    return test::seg2File(s);
}

class NonFiniteSamples : public test::SeismicHarness, public ::testing::WithParamInterface<FloatFile> {};

TEST_P(NonFiniteSamples, AreStoredAsZeroCountedAndLeftOutOfTheFullScale)
{
    importFile(GetParam().fileName, GetParam().file());
    const std::string work = common().WorkFile;
    ASSERT_TRUE(GetParam().read().ok());
    EXPECT_EQ(test::readFloats(work), kStored);
    EXPECT_EQ(common().FullScale, 3.0f);
    EXPECT_EQ(messages, std::vector<std::string>{"3 samples in 2 traces are not numbers (NaN or infinite); they are "
                                                 "stored as 0."});
    EXPECT_EQ(icons, std::vector<platform::MsgIcon>{platform::MsgIcon::Exclamation});

    // The export writes the finite samples on the scale of their own peak,
    // and the stored zeros as the middle word.
    common().TraceFile = work;
    messages.clear();
    const std::string out = std::filesystem::path(work).parent_path().string() + "/out.dzt";
    ASSERT_TRUE(WriteDztFile(out).ok());
    const Bytes dzt = test::readBytes(out);
    ASSERT_EQ(dzt.size(), 1026u + 2 * kStored.size());
    for (std::size_t i = 0; i < kStored.size(); ++i) {
        std::uint16_t word;
        std::memcpy(&word, &dzt[1026 + 2 * i], 2);
        EXPECT_EQ(word, dztWord(kStored[i], 3.0f)) << i;
    }
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    FloatFormats, NonFiniteSamples,
    ::testing::Values(FloatFile{"SegyLittle", "f.sgy", [] { return segy(std::endian::little); }, ReadSegyFile},
                      FloatFile{"SegyBig", "f.sgy", [] { return segy(std::endian::big); }, ReadSegyFile},
                      FloatFile{"Seg2Single", "f.sg2", [] { return seg2(std::endian::little, 4, Stored::Ieee32); },
                                ReadSeg2File},
                      FloatFile{"Seg2Double", "f.sg2", [] { return seg2(std::endian::little, 5, Stored::Ieee64); },
                                ReadSeg2File}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NonFiniteMessage, CountsSamplesAndTraces)
{
    EXPECT_EQ(nonFiniteMessage(1, 1), "1 sample in 1 trace is not a number (NaN or infinite); it is stored as 0.");
    EXPECT_EQ(nonFiniteMessage(7, 1), "7 samples in 1 trace are not numbers (NaN or infinite); they are stored as 0.");
}

// A data set whose work file holds such a sample (changed since the import)
// is not exported: no word stands for it, and no file is left.
TEST_F(NonFiniteSamples, WorkFileHoldingOneIsNotExportedAsDzt)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        messages.clear();
        CommonSettings& c = common();
        const std::vector<float> samples = {1, bad, -1, 0.5f};
        test::writeBytes(c.WorkFile, Bytes(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                           reinterpret_cast<const std::uint8_t*>(samples.data()) + 16));
        c.TraceFile = c.WorkFile;
        c.SamplesPerTrace = 4;
        c.TraceCount = 1;
        c.SampleRate = 1000;
        c.FullScale = 32767;
        const std::string out = std::filesystem::path(c.WorkFile).parent_path().string() + "/bad.dzt";
        EXPECT_FALSE(WriteDztFile(out).ok());
        EXPECT_EQ(messages, std::vector<std::string>{kDztNotNumbers});
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace vx::import
