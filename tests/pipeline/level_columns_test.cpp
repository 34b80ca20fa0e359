// The plot columns of a dB spectrum taken from its magnitudes must be what
// the levels of every bin give, bit for bit; that rests on the level chain
// never falling as the magnitude rises, checked here over the normal floats.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pipeline/level_columns.h"
#include "pipeline/spectrum_kernels.h"
#include "platform/vector_route.h"

namespace vx::test {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Magnitudes with the groups' hard cases: equal and nearly equal maxima
// (a few ulps apart: equal levels), flat runs, values over the whole normal
// range.
std::vector<float> columnCases(size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> ordinary(1e-3f, 4e4f);
    std::vector<float> v(count);
    for (float& m : v)
        m = ordinary(gen);
    for (size_t i = 1; i < count; ++i) {
        const unsigned r = gen() % 200;
        const float before = v[i - 1];
        if (r < 20)
            v[i] = before; // a tie with the bin before
        else if (r < 40)
            v[i] = std::nextafter(before, r % 2 ? kInf : 0.0f);
        else if (r < 50)
            v[i] = before * (1.0f - 0x1p-10f);
        else if (r < 55)
            v[i] = before * (1.0f - 0x1p-9f);
        else if (r < 60)
            v[i] = std::ldexp(ordinary(gen), static_cast<int>(gen() % 200) - 100);
    }
    // A long flat stretch and equal huge values: every bin a candidate.
    std::fill(v.begin() + 1000, v.begin() + 9000, 12.5f);
    std::fill(v.begin() + 20000, v.begin() + 20500, 3e38f);
    return v;
}

// levelsDb of every bin, then groupMaxima.
std::vector<float> fromEveryLevel(const std::vector<float>& mags, int groups, int size, float fullScale)
{
    std::vector<float> levels(mags.size());
    kernels::levelsDb(mags.data(), static_cast<int>(mags.size()), fullScale, levels.data());
    std::vector<float> values(static_cast<size_t>(groups));
    std::vector<int> bins(values.size());
    kernels::groupMaxima(levels.data(), groups, size, values.data(), bins.data());
    return values;
}

TEST(LevelColumns, GiveWhatTheLevelsOfEveryBinGive)
{
    const std::vector<float> mags = columnCases(70000, 3);
    // Full scales that are powers of two and others, and those that make
    // the largest or the smallest magnitudes' quotients leave the normals.
    int compared = 0;
    for (const float fullScale : {32768.0f, 32767.0f, 1.0f, 3.0f, 2.5e-3f, 0x1p100f, 0x1p-30f}) {
        for (const int size : {2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 55, 64, 65, 219}) {
            const int groups = static_cast<int>(mags.size()) / size;
            const std::vector<float> want = fromEveryLevel(mags, groups, size, fullScale);
            std::vector<float> got(want.size());
            // Groups of 2 to 7 bins, and of 8 to 64 on a processor with AVX-512.
            const bool taken = kernels::levelGroupMaximaApplies(size) &&
                               std::all_of(mags.begin(), mags.begin() + groups * size, [&](float m) {
                                   const float q = m / fullScale;
                                   return std::isnormal(q) && q > 0;
                               });
            const std::string what = "groups of " + std::to_string(size) + ", full scale " + std::to_string(fullScale);
            ASSERT_EQ(kernels::levelGroupMaxima(mags.data(), groups, size, fullScale, got.data()), taken) << what;
            if (!taken)
                continue;
            ++compared;
            for (size_t g = 0; g < want.size(); ++g)
                ASSERT_TRUE(sameBits(got[g], want[g])) << "group " << g << ", " << what;
        }
    }
    // Four full scales keep every quotient normal; on x86-64 the six short
    // sizes apply, and seven more on the x86-64-v4 route.
#if defined(__x86_64__)
    EXPECT_EQ(compared, 4 * (platform::vectorRouteHas(platform::VectorRoute::X86_64_V4) ? 13 : 6));
#endif
}

// Groups of 4 take the short groups' kernel (every x86-64 route), groups of
// 16 the wide one (the x86-64-v4 route alone).
class LevelColumnsRefuse : public testing::TestWithParam<int> {};

TEST_P(LevelColumnsRefuse, OnlyQuotientsThatAreNoNormalFloats)
{
    const int size = GetParam();
    if (!kernels::levelGroupMaximaApplies(size))
        GTEST_SKIP() << "route " << platform::vectorRouteName(platform::vectorRoute()) << ": groups of " << size
                     << " bins are left to the levels of every bin";
    // One odd magnitude among ordinary ones in 20 groups (sixteen taken
    // together, four after them) is refused anywhere in the groups; past the
    // last group it is not looked at.
    const int groups = 20;
    const int end = groups * size;
    const float odd[] = {0.0f, kNaN, kInf, std::numeric_limits<float>::denorm_min(), -1.0f};
    for (const float v : odd) {
        for (const int at : {0, size - 1, size, 16 * size - 1, 16 * size, end - 1, end}) {
            std::vector<float> mags(static_cast<size_t>(end) + 1);
            for (size_t i = 0; i < mags.size(); ++i)
                mags[i] = 1.0f + static_cast<float>(i % 7);
            mags[static_cast<size_t>(at)] = v;
            std::vector<float> values(static_cast<size_t>(groups));
            EXPECT_EQ(kernels::levelGroupMaxima(mags.data(), groups, size, 1.0f, values.data()), at == end)
                << v << " at " << at << ", groups of " << size;
        }
    }
    // A full scale that leaves no quotient normal refuses every magnitude.
    const std::vector<float> mags(static_cast<size_t>(2 * size), 1.0f);
    std::vector<float> values(2);
    for (const float fullScale : {0.0f, -1.0f, kNaN, kInf})
        EXPECT_FALSE(kernels::levelGroupMaxima(mags.data(), 2, size, fullScale, values.data()))
            << fullScale << ", groups of " << size;
}

INSTANTIATE_TEST_SUITE_P(LevelColumns, LevelColumnsRefuse, testing::Values(4, 16),
                         [](const testing::TestParamInfo<int>& info) {
                             return "GroupsOf" + std::to_string(info.param);
                         });

TEST(LevelColumns, LevelsNeverFallAsTheQuotientRises)
{
    // Every 127th normal float as the quotient (full scale 1), in order.
    constexpr uint32_t kStride = 127;
    constexpr size_t kBatch = 1 << 16;
    std::vector<float> q(kBatch), levels(kBatch);
    float last = -kInf;
    for (uint64_t from = 0x00800000u; from <= 0x7F7FFFFFu; from += kStride * kBatch) {
        size_t count = 0;
        for (uint64_t bits = from; bits <= 0x7F7FFFFFu && count < kBatch; bits += kStride) {
            const auto b = static_cast<uint32_t>(bits);
            std::memcpy(&q[count++], &b, sizeof b);
        }
        kernels::levelsDb(q.data(), static_cast<int>(count), 1.0f, levels.data());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_GE(levels[i], last) << "quotient " << q[i];
            last = levels[i];
        }
    }
}

} // namespace
} // namespace vx::test
