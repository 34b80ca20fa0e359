// Waterfall rows: plot values and time samples to palette indices.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "bscan/waterfall_image.h"
#include "bscan/waterfall_rows.h"

namespace vx::bscan {
namespace {

TEST(WaterfallRows, RowWidthIsOnePixelPerBinOfTheAxis)
{
    // Not cut to a multiple of 4: 518 bins stay 518 pixels.
    EXPECT_EQ(rowWidthOf(518, 259, 2), 518);
    EXPECT_EQ(rowWidthOf(32, 32, 1), 32);
    // Points beyond the axis are left out.
    EXPECT_EQ(rowWidthOf(100, 60, 2), 100);
    // No axis bins: the bins the points stand for.
    EXPECT_EQ(rowWidthOf(0, 201, 1), 201);
    EXPECT_EQ(rowWidthOf(0, 10, 3), 30);
    EXPECT_EQ(rowWidthOf(0, 0, 3), 0);
}

TEST(WaterfallRows, DbScaleMapsTopToLastIndexAndRangeToZero)
{
    const auto s = spectralScale(false, 100, 32767, 100, 0);
    ASSERT_TRUE(s);
    struct Case {
        float db;
        int rounded;
        int truncated;
    };
    for (const Case& c : {Case{0, 255, 255}, {-50, 128, 127}, {-100, 0, 0}, {-140, 0, 0}, {3, 255, 255}}) {
        EXPECT_EQ(spectralIndex(c.db, *s), c.rounded) << c.db;
        EXPECT_EQ(spectralIndex(c.db, *s, true), c.truncated) << c.db;
    }
}

TEST(WaterfallRows, LinearScaleRunsFromZeroToTheOffsetPerCentOfFullScale)
{
    const auto s = spectralScale(true, 100, 32767, 100, 0);
    ASSERT_TRUE(s);
    for (auto [v, b] : {std::pair{32767.0f, 255}, {16384.0f, 128}, {0.0f, 0}, {40000.0f, 255}, {-5.0f, 0}})
        EXPECT_EQ(spectralIndex(v, *s), b) << v;
}

TEST(WaterfallRows, ScaleWithoutRangeOrFullScaleDrawsNoRow)
{
    EXPECT_FALSE(spectralScale(false, 100, 32767, 0, 0));
    EXPECT_FALSE(spectralScale(true, 100, 0, 100, 0));
    EXPECT_FALSE(spectralScale(true, 0, 32767, 100, 0));
    std::vector<uint8_t> row{1, 2, 3};
    const float samples[2] = {1, 2};
    timeRow(samples, 2, 0, false, 1, row);
    EXPECT_TRUE(row.empty());
}

TEST(WaterfallRows, TimeSamplesMapAroundTheMiddleIndex)
{
    for (auto [v, b] : {std::pair{0.0f, 127}, {32767.0f, 254}, {-32767.0f, 0}, {40000.0f, 255}, {-40000.0f, 0}})
        EXPECT_EQ(timeIndex(v, 32767), b) << v;
    const float samples[3] = {32767, 0, -32767};
    std::vector<uint8_t> row;
    timeRow(samples, 3, 32767, true, 1, row);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 127, 254}));
    timeRow(samples, 3, 32767, false, 0.5f, row);
    EXPECT_EQ(row, (std::vector<uint8_t>{190, 127, 64})); // halves to even
}

TEST(WaterfallRows, LinearRowGivesEachPointThePixelsOfItsBins)
{
    const auto s = *spectralScale(false, 100, 1, 100, 0);
    std::vector<uint8_t> row;
    linearRow({0, -50, -100, 0, 0, 0}, 4, 1, s, 4, row);
    EXPECT_EQ(row, (std::vector<uint8_t>{255, 128, 0, 255}));
    linearRow({0, -50}, 1, 1, s, 4, row); // fewer points than pixels
    EXPECT_EQ(row, (std::vector<uint8_t>{255, 128, 0, 0}));
    // Three bins a point; the last point is cut at the row's end.
    linearRow({0, -50, -100}, 2, 3, s, 8, row);
    EXPECT_EQ(row, (std::vector<uint8_t>{255, 255, 255, 128, 128, 128, 0, 0}));
}

TEST(WaterfallRows, LogRowFillsFromEachPointsStartAndLeavesTheLeftEdgeAtZero)
{
    const auto s = *spectralScale(false, 100, 1, 100, 0);
    // 8 points over 2 decades: pixel of point i = logBins[i] * 8 / 2.
    const std::vector<float> values{-10, -100, -50, -50, 0, 0, 0, 0, -100};
    const std::vector<float> logBins{0, 0.3f, 0.5f, 0.9f, 1.1f, 1.1f, 1.6f, 1.9f, 2.0f};
    std::vector<uint8_t> row;
    logRow(values, logBins, 8, 2.0, s, 8, row);
    // starts: 1->1, 2->2, 3->4 (3.6), 4->4, 5->4 (4.4), 6->6 (6.4), 7->8 (7.6), 8->8
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 127, 127, 255, 255, 255, 255}));
    logRow(values, logBins, 8, 0.0, s, 8, row); // no decades: nothing to place
    EXPECT_EQ(row, std::vector<uint8_t>(8, 0));
}

} // namespace
} // namespace vx::bscan

namespace vx::bscan {
namespace {

TEST(WaterfallRows, TimeRowAgreesWithTheExactMapForEverySample)
{
    // Values across and beyond full scale, halves and near-halves included.
    std::vector<float> samples;
    for (int k = -40000; k <= 40000; k += 7)
        samples.push_back(static_cast<float>(k) + 0.5f);
    for (float v : {16383.5f, -16383.5f, 0.0f, 32767.0f, -32767.0f, 129.0f, 128.99f})
        samples.push_back(v);
    std::vector<uint8_t> row;
    timeRow(samples.data(), static_cast<int>(samples.size()), 32767, false, 1, row);
    ASSERT_EQ(row.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(row[i], timeIndex(samples[i], 32767)) << samples[i];

    // Flipped and with gain, the row maps the scaled sample; values that are
    // no number or beyond any scale land on an end.
    samples.push_back(std::numeric_limits<float>::quiet_NaN());
    samples.push_back(std::numeric_limits<float>::infinity());
    samples.push_back(-std::numeric_limits<float>::infinity());
    samples.push_back(3.0e38f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-1.2f, 1.2f);
    for (int k = 0; k < 5000; ++k)
        samples.push_back(any(rng));
    std::uniform_real_distribution<float> wide(-9.0e6f, 9.0e6f);
    for (int k = 0; k < 5000; ++k)
        samples.push_back(wide(rng));
    for (const auto& [flipped, gain, scale] :
         {std::tuple{true, 1.0f, 32767.0f}, std::tuple{false, 2.5f, 32767.0f}, std::tuple{true, 0.3f, 1.0f},
          std::tuple{false, 1.0f, 1.0f}, std::tuple{false, 1.0f, 8388607.0f}, std::tuple{true, 1.7f, 0.001f},
          std::tuple{false, 1.0f, 1.0e-38f}, std::tuple{false, 3.0f, 3.0e38f}}) {
        timeRow(samples.data(), static_cast<int>(samples.size()), scale, flipped, gain, row);
        ASSERT_EQ(row.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const float v = flipped ? -(gain * samples[i]) : gain * samples[i];
            // What the map gives a sample clearly off a half: the nearest index.
            const double q = 127.0 + v * (127.0 / scale);
            const uint8_t expected = !(q == q) || std::fabs(q - std::floor(q) - 0.5) < 0.001 ? timeIndex(v, scale)
                                     : q <= 0                                              ? 0
                                     : q >= 255                                            ? 255
                                                                                           : uint8_t(std::lround(q));
            ASSERT_EQ(row[i], expected) << samples[i] << " flipped " << flipped << " gain " << gain;
        }
    }
}

} // namespace
} // namespace vx::bscan

namespace vx::bscan {
namespace {

// Every pixel of a stretched row is the rounded mean colour of the indices it
// covers (the nearest index where it covers less than one), whatever the
// ratio of indices to pixels: fewer, a few each, and far more than a wide
// image of the longest trace gives a pixel.
TEST(WaterfallRows, StretchedRowIsTheMeanColourOfEachPixelsIndices)
{
    Palette p{};
    std::mt19937 rng(11);
    for (auto& c : p)
        c = qRgb(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256));
    for (const auto& [used, width] : {std::pair{7, 20}, std::pair{678, 678}, std::pair{4096, 678},
                                      std::pair{65536, 678}, std::pair{65536, 3}, std::pair{20000, 1}}) {
        std::vector<uint8_t> indices(static_cast<size_t>(used));
        for (auto& i : indices)
            i = static_cast<uint8_t>(rng() % 256);
        std::vector<QRgb> row(static_cast<size_t>(width));
        WaterfallImage::stretchRow(indices, used, p, width, row.data());
        for (int x = 0; x < width; ++x) {
            const int64_t from = int64_t{x} * used / width;
            const int64_t to = std::max(int64_t{x + 1} * used / width, from + 1);
            double r = 0, g = 0, b = 0;
            for (int64_t i = from; i < to; ++i) {
                r += qRed(p[indices[static_cast<size_t>(i)]]);
                g += qGreen(p[indices[static_cast<size_t>(i)]]);
                b += qBlue(p[indices[static_cast<size_t>(i)]]);
            }
            const double n = static_cast<double>(to - from);
            const QRgb got = row[static_cast<size_t>(x)];
            ASSERT_NEAR(qRed(got), r / n, 0.5 + 1e-3) << used << " over " << width << " at " << x;
            ASSERT_NEAR(qGreen(got), g / n, 0.5 + 1e-3) << used << " over " << width << " at " << x;
            ASSERT_NEAR(qBlue(got), b / n, 0.5 + 1e-3) << used << " over " << width << " at " << x;
        }
    }
}

} // namespace
} // namespace vx::bscan
