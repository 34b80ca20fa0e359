/*
 * Checks that ReadOwnDataFile refuses a .vdx file whose sample rate or full scale is not usable.
 * Each case writes an otherwise good file with one bad header value, reads it, and then looks at
 * the status, the message, the shared settings and the work file path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "import/own_data_file.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

// A header whose sample rate or full scale no writer stores (0, negative, not
// a number) is a damaged file: refused like any other, no data set loaded.
struct HeaderValues {
    const char* name;
    double sampleRate;
    float fullScale;
};

class OwnFileValues : public test::ImportHarness, public ::testing::WithParamInterface<HeaderValues> {};

TEST_P(OwnFileValues, AreRefusedAsCorrupted)
{
    test::VdxSpec spec;
    spec.samples = {1, 2, 3, 4, 5, 6, 7, 8};
    spec.sampleRate = GetParam().sampleRate;
    spec.fullScale = GetParam().fullScale;
    const std::string path = importFile("damaged.vdx", test::vdxFile(spec));
    // Stands for the data set loaded before; a refused header must not overwrite it, so the values
    // are checked before they are stored.
    common().SampleRate = 1234;

    const ReadResult r = ReadOwnDataFile(path);

    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(messages, std::vector<std::string>{kFileCorrupted});
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_EQ(common().SampleRate, 1234);
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
}

// NaN compares false with any number, so a test such as rate <= 0 lets it pass, and infinity is
// greater than 0. Both need a check of their own.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Headers, OwnFileValues,
                         ::testing::Values(HeaderValues{"ZeroRate", 0.0, 32767.0f},
                                           HeaderValues{"NegativeRate", -0.015, 32767.0f},
                                           HeaderValues{"NanRate", kNan, 32767.0f},
                                           HeaderValues{"InfiniteRate", kInf, 32767.0f},
                                           HeaderValues{"ZeroFullScale", 1000.0, 0.0f},
                                           HeaderValues{"NegativeFullScale", 1000.0, -1.0f},
                                           HeaderValues{"NanFullScale", 1000.0, static_cast<float>(kNan)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::import
