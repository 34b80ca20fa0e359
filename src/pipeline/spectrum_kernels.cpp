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

#include "pipeline/bin_loops.h"
#include "platform/vector_route.h"

namespace vx::kernels {

namespace {

// The smallest float above 1e-7 is where Atan2's "near zero" ends: a float
// is below 1e-7 exactly when it is below this one.
float nearZeroBound()
{
    float t = static_cast<float>(1e-7);
    if (static_cast<double>(t) < 1e-7)
        t = std::nextafter(t, 1.0f);
    return t;
}

// out[i] = weights[i] * samples[i] rounded to float, the product formed in
// the weights' type (double, or float where every weight is one: exact in
// double either way); with `copy`, the samples or the products go there too.
template <typename Weight>
inline __attribute__((always_inline)) void weigh(const float* samples, const Weight* __restrict weights, int n,
                                                 float* out, float* __restrict copy, bool copyWindowed)
{
    if (!copy) {
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<float>(weights[i] * samples[i]);
    } else if (copyWindowed) {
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

} // namespace

VX_VECTOR_CLONES void magnitudes(const float* __restrict re, const float* __restrict im, int count, float gain,
                          float* __restrict mag)
{
    magnitudesIn(re, im, count, gain, mag);
}

VX_VECTOR_CLONES void levelsDb(const float* __restrict mag, int count, float fullScale, float* __restrict levels)
{
    levelsDbIn(mag, count, fullScale, levels);
}

VX_VECTOR_CLONES void phaseDegrees(const float* __restrict re, const float* __restrict im, int count, double pi,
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

VX_VECTOR_CLONES void applyWeights(const float* samples, const double* __restrict weights, int n, float* out)
{
    weigh(samples, weights, n, out, nullptr, false);
}

VX_VECTOR_CLONES void applyWeightsKeeping(const float* samples, const double* __restrict weights, int n, float* out,
                                   float* __restrict copy, bool copyWindowed)
{
    weigh(samples, weights, n, out, copy, copyWindowed);
}

VX_VECTOR_CLONES void applySingleWeights(const float* samples, const float* __restrict weights, int n, float* out)
{
    weigh(samples, weights, n, out, nullptr, false);
}

VX_VECTOR_CLONES void applySingleWeightsKeeping(const float* samples, const float* __restrict weights, int n, float* out,
                                         float* __restrict copy, bool copyWindowed)
{
    weigh(samples, weights, n, out, copy, copyWindowed);
}

VX_VECTOR_CLONES void unpackLowerSpectrum(const float* __restrict halfSpectrum, int n, float scale, float* __restrict re,
                                   float* __restrict im)
{
    for (int k = 0; k <= n / 2; ++k) {
        re[k] = halfSpectrum[2 * k] * scale;
        im[k] = halfSpectrum[2 * k + 1] * scale;
    }
}

VX_VECTOR_CLONES void unpackSpectrum(const float* __restrict halfSpectrum, int n, float scale, float* __restrict re,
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

} // namespace vx::kernels
