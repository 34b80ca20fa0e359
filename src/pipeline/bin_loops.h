#pragma once
// The loops the per-bin kernels share (magnitudes and dB levels), inlined
// into each SIMD copy of every kernel that runs them, so that a fused walk
// gives exactly what the separate kernels give. Private to the kernels'
// files, which are built with the options of spectrum_kernels.cpp.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pipeline/level_floor.h"

namespace vx::kernels {

// Eight floats, for the reductions the compiler would not vectorise itself
// (a NaN must never win a comparison, so no plain max instruction will do).
typedef float Floats8 __attribute__((vector_size(32)));
typedef int Ints8 __attribute__((vector_size(32)));

constexpr int kLanes = 8;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Eight floats from v[i..i+7]; a macro, since a function returning a 32-byte
// vector would have a different ABI in the AVX2 copy.
#define VX_LOAD8(dst, src)                        \
    Floats8 dst;                                  \
    __builtin_memcpy(&dst, (src), sizeof(Floats8))

// The magnitude as the double formula computes it, for the rare bins whose
// squares leave the range single precision holds exactly enough.
inline float exactMagnitude(float re, float im, float gain)
{
    const double r = re;
    const double i = im;
    return static_cast<float>(2.0 * __builtin_sqrt(r * r + i * i) / gain);
}

// The loops of magnitudes and levelsDb, inlined into each SIMD copy of the
// kernels that run them, so a fused walk gives exactly what they give.
inline __attribute__((always_inline)) void magnitudesIn(const float* __restrict re, const float* __restrict im,
                                                        int count, float gain, float* __restrict mag)
{
    const float factor = 2.0f / gain;
    constexpr int kBlock = 64;
    for (int b = 0; b < count; b += kBlock) {
        const int end = std::min(count, b + kBlock);
        int outside = 0;
        for (int k = b; k < end; ++k) {
            const float x = re[k];
            const float y = im[k];
            const float s = x * x + y * y;
            mag[k] = __builtin_sqrtf(s) * factor;
            // Squares below 2^-100 lose bits to underflow, above 2^100 they
            // head for overflow; zero itself is exact.
            const bool inRange = (s >= 0x1p-100f && s <= 0x1p100f) || (x == 0.0f && y == 0.0f);
            outside |= inRange ? 0 : 1;
        }
        if (outside)
            for (int k = b; k < end; ++k)
                mag[k] = exactMagnitude(re[k], im[k], gain);
    }
}

// magnitudesIn of the parts half[2k] * scale and half[2k + 1] * scale
// without forming them, for a scale that is a power of two: the squares, the
// root and the factor then carry the scale exactly, so each magnitude is the
// one magnitudesIn gives from the scaled parts. The bounds of the squares are
// moved by the scale's square, and a block holding one outside them takes
// the double formula from the scaled parts, as magnitudesIn does.
inline __attribute__((always_inline)) void magnitudesOfHalf(const float* __restrict half, int count, float scale,
                                                            float gain, float* __restrict mag)
{
    const float factor = 2.0f / gain * scale;
    const float squareScale = scale * scale;
    const float lo = 0x1p-100f / squareScale;
    const float hi = std::min(0x1p100f / squareScale, std::numeric_limits<float>::max());
    constexpr int kBlock = 64;
    for (int b = 0; b < count; b += kBlock) {
        const int end = std::min(count, b + kBlock);
        int outside = 0;
        for (int k = b; k < end; ++k) {
            const float x = half[2 * k];
            const float y = half[2 * k + 1];
            const float s = x * x + y * y;
            mag[k] = __builtin_sqrtf(s) * factor;
            const bool inRange = (s >= lo && s <= hi) || (x == 0.0f && y == 0.0f);
            outside |= inRange ? 0 : 1;
        }
        if (outside)
            for (int k = b; k < end; ++k)
                mag[k] = exactMagnitude(half[2 * k] * scale, half[2 * k + 1] * scale, gain);
    }
}

// Whether magnitudesOfHalf gives what magnitudesIn gives for this scale and
// gain: a power of two whose square, and the factor it makes, are normal.
inline bool scaleFoldsIntoFactor(float scale, float gain)
{
    const uint32_t bits = std::bit_cast<uint32_t>(scale);
    const bool powerOfTwo = (bits & 0x807FFFFFu) == 0u && bits != 0u && (bits >> 23) != 0xFFu;
    const float factor = 2.0f / gain;
    return powerOfTwo && std::isnormal(scale * scale) && std::isnormal(factor) && std::isnormal(factor * scale) &&
           std::isnormal(0x1p-100f / (scale * scale));
}

typedef float Floats16 __attribute__((vector_size(64)));
typedef int Ints16 __attribute__((vector_size(64)));
typedef unsigned Unsigned16 __attribute__((vector_size(64)));
constexpr int kWide = 16;

#define VX_LOAD16(dst, src)                       \
    Floats16 dst;                                 \
    __builtin_memcpy(&dst, (src), sizeof(Floats16))

// Applies one statement to each of the kChains interleaved vectors.
#define VX_EACH(j) _Pragma("GCC unroll 4") for (int j = 0; j < kChains; ++j)

// 20 / ln(10): dB from the natural logarithm.
constexpr float kDbPerNeper = 8.68588963806503655f;

// levelsDbIn's loop on quotients (magnitude / full scale), kChains x 16 at a
// time, statement by statement across the chains: each level is a long
// chain of dependent operations, and interleaving independent chains keeps
// the processor's units busy. The same operations as the scalar loop below,
// in the same order, so the same values; with kAllNormal every quotient is a
// normal float (the usual case), and the steps for the others are left out.
// Returns the quotients done.
template <bool kAllNormal>
inline __attribute__((always_inline)) int levelsDbWide(const float* __restrict quotients, int count,
                                                       float floorLevel, float* __restrict levels)
{
    constexpr int kChains = 4;
    const Floats16 zero = {};
    const Ints16 zeroInts = {};
    const Floats16 floorLevels = zero + floorLevel;
    const Floats16 inf = zero + kInf;
    const Floats16 nan = zero + std::numeric_limits<float>::quiet_NaN();
    int k = 0;
    for (; k + kChains * kWide <= count; k += kChains * kWide) {
        Floats16 q[kChains], f[kChains], e[kChains], z[kChains], p[kChains];
        VX_EACH(j)
        {
            VX_LOAD16(x, quotients + k + j * kWide);
            q[j] = x;
        }
        VX_EACH(j)
        {
            Floats16 qn = q[j];
            Ints16 exponentBias = zeroInts + 127;
            if (!kAllNormal) {
                const Ints16 denormal = q[j] < 0x1p-126f;
                const Floats16 scaled = q[j] * 0x1p23f;
                qn = denormal ? scaled : q[j];
                exponentBias += denormal ? zeroInts + 23 : zeroInts;
            }
            const Unsigned16 bits = reinterpret_cast<Unsigned16>(qn);
            const Ints16 exponent = reinterpret_cast<Ints16>(bits >> 23) - exponentBias;
            const Floats16 m1 = reinterpret_cast<Floats16>((bits & 0x007FFFFFu) | 0x3F800000u);
            const Ints16 upper = m1 > 1.41421356237f;
            f[j] = (upper ? m1 * 0.5f : m1) - 1.0f;
            e[j] = __builtin_convertvector(upper ? exponent + 1 : exponent, Floats16);
        }
        VX_EACH(j)
        {
            z[j] = f[j] * f[j];
            p[j] = zero + 7.0376836292e-2f;
        }
        VX_EACH(j) p[j] = p[j] * f[j] - 1.1514610310e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] + 1.1676998740e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] - 1.2420140846e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] + 1.4249322787e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] - 1.6668057665e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] + 2.0000714765e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] - 2.4999993993e-1f;
        VX_EACH(j) p[j] = p[j] * f[j] + 3.3333331174e-1f;
        VX_EACH(j)
        {
            Floats16 y = p[j] * f[j] * z[j];
            y += -2.12194440e-4f * e[j];
            y += -0.5f * z[j];
            Floats16 ln = f[j] + y;
            ln += 0.693359375f * e[j];
            Floats16 out = ln * kDbPerNeper;
            if (!kAllNormal) {
                // The same cases as below, told apart by the bits of q (float
                // comparisons combined here would not stay vector code): 0 < q
                // < inf is 1 <= bits <= the largest finite float's bits.
                const Unsigned16 qBits = reinterpret_cast<Unsigned16>(q[j]);
                const Floats16 special =
                    (qBits & 0x7FFFFFFFu) == 0u ? floorLevels : (qBits == 0x7F800000u ? inf : nan);
                out = qBits - 1u < 0x7F7FFFFFu ? out : special;
            }
            __builtin_memcpy(levels + k + j * kWide, &out, sizeof out);
        }
    }
    return k;
}

// The quotient's bits lie outside the normal floats: zero, denormal,
// infinite, NaN or negative.
inline bool notNormal(float q)
{
    return std::bit_cast<uint32_t>(q) - 0x00800000u >= 0x7F000000u;
}

// A full scale that is a power of two: dividing by it is multiplying by its
// exact reciprocal, with the same rounding.
inline bool powerOfTwo(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    return notNormal(x) ? false : (bits & 0x007FFFFFu) == 0u;
}

inline __attribute__((always_inline)) void levelsDbIn(const float* __restrict mag, int count, float fullScale,
                                                      float* __restrict levels)
{
    const float floorLevel = static_cast<float>(zeroLevelDb(fullScale));
    const bool byReciprocal = powerOfTwo(fullScale);
    const float reciprocal = 1.0f / fullScale;
    constexpr int kSlab = 256;
    float quotients[kSlab];
    for (int b = 0; b < count; b += kSlab) {
        const int len = std::min(kSlab, count - b);
        const float* __restrict m = mag + b;
        float* __restrict out = levels + b;
        int odd = 0;
        if (byReciprocal) {
            for (int k = 0; k < len; ++k) {
                quotients[k] = m[k] * reciprocal;
                odd |= notNormal(quotients[k]) ? 1 : 0;
            }
        } else {
            for (int k = 0; k < len; ++k) {
                quotients[k] = m[k] / fullScale;
                odd |= notNormal(quotients[k]) ? 1 : 0;
            }
        }
        int k = odd ? levelsDbWide<false>(quotients, len, floorLevel, out)
                    : levelsDbWide<true>(quotients, len, floorLevel, out);
        for (; k < len; ++k) {
            const float q = quotients[k];
            // ln q = e ln 2 + ln m with m in [sqrt(1/2), sqrt(2)): the
            // polynomial of Cephes' logf, good to about one ulp. Denormal
            // quotients are scaled into the normal range first.
            const bool denormal = q < 0x1p-126f;
            const float scaled = q * 0x1p23f;
            const float qn = denormal ? scaled : q;
            const uint32_t bits = std::bit_cast<uint32_t>(qn);
            const int exponent = static_cast<int>(bits >> 23) - 127 - (denormal ? 23 : 0);
            const float m1 = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u); // [1, 2)
            const bool upper = m1 > 1.41421356237f;
            const float f = (upper ? m1 * 0.5f : m1) - 1.0f; // exact
            const float e = static_cast<float>(upper ? exponent + 1 : exponent);
            const float z = f * f;
            float p = 7.0376836292e-2f;
            p = p * f - 1.1514610310e-1f;
            p = p * f + 1.1676998740e-1f;
            p = p * f - 1.2420140846e-1f;
            p = p * f + 1.4249322787e-1f;
            p = p * f - 1.6668057665e-1f;
            p = p * f + 2.0000714765e-1f;
            p = p * f - 2.4999993993e-1f;
            p = p * f + 3.3333331174e-1f;
            float y = p * f * z;
            y += -2.12194440e-4f * e;
            y += -0.5f * z;
            float ln = f + y;
            ln += 0.693359375f * e;
            const float level = ln * kDbPerNeper;
            // 0 takes zeroLevelDb, +inf stays +inf, NaN and negatives give NaN.
            const float special =
                q == 0.0f ? floorLevel : (q == kInf ? kInf : std::numeric_limits<float>::quiet_NaN());
            out[k] = (q > 0.0f && q < kInf) ? level : special;
        }
    }
}


} // namespace vx::kernels
