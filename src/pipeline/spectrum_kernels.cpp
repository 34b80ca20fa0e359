// Built with -O3 -fno-math-errno -fno-trapping-math -ffp-contract=off (see
// CMakeLists.txt): none of them changes a value; they let the loops below
// become SIMD code. The per-bin loops are branch-free (selects instead of
// ifs) for the same reason, and nothing is reassociated or fused into a
// multiply-add, so every SIMD copy gives exactly what the scalar code would.

#include "pipeline/spectrum_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
// Copies for AVX-512 and AVX2 machines and one for every x86-64; the loader
// picks. All three give the same results.
#define VX_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
#endif
#ifndef VX_KERNEL
#define VX_KERNEL
#endif

namespace vx::kernels {

namespace {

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
float exactMagnitude(float re, float im, float gain)
{
    const double r = re;
    const double i = im;
    return static_cast<float>(2.0 * __builtin_sqrt(r * r + i * i) / gain);
}

// The smallest float above 1e-7 is where Atan2's "near zero" ends: a float
// is below 1e-7 exactly when it is below this one.
float nearZeroBound()
{
    float t = static_cast<float>(1e-7);
    if (static_cast<double>(t) < 1e-7)
        t = std::nextafter(t, 1.0f);
    return t;
}

} // namespace

VX_KERNEL void magnitudes(const float* __restrict re, const float* __restrict im, int count, float gain,
                          float* __restrict mag)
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

VX_KERNEL void levelsDb(const float* __restrict mag, int count, float fullScale, float* __restrict levels)
{
    // 20 / ln(10): dB from the natural logarithm.
    constexpr float kDbPerNeper = 8.68588963806503655f;
    const float floorLevel = static_cast<float>(20.0 * (-fullScale / 2.0));
    for (int k = 0; k < count; ++k) {
        const float q = mag[k] / fullScale;
        // ln q = e ln 2 + ln m with m in [sqrt(1/2), sqrt(2)): the polynomial
        // of Cephes' logf, good to about one ulp. Denormal quotients are
        // scaled into the normal range first.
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
        // 0 takes Log10's floor, +inf stays +inf, NaN and negatives give NaN.
        const float special = q == 0.0f ? floorLevel : (q == kInf ? kInf : std::numeric_limits<float>::quiet_NaN());
        levels[k] = (q > 0.0f && q < kInf) ? level : special;
    }
}

VX_KERNEL void phaseDegrees(const float* __restrict re, const float* __restrict im, int count, double pi,
                            float* __restrict deg)
{
    // Atan2's literal constants, in degrees of the program's pi.
    constexpr double kAtanHalfPi = 1.5707963267949;
    constexpr double kAtanPi = 3.14159265358979;
    const float degreesPerRadian = static_cast<float>(180.0 / pi);
    const float nearZeroDeg = static_cast<float>(kAtanHalfPi / pi * 180.0);
    const float halfTurnDeg = static_cast<float>(kAtanPi / pi * 180.0);
    const float nearZero = nearZeroBound();
    constexpr float kPiOver2 = 1.57079632679489661923f;
    constexpr float kPiOver4 = 0.78539816339744830962f;
    for (int k = 0; k < count; ++k) {
        const float x = re[k];
        const float y = im[k];
        // atan(|y| / |x|), reduced to |t| <= tan(pi/8) as in Cephes' atanf
        // but from y and x themselves: one division, no quotient to round
        // twice. Huge values are scaled down so ay + ax cannot overflow.
        const bool huge = std::fabs(x) > 0x1p125f || std::fabs(y) > 0x1p125f;
        const float ax = huge ? std::fabs(x) * 0x1p-4f : std::fabs(x);
        const float ay = huge ? std::fabs(y) * 0x1p-4f : std::fabs(y);
        const bool steep = ay > 2.414213562373095f * ax;
        const bool middle = ay > 0.4142135623730950f * ax;
        const float num = steep ? -ax : (middle ? ay - ax : ay);
        const float den = steep ? ay : (middle ? ay + ax : ax);
        const float base = steep ? kPiOver2 : (middle ? kPiOver4 : 0.0f);
        const float t = num / den;
        const float z = t * t;
        const float poly = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z -
                            3.33329491539e-1f) * z * t + t;
        const float a = base + poly; // atan(|y| / |x|), 0 .. pi/2
        // atan(y / x) carries the sign of y / x, zeros included.
        const uint32_t sign = (std::bit_cast<uint32_t>(x) ^ std::bit_cast<uint32_t>(y)) & 0x80000000u;
        const float r = std::bit_cast<float>(std::bit_cast<uint32_t>(a) | sign) * degreesPerRadian;
        const float turned = r + (y >= 0.0f ? halfTurnDeg : -halfTurnDeg);
        const float general = x < 0.0f ? turned : r;
        const float vertical = std::fabs(y) < nearZero ? 0.0f : (y > 0.0f ? nearZeroDeg : -nearZeroDeg);
        deg[k] = std::fabs(x) < nearZero ? vertical : general;
    }
}

VX_KERNEL void applyWeights(const float* samples, const double* __restrict weights, int n, float* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(weights[i] * samples[i]);
}

VX_KERNEL void unpackLowerSpectrum(const float* __restrict halfSpectrum, int n, float scale, float* __restrict re,
                                   float* __restrict im)
{
    for (int k = 0; k <= n / 2; ++k) {
        re[k] = halfSpectrum[2 * k] * scale;
        im[k] = halfSpectrum[2 * k + 1] * scale;
    }
}

VX_KERNEL void unpackSpectrum(const float* __restrict halfSpectrum, int n, float scale, float* __restrict re,
                              float* __restrict im)
{
    const int half = n / 2;
    re[0] = halfSpectrum[0] * scale;
    im[0] = halfSpectrum[1] * scale;
    // Each lower bin is written with its mirror image in one go.
    const int paired = (n - 1) / 2; // bins 1..paired have a mirror n - k
    float* __restrict upRe = re + n - paired;
    float* __restrict upIm = im + n - paired;
    for (int k = 1; k <= paired; ++k) {
        const float r = halfSpectrum[2 * k] * scale;
        const float i = halfSpectrum[2 * k + 1] * scale;
        re[k] = r;
        im[k] = i;
        upRe[paired - k] = r;
        upIm[paired - k] = -i;
    }
    if (n % 2 == 0) { // the Nyquist bin is its own mirror
        re[half] = halfSpectrum[2 * half] * scale;
        im[half] = halfSpectrum[2 * half + 1] * scale;
    }
}

VX_KERNEL int largestBin(const float* v, int from, int to, float floor, bool lastOfEqual)
{
    // Blocks of 64: the block holding the wanted maximum is found with SIMD
    // comparisons, then only that block is searched for its bin.
    constexpr int kBlock = 64;
    float best = -kInf;
    int bestFrom = -1;
    for (int b = from; b < to; b += kBlock) {
        const int end = std::min(to, b + kBlock);
        float blockMax = -kInf;
        int i = b;
        if (end - b == kBlock) {
            Floats8 acc;
            for (int l = 0; l < kLanes; ++l)
                acc[l] = -kInf;
            for (; i < end; i += kLanes) {
                VX_LOAD8(x, v + i);
                acc = x > acc ? x : acc;
            }
            for (int l = 0; l < kLanes; ++l)
                blockMax = acc[l] > blockMax ? acc[l] : blockMax;
        }
        for (; i < end; ++i)
            blockMax = v[i] > blockMax ? v[i] : blockMax;
        if (bestFrom < 0 || (lastOfEqual ? blockMax >= best : blockMax > best)) {
            best = blockMax;
            bestFrom = b;
        }
    }
    if (bestFrom < 0 || !(lastOfEqual ? best >= floor : best > floor))
        return -1;
    const int end = std::min(to, bestFrom + kBlock);
    if (lastOfEqual) {
        for (int i = end - 1; i >= bestFrom; --i)
            if (v[i] == best)
                return i;
    } else {
        for (int i = bestFrom; i < end; ++i)
            if (v[i] == best)
                return i;
    }
    return -1; // a block of NaNs only
}

VX_KERNEL int smallestBin(const float* v, int from, int to, float ceiling)
{
    constexpr int kBlock = 64;
    float best = kInf;
    int bestFrom = -1;
    for (int b = from; b < to; b += kBlock) {
        const int end = std::min(to, b + kBlock);
        float blockMin = kInf;
        int i = b;
        if (end - b == kBlock) {
            Floats8 acc;
            for (int l = 0; l < kLanes; ++l)
                acc[l] = kInf;
            for (; i < end; i += kLanes) {
                VX_LOAD8(x, v + i);
                acc = x < acc ? x : acc;
            }
            for (int l = 0; l < kLanes; ++l)
                blockMin = acc[l] < blockMin ? acc[l] : blockMin;
        }
        for (; i < end; ++i)
            blockMin = v[i] < blockMin ? v[i] : blockMin;
        if (bestFrom < 0 || blockMin < best) {
            best = blockMin;
            bestFrom = b;
        }
    }
    if (bestFrom < 0 || !(best < ceiling))
        return -1;
    const int end = std::min(to, bestFrom + kBlock);
    for (int i = bestFrom; i < end; ++i)
        if (v[i] == best)
            return i;
    return -1;
}

namespace {

// groupMaximumBin's work, inlined into each SIMD copy of its callers.
inline __attribute__((always_inline)) int groupMaximumIn(const float* v, int from, int to)
{
    const float first = v[from];
    if (first != first)
        return from; // nothing is at least as large as a NaN
    // With the first value a number, the running maximum ends on the last bin
    // holding the largest number. Each lane keeps its own running maximum and
    // the bin of it (a NaN never compares at least as large); the lanes are
    // then merged, of equal maxima the later bin winning.
    float best = first;
    int bin = from;
    int i = from + 1;
    if (to - i + 1 >= 2 * kLanes) {
        Floats8 acc;
        Ints8 accBin;
        Ints8 lanesBin;
        for (int l = 0; l < kLanes; ++l) {
            acc[l] = first;
            accBin[l] = from;
            lanesBin[l] = i + l;
        }
        for (; i + kLanes - 1 <= to; i += kLanes) {
            VX_LOAD8(x, v + i);
            const Ints8 atLeast = x >= acc;
            acc = atLeast ? x : acc;
            accBin = atLeast ? lanesBin : accBin;
            lanesBin += kLanes;
        }
        for (int l = 0; l < kLanes; ++l) {
            if (acc[l] > best || (acc[l] == best && accBin[l] > bin)) {
                best = acc[l];
                bin = accBin[l];
            }
        }
    }
    for (; i <= to; ++i) {
        if (v[i] >= best) {
            best = v[i];
            bin = i;
        }
    }
    return bin;
}

} // namespace

VX_KERNEL int groupMaximumBin(const float* v, int from, int to)
{
    return groupMaximumIn(v, from, to);
}

VX_KERNEL void groupMaxima(const float* __restrict v, int groups, int size, float* __restrict values,
                           int* __restrict bins)
{
    if (size == 1) { // more columns than bins: every bin is a point
        for (int g = 0; g < groups; ++g) {
            values[g] = v[g];
            bins[g] = g;
        }
        return;
    }
    if (size < 2 * kLanes) { // short groups: the running maximum itself
        for (int g = 0; g < groups; ++g) {
            const int from = g * size;
            int bin = from;
            for (int i = from + 1; i < from + size; ++i)
                bin = v[i] >= v[bin] ? i : bin;
            values[g] = v[bin];
            bins[g] = bin;
        }
        return;
    }
    for (int g = 0; g < groups; ++g) {
        const int from = g * size;
        const int bin = groupMaximumIn(v, from, from + size - 1);
        values[g] = v[bin];
        bins[g] = bin;
    }
}

} // namespace vx::kernels
