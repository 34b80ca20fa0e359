// Seismic samples far beyond the 16-bit range: the full scale is the data's
// own largest magnitude, so a sine of the data's peak amplitude reads 0 dBFS
// in the spectrum of the imported trace, whatever the sample format.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/import_flow.h"
#include "model/settings_file.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::Stored;

constexpr int kN = 1024;
constexpr int kBin = 8; // whole cycles in the trace: the sine sits on a bin
constexpr double kPi = 3.14159265358979323846;

// The test's own reading of a written IBM float: fraction / 2^24 x 16^(e - 64).
double ibmValue(std::uint32_t bits)
{
    const double fraction = static_cast<double>(bits & 0x00FFFFFFu) / 16777216.0;
    const int exponent = static_cast<int>((bits >> 24) & 0x7F) - 64;
    const double v = fraction * std::pow(16.0, exponent);
    return (bits & 0x80000000u) ? -v : v;
}

// What a sample written as `stored` holds, read back as the test reads it.
double asStored(double v, Stored stored)
{
    switch (stored) {
    case Stored::Int16:
    case Stored::Int32:
        return static_cast<double>(std::llround(v));
    case Stored::Ieee32:
        return static_cast<float>(v);
    case Stored::Ieee64:
        return v;
    case Stored::Ibm32:
        return ibmValue(test::ibmBits(v));
    }
    return v;
}

struct ScaleCase {
    const char* name;
    const char* fileName;
    double amplitude;
    Stored stored;
    std::uint8_t code;
    std::endian order;
};

class SeismicFullScale : public test::SeismicHarness, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override
    {
        SeismicHarness::SetUp();
        ReadINI();
    }

    // The sine as the file holds it.
    static std::vector<double> sine(const ScaleCase& k)
    {
        std::vector<double> v(kN);
        for (int i = 0; i < kN; ++i)
            v[static_cast<std::size_t>(i)] = asStored(k.amplitude * std::sin(2.0 * kPi * kBin * i / kN), k.stored);
        return v;
    }

    template <class Spec>
    static Bytes written(const ScaleCase& k, const std::vector<double>& samples, Bytes (*write)(const Spec&))
    {
        Spec spec;
        spec.order = k.order;
        spec.code = k.code;
        spec.stored = k.stored;
        spec.samples = kN;
        spec.traces = {samples};
        return write(spec);
    }

    static Bytes file(const ScaleCase& k, const std::vector<double>& samples)
    {
        return std::string(k.fileName).ends_with(".sgy") ? written(k, samples, test::segyFile)
                                                          : written(k, samples, test::seg2File);
    }
};

TEST_P(SeismicFullScale, IsTheLargestMagnitudeAndASineOfItReadsZeroDbfs)
{
    const ScaleCase& k = GetParam();
    const std::vector<double> samples = sine(k);
    const std::string path = importFile(k.fileName, file(k, samples));
    beginLoad(common());
    resetProcessing(common());
    ASSERT_EQ(import::importFile(path, 1, importFilters(1)), LoadOutcome::Loaded) << testing::PrintToString(messages);
    CommonSettings& c = common();
    c.FftWindow = 10; // Uniform
    c.FftMode = 1;
    finishLoad(LoadKind::Import);

    double largest = 0;
    for (double v : samples)
        largest = std::max(largest, std::fabs(v));
    EXPECT_EQ(c.SamplesPerTrace, kN);
    EXPECT_EQ(c.FullScale, static_cast<float>(largest));

    // The test's own DFT of the samples as floats, scaled so that a sine of
    // amplitude A reads A: its largest bin and that bin's level.
    int peak = 1;
    double peakMagnitude = 0;
    for (int b = 1; b < kN / 2; ++b) {
        std::complex<double> sum = 0;
        for (int i = 0; i < kN; ++i)
            sum += static_cast<double>(static_cast<float>(samples[static_cast<std::size_t>(i)])) *
                   std::polar(1.0, -2.0 * kPi * b * i / kN);
        const double magnitude = 2.0 * std::abs(sum) / kN;
        if (magnitude > peakMagnitude) {
            peakMagnitude = magnitude;
            peak = b;
        }
    }
    const double level = 20.0 * std::log10(peakMagnitude / largest);
    ASSERT_EQ(peak, kBin);
    EXPECT_NEAR(level, 0.0, 0.01);
    EXPECT_EQ(c.PeakBin, peak);
    EXPECT_NEAR(c.PeakDb, level, 1e-3);
}

const ScaleCase kScaleCases[] = {
    {"SegyFloat", "a.sgy", 100000, Stored::Ieee32, 5, std::endian::big},
    {"SegyFloatLittle", "a.sgy", 100000, Stored::Ieee32, 5, std::endian::little},
    {"SegyIbm", "a.sgy", 100000, Stored::Ibm32, 1, std::endian::big},
    // 16-bit data keep the full scale they had.
    {"SegyInt16", "a.sgy", 32767, Stored::Int16, 3, std::endian::big},
    {"Seg2Int32", "a.sg2", 1000000, Stored::Int32, 2, std::endian::little},
    {"Seg2Float", "a.sg2", 100000, Stored::Ieee32, 4, std::endian::little},
    {"Seg2Double", "a.sg2", 100000, Stored::Ieee64, 5, std::endian::little},
    // Floats between whole numbers: the full scale is not cut to 2.
    {"SegyFloatFraction", "a.sgy", 2.75, Stored::Ieee32, 5, std::endian::big},
    {"Seg2FloatBelowOne", "a.sg2", 0.6, Stored::Ieee32, 4, std::endian::little},
    {"Seg2Int16", "a.sg2", 32767, Stored::Int16, 1, std::endian::little},
};

INSTANTIATE_TEST_SUITE_P(Formats, SeismicFullScale, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::import
