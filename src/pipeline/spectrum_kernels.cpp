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

#include "pipeline/kernel_clones.h"
#include "pipeline/lane_folds.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VX_HAVE_GATHERS 1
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
    const float floorLevel = static_cast<float>(20.0 * (-fullScale / 2.0));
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
            // 0 takes Log10's floor, +inf stays +inf, NaN and negatives give NaN.
            const float special =
                q == 0.0f ? floorLevel : (q == kInf ? kInf : std::numeric_limits<float>::quiet_NaN());
            out[k] = (q > 0.0f && q < kInf) ? level : special;
        }
    }
}

} // namespace

VX_KERNEL void magnitudes(const float* __restrict re, const float* __restrict im, int count, float gain,
                          float* __restrict mag)
{
    magnitudesIn(re, im, count, gain, mag);
}

VX_KERNEL void levelsDb(const float* __restrict mag, int count, float fullScale, float* __restrict levels)
{
    levelsDbIn(mag, count, fullScale, levels);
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

VX_KERNEL void applyWeightsKeeping(const float* samples, const double* __restrict weights, int n, float* out,
                                   float* __restrict copy, bool copyWindowed)
{
    if (copyWindowed) {
        for (int i = 0; i < n; ++i) {
            const float p = static_cast<float>(weights[i] * samples[i]);
            out[i] = p;
            copy[i] = p;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float x = samples[i];
            copy[i] = x;
            out[i] = static_cast<float>(weights[i] * x);
        }
    }
}

VX_KERNEL void applySingleWeights(const float* samples, const float* __restrict weights, int n, float* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = weights[i] * samples[i];
}

VX_KERNEL void applySingleWeightsKeeping(const float* samples, const float* __restrict weights, int n, float* out,
                                         float* __restrict copy, bool copyWindowed)
{
    if (copyWindowed) {
        for (int i = 0; i < n; ++i) {
            const float p = weights[i] * samples[i];
            out[i] = p;
            copy[i] = p;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float x = samples[i];
            copy[i] = x;
            out[i] = weights[i] * x;
        }
    }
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

namespace {

// The searches for the peak and the minimum go by blocks of 64 values: the
// block holding the wanted extreme is found with SIMD comparisons, then only
// that block is searched for its bin. The running state lets a walk offer its
// blocks as it makes them.
constexpr int kSearchBlock = 64;

// The largest (or smallest) of v[from..end-1], NaNs never counting; -inf
// (+inf) when there is none.
template <bool kLargest>
inline __attribute__((always_inline)) float blockExtreme(const float* v, int from, int end)
{
    const float none = kLargest ? -kInf : kInf;
    float result = none;
    int i = from;
    if (end - from == kSearchBlock) {
        Floats8 acc;
        for (int l = 0; l < kLanes; ++l)
            acc[l] = none;
        for (; i < end; i += kLanes) {
            VX_LOAD8(x, v + i);
            acc = (kLargest ? x > acc : x < acc) ? x : acc;
        }
        for (int l = 0; l < kLanes; ++l)
            result = (kLargest ? acc[l] > result : acc[l] < result) ? acc[l] : result;
    }
    for (; i < end; ++i)
        result = (kLargest ? v[i] > result : v[i] < result) ? v[i] : result;
    return result;
}

struct PeakSearch {
    bool lastOfEqual;
    float best = -kInf;
    int bestFrom = -1;
    int bestEnd = -1;

    inline __attribute__((always_inline)) void offer(const float* v, int from, int end)
    {
        const float m = blockExtreme<true>(v, from, end);
        if (bestFrom < 0 || (lastOfEqual ? m >= best : m > best)) {
            best = m;
            bestFrom = from;
            bestEnd = end;
        }
    }
    // The bin found, -1 when none is above `floor` (at least `floor` for the
    // last of equal maxima).
    int bin(const float* v, float floor) const
    {
        if (bestFrom < 0 || !(lastOfEqual ? best >= floor : best > floor))
            return -1;
        if (lastOfEqual) {
            for (int i = bestEnd - 1; i >= bestFrom; --i)
                if (v[i] == best)
                    return i;
        } else {
            for (int i = bestFrom; i < bestEnd; ++i)
                if (v[i] == best)
                    return i;
        }
        return -1; // a block of NaNs only
    }
};

struct MinimumSearch {
    float best = kInf;
    int bestFrom = -1;
    int bestEnd = -1;

    inline __attribute__((always_inline)) void offer(const float* v, int from, int end)
    {
        const float m = blockExtreme<false>(v, from, end);
        if (bestFrom < 0 || m < best) {
            best = m;
            bestFrom = from;
            bestEnd = end;
        }
    }
    int bin(const float* v, float ceiling) const
    {
        if (bestFrom < 0 || !(best < ceiling))
            return -1;
        for (int i = bestFrom; i < bestEnd; ++i)
            if (v[i] == best)
                return i;
        return -1;
    }
};

} // namespace

VX_KERNEL int largestBin(const float* v, int from, int to, float floor, bool lastOfEqual)
{
    PeakSearch search{lastOfEqual};
    for (int b = from; b < to; b += kSearchBlock)
        search.offer(v, b, std::min(to, b + kSearchBlock));
    return search.bin(v, floor);
}

VX_KERNEL int smallestBin(const float* v, int from, int to, float ceiling)
{
    MinimumSearch search;
    for (int b = from; b < to; b += kSearchBlock)
        search.offer(v, b, std::min(to, b + kSearchBlock));
    return search.bin(v, ceiling);
}

namespace {

// The peak and the minimum of a walk, kept per lane with their bins while the
// magnitudes pass by and merged once at the end, with the rules of
// largestBin and smallestBin: NaNs never count; of equal maxima the first
// (or the last, kLast), of equal minima the first.
template <bool kLast>
struct LaneExtremes {
    Floats16 peak;
    Ints16 peakBin;
    Floats16 low;
    Ints16 lowBin;
    Ints16 lanes;
    float scalarPeak = -kInf;
    int scalarPeakBin = -1;
    float scalarLow = kInf;
    int scalarLowBin = -1;
    int peakFrom;

    explicit LaneExtremes(int from) : peakFrom(from)
    {
        for (int l = 0; l < kWide; ++l) {
            peak[l] = -kInf;
            peakBin[l] = -1;
            low[l] = kInf;
            lowBin[l] = -1;
            lanes[l] = l;
        }
    }

    // Bins first..first+count-1, their magnitudes at v.
    inline __attribute__((always_inline)) void offer(const float* v, int first, int count)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        int k = 0;
        for (; k + kWide <= count; k += kWide) {
            VX_LOAD16(x, v + k);
            const Ints16 bins = lanes + (first + k);
            // Bins below peakFrom never peak: as NaNs they never compare.
            const Floats16 candidate = bins >= peakFrom ? x : nan;
            const Ints16 up = kLast ? candidate >= peak : candidate > peak;
            peak = up ? candidate : peak;
            peakBin = up ? bins : peakBin;
            const Ints16 down = x < low;
            low = down ? x : low;
            lowBin = down ? bins : lowBin;
        }
        for (; k < count; ++k) {
            const float x = v[k];
            const int bin = first + k;
            if (bin >= peakFrom && (kLast ? x >= scalarPeak : x > scalarPeak)) {
                scalarPeak = x;
                scalarPeakBin = bin;
            }
            if (x < scalarLow) {
                scalarLow = x;
                scalarLowBin = bin;
            }
        }
    }

    // The peak's bin: -1 when none is above floor (at least floor, kLast).
    int peakResult(float floor) const
    {
        float best = scalarPeak;
        int bin = scalarPeakBin;
        for (int l = 0; l < kWide; ++l) {
            if (peakBin[l] < 0)
                continue;
            const bool better = bin < 0 || peak[l] > best ||
                                (peak[l] == best && (kLast ? peakBin[l] > bin : peakBin[l] < bin));
            if (better) {
                best = peak[l];
                bin = peakBin[l];
            }
        }
        return bin >= 0 && (kLast ? best >= floor : best > floor) ? bin : -1;
    }

    // The minimum's bin: -1 when none is below ceiling.
    int lowResult(float ceiling) const
    {
        float best = scalarLow;
        int bin = scalarLowBin;
        for (int l = 0; l < kWide; ++l) {
            if (lowBin[l] < 0)
                continue;
            if (bin < 0 || low[l] < best || (low[l] == best && lowBin[l] < bin)) {
                best = low[l];
                bin = lowBin[l];
            }
        }
        return bin >= 0 && best < ceiling ? bin : -1;
    }
};

} // namespace

VX_KERNEL void walkBins(BinWalk& w)
{
    // Bins go in blocks that stay in the first-level cache from their parts
    // to their levels. A multiple of 64, so the magnitudes' blocks start
    // where the separate kernel starts its own. (The bulk of the code is here
    // once; only the searches come in two kinds.)
    constexpr int kBlock = 256;
    float reBlock[kBlock];
    float imBlock[kBlock];
    LaneExtremes<false> firstPeak(w.peakFrom);
    LaneExtremes<true> lastPeak(w.peakFrom);
    const float scale = w.scale;
    // Without the parts wanted, the magnitudes come from the transform's
    // output as it lies.
    const bool direct = !w.re && !w.im && scaleFoldsIntoFactor(scale, w.gain);
    // The bytes read ahead are spread over the blocks, so the walk's
    // arithmetic hides the wait for memory.
    constexpr size_t kLine = 64;
    const auto* ahead = static_cast<const char*>(w.fetchAhead);
    const size_t aheadBytes = ahead ? w.fetchAheadBytes : 0;
    const size_t blocks = static_cast<size_t>(std::max(w.count, 1) + kBlock - 1) / kBlock;
    const size_t aheadPerBlock = (aheadBytes / blocks + kLine - 1) / kLine * kLine;
    size_t fetched = 0;
    for (int b = 0; b < w.count; b += kBlock) {
        const int len = std::min(kBlock, w.count - b);
        for (const size_t end = std::min(aheadBytes, fetched + aheadPerBlock); fetched < end; fetched += kLine)
            __builtin_prefetch(ahead + fetched);
        const float* __restrict half = w.half + 2 * static_cast<ptrdiff_t>(b);
        float* __restrict mag = w.mag + b;
        if (direct) {
            magnitudesOfHalf(half, len, scale, w.gain, mag);
        } else {
            float* __restrict re = w.re ? w.re + b : reBlock;
            float* __restrict im = w.im ? w.im + b : imBlock;
            for (int k = 0; k < len; ++k) {
                re[k] = half[2 * k] * scale;
                im[k] = half[2 * k + 1] * scale;
            }
            magnitudesIn(re, im, len, w.gain, mag);
        }
        if (w.hold) {
            float* __restrict hold = w.hold + b;
            for (int k = 0; k < len; ++k) {
                // std::max(hold, mag): a NaN held stays, a NaN magnitude is not held.
                const float kept = hold[k] < mag[k] ? mag[k] : hold[k];
                hold[k] = kept;
                mag[k] = kept;
            }
        }
        if (w.levels && w.linear)
            std::copy_n(mag, len, w.levels + b);
        else if (w.levels)
            levelsDbIn(mag, len, w.fullScale, w.levels + b);
        if (w.peakLastOfEqual)
            lastPeak.offer(mag, b, len);
        else
            firstPeak.offer(mag, b, len);
    }
    if (w.peakLastOfEqual) {
        w.peakBin = lastPeak.peakResult(w.peakFloor);
        w.minBin = lastPeak.lowResult(w.minCeiling);
    } else {
        w.peakBin = firstPeak.peakResult(w.peakFloor);
        w.minBin = firstPeak.lowResult(w.minCeiling);
    }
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

#ifdef VX_HAVE_GATHERS
// GCC 12 takes the intrinsics' deliberately undefined start values for
// uninitialised variables (clang has no such warning, nor its name).
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen short groups at a time, one per lane, each lane running its
// group's maximum over gathered values. Returns the groups done.
__attribute__((target("avx512f"))) int shortGroupMaxima16(const float* v, int groups, int size, float* values,
                                                          int* bins)
{
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i starts = _mm512_mullo_epi32(lane, _mm512_set1_epi32(size));
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const int first = g * size;
        const float* base = v + first;
        __m512 best = _mm512_i32gather_ps(starts, base, 4);
        __m512i bin = starts;
        for (int i = 1; i < size; ++i) {
            const __m512i at = _mm512_add_epi32(starts, _mm512_set1_epi32(i));
            const __m512 x = _mm512_i32gather_ps(at, base, 4);
            const __mmask16 atLeast = _mm512_cmp_ps_mask(x, best, _CMP_GE_OQ);
            best = _mm512_mask_mov_ps(best, atLeast, x);
            bin = _mm512_mask_mov_epi32(bin, atLeast, at);
        }
        _mm512_storeu_ps(values + g, best);
        _mm512_storeu_si512(bins + g, _mm512_add_epi32(bin, _mm512_set1_epi32(first)));
    }
    return g;
}

// Longer groups one at a time: the largest number by 16 lanes (a first value
// of NaN decides alone), then the last bin holding it, searched from the end.
__attribute__((target("avx512f"))) void longGroupMaxima16(const float* v, int groups, int size, float* values,
                                                         int* bins)
{
    const int chunks = (size + 15) / 16;
    const unsigned tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    const auto tailMask = static_cast<__mmask16>((1u << tail) - 1u);
    for (int g = 0; g < groups; ++g) {
        const int from = g * size;
        const float* group = v + from;
        const float first = group[0];
        int bin = from;
        if (first == first) {
            // max(x, acc) keeps acc where x is a NaN.
            __m512 acc = _mm512_set1_ps(first);
            for (int c = 0; c < chunks; ++c) {
                const __mmask16 m = c == chunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                acc = _mm512_mask_max_ps(acc, m, _mm512_maskz_loadu_ps(m, group + 16 * c), acc);
            }
            // The lanes' largest in every lane (no lane holds a NaN).
            __m512 largest = maxLanes(acc, shuffleQuarters<0x4E>(acc, acc));
            largest = maxLanes(largest, shuffleQuarters<0xB1>(largest, largest));
            largest = maxLanes(largest, permuteLanes<0x4E>(largest));
            largest = maxLanes(largest, permuteLanes<0xB1>(largest));
            for (int c = chunks - 1; c >= 0; --c) {
                const __mmask16 m = c == chunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const unsigned equal =
                    _mm512_mask_cmp_ps_mask(m, _mm512_maskz_loadu_ps(m, group + 16 * c), largest, _CMP_EQ_OQ);
                if (equal) {
                    bin = from + 16 * c + 31 - __builtin_clz(equal);
                    break;
                }
            }
        }
        values[g] = v[bin];
        bins[g] = bin;
    }
}

// Groups of 8 to 64 values (kChunks of 16 lanes, the last one `tail` long),
// sixteen groups at a time: each group's largest number by lanes, the
// sixteen folded together, then each group's last bin holding it found from
// the compare masks of its chunks. A group starting with a NaN keeps that
// NaN, as the running maximum does. Returns the groups done.
template <int kChunks>
__attribute__((target("avx512f"))) int groupMaxima16At(const float* v, int groups, int size, unsigned tail,
                                                       float* values, int* bins)
{
    const auto tailMask = static_cast<__mmask16>((1u << tail) - 1u);
    const __m512 lowest = _mm512_set1_ps(-kInf);
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const float* base = v + static_cast<ptrdiff_t>(g) * size;
        __m512 acc[16];
        for (int l = 0; l < 16; ++l) {
            // max(x, acc) keeps acc where x is a NaN.
            acc[l] = lowest;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                acc[l] = maxLanes(_mm512_mask_loadu_ps(lowest, m, base + l * size + 16 * c), acc[l]);
            }
        }
        const __m512 largest = largestOf16(acc);
        for (int l = 0; l < 16; ++l) {
            const float* group = base + l * size;
            const __m512 target = permuteByIndex(_mm512_set1_epi32(l), largest);
            uint64_t equal = 0;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const unsigned e = _mm512_mask_cmp_ps_mask(m, _mm512_maskz_loadu_ps(m, group + 16 * c), target,
                                                           _CMP_EQ_OQ);
                equal |= static_cast<uint64_t>(e) << (16 * c);
            }
            const int from = (g + l) * size;
            // No bin equals it only in a group of NaNs, which starts with one.
            const int at = group[0] != group[0] || equal == 0 ? 0 : 63 - __builtin_clzll(equal);
            bins[g + l] = from + at;
            values[g + l] = group[at];
        }
    }
    return g;
}

__attribute__((target("avx512f"))) int groupMaxima16(const float* v, int groups, int size, float* values,
                                                     int* bins)
{
    const int chunks = (size + 15) / 16;
    const auto tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    switch (chunks) {
    case 1:
        return groupMaxima16At<1>(v, groups, size, tail, values, bins);
    case 2:
        return groupMaxima16At<2>(v, groups, size, tail, values, bins);
    case 3:
        return groupMaxima16At<3>(v, groups, size, tail, values, bins);
    case 4:
        return groupMaxima16At<4>(v, groups, size, tail, values, bins);
    default:
        return 0;
    }
}
#pragma GCC diagnostic pop
#endif

// The running maximum of one short group, its value and bin.
inline __attribute__((always_inline)) void groupMaximumShort(const float* v, int from, int size, float& value,
                                                             int& bin)
{
    float best = v[from];
    int at = from;
    for (int i = from + 1; i < from + size; ++i) {
        const bool atLeast = v[i] >= best;
        best = atLeast ? v[i] : best;
        at = atLeast ? i : at;
    }
    value = best;
    bin = at;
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
#ifdef VX_HAVE_GATHERS
    // With AVX-512: groups of up to 7 sixteen at a time by gathers, of up to
    // 64 sixteen at a time by lanes, longer ones by 16 lanes each (and the
    // groups left over from sixteens).
    if (__builtin_cpu_supports("avx512f")) {
        if (size >= 8 && size <= 64) {
            const int done = groupMaxima16(v, groups, size, values, bins);
            longGroupMaxima16(v + static_cast<ptrdiff_t>(done) * size, groups - done, size, values + done,
                              bins + done);
            for (int g = done; g < groups; ++g)
                bins[g] += done * size;
            return;
        }
        if (size >= 8) {
            longGroupMaxima16(v, groups, size, values, bins);
            return;
        }
        const int done = shortGroupMaxima16(v, groups, size, values, bins);
        v += static_cast<ptrdiff_t>(done) * size;
        groups -= done;
        values += done;
        bins += done;
        for (int g = 0; g < groups; ++g) {
            groupMaximumShort(v, g * size, size, values[g], bins[g]);
            bins[g] += done * size;
        }
        return;
    }
#endif
    if (size < 2 * kLanes) { // short groups: the running maximum itself
        for (int g = 0; g < groups; ++g)
            groupMaximumShort(v, g * size, size, values[g], bins[g]);
        return;
    }
    for (int g = 0; g < groups; ++g) {
        const int from = g * size;
        const int bin = groupMaximumIn(v, from, from + size - 1);
        values[g] = v[bin];
        bins[g] = bin;
    }
}

VX_KERNEL void logsOfBins(const int* __restrict bins, int count, const float* __restrict logs, float logOfZero,
                          float* __restrict out)
{
    for (int g = 0; g < count; ++g)
        out[g] = bins[g] > 0 ? logs[bins[g]] : logOfZero;
}

} // namespace vx::kernels
