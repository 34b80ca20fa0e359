#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/measurements.h"

namespace vx::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kN = 4096;          // samples per trace
constexpr int kBins = kN / 2;     // bins measured

struct Range {
    int first, last;
};

// One synthetic trace: a tone on a bin, harmonics 2.. of given amplitudes and
// Gaussian noise, under one FFT window. The expected figures come from the
// three components transformed apart: the tone's and the harmonics' whole
// energy, and the noise's energy over the band that should count as noise,
// written out by hand for the case.
struct ToneCase {
    const char* name;
    int window;                      // FFT window code
    int dataBits;                    // picks the half-width
    int peakBin;
    std::vector<double> harmonics;   // amplitudes of harmonics 2, 3, ...
    double noiseSigma;
    std::vector<Range> noiseBand;    // bins that are noise, worked out by hand
    bool thdInDb = true;
};

using Spectrum = std::vector<std::complex<double>>;

// Plain DFT of the windowed samples, bins 0 .. kBins - 1.
Spectrum dft(const std::vector<double>& x, const std::vector<double>& w)
{
    static std::vector<std::complex<double>> twiddle = [] {
        std::vector<std::complex<double>> t(kN);
        for (int m = 0; m < kN; ++m)
            t[size_t(m)] = std::polar(1.0, -2 * kPi * m / kN);
        return t;
    }();
    Spectrum out(kBins);
    for (int k = 0; k < kBins; ++k) {
        std::complex<double> s = 0;
        for (int n = 0; n < kN; ++n)
            s += w[size_t(n)] * x[size_t(n)] * twiddle[size_t((int64_t(k) * n) % kN)];
        out[size_t(k)] = s;
    }
    return out;
}

double energy(const Spectrum& s)
{
    double e = 0;
    for (const auto& v : s)
        e += std::norm(v);
    return e;
}

// Gaussian noise from a fixed seed, the same on every platform.
std::vector<double> noise(double sigma, uint64_t seed)
{
    std::vector<double> out(kN);
    uint64_t state = seed;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (double((state >> 11) & ((1ULL << 53) - 1)) + 0.5) / double(1ULL << 53);
    };
    for (int n = 0; n < kN; ++n)
        out[size_t(n)] = sigma * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * kPi * uniform());
    return out;
}

std::vector<double> cosine(double amplitude, int bin, double phase)
{
    std::vector<double> out(kN);
    for (int n = 0; n < kN; ++n)
        out[size_t(n)] = amplitude * std::cos(2 * kPi * double(int64_t(bin) * n % kN) / kN + phase);
    return out;
}

double db(double powerRatio) { return 10 * std::log10(powerRatio); }

class ToneMeasurements : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneMeasurements, FiguresMatchTheComponents)
{
    const ToneCase& tc = GetParam();
    const std::vector<double>& w = windowWeights(tc.window, kN, 1);

    const Spectrum tone = dft(cosine(1.0, tc.peakBin, 0.3), w);
    std::vector<double> harmonicSum(kN, 0.0);
    double largestHarmonic = 0;
    for (size_t i = 0; i < tc.harmonics.size(); ++i) {
        const auto h = cosine(tc.harmonics[i], int(i + 2) * tc.peakBin, 0.7 * double(i + 1));
        for (int n = 0; n < kN; ++n)
            harmonicSum[size_t(n)] += h[size_t(n)];
        largestHarmonic = std::max(largestHarmonic, tc.harmonics[i]);
    }
    const Spectrum harm = dft(harmonicSum, w);
    const Spectrum hiss = dft(noise(tc.noiseSigma, 12345), w);

    std::vector<float> mag(kBins);
    for (int k = 0; k < kBins; ++k)
        mag[size_t(k)] = float(2.0 * std::abs(tone[size_t(k)] + harm[size_t(k)] + hiss[size_t(k)]));
    ASSERT_EQ(std::max_element(mag.begin(), mag.end()) - mag.begin(), tc.peakBin);

    const double ps = energy(tone);
    const double ph = energy(harm);
    double pn = 0;
    for (const Range& r : tc.noiseBand)
        for (int k = r.first; k <= r.last; ++k)
            pn += std::norm(hiss[size_t(k)]);

    const Measurements m = measureSpectrum(
        {mag, tc.peakBin, kBins, measurementHalfWidth(tc.dataBits, false), tc.thdInDb});
    ASSERT_TRUE(m.snr && m.thd && m.sinad && m.enob && m.thdn && m.sfdr);
    EXPECT_NEAR(*m.snr, db(ps / pn), 0.1);
    EXPECT_NEAR(*m.sinad, db(ps / (pn + ph)), 0.1);
    EXPECT_NEAR(*m.enob, (db(ps / (pn + ph)) - 1.76) / 6.02, 0.1 / 6.02);
    if (tc.thdInDb) {
        EXPECT_NEAR(*m.thd, db(ph / ps), 0.1);
        EXPECT_NEAR(*m.thdn, db((pn + ph) / ps), 0.1);
    } else {
        // Per cent: 0.1 dB is about 1.2 % of the value.
        EXPECT_NEAR(*m.thd, 100 * std::sqrt(ph / ps), 0.012 * 100 * std::sqrt(ph / ps));
        EXPECT_NEAR(*m.thdn, 100 * std::sqrt((pn + ph) / ps), 0.012 * 100 * std::sqrt((pn + ph) / ps));
    }
    // A tone and its harmonics on whole bins: the spur is the largest harmonic.
    EXPECT_NEAR(*m.sfdr, 20 * std::log10(1.0 / largestHarmonic), 0.1);
}

// Fundamental at bin 100, W = 10: the fundamental takes 90..110, harmonic k
// takes k*100 - 11 .. k*100 + 11 for k = 2..7, and every other bin from 2 up
// is noise.
const std::vector<Range> kBand100 = {{2, 89},    {111, 188}, {212, 288}, {312, 388},
                                     {412, 488}, {512, 588}, {612, 688}, {712, kBins - 1}};
// Fundamental at bin 64, W = 20 (16-bit data): 44..84, harmonics k*64 +- 21.
const std::vector<Range> kBand64 = {{2, 43},    {85, 106},  {150, 170}, {214, 234},
                                    {278, 298}, {342, 362}, {406, 426}, {470, kBins - 1}};
const std::vector<double> kHarmonics = {1e-2, 3e-3, 2e-3, 1e-3, 5e-4, 3e-4};

INSTANTIATE_TEST_SUITE_P(
    UniformHannFlatTop, ToneMeasurements,
    ::testing::Values(ToneCase{"Uniform", WindowUniform, 8, 100, kHarmonics, 5e-4, kBand100},
                      ToneCase{"Hann", WindowHann, 8, 100, kHarmonics, 5e-4, kBand100},
                      ToneCase{"FlatTop", WindowFlatTop, 8, 100, kHarmonics, 5e-4, kBand100},
                      ToneCase{"HannWide", WindowHann, 16, 64, {2e-2, 1e-3}, 2e-4, kBand64},
                      ToneCase{"FlatTopWide", WindowFlatTop, 16, 64, {3e-3, 8e-3, 1e-3}, 1e-3, kBand64},
                      ToneCase{"HannPercent", WindowHann, 8, 100, kHarmonics, 5e-4, kBand100, false}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<int> span(int first, int last)
{
    std::vector<int> v;
    for (int k = first; k <= last; ++k)
        v.push_back(k);
    return v;
}

TEST(MeasurementBins, SetsAreDisjointAndCoverTheBand)
{
    // Nb 512, peak 100, W 10: harmonics 2 to 5 fit, 6 does not (611 >= 512).
    const MeasurementBins b = measurementBins(100, 512, 10);
    EXPECT_EQ(b.fundamental, span(90, 110));
    std::vector<int> harm;
    for (int c : {200, 300, 400, 500})
        for (int k = c - 11; k <= c + 11; ++k)
            harm.push_back(k);
    EXPECT_EQ(b.harmonics, harm);
    // Noise: everything else from bin 2 up; harmonic 5's window reaches the top.
    std::vector<int> noise = span(2, 89);
    for (Range r : {Range{111, 188}, Range{212, 288}, Range{312, 388}, Range{412, 488}})
        for (int k = r.first; k <= r.last; ++k)
            noise.push_back(k);
    EXPECT_EQ(b.noise, noise);
}

TEST(MeasurementBins, LowPeakKeepsItsWindowFromBinOneAndSharedBinsCountOnce)
{
    // Peak at bin 5, W 10: the window would reach below bin 1, so the
    // fundamental is bins 1..15; multiples 10 and 15 lie inside it and are
    // no harmonics; the other windows overlap each other and the
    // fundamental, and no bin is counted twice.
    const MeasurementBins b = measurementBins(5, 512, 10);
    EXPECT_EQ(b.fundamental, span(1, 15));
    EXPECT_EQ(b.harmonics, span(16, 35 + 11));
    EXPECT_EQ(b.unresolvedHarmonics, 2);
    // Noise starts above the last harmonic window.
    EXPECT_EQ(b.noise, span(47, 511));
}

TEST(MeasurementBins, EveryBinStaysBelowTheComputedBins)
{
    for (int peak : {0, 1, 3, 250, 500, 509, 510, 511}) {
        const MeasurementBins b = measurementBins(peak, 512, 10);
        for (const auto* set : {&b.fundamental, &b.harmonics, &b.noise})
            for (int k : *set) {
                EXPECT_GE(k, 0) << peak;
                EXPECT_LT(k, 512) << peak;
            }
        // Near the top the window is clipped at the last bin.
        if (peak > 501) {
            EXPECT_EQ(b.fundamental, span(peak - 10, 511));
        }
    }
}

TEST(Measurements, UndefinedFiguresAreEmpty)
{
    struct Case {
        const char* name;
        std::vector<float> mag;
        int peak;
        bool thdInDb;
        bool snr, thd, sfdr, sinad, thdn;
    };
    std::vector<float> quiet(512, 0.0f);
    std::vector<float> toneOnly = quiet;
    toneOnly[100] = 1.0f;
    std::vector<float> toneHarm = toneOnly;
    toneHarm[200] = 0.01f;
    std::vector<float> topPeak(512, 1e-4f);
    topPeak[511] = 1.0f;
    std::vector<float> noHarmonicsNoise(512, 1e-4f);
    noHarmonicsNoise[300] = 1.0f; // 2 * 300 + 11 >= 512: no multiple fits
    const Case cases[] = {
        // A zero fundamental: nothing can be related to it.
        {"silence", quiet, 100, true, false, false, false, false, false},
        // Nothing but the tone: no noise power, no spur; the harmonic power
        // is 0, which a dB THD cannot show, and a per-cent THD reads N/A
        // where the dB one does.
        {"toneOnly", toneOnly, 100, true, false, false, false, false, false},
        {"toneOnlyPercent", toneOnly, 100, false, false, false, false, false, false},
        {"toneAndHarmonic", toneHarm, 100, true, false, true, true, true, true},
        // Peak on the last bin: no room for a spur above it.
        {"topPeak", topPeak, 511, true, true, false, false, true, true},
        // No harmonic window in range: a dB THD is undefined; no spur above
        // twice the peak either.
        {"noHarmonics", noHarmonicsNoise, 300, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        const Measurements m = measureSpectrum({c.mag, c.peak, 512, 10, c.thdInDb});
        EXPECT_EQ(m.snr.has_value(), c.snr) << c.name;
        EXPECT_EQ(m.thd.has_value(), c.thd) << c.name;
        EXPECT_EQ(m.sfdr.has_value(), c.sfdr) << c.name;
        EXPECT_EQ(m.sinad.has_value(), c.sinad) << c.name;
        EXPECT_EQ(m.enob.has_value(), c.sinad) << c.name;
        EXPECT_EQ(m.thdn.has_value(), c.thdn) << c.name;
    }
}

// Magnitudes of a Hann-windowed tone on `peak` with two small harmonics and
// noise, N samples, bins 0 .. N/2 - 1.
std::vector<float> toneMagnitudes(int n, int peak, double sigma)
{
    const std::vector<double>& w = windowWeights(WindowHann, n, 1);
    std::vector<double> x(size_t(n), 0.0);
    uint64_t state = 777;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (double((state >> 11) & ((1ULL << 53) - 1)) + 0.5) / double(1ULL << 53);
    };
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        x[size_t(i)] = 0.5 * std::cos(peak * t + 0.3) + 0.003 * std::cos(2 * peak * t) +
                       0.001 * std::cos(3 * peak * t) +
                       sigma * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * kPi * uniform());
    }
    std::vector<float> mag(size_t(n / 2));
    for (int k = 0; k < n / 2; ++k) {
        std::complex<double> s = 0;
        for (int i = 0; i < n; ++i)
            s += w[size_t(i)] * x[size_t(i)] * std::polar(1.0, -2 * kPi * double(int64_t(k) * i % n) / n);
        mag[size_t(k)] = float(2.0 * std::abs(s) / n);
    }
    return mag;
}

double powerOver(const std::vector<float>& mag, const std::vector<Range>& ranges)
{
    double p = 0;
    for (const Range& r : ranges)
        for (int k = r.first; k <= r.last; ++k)
            p += double(mag[size_t(k)]) * mag[size_t(k)];
    return p;
}

TEST(Measurements, NoiseIsEveryBinOutsideTheFundamentalAndHarmonicWindows)
{
    struct Case {
        const char* name;
        int n;
        int dataBits;
        int peak;
        std::vector<Range> fundamental; // worked out by hand
        std::vector<Range> noise;
        bool thd, sfdr;                 // figures that have a set here
        bool distortion;                // no multiple inside the fundamental's window
    };
    const Case cases[] = {
        // A radar trace's peak below W + 1: the window from bin 1 up is the
        // fundamental (1..36); harmonics 3..7 cover 37..133, but the 2nd
        // (32) lies inside the fundamental's window: no distortion figure.
        {"lowPeakWide", 512, 16, 16, {{1, 36}}, {{134, 255}}, false, true, false},
        // A 1 kHz tone at N 256: fundamental 1..25, harmonics 6 and 7 26..56,
        // 2 to 5 inside the fundamental's window.
        {"bin5", 256, 16, 5, {{1, 25}}, {{57, 127}}, false, true, false},
        // The middle: harmonics 2..5 fit (6 x 100 + 11 is not below 512).
        {"middle", 1024, 8, 100, {{90, 110}}, {{2, 89}, {111, 188}, {212, 288}, {312, 388}, {412, 488}}, true, true, true},
        // Near the top: no harmonic and no spur fits above the peak; the
        // window is clipped at the last bin.
        {"nearTop", 256, 8, 120, {{110, 127}}, {{2, 109}}, false, false, true},
    };
    for (const Case& c : cases) {
        const std::vector<float> mag = toneMagnitudes(c.n, c.peak, 1e-4);
        ASSERT_EQ(std::max_element(mag.begin(), mag.end()) - mag.begin(), c.peak) << c.name;
        const int bins = c.n / 2;
        const int w = measurementHalfWidth(c.dataBits, false);
        const Measurements m = measureSpectrum({mag, c.peak, bins, w, true});
        ASSERT_TRUE(m.snr) << c.name;
        ASSERT_EQ(m.sinad && m.enob && m.thdn, c.distortion) << c.name;
        ASSERT_EQ(m.sinad || m.enob || m.thdn, c.distortion) << c.name;
        EXPECT_EQ(m.thd.has_value(), c.thd) << c.name;
        EXPECT_EQ(m.sfdr.has_value(), c.sfdr) << c.name;
        const double ps = powerOver(mag, c.fundamental);
        const double pn = powerOver(mag, c.noise);
        EXPECT_NEAR(*m.snr, db(ps / pn), 0.01) << c.name;
        if (c.distortion) {
            EXPECT_NEAR(*m.enob, (*m.sinad - 1.76) / 6.02, 1e-9) << c.name;
        }
        if (c.thd) {
            EXPECT_LE(*m.sinad, *m.snr) << c.name;
            EXPECT_NEAR(*m.thdn, -*m.sinad, 1e-9) << c.name;
        }
    }
    // Nothing to relate to: a silent spectrum, or a zero fundamental (its
    // window from bin 1 up) among non-zero bins.
    std::vector<float> silent(256, 0.0f);
    std::vector<float> zeroFundamental(256, 1e-3f);
    std::fill(zeroFundamental.begin() + 1, zeroFundamental.begin() + 26, 0.0f);
    for (const auto* mag : {&silent, &zeroFundamental}) {
        const Measurements m = measureSpectrum({*mag, 5, 256, 20, true});
        EXPECT_FALSE(m.snr || m.thd || m.sfdr || m.sinad || m.enob || m.thdn);
    }
}

TEST(Measurements, WorkedExamples)
{
    std::vector<float> mag(512, 0.0f);
    mag[100] = 1.0f;
    for (int k = 2; k < 89; ++k)
        mag[size_t(k)] = 1e-6f;
    // A harmonic ratio of 0.02 reads 2 per cent.
    mag[200] = 0.02f;
    Measurements m = measureSpectrum({mag, 100, 512, 10, false});
    ASSERT_TRUE(m.thd);
    EXPECT_NEAR(*m.thd, 2.0, 1e-4);
    // A spur 60 dB below the fundamental.
    mag[200] = 0.0005f;
    mag[250] = 0.001f;
    m = measureSpectrum({mag, 100, 512, 10, false});
    ASSERT_TRUE(m.sfdr);
    EXPECT_NEAR(*m.sfdr, 60.0, 1e-4);
}

TEST(Measurements, SpurSearchStaysInsideTheBins)
{
    // Peak in the lowest bins: the neighbourhood of a low candidate would
    // reach below bin 0; the bins end exactly where the array ends.
    std::vector<float> mag(64, 1e-3f);
    mag[3] = 1.0f;
    mag[7] = 0.1f;
    const auto spur = largestSpurBin(mag, 3, 64, 10);
    ASSERT_TRUE(spur);
    EXPECT_EQ(*spur, 7);
    const Measurements m = measureSpectrum({mag, 3, 64, 10, true});
    ASSERT_TRUE(m.sfdr);
    EXPECT_NEAR(*m.sfdr, 20.0, 1e-4);
}

TEST(Measurements, HalfWidthFollowsTheData)
{
    EXPECT_EQ(measurementHalfWidth(8, false), 10);
    EXPECT_EQ(measurementHalfWidth(16, false), 20);
    EXPECT_EQ(measurementHalfWidth(16, true), 16);
    EXPECT_EQ(measurementHalfWidth(0, true), 16);
}

} // namespace
} // namespace vx::test
