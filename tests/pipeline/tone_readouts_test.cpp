// The measurement readouts of whole spectrum passes, from tones in the lowest
// bins to the last bin, a spike, a DC offset and the shortest frames, against
// figures computed apart with numpy by tone_readouts.py beside this file (run
// it to print the table again; its docstring states the rules).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/measurements.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNa = std::numeric_limits<double>::quiet_NaN(); // the readout reads "N/A"
constexpr int kSpikeAt = 300;

enum class Kind { Tone, Spike, Dc, Tiny };

// Uniform noise of the given half-range from a 64-bit LCG (the script's).
std::vector<double> hiss(int n, double sigma)
{
    std::vector<double> out(static_cast<size_t>(n));
    uint64_t state = 4242;
    for (int i = 0; i < n; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = (double((state >> 11) & ((1ULL << 53) - 1)) + 0.5) / double(1ULL << 53);
        out[size_t(i)] = sigma * (2 * u - 1);
    }
    return out;
}

// The trace of a case, as the script builds it: a tone of amplitude 1 on bin
// f with its 2nd harmonic at -40 dBc and its 3rd at -50 dBc where they lie
// below N/2, and noise; a unit spike; a DC offset with noise; or a frame of
// 2 or 4 fixed samples.
Trace caseTrace(Kind kind, int n, double f)
{
    std::vector<double> x(static_cast<size_t>(n), 0.0);
    const std::vector<double> noise = hiss(n, 3e-4);
    switch (kind) {
    case Kind::Tone:
        for (int i = 0; i < n; ++i) {
            double v = std::cos(2 * kPi * f * i / n + 0.3);
            if (2 * f < n / 2.0)
                v += std::pow(10.0, -40.0 / 20) * std::cos(2 * kPi * 2 * f * i / n + 0.7);
            if (3 * f < n / 2.0)
                v += std::pow(10.0, -50.0 / 20) * std::cos(2 * kPi * 3 * f * i / n + 1.4);
            x[size_t(i)] = v + noise[size_t(i)];
        }
        break;
    case Kind::Spike:
        x[size_t(kSpikeAt)] = 1.0;
        break;
    case Kind::Dc:
        for (int i = 0; i < n; ++i)
            x[size_t(i)] = 0.5 + noise[size_t(i)];
        break;
    case Kind::Tiny:
        x = n == 2 ? std::vector<double>{0.25, -0.5} : std::vector<double>{0.5, 0.25, -0.5, 0.125};
        break;
    }
    Trace t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[size_t(i)] = float(x[size_t(i)]);
    return t;
}

struct Row {
    Kind kind;
    int n;
    bool hann;     // Hann, tones on their bins; else no window, tones a quarter bin above
    int bin;       // the tone's bin
    int halfWidth; // W
    int peakBin;   // the dB display's peak (checked for tones and the shortest frames)
    bool noPeak;   // the peak readout says "no signal"
    double fig[6]; // SNR, THD, SFDR, SINAD (dB), ENOB (bits), THD+N (dB); kNa: "N/A"
};

// Printed by tone_readouts.py.
const Row kRows[] = {
    {Kind::Tone, 64, true, 5, 20, 5, false, {kNa, kNa, 39.2960, kNa, kNa, kNa}},
    {Kind::Tone, 64, false, 5, 20, 5, false, {kNa, kNa, 25.1966, kNa, kNa, kNa}},
    {Kind::Tone, 64, true, 10, 20, 10, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tone, 64, false, 10, 20, 10, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tone, 64, true, 16, 20, 16, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tone, 64, false, 16, 20, 16, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 5, 20, 5, false, {72.9440, kNa, 39.9714, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 5, 10, 5, false, {72.8620, kNa, 39.9714, kNa, kNa, kNa}},
    {Kind::Tone, 1024, false, 5, 20, 5, false, {25.4153, kNa, 24.5975, kNa, kNa, kNa}},
    {Kind::Tone, 1024, false, 5, 10, 5, false, {24.5194, kNa, 24.5975, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 10, 20, 10, false, {73.3922, kNa, 39.9897, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 10, 10, 10, false, {73.2941, kNa, 39.9897, kNa, kNa, kNa}},
    {Kind::Tone, 1024, false, 10, 20, 10, false, {27.6791, kNa, 29.5333, kNa, kNa, kNa}},
    {Kind::Tone, 1024, false, 10, 10, 10, false, {27.1220, kNa, 29.5333, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 16, 20, 16, false, {73.7817, kNa, 39.9870, kNa, kNa, kNa}},
    {Kind::Tone, 1024, true, 16, 10, 16, false, {73.5807, -39.5730, 39.9870, 39.5713, 6.2809, -39.5713}},
    {Kind::Tone, 1024, false, 16, 20, 16, false, {29.5492, kNa, 32.6778, kNa, kNa, kNa}},
    {Kind::Tone, 1024, false, 16, 10, 16, false, {26.4939, -21.3181, 32.6778, 20.1664, 3.0575, -20.1664}},
    {Kind::Tone, 1024, true, 40, 20, 40, false, {75.9715, -39.5841, 39.9937, 39.5831, 6.2829, -39.5831}},
    {Kind::Tone, 1024, true, 40, 10, 40, false, {73.8950, -39.5846, 39.9937, 39.5830, 6.2829, -39.5830}},
    {Kind::Tone, 1024, false, 40, 20, 40, false, {28.5247, -24.5272, 37.5954, 23.0711, 3.5401, -23.0711}},
    {Kind::Tone, 1024, false, 40, 10, 40, false, {21.0375, -27.2127, 37.5954, 20.0989, 3.0463, -20.0989}},
    {Kind::Tone, 1024, true, 200, 20, 200, false, {73.2847, -40.0045, 40.0062, 40.0024, 6.3526, -40.0024}},
    {Kind::Tone, 1024, true, 200, 10, 200, false, {72.7882, -40.0046, 40.0062, 40.0023, 6.3525, -40.0023}},
    {Kind::Tone, 1024, false, 200, 20, 200, false, {23.1197, -38.5395, 41.7694, 22.9968, 3.5277, -22.9968}},
    {Kind::Tone, 1024, false, 200, 10, 200, false, {20.1399, -39.1946, 41.7694, 20.0862, 3.0442, -20.0862}},
    {Kind::Tone, 1024, true, 400, 20, 400, false, {72.7591, kNa, kNa, 72.7591, 11.7939, -72.7591}},
    {Kind::Tone, 1024, true, 400, 10, 400, false, {72.5345, kNa, kNa, 72.5345, 11.7566, -72.5345}},
    {Kind::Tone, 1024, false, 400, 20, 400, false, {23.0428, kNa, kNa, 23.0428, 3.5353, -23.0428}},
    {Kind::Tone, 1024, false, 400, 10, 400, false, {20.1277, kNa, kNa, 20.1277, 3.0511, -20.1277}},
    {Kind::Tone, 1024, true, 500, 20, 500, false, {72.6984, kNa, kNa, 72.6984, 11.7838, -72.6984}},
    {Kind::Tone, 1024, true, 500, 10, 500, false, {72.5785, kNa, kNa, 72.5785, 11.7639, -72.5785}},
    {Kind::Tone, 1024, false, 500, 20, 500, false, {22.5278, kNa, kNa, 22.5278, 3.4498, -22.5278}},
    {Kind::Tone, 1024, false, 500, 10, 500, false, {20.1821, kNa, kNa, 20.1821, 3.0601, -20.1821}},
    {Kind::Tone, 1024, true, 511, 20, 511, false, {71.7894, kNa, kNa, 71.7894, 11.6328, -71.7894}},
    {Kind::Tone, 1024, true, 511, 10, 511, false, {71.6847, kNa, kNa, 71.6847, 11.6154, -71.6847}},
    {Kind::Tone, 1024, false, 511, 20, 511, false, {21.6283, kNa, kNa, 21.6283, 3.3004, -21.6283}},
    {Kind::Tone, 1024, false, 511, 10, 511, false, {18.8718, kNa, kNa, 18.8718, 2.8425, -18.8718}},
    {Kind::Tone, 4096, true, 5, 20, 5, false, {72.2273, kNa, 39.9916, kNa, kNa, kNa}},
    {Kind::Tone, 4096, false, 5, 20, 5, false, {25.3157, kNa, 24.5705, kNa, kNa, kNa}},
    {Kind::Tone, 4096, true, 10, 20, 10, false, {72.3235, kNa, 39.9934, kNa, kNa, kNa}},
    {Kind::Tone, 4096, false, 10, 20, 10, false, {27.4601, kNa, 29.5070, kNa, kNa, kNa}},
    {Kind::Tone, 4096, true, 16, 20, 16, false, {72.3782, kNa, 40.0050, kNa, kNa, kNa}},
    {Kind::Tone, 4096, false, 16, 20, 16, false, {29.1382, kNa, 32.6691, kNa, kNa, kNa}},
    {Kind::Tone, 4096, true, 40, 20, 40, false, {72.7351, -39.5873, 40.0010, 39.5852, 6.2833, -39.5852}},
    {Kind::Tone, 4096, false, 40, 20, 40, false, {28.5986, -24.3256, 37.6947, 22.9462, 3.5193, -22.9462}},
    {Kind::Tone, 4096, true, 200, 20, 200, false, {72.8180, -39.5904, 40.0043, 39.5883, 6.2838, -39.5883}},
    {Kind::Tone, 4096, false, 200, 20, 200, false, {23.1549, -36.2870, 41.7303, 22.9487, 3.5197, -22.9487}},
    {Kind::Tone, 4096, true, 400, 20, 400, false, {72.6242, -39.5893, 40.0040, 39.5871, 6.2836, -39.5871}},
    {Kind::Tone, 4096, false, 400, 20, 400, false, {23.0669, -38.6176, 42.3048, 22.9476, 3.5195, -22.9476}},
    {Kind::Tone, 4096, true, 500, 20, 500, false, {72.4995, -39.5882, 40.0028, 39.5860, 6.2834, -39.5860}},
    {Kind::Tone, 4096, false, 500, 20, 500, false, {23.0555, -39.0084, 42.4355, 22.9466, 3.5194, -22.9466}},
    {Kind::Tone, 4096, true, 511, 20, 511, false, {72.3712, -39.5863, 39.9994, 39.5840, 6.2831, -39.5840}},
    {Kind::Tone, 4096, false, 511, 20, 511, false, {23.0521, -39.1241, 42.4476, 22.9461, 3.5193, -22.9461}},
    {Kind::Tone, 2048, true, 3, 10, 3, false, {72.3444, kNa, 39.9453, kNa, kNa, kNa}},
    {Kind::Tone, 2048, true, 3, 20, 3, false, {72.3117, kNa, 39.9453, kNa, kNa, kNa}},
    {Kind::Tone, 2048, false, 3, 10, 3, false, {22.8364, kNa, 19.3928, kNa, kNa, kNa}},
    {Kind::Tone, 2048, false, 3, 20, 3, false, {21.4212, kNa, 19.3928, kNa, kNa, kNa}},
    {Kind::Tone, 2048, true, 5, 10, 5, false, {72.4197, kNa, 39.9668, kNa, kNa, kNa}},
    {Kind::Tone, 2048, true, 5, 20, 5, false, {72.4623, kNa, 39.9668, kNa, kNa, kNa}},
    {Kind::Tone, 2048, false, 5, 10, 5, false, {24.4586, kNa, 24.5768, kNa, kNa, kNa}},
    {Kind::Tone, 2048, false, 5, 20, 5, false, {25.3433, kNa, 24.5768, kNa, kNa, kNa}},
    {Kind::Tone, 2048, true, 16, 10, 16, false, {72.7263, -39.5930, 40.0044, 39.5909, 6.2842, -39.5909}},
    {Kind::Tone, 2048, true, 16, 20, 16, false, {72.8349, kNa, 40.0044, kNa, kNa, kNa}},
    {Kind::Tone, 2048, false, 16, 10, 16, false, {26.4768, -21.2487, 32.6714, 20.1091, 3.0480, -20.1091}},
    {Kind::Tone, 2048, false, 16, 20, 16, false, {29.2409, kNa, 32.6714, kNa, kNa, kNa}},
    {Kind::Tone, 2048, true, 40, 10, 40, false, {73.0709, -39.5695, 39.9862, 39.5676, 6.2803, -39.5676}},
    {Kind::Tone, 2048, true, 40, 20, 40, false, {73.8101, -39.5692, 39.9862, 39.5676, 6.2803, -39.5676}},
    {Kind::Tone, 2048, false, 40, 10, 40, false, {21.0318, -27.0938, 37.6569, 20.0710, 3.0417, -20.0710}},
    {Kind::Tone, 2048, false, 40, 20, 40, false, {28.5257, -24.4061, 37.6569, 22.9844, 3.5256, -22.9844}},
    {Kind::Tone, 2048, true, 64, 10, 64, false, {72.9979, -39.5897, 40.0006, 39.5877, 6.2837, -39.5877}},
    {Kind::Tone, 2048, true, 64, 20, 64, false, {73.9334, -39.5894, 40.0006, 39.5878, 6.2837, -39.5878}},
    {Kind::Tone, 2048, false, 64, 10, 64, false, {20.4336, -31.0168, 39.3909, 20.0695, 3.0414, -20.0695}},
    {Kind::Tone, 2048, false, 64, 20, 64, false, {24.4416, -28.3936, 39.3909, 22.9725, 3.5237, -22.9725}},
    {Kind::Tone, 2048, true, 200, 10, 200, false, {72.6999, -39.5947, 40.0049, 39.5926, 6.2845, -39.5926}},
    {Kind::Tone, 2048, true, 200, 20, 200, false, {73.1575, -39.5945, 40.0049, 39.5926, 6.2845, -39.5926}},
    {Kind::Tone, 2048, false, 200, 10, 200, false, {20.1447, -37.7240, 41.6459, 20.0695, 3.0414, -20.0695}},
    {Kind::Tone, 2048, false, 200, 20, 200, false, {23.1547, -36.5413, 41.6459, 22.9600, 3.5216, -22.9600}},
    {Kind::Spike, 1024, true, 0, 20, 3, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Dc, 1024, true, 0, 20, 3, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tiny, 2, true, 0, 20, 0, true, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tiny, 4, true, 0, 20, 0, true, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Spike, 1024, false, 0, 20, 3, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Dc, 1024, false, 0, 20, 249, false, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tiny, 2, false, 0, 20, 0, true, {kNa, kNa, kNa, kNa, kNa, kNa}},
    {Kind::Tiny, 4, false, 0, 20, 1, true, {kNa, kNa, kNa, kNa, kNa, kNa}},
};

const char* const kNames[6] = {"SNR", "THD", "SFDR", "SINAD", "ENOB", "THD+N"};

std::string caseName(const Row& r)
{
    static const char* const kinds[] = {"tone", "spike", "dc", "tiny"};
    return std::string(kinds[int(r.kind)]) + " N " + std::to_string(r.n) + (r.hann ? " Hann" : " Uniform") +
           " bin " + std::to_string(r.bin) + " W " + std::to_string(r.halfWidth);
}

void expectFigure(const std::optional<double>& got, double want, const char* what)
{
    if (std::isnan(want)) {
        EXPECT_FALSE(got.has_value()) << what << " reads " << got.value_or(0) << ", not N/A";
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << " reads N/A, not " << want;
    EXPECT_NEAR(*got, want, 0.005) << what;
}

class ToneReadouts : public PipelineTest {};

TEST_F(ToneReadouts, FiguresMatchTheIndependentComputation)
{
    int index = 0;
    for (const Row& r : kRows) {
        SCOPED_TRACE(caseName(r));
        // Each case its own work file, in a record as fresh as the first's.
        resetCommon();
        resetPipelineState();
        const std::string path = writeWorkFile(freshFolder("ToneReadouts" + std::to_string(index++)),
                                               {caseTrace(r.kind, r.n, r.bin + (r.hann ? 0.0 : 0.25))});
        useWorkFile(path, r.n, 1, 1.0f, 1024.0);
        CommonSettings& c = common();
        c.FftWindow = r.hann ? WindowHann : WindowUniform;
        SetWindowType();
        ASSERT_TRUE(passAt(0));
        if (r.kind == Kind::Tone || r.kind == Kind::Tiny) {
            EXPECT_EQ(c.PeakBin, r.peakBin);
        }
        EXPECT_EQ(spectrumWithoutPeak(), r.noPeak);

        const MeasurementInput in{c.SpectrumMag, c.PeakBin, c.AnalysisBins, r.halfWidth, true};
        const Measurements m = measureSpectrum(in);
        const std::optional<double>* got[6] = {&m.snr, &m.thd, &m.sfdr, &m.sinad, &m.enob, &m.thdn};
        for (int i = 0; i < 6; ++i)
            expectFigure(*got[i], r.fig[i], kNames[i]);
        // ENOB follows SINAD and is never below 0 bits.
        if (m.enob) {
            EXPECT_GE(*m.enob, 0.0);
        }

        // In per cent, THD and THD+N read N/A where the dB figures do, and
        // the same ratio where they do not.
        MeasurementInput percent = in;
        percent.thdInDb = false;
        const Measurements p = measureSpectrum(percent);
        const std::optional<double>* percentFigures[2] = {&p.thd, &p.thdn};
        const double dbFigures[2] = {r.fig[1], r.fig[5]};
        for (int i = 0; i < 2; ++i) {
            const char* name = i == 0 ? "THD %" : "THD+N %";
            if (std::isnan(dbFigures[i])) {
                EXPECT_FALSE(percentFigures[i]->has_value()) << name;
                continue;
            }
            ASSERT_TRUE(percentFigures[i]->has_value()) << name;
            const double want = 100 * std::pow(10.0, dbFigures[i] / 20);
            EXPECT_NEAR(**percentFigures[i], want, want * 0.002) << name;
        }
    }
}

TEST(ToneReadoutBins, HarmonicsInsideTheFundamentalWindowAreLeftOut)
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
        // A peak on bin 1 and a tiny spectrum: the window stops at the last
        // bin, and every multiple up to 7 lies inside it.
        {1, 8, 10, 1, 7, -1, -1, 6},
        // N 64, W 20: the multiples 20 and 30 lie inside 1..30 although their
        // own windows would not fit below bin 32; they are unresolved, not
        // out of range.
        {10, 32, 20, 1, 30, -1, -1, 2},
        // A peak in the top W bins keeps its window up to the last bin.
        {500, 512, 20, 480, 511, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        const MeasurementBins b = measurementBins(c.peak, c.bins, c.halfWidth);
        ASSERT_FALSE(b.fundamental.empty());
        EXPECT_EQ(b.fundamental.front(), c.fundFirst);
        EXPECT_EQ(b.fundamental.back(), c.fundLast);
        EXPECT_EQ(int(b.fundamental.size()), c.fundLast - c.fundFirst + 1);
        if (c.harmFirst < 0) {
            EXPECT_TRUE(b.harmonics.empty());
        } else {
            ASSERT_FALSE(b.harmonics.empty());
            EXPECT_EQ(b.harmonics.front(), c.harmFirst);
            EXPECT_EQ(b.harmonics.back(), c.harmLast);
        }
        EXPECT_EQ(b.unresolvedHarmonics, c.unresolved);
        // The fundamental's window is neither harmonic nor noise.
        for (int k : b.fundamental) {
            EXPECT_EQ(std::count(b.harmonics.begin(), b.harmonics.end(), k), 0) << "bin " << k;
            EXPECT_EQ(std::count(b.noise.begin(), b.noise.end(), k), 0) << "bin " << k;
        }
    }
}

} // namespace
} // namespace vx::test
