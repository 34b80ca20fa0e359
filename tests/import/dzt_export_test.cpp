// DZT export of data sets read by the seismic readers, whose FullScale need
// not bound the data: every word must keep its sample's sign and shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "import/dzt_file.h"
#include "import/seg2_reader.h"
#include "import/segy_reader.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::Stored;

struct ExportCase {
    const char* name;
    const char* fileName;
    std::function<Bytes()> file;
    std::function<ReadResult()> read;
    friend void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }
};

Bytes ieeeSegy(std::endian order, std::uint16_t samples, std::vector<std::vector<double>> traces)
{
    test::SegySpec s;
    s.order = order;
    s.code = 5;
    s.stored = Stored::Ieee32;
    s.samples = samples;
    s.traces = std::move(traces);
    return test::segyFile(s);
}

// A peak of 1.7 between whole numbers: FullScale 1.7.
Bytes smallIeeeSegy()
{
    return ieeeSegy(std::endian::little, 8,
                    {{0.2, 1.7, -0.4, 0.05, -1.1, 0.9, 0.0, 0.3}, {-0.6, 0.01, 1.2, -1.65, 0.5, 0.25, -0.125, 0.75}});
}

// The negative peak (3.75) is the larger: FullScale 3.75.
Bytes negativePeakSegy()
{
    return ieeeSegy(std::endian::big, 4, {{2.5, -3.75, 1.0, -0.5}, {0.125, -3.0, 2.0, 0.0}});
}

Bytes int32Seg2()
{
    test::Seg2Spec s;
    s.code = 2;
    s.stored = Stored::Int32;
    s.samples = 4;
    // 32-bit data far beyond the 16-bit range: FullScale is their peak, and
    // the words span the whole range.
    s.traces = {{1000000, -750000, 12345, 0}, {-1, 250000, -999999, 40000}};
    return test::seg2File(s);
}

class DztExport : public test::SeismicHarness, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(DztExport, NoWordClipsAndTheDataReadsBackWithinOneStep)
{
    const ExportCase& v = GetParam();
    importFile(v.fileName, v.file());
    ASSERT_TRUE(v.read().ok());
    common().TraceFile = common().WorkFile; // as the import sets it
    const CommonSettings& c = common();
    const std::vector<float> data = test::readFloats(c.TraceFile);
    const int n = c.SamplesPerTrace;
    const std::int64_t traces = c.TraceCount;
    ASSERT_EQ(data.size(), static_cast<std::size_t>(n * traces));
    float peak = 0;
    for (float x : data)
        peak = std::max(peak, std::fabs(x));
    // The readers' FullScale is the data's peak, fractions included.
    ASSERT_EQ(peak, c.FullScale);
    const float scale = std::max(c.FullScale, peak);

    const std::string out = test::freshFolder(std::string("dzt-export-") + v.name) + "/out.dzt";
    ASSERT_TRUE(WriteDztFile(out).ok());
    EXPECT_TRUE(messages.empty());

    // The words as stored, read straight from the file.
    const Bytes file = test::readBytes(out);
    ASSERT_EQ(file.size(), 1026u + 2u * data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int word = file[1026 + 2 * i] | (file[1027 + 2 * i] << 8);
        const double expected = data[i] / static_cast<double>(scale) * 32768.0;
        EXPECT_LE(std::fabs((word - 32768) - expected), 1.0) << "sample " << i << " = " << data[i];
        // Clipping would show as a word at an end of the range that its sample does not reach.
        if (word == 0 || word == 65535) {
            EXPECT_GE(std::fabs(data[i]), scale * (1 - 1.0f / 32768)) << "sample " << i;
        }
    }

    // And through the reader: samples 0 to N - 2 of each trace, in units of 32768 per scale.
    common().ImportPath = out;
    common().WorkFile = workFilePath();
    ASSERT_TRUE(ReadDztFile().ok());
    const std::vector<float> back = test::readFloats(common().WorkFile);
    ASSERT_EQ(back.size(), data.size());
    for (std::int64_t t = 0; t < traces; ++t)
        for (int k = 0; k + 1 < n; ++k) {
            const std::size_t i = static_cast<std::size_t>(t * n + k);
            EXPECT_NEAR(back[i] / 32768.0, data[i] / static_cast<double>(scale), 1.0 / 32768) << "sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DztExport,
    ::testing::Values(ExportCase{"SmallIeeeSegy", "small.sgy", smallIeeeSegy, [] { return ReadSegyFile(); }},
                      ExportCase{"NegativePeakSegy", "negative.sgy", negativePeakSegy, [] { return ReadSegyFile(); }},
                      ExportCase{"Int32Seg2", "wide.sg2", int32Seg2, [] { return ReadSeg2File(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class DztExportWithinFullScale : public test::SeismicHarness {};

// Data that FullScale bounds is written exactly as before: dztWord() of the
// sample with FullScale itself.
TEST_F(DztExportWithinFullScale, KeepsItsWords)
{
    test::SegySpec s;
    s.order = std::endian::little;
    s.code = 3;
    s.stored = Stored::Int16;
    s.samples = 4;
    s.traces = {{-32768, 1000, 5, 0}, {32767, -7, 0, 12}};
    importFile("int.sgy", test::segyFile(s));
    ASSERT_TRUE(ReadSegyFile().ok());
    common().TraceFile = common().WorkFile;
    ASSERT_EQ(common().FullScale, 32768.0f);
    const std::vector<float> data = test::readFloats(common().TraceFile);
    const std::string out = test::freshFolder("dzt-export-kept") + "/out.dzt";
    ASSERT_TRUE(WriteDztFile(out).ok());
    const Bytes file = test::readBytes(out);
    ASSERT_EQ(file.size(), 1026u + 2u * data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(file[1026 + 2 * i] | (file[1027 + 2 * i] << 8), dztWord(data[i], 32768.0f)) << "sample " << i;
}

} // namespace
} // namespace vx::import
