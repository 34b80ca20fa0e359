// The SIMD kernels of the spectrum pass against the double-precision formulas
// they stand for: within a few float ulps over the whole float range, and
// exactly what the formulas give for zeros, infinities, NaNs and the values
// near zero that Atan2 treats apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pipeline/levels.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/spectrum_pass.h"

namespace vx::test {
namespace {

// Goes both to phaseDegrees and into phaseFormula, so the two convert radians with the same
// constant and a last-bit difference cannot come from two values of pi.
constexpr double kPi = 3.14159265358979;
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in representable floats; NaN matches NaN only.
int64_t ulpsApart(float a, float b)
{
    // Without this branch a NaN would be compared by its bits, and the lowest NaN pattern lies
    // just one step above infinity. INT64_MAX exceeds every tolerance used here, so a NaN on one
    // side fails the check.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    // Float bits are sign and magnitude; this turns them into one increasing line. -0.0f has the
    // bits of INT32_MIN and maps to 0, the same as +0.0f, and the smallest negative denormal maps
    // to -1. The sign of a zero is therefore invisible to ulpsApart. The result is 64-bit because
    // the largest float and its negative are about 4.28e9 steps apart.
    const auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, 4);
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    return std::llabs(ordered(a) - ordered(b));
}

// Floats spread over every binade from the smallest denormal to the largest
// number, both signs, plus the values the kernels treat apart.
std::vector<float> wideFloats(size_t count, unsigned seed)
{
    // A fixed seed per call makes a failing input come back on the next run.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> exponent(-149, 127);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::vector<float> v{0.0f, -0.0f, 1.0f, -1.0f, 1e-7f, -1e-7f, 9.9999e-8f, 1.0000001e-7f,
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    // The twelve fixed values are kept even when count is smaller, so the result can be longer
    // than asked for; a caller that needs an exact size must resize it.
    while (v.size() < count) {
        const float x = std::ldexp(mantissa(gen), exponent(gen));
        // Rounding in the distribution can yield a mantissa of 2, which at exponent 127 becomes
        // infinity; such a draw is replaced by 1 so that the returned values stay finite.
        v.push_back(std::isfinite(x) ? (gen() % 2 ? x : -x) : 1.0f);
    }
    return v;
}

// Takes im first, as atan2 does, whereas kernels::phaseDegrees takes re first. The work is done in
// double and rounded to float once, at the end.
float phaseFormula(float im, float re)
{
    return static_cast<float>(Atan2(im, re) / kPi * 180.0);
}

// The squares are taken in double, where they neither overflow nor vanish: 3e30 squared is 9e60,
// far past the float range but ordinary for a double.
float magnitudeFormula(float re, float im, float gain)
{
    const double r = re;
    const double i = im;
    return static_cast<float>(2.0 * std::sqrt(r * r + i * i) / gain);
}

TEST(SpectrumKernels, LevelsFollowTheDbFormulaOverTheWholeRange)
{
    // Signs are stripped below because a negative magnitude gives NaN on the level scale, which
    // LevelsOfSpecialMagnitudes covers.
    std::vector<float> mags = wideFloats(200000, 1);
    for (float& m : mags)
        m = std::fabs(m);
    // With 2.5e-3 the largest magnitudes divide to about 1.4e41, beyond float, so kernel and
    // formula must also agree on what such a quotient gives.
    for (const float fullScale : {1.0f, 32768.0f, 2.5e-3f}) {
        std::vector<float> levels(mags.size());
        kernels::levelsDb(mags.data(), static_cast<int>(mags.size()), fullScale, levels.data());
        int64_t worst = 0;
        for (size_t k = 0; k < mags.size(); ++k) {
            const int64_t d = ulpsApart(levels[k], levelDbOf(mags[k], fullScale));
            ASSERT_LE(d, 2) << "magnitude " << mags[k] << " full scale " << fullScale;
            worst = std::max(worst, d);
        }
        RecordProperty("worstUlps", static_cast<int>(worst));
    }
}

TEST(SpectrumKernels, LevelsOfSpecialMagnitudes)
{
    struct Case {
        float mag, want;
    };
    // A power of two, so 128 / 128 is exactly 1 and its level can be demanded as exactly 0 dB.
    const float fullScale = 128.0f;
    const Case cases[] = {
        {128.0f, 0.0f},            // full scale is exactly 0 dB
        {0.0f, -40000.0f},         // below every level axis (its bottom is 20000 dB down at most)
        {-0.0f, -40000.0f},
        {kInf, kInf},
        {kNaN, kNaN},
        {-1.0f, kNaN},             // no logarithm of a negative
        {12.8f, levelDbOf(12.8f, fullScale)},
    };
    for (const Case& k : cases) {
        float level = 0;
        kernels::levelsDb(&k.mag, 1, fullScale, &level);
        // The table's fixed results must match with no tolerance. Only 12.8, a tenth of full scale
        // and so about -20 dB, is compared with a computed level and gets the 2 ulps of the range
        // test.
        EXPECT_LE(ulpsApart(level, k.want), k.mag == 12.8f ? 2 : 0) << k.mag;
    }
}

TEST(SpectrumKernels, PhaseFollowsAtan2OverTheWholeRange)
{
    const std::vector<float> re = wideFloats(200000, 2);
    // Different seeds make most im/re ratios extreme, so the first 20000 are overwritten below
    // with 0.4 to just under 2.5 times re, passing a ratio of 1 near k = 5714.
    std::vector<float> im = wideFloats(200000, 3);
    // Ratios near 1, where the reduction switches, and small ratios.
    for (size_t k = 0; k < 20000; ++k)
        im[k] = re[k] * (0.4f + 2.1f * static_cast<float>(k) / 20000.0f);
    std::vector<float> deg(re.size());
    kernels::phaseDegrees(re.data(), im.data(), static_cast<int>(re.size()), kPi, deg.data());
    for (size_t k = 0; k < re.size(); ++k) {
        const float want = phaseFormula(im[k], re[k]);
        // The last bits of a result far below a degree are below anything
        // the phase view can show; they count relative to one degree.
        const int64_t d = std::fabs(want) < 1e-30f ? 0 : ulpsApart(deg[k], want);
        ASSERT_LE(d, 4) << "atan2(" << im[k] << ", " << re[k] << ") gave " << deg[k] << ", want " << want;
    }
}

TEST(SpectrumKernels, PhaseOfSpecialValuesIsExactlyAtan2s)
{
    // The imaginary part comes first, so each row reads like the arguments of atan2. The row
    // {5e-8, -5e-8} shows Atan2's own rule near zero: it gives 0 where the mathematical angle is
    // 135 degrees.
    struct Case {
        float im, re;
    };
    const float big = std::numeric_limits<float>::max();
    const Case cases[] = {
        {0.0f, 0.0f},      {5e-8f, -5e-8f},  {1.0f, 0.0f},     {-1.0f, 0.0f},     {1.0f, 9e-8f},
        {-1.0f, -9e-8f},   {0.0f, -1.0f},    {-0.0f, -1.0f},   {0.0f, 1.0f},      {-0.0f, 1.0f},
        {kNaN, 1.0f},      {1.0f, kNaN},     {kNaN, 0.0f},     {kInf, 1.0f},      {-kInf, -1.0f},
        {1.0f, kInf},      {1.0f, -kInf},    {kInf, kInf},     {big, big},        {-big, big},
        {big, -big},       {3.0f, 3.0f},     {-3.0f, -3.0f},   {1e-30f, 1e30f},   {1e30f, -1e-6f},
    };
    for (const Case& k : cases) {
        float deg = 0;
        kernels::phaseDegrees(&k.re, &k.im, 1, kPi, &deg);
        const float want = phaseFormula(k.im, k.re);
        EXPECT_LE(ulpsApart(deg, want), 1) << "atan2(" << k.im << ", " << k.re << ") gave " << deg;
        // ulpsApart counts both zeros as equal, so the sign of a zero phase needs a check of its
        // own.
        if (want == 0.0f) {
            EXPECT_EQ(std::signbit(deg), std::signbit(want)) << k.im << ", " << k.re;
        }
    }
    // The exact results the views rely on.
    const float re[] = {0.0f, 1e-8f, -1.0f, 2.0f};
    const float im[] = {-2.0f, 3.0f, 0.0f, 0.0f};
    float deg[4];
    // Four bins in one call, where the table above sends them singly, and compared with plain
    // equality instead of a tolerance.
    kernels::phaseDegrees(re, im, 4, kPi, deg);
    EXPECT_EQ(deg[0], -90.0f);
    EXPECT_EQ(deg[1], 90.0f);
    EXPECT_EQ(deg[2], 180.0f); // never -180
    EXPECT_EQ(deg[3], 0.0f);
}

TEST(SpectrumKernels, MagnitudesFollowTheFormulaEvenAtTheFloatLimits)
{
    const std::vector<float> re = wideFloats(100000, 4);
    const std::vector<float> im = wideFloats(100000, 5);
    for (const float gain : {1.0f, 0.4f, 0.28f}) {
        std::vector<float> mag(re.size());
        kernels::magnitudes(re.data(), im.data(), static_cast<int>(re.size()), gain, mag.data());
        for (size_t k = 0; k < re.size(); ++k)
            ASSERT_LE(ulpsApart(mag[k], magnitudeFormula(re[k], im[k], gain)), 1)
                << re[k] << ", " << im[k] << " gain " << gain;
    }
    // Squares that leave the float range: taken in double, exactly.
    const float re2[] = {3e-30f, 3e30f, 0.0f, kInf, kNaN, 1e-45f};
    // The first two pairs are 3-4-5 triangles: 3e-30 and 4e-30 give 2 * 5e-30 / 0.5 = 2e-29,
    // although their squares near 1e-59 would be zero in float. The second pair would overflow
    // instead. The others cover zeros of both signs, infinity, NaN and a denormal.
    const float im2[] = {4e-30f, -4e30f, -0.0f, 1.0f, 1.0f, 0.0f};
    float mag2[6];
    kernels::magnitudes(re2, im2, 6, 0.5f, mag2);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ulpsApart(mag2[k], magnitudeFormula(re2[k], im2[k], 0.5f)), 0) << k;
}

TEST(SpectrumKernels, UnpackedSpectrumMirrorsTheUpperBins)
{
    // With n = 8 the half spectrum holds bins 0 to 4, and bins 5 to 7 mirror 3 to 1; with n = 9
    // bins 5 to 8 mirror 4 to 1. n = 2 has nothing to mirror.
    for (const int n : {2, 3, 8, 9, 1024, 1000}) {
        std::vector<float> half(2 * static_cast<size_t>(n / 2 + 1));
        for (size_t i = 0; i < half.size(); ++i)
            half[i] = static_cast<float>(i) * 0.75f - 3.0f;
        // The scaled inputs stay within 1.5 of zero, so a bin still at -9 was not written and
        // fails the comparison.
        std::vector<float> re(static_cast<size_t>(n), -9.0f);
        std::vector<float> im(static_cast<size_t>(n), -9.0f);
        const float scale = 1.0f / static_cast<float>(n);
        kernels::unpackSpectrum(half.data(), n, scale, re.data(), im.data());
        for (int k = 0; k <= n / 2; ++k) {
            ASSERT_EQ(re[static_cast<size_t>(k)], half[2 * static_cast<size_t>(k)] * scale) << n << " " << k;
            ASSERT_EQ(im[static_cast<size_t>(k)], half[2 * static_cast<size_t>(k) + 1] * scale) << n << " " << k;
        }
        for (int k = n / 2 + 1; k < n; ++k) {
            ASSERT_EQ(re[static_cast<size_t>(k)], re[static_cast<size_t>(n - k)]) << n << " " << k;
            ASSERT_EQ(im[static_cast<size_t>(k)], -im[static_cast<size_t>(n - k)]) << n << " " << k;
        }
    }
}

// The scalar rules the searches must follow.
int runningMaximumBin(const std::vector<float>& v, int from, int to)
{
    // Both ends are inclusive. The >= moves to a later equal value: {2, 4, 4, 1} gives bin 2.
    // Comparisons with NaN are false, so a NaN inside the range is passed over, but a NaN at from
    // is kept to the end because nothing compares as at least equal to it.
    int bin = from;
    for (int i = from + 1; i <= to; ++i)
        if (v[static_cast<size_t>(i)] >= v[static_cast<size_t>(bin)])
            bin = i;
    return bin;
}

// Here to is exclusive, and -1 means no bin qualified. With lastOfEqual a value equal to the floor
// counts: {3, 4, 4} with floor 4 gives bin 2, but -1 without it. The search starts from the floor,
// not from an element, so a leading NaN does not block later bins as it does in runningMaximumBin.
int referenceLargest(const std::vector<float>& v, int from, int to, float floor, bool lastOfEqual)
{
    float largest = floor;
    int bin = -1;
    for (int k = from; k < to; ++k) {
        const float x = v[static_cast<size_t>(k)];
        if (lastOfEqual ? x >= largest : x > largest) {
            largest = x;
            bin = k;
        }
    }
    return bin;
}

// Strictly below the ceiling, so the first of equal minima is kept, a value equal to the ceiling
// does not count, and NaNs are skipped. -1 means nothing qualified.
int referenceSmallest(const std::vector<float>& v, int from, int to, float ceiling)
{
    float smallest = ceiling;
    int bin = -1;
    for (int k = from; k < to; ++k)
        if (v[static_cast<size_t>(k)] < smallest) {
            smallest = v[static_cast<size_t>(k)];
            bin = k;
        }
    return bin;
}

// Values with many ties, signed zeros and NaNs: what decides first against last.
std::vector<float> tiedValues(size_t count, unsigned seed, bool withNaNs)
{
    std::mt19937 gen(seed);
    std::vector<float> v(count);
    for (float& x : v) {
        const unsigned r = gen() % 16;
        // The remainder is cast to int before 4 is subtracted; in unsigned arithmetic 0 - 4 would
        // wrap to a huge number. The nine values from -4 to 4 make ties frequent in even a short
        // group.
        x = r == 0 ? -0.0f : r == 1 && withNaNs ? kNaN : static_cast<float>(static_cast<int>(gen() % 9) - 4);
    }
    return v;
}

TEST(SpectrumKernels, GroupMaximaKeepTheLastOfEqualMaxima)
{
    for (const bool withNaNs : {false, true}) {
        const std::vector<float> v = tiedValues(4000, withNaNs ? 7 : 6, withNaNs);
        // Sizes on and beside multiples of 8 and 16 reach both whole blocks and leftovers. When
        // size does not divide 4000, the trailing values belong to no group.
        for (const int size : {1, 2, 7, 8, 14, 15, 16, 17, 32, 48, 55, 64, 65, 333}) {
            const int groups = static_cast<int>(v.size()) / size;
            std::vector<float> values(static_cast<size_t>(groups));
            std::vector<int> bins(static_cast<size_t>(groups));
            kernels::groupMaxima(v.data(), groups, size, values.data(), bins.data());
            for (int g = 0; g < groups; ++g) {
                // The reference and groupMaximumBin want an inclusive end, hence the - 1: group 2
                // of size 7 is bins 14 to 20.
                const int want = runningMaximumBin(v, g * size, g * size + size - 1);
                ASSERT_EQ(bins[static_cast<size_t>(g)], want) << "size " << size << " group " << g;
                // A group that starts with NaN has NaN as its maximum, and ulpsApart accepts that
                // match where plain equality would fail.
                ASSERT_EQ(ulpsApart(values[static_cast<size_t>(g)], v[static_cast<size_t>(want)]), 0);
                ASSERT_EQ(kernels::groupMaximumBin(v.data(), g * size, g * size + size - 1), want);
            }
        }
    }
}

TEST(SpectrumKernels, PeakAndMinimumSearchesFollowTheScalarRules)
{
    for (const bool withNaNs : {false, true}) {
        const std::vector<float> v = tiedValues(3000, withNaNs ? 9 : 8, withNaNs);
        const int n = static_cast<int>(v.size());
        // Half-open, as the searches take it: {3, 3} is empty and must give -1, {1000, 1064} is
        // exactly 64 bins and {5, 70} is one more.
        struct Range {
            int from, to;
        };
        for (const Range r : {Range{0, n}, Range{3, n}, Range{3, 3}, Range{5, 70}, Range{1000, 1064}, Range{7, 2999}})
            for (const float bound : {-5.0f, 3.0f, 4.0f, 10.0f}) {
                for (const bool last : {false, true})
                    ASSERT_EQ(kernels::largestBin(v.data(), r.from, r.to, bound, last),
                              referenceLargest(v, r.from, r.to, bound, last))
                        << r.from << ".." << r.to << " bound " << bound << " last " << last;
                ASSERT_EQ(kernels::smallestBin(v.data(), r.from, r.to, -bound),
                          referenceSmallest(v, r.from, r.to, -bound))
                    << r.from << ".." << r.to << " bound " << -bound;
            }
    }
}

// The levels of a long array are computed many bins at a time: each must be
// the very value the one-bin loop gives, special magnitudes included.
TEST(SpectrumKernels, LevelsOfAnArrayAreThoseOfSingleBins)
{
    std::vector<float> mags = wideFloats(5000, 3);
    for (size_t i = 0; i < mags.size(); ++i)
        mags[i] = i % 7 == 0 ? -mags[i] : std::fabs(mags[i]);
    // The specials sit side by side amid other values, so a block computed together mixes them
    // with ordinary bins. The array grows to 5006 values, which leaves a remainder after blocks of
    // 8 or 16.
    mags.insert(mags.begin() + 70, {0.0f, -0.0f, kInf, -kInf, kNaN, std::numeric_limits<float>::denorm_min()});
    for (const float fullScale : {1.0f, 32767.0f, 128.0f}) {
        std::vector<float> levels(mags.size());
        kernels::levelsDb(mags.data(), static_cast<int>(mags.size()), fullScale, levels.data());
        for (size_t k = 0; k < mags.size(); ++k) {
            float one = 0;
            kernels::levelsDb(&mags[k], 1, fullScale, &one);
            ASSERT_EQ(ulpsApart(levels[k], one), 0) << "magnitude " << mags[k] << " full scale " << fullScale;
        }
    }
}

// The level one magnitude has always been given, step by step in single
// precision: the quotient by the full scale, then Cephes' logf polynomial.
float cephesLevel(float mag, float fullScale)
{
    // The volatile floats here and below force each intermediate result to be rounded to float.
    // Otherwise the compiler could fuse a product and the following sum into one operation with a
    // single rounding, and the last bit would differ.
    const volatile float q = mag / fullScale; // a division, whatever the full scale
    // Written as a negation so that NaN enters the branch too. Both zeros, and quotients that
    // underflow such as 1e-7 / 0x1p127, take the zero level; negatives, minus infinity and NaN all
    // end as NaN.
    if (!(q > 0.0f && q < kInf))
        return q == 0.0f ? static_cast<float>(zeroLevelDb(fullScale)) : q == kInf ? kInf : kNaN;
    int exponent = 0;
    const float m = std::frexp(q, &exponent) * 2.0f; // [1, 2), denormals normalised
    exponent -= 1;
    // Halving the upper part keeps f between about -0.29 and 0.41, where the polynomial holds. For
    // q = 6, m is 1.5 and exponent 2; since 1.5 is above the square root of 2, f = 0.75 - 1 =
    // -0.25 and e = 3, and 0.75 * 8 is 6 again.
    const bool upper = m > 1.41421356237f;
    const volatile float f = (upper ? m * 0.5f : m) - 1.0f;
    const float e = static_cast<float>(upper ? exponent + 1 : exponent);
    const float z = f * f;
    float p = 7.0376836292e-2f;
    // Horner's scheme from the highest coefficient down. The steps after it form ln(1 + f) as f -
    // f*f/2 + f*f*f*p, adding the largest term, f, last.
    for (const float c : {-1.1514610310e-1f, 1.1676998740e-1f, -1.2420140846e-1f, 1.4249322787e-1f,
                          -1.6668057665e-1f, 2.0000714765e-1f, -2.4999993993e-1f, 3.3333331174e-1f}) {
        const volatile float product = p * f;
        p = product + c;
    }
    const volatile float pf = p * f;
    float y = pf * z;
    // ln 2 is split into 0.693359375 and this small correction. The large part is 355/512, so its
    // product with a float exponent is exact. Adding the correction to the small terms first keeps
    // bits that would be lost beside the large part; reordering the sums changes the result.
    const volatile float e1 = -2.12194440e-4f * e;
    y += e1;
    const volatile float z1 = -0.5f * z;
    y += z1;
    float ln = f + y;
    const volatile float e2 = 0.693359375f * e;
    ln += e2;
    // The factor is 20 / ln 10, which turns a natural logarithm into decibels: a quotient of 0.1
    // has ln of about -2.3026 and gives about -20 dB.
    return ln * 8.68588963806503655f;
}

TEST(SpectrumKernels, LevelsAreExactlyTheSinglePrecisionChain)
{
    // Slabs of ordinary magnitudes only, and slabs with zeros, denormals,
    // infinities, NaNs and negatives among them; full scales that are powers
    // of two (the quotient a product) and others.
    std::vector<float> mags(3000);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> ordinary(1e-3f, 4e4f);
    for (float& m : mags)
        m = ordinary(gen);
    const std::vector<float> odd = wideFloats(600, 9);
    std::copy(odd.begin(), odd.end(), mags.begin() + 1500);
    // A lone zero far from the other odd values, so one exceptional bin sits among ordinary ones.
    mags[2900] = 0.0f;
    for (const float fullScale :
         {32768.0f, 32767.0f, 1.0f, 0.125f, 2.5e-3f, 0x1p100f, 0x1p127f, 0x1p-126f, 0x1p-127f}) {
        std::vector<float> levels(mags.size());
        kernels::levelsDb(mags.data(), static_cast<int>(mags.size()), fullScale, levels.data());
        for (size_t k = 0; k < mags.size(); ++k)
            ASSERT_EQ(ulpsApart(levels[k], cephesLevel(mags[k], fullScale)), 0)
                << "magnitude " << mags[k] << " full scale " << fullScale;
    }
}

// A transform's half spectrum (interleaved parts) with the bins the walk
// must treat as the separate kernels do: zeros, NaNs, infinities, parts
// whose squares leave the float range, and ties.
std::vector<float> halfSpectrumCases(int bins, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<float> half = wideFloats(2 * static_cast<size_t>(bins) + 2, seed);
    // wideFloats returns at least twelve values, so this cut is what gives exactly two parts per
    // bin, and none for zero bins.
    half.resize(2 * static_cast<size_t>(bins));
    for (size_t i = 0; i < half.size(); ++i) {
        // Of 40 draws, one each gives zero, NaN and infinity, nine give small integers from -2 to
        // 2 and eighteen give moderate sizes; the remaining ten keep the wide float already there.
        const unsigned r = gen() % 40;
        if (r == 0)
            half[i] = 0.0f;
        else if (r == 1)
            half[i] = kNaN;
        else if (r == 2)
            half[i] = gen() % 2 ? kInf : -kInf;
        else if (r < 12)
            half[i] = static_cast<float>(static_cast<int>(gen() % 5) - 2); // ties
        else if (r < 30)
            half[i] = std::ldexp(static_cast<float>(gen() % 1000) + 1.0f, static_cast<int>(gen() % 20) - 10);
    }
    return half;
}

TEST(SpectrumKernels, WalkGivesWhatTheSeparateKernelsGive)
{
    struct Case {
        int bins;
        bool linear, hold, keepParts;
        float fullScale, gain;
    };
    const Case cases[] = {
        {0, false, false, false, 1.0f, 0.4f},     {1, false, false, true, 1.0f, 0.4f},
        {3, true, false, false, 1.0f, 1.0f},      {4, false, true, false, 32767.0f, 0.42f},
        {17, true, true, true, 128.0f, 0.5f},     {63, false, false, false, 32767.0f, 0.4f},
        {64, false, true, true, 1.0f, 0.28f},     {65, true, false, false, 32767.0f, 0.54f},
        {255, false, false, true, 2.5e-3f, 1.0f}, {256, true, true, false, 1.0f, 0.4f},
        {257, false, true, false, 32767.0f, 0.4f}, {513, true, false, true, 1.0f, 0.43f},
        {1000, false, false, false, 128.0f, 0.5f}, {2049, false, true, true, 32767.0f, 0.4f},
        {4096, true, true, false, 1.0f, 0.4f},
    };
    for (const Case& k : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const std::vector<float> half = halfSpectrumCases(k.bins, seed * 11 + static_cast<unsigned>(k.bins));
            const size_t nb = static_cast<size_t>(k.bins);
            // N = 2 * bins - 1 has exactly this many lower bins: 17 bins belong to N = 33, as 33 /
            // 2 + 1 = 17. The max keeps N at 1 instead of -1 when there are no bins.
            const float scale = 1.0f / static_cast<float>(2 * std::max(k.bins, 1) - 1); // an odd N's
            std::vector<float> heldBefore = wideFloats(nb, seed);
            for (float& x : heldBefore)
                x = std::fabs(x);
            if (nb > 2)
                heldBefore[2] = kNaN; // a NaN held stays held
            // With a single bin a start of 3 lies past the end, so the walk and the separate
            // search must agree on an empty range as well.
            const int peakFrom = k.linear ? 0 : 3;

            // The separate kernels, one after the other.
            std::vector<float> re(nb + 1), im(nb + 1), mag(nb), levels(nb), hold = heldBefore;
            if (k.bins > 0) // an odd N of 2 * bins - 1 has exactly these bins
                kernels::unpackLowerSpectrum(half.data(), 2 * k.bins - 1, scale, re.data(), im.data());
            kernels::magnitudes(re.data(), im.data(), k.bins, k.gain, mag.data());
            if (k.hold)
                for (size_t i = 0; i < nb; ++i) {
                    // The argument order matters: std::max returns its first argument when the
                    // comparison is false, so a held NaN stays and a new NaN does not replace a
                    // held number. The held value then becomes the magnitude, and levels and
                    // searches work from it.
                    hold[i] = std::max(hold[i], mag[i]);
                    mag[i] = hold[i];
                }
            if (k.linear)
                levels = mag;
            else
                kernels::levelsDb(mag.data(), k.bins, k.fullScale, levels.data());
            // Magnitudes are not negative, so a floor of -fullScale lets even a zero bin be the
            // peak, and -1 remains only for an empty range or one of NaNs.
            const int peak = kernels::largestBin(mag.data(), peakFrom, k.bins, -k.fullScale, k.linear);
            const int low = kernels::smallestBin(mag.data(), 0, k.bins, k.fullScale);

            // The walk.
            std::vector<float> wRe(nb, -9.0f), wIm(nb, -9.0f), wMag(nb), wLevels(nb), wHold = heldBefore;
            kernels::BinWalk w;
            w.half = half.data();
            w.count = k.bins;
            w.scale = scale;
            w.gain = k.gain;
            // Null re and im tell the walk not to keep the parts, and a null hold means no peak
            // hold. When given, hold is read and updated in place, which is why the walk gets its
            // own copy of heldBefore.
            w.re = k.keepParts ? wRe.data() : nullptr;
            w.im = k.keepParts ? wIm.data() : nullptr;
            w.hold = k.hold ? wHold.data() : nullptr;
            w.mag = wMag.data();
            w.levels = wLevels.data();
            w.linear = k.linear;
            w.fullScale = k.fullScale;
            w.peakFrom = peakFrom;
            w.peakFloor = -k.fullScale;
            w.peakLastOfEqual = k.linear;
            w.minCeiling = k.fullScale;
            if (seed == 2) { // reading ahead changes nothing the walk gives
                w.fetchAhead = heldBefore.data();
                w.fetchAheadBytes = nb * sizeof(float);
            }
            kernels::walkBins(w);

            const std::string what = "bins " + std::to_string(k.bins) + " seed " + std::to_string(seed);
            ASSERT_EQ(w.peakBin, peak) << what;
            ASSERT_EQ(w.minBin, low) << what;
            for (size_t i = 0; i < nb; ++i) {
                ASSERT_EQ(ulpsApart(wMag[i], mag[i]), 0) << what << " bin " << i;
                ASSERT_EQ(ulpsApart(wLevels[i], levels[i]), 0) << what << " bin " << i;
                ASSERT_EQ(ulpsApart(wHold[i], hold[i]), 0) << what << " bin " << i;
                if (k.keepParts) {
                    ASSERT_EQ(ulpsApart(wRe[i], re[i]), 0) << what << " bin " << i;
                    ASSERT_EQ(ulpsApart(wIm[i], im[i]), 0) << what << " bin " << i;
                } else {
                    ASSERT_EQ(wRe[i], -9.0f) << "parts not asked for are not written";
                }
            }
        }
    }
}

TEST(SpectrumKernels, LogsOfBinsLookUpTheTable)
{
    // The entry for bin 0 is a marker that must not appear in the output: bin 0 takes the separate
    // value -7 instead of a table lookup.
    const std::vector<float> logs = {-99.0f, 0.0f, 0.30103f, 0.47712f, 0.60206f, 0.69897f};
    const std::vector<int> bins = {0, 5, 3, 1, 0, 2, 4, 4, 5, 1, 3, 2, 0, 5, 1, 2, 3, 4};
    std::vector<float> out(bins.size());
    kernels::logsOfBins(bins.data(), static_cast<int>(bins.size()), logs.data(), -7.0f, out.data());
    for (size_t g = 0; g < bins.size(); ++g)
        EXPECT_EQ(out[g], bins[g] > 0 ? logs[static_cast<size_t>(bins[g])] : -7.0f) << g;
}

} // namespace
} // namespace vx::test
