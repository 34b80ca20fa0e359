// Readouts of tones from the lowest bins up, against figures computed apart
// with numpy by low_bin_readouts.py beside this file (run it to print the
// table again). A tone low enough that its window reaches below bin 1 used
// to leave its main lobe and skirt to the windows of its own multiples and
// read a THD near 0 dB.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "pipeline/measurements.h"

namespace vx::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kN = 2048;
constexpr int kBins = kN / 2;
constexpr double kNa = std::numeric_limits<double>::quiet_NaN(); // the readout reads "N/A"

// Uniform noise of the given half-range from a 64-bit LCG (the script's).
std::vector<double> noise(double sigma, uint64_t seed)
{
    std::vector<double> out(kN);
    uint64_t state = seed;
    for (int n = 0; n < kN; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = (double((state >> 11) & ((1ULL << 53) - 1)) + 0.5) / double(1ULL << 53);
        out[size_t(n)] = sigma * (2 * u - 1);
    }
    return out;
}

// A tone of amplitude 1 on bin k0 (+ offset), harmonic 2 at -40 dBc and 3 at
// -50 dBc, noise; Hann-windowed or not; 2|X(k)|/N for bins 0 .. kBins - 1.
std::vector<float> magnitudes(int k0, bool hann)
{
    const double f = k0 + (hann ? 0.0 : 0.25);
    const std::vector<double> hiss = noise(3e-4, 4242);
    std::vector<double> x(kN);
    for (int n = 0; n < kN; ++n) {
        double v = std::cos(2 * kPi * f * n / kN + 0.3) + std::pow(10.0, -40.0 / 20) * std::cos(2 * kPi * 2 * f * n / kN + 0.7) +
                   std::pow(10.0, -50.0 / 20) * std::cos(2 * kPi * 3 * f * n / kN + 1.4) + hiss[size_t(n)];
        if (hann)
            v *= 0.5 - 0.5 * std::cos(2 * kPi * n / kN);
        x[size_t(n)] = v;
    }
    std::vector<std::complex<double>> twiddle(kN);
    for (int m = 0; m < kN; ++m)
        twiddle[size_t(m)] = std::polar(1.0, -2 * kPi * m / kN);
    std::vector<float> mag(kBins);
    for (int k = 0; k < kBins; ++k) {
        std::complex<double> s = 0;
        for (int n = 0; n < kN; ++n)
            s += x[size_t(n)] * twiddle[size_t((int64_t(k) * n) % kN)];
        mag[size_t(k)] = float(2 * std::abs(s) / kN);
    }
    return mag;
}

struct Row {
    bool hann; // Hann, tones on their bins; else no window, tones a quarter bin off
    int k0;
    int halfWidth;
    double snr, thd, sinad, enob, thdn; // dB, bits; kNa: "N/A"
};

// Printed by low_bin_readouts.py. Where k0 - W >= 1 the figures are those the
// sets gave before (the script checks it); below, the old THD is noted.
const Row kRows[] = {
    {true, 3, 10, 72.3441, -90.8329, 72.2831, 11.7148, -72.2831},   // before: THD -3.0088
    {true, 3, 20, 72.3124, kNa, kNa, kNa, kNa},                     // before: THD -3.0088
    {true, 5, 10, 72.4196, -57.7425, 57.5970, 9.2753, -57.5970},    // before: THD -3.0089
    {true, 5, 20, 72.4619, -87.0674, 72.3141, 11.7199, -72.3141},   // before: THD -3.0089
    {true, 16, 10, 72.7267, -39.5929, 39.5908, 6.2842, -39.5908},
    {true, 16, 20, 72.8340, -50.0021, 49.9795, 8.0099, -49.9795},   // before: THD -3.0089
    {true, 40, 10, 73.0813, -39.5695, 39.5675, 6.2803, -39.5675},
    {true, 40, 20, 73.8109, -39.5692, 39.5676, 6.2803, -39.5676},
    {true, 64, 10, 73.0092, -39.5898, 39.5878, 6.2837, -39.5878},
    {true, 64, 20, 73.9336, -39.5894, 39.5879, 6.2837, -39.5879},
    {true, 200, 10, 72.7075, -39.5947, 39.5926, 6.2845, -39.5926},
    {true, 200, 20, 73.1576, -39.5945, 39.5926, 6.2845, -39.5926},
    {false, 3, 10, 22.8364, -21.0733, 18.8557, 2.8398, -18.8557},   // before: THD -6.2676
    {false, 3, 20, 21.4212, kNa, kNa, kNa, kNa},                    // before: THD -6.2396
    {false, 5, 10, 24.4586, -20.9707, 19.3632, 2.9241, -19.3632},   // before: THD -6.2334
    {false, 5, 20, 25.3433, -24.2728, 21.7648, 3.3231, -21.7648},   // before: THD -6.2189
    {false, 16, 10, 26.4768, -21.2487, 20.1091, 3.0480, -20.1091},
    {false, 16, 20, 29.2409, -23.9425, 22.8191, 3.4982, -22.8191},  // before: THD -6.3718
    {false, 40, 10, 21.0318, -27.0938, 20.0710, 3.0417, -20.0710},
    {false, 40, 20, 28.5257, -24.4061, 22.9844, 3.5256, -22.9844},
    {false, 64, 10, 20.4336, -31.0168, 20.0695, 3.0414, -20.0695},
    {false, 64, 20, 24.4416, -28.3936, 22.9725, 3.5237, -22.9725},
    {false, 200, 10, 20.1447, -37.7240, 20.0695, 3.0414, -20.0695},
    {false, 200, 20, 23.1547, -36.5413, 22.9600, 3.5216, -22.9600},
};

void expectFigure(const std::optional<double>& got, double want, const char* what, const Row& r)
{
    if (std::isnan(want)) {
        EXPECT_FALSE(got.has_value()) << what << " k0 " << r.k0 << " W " << r.halfWidth << " hann " << r.hann;
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << " k0 " << r.k0 << " W " << r.halfWidth << " hann " << r.hann;
    EXPECT_NEAR(*got, want, 0.002) << what << " k0 " << r.k0 << " W " << r.halfWidth << " hann " << r.hann;
}

TEST(LowBinReadouts, FiguresMatchTheIndependentComputation)
{
    for (bool hann : {true, false})
        for (int k0 : {3, 5, 16, 40, 64, 200}) {
            const std::vector<float> mag = magnitudes(k0, hann);
            ASSERT_EQ(std::max_element(mag.begin(), mag.end()) - mag.begin(), k0);
            for (const Row& r : kRows) {
                if (r.hann != hann || r.k0 != k0)
                    continue;
                const Measurements m = measureSpectrum({mag, k0, kBins, r.halfWidth, true});
                expectFigure(m.snr, r.snr, "SNR", r);
                expectFigure(m.thd, r.thd, "THD", r);
                expectFigure(m.sinad, r.sinad, "SINAD", r);
                expectFigure(m.enob, r.enob, "ENOB", r);
                expectFigure(m.thdn, r.thdn, "THD+N", r);
                // A tone with harmonics at -40 dBc never reads a THD near the tone's own level.
                if (m.thd) {
                    EXPECT_LE(*m.thd, -20.0) << "k0 " << k0 << " W " << r.halfWidth;
                }
            }
        }
}

TEST(LowBinReadouts, HarmonicsInsideTheFundamentalWindowAreLeftOut)
{
    struct Case {
        int peak, bins, halfWidth;
        int fundFirst, fundLast;
        int harmFirst, harmLast; // -1: none
        int unresolved;
    };
    const Case cases[] = {
        // Multiples 6..21 all inside 1..23: nothing is resolvable.
        {3, 1024, 20, 1, 23, -1, -1, 6},
        // 10 and 15 inside 1..15; 20..35 with their windows of 11 give 9..46.
        {5, 512, 10, 1, 15, 16, 46, 2},
        // The window reaches bin 1 exactly: the old sets, nothing left out.
        {11, 512, 10, 1, 21, 22, 88, 0},
        // A peak on bin 1 and a tiny spectrum: the window stops at the last bin.
        {1, 8, 10, 1, 7, -1, -1, 0},
    };
    for (const Case& c : cases) {
        const MeasurementBins b = measurementBins(c.peak, c.bins, c.halfWidth);
        ASSERT_FALSE(b.fundamental.empty()) << c.peak;
        EXPECT_EQ(b.fundamental.front(), c.fundFirst) << c.peak;
        EXPECT_EQ(b.fundamental.back(), c.fundLast) << c.peak;
        EXPECT_EQ(int(b.fundamental.size()), c.fundLast - c.fundFirst + 1) << c.peak;
        if (c.harmFirst < 0) {
            EXPECT_TRUE(b.harmonics.empty()) << c.peak;
        } else {
            ASSERT_FALSE(b.harmonics.empty()) << c.peak;
            EXPECT_EQ(b.harmonics.front(), c.harmFirst) << c.peak;
            EXPECT_EQ(b.harmonics.back(), c.harmLast) << c.peak;
        }
        EXPECT_EQ(b.unresolvedHarmonics, c.unresolved) << c.peak;
        // The fundamental's window is neither harmonic nor noise.
        for (int k : b.fundamental) {
            EXPECT_EQ(std::count(b.harmonics.begin(), b.harmonics.end(), k), 0) << c.peak << " bin " << k;
            EXPECT_EQ(std::count(b.noise.begin(), b.noise.end(), k), 0) << c.peak << " bin " << k;
        }
    }
}

} // namespace
} // namespace vx::test
