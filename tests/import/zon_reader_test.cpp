/*
 * Checks the reader that turns radar profile files into a work file of floats plus the fields of
 * common(). Each test describes a file as a ZonSpec, or damages its bytes by hand, and the
 * fixture's read() imports those bytes and runs ReadZonFile(). Results come back two ways: the
 * ReadResult tells whether the read succeeded, while sizes, time window and work file path are
 * left in the shared settings. The parameterised suites vary the trace length, the tag bytes, the
 * time text and the kind of damage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "import/zon_reader.h"
#include "support/fixtures_radar.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::radarSample;
using test::radarTraces;
using test::readFloats;
using test::ZonSpec;
using test::zonFile;

class ZonReader : public test::RadarHarness {
protected:
    ReadResult read(const ZonSpec& spec) { return read(zonFile(spec)); }
    // ReadZonFile() takes no arguments, so importFile() has to put the bytes in place first. The
    // ZonSpec overload ends up here too, after zonFile() has built its bytes.
    ReadResult read(const Bytes& bytes)
    {
        importFile("profile.dt", bytes);
        return ReadZonFile();
    }

};

ZonSpec spec(int samples, int traces)
{
    ZonSpec s;
    s.samples = static_cast<std::int16_t>(samples);
    // radarTraces() takes the trace count first, the reverse of this function's own order.
    s.traces = radarTraces(traces, samples);
    return s;
}

TEST_F(ZonReader, ReadsHeaderAndTracesBetweenTheirTags)
{
    ZonSpec s = spec(512, 5);
    Bytes bytes = zonFile(s);
    ReadResult r = read(bytes);
    ASSERT_TRUE(r.ok()) << r.message;
    const CommonSettings& c = common();
    EXPECT_EQ(c.FileSize, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(c.FileSamplesPerTrace, 512);
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_EQ(c.TraceCount, 5);
    // The time window is in seconds for this format.
    EXPECT_EQ(c.TimeWindowNs, static_cast<float>(5e-8));
    // The expected rate divides by the window after its rounding to float, because that is the
    // value kept; dividing by the double 5e-8 would differ in the last digits.
    EXPECT_DOUBLE_EQ(c.SampleRate, 512 / static_cast<double>(static_cast<float>(5e-8)));
    EXPECT_EQ(c.FullScale, 32767.0f); // whatever the data reach
    EXPECT_EQ(c.DataBits, 16);
    EXPECT_EQ(c.WorkFileSize, 4 * 512 * 5);
    EXPECT_EQ(c.TraceFile, c.WorkFile);
    EXPECT_EQ(progressMaximum, 5);

    std::vector<float> work = readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 512u * 5u);
    // The first, second and last samples of the first, second and last traces: a wrong start or a
    // wrong stride between traces shows up in at least one of them.
    for (int t : {0, 1, 4})
        for (int k : {0, 1, 511})
            EXPECT_EQ(work[512 * t + k], radarSample(t, k)) << "trace " << t << " sample " << k;
}

TEST_F(ZonReader, ThousandTracesAfterTheFirstTagAreCounted)
{
    ZonSpec s = spec(512, 1000);
    Bytes bytes = zonFile(s);
    // One trace takes 512 samples of 2 bytes and a 4-byte tag, 1028 in all. The sum adds the first
    // tag and takes off the one that would follow the last trace, since the file ends with data.
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), test::zonFirstTag(s) + 4 + 1000 * 1028 - 4);
    ASSERT_TRUE(read(bytes).ok());
    EXPECT_EQ(common().TraceCount, 1000);
}

class ZonLength : public ZonReader, public ::testing::WithParamInterface<test::LengthCase> {};

TEST_P(ZonLength, FiveHundredSamplesArePaddedOrTruncated)
{
    // 500 lies between the powers of two 256 and 512, so the trace has to change length, and this
    // setting, made before the read, picks the direction.
    common().PadToPow2 = GetParam().pad;
    ASSERT_TRUE(read(spec(500, 3)).ok());
    expectFiveHundredFitted(GetParam(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZonLength, ::testing::ValuesIn(test::kLengthCases), test::CaseName{});

struct TagCase {
    const char* name;
    Bytes tag;
};

class ZonTag : public ZonReader, public ::testing::WithParamInterface<TagCase> {};

TEST_P(ZonTag, EachTagFormIsFound)
{
    ZonSpec s = spec(8, 3);
    s.tag = GetParam().tag;
    ASSERT_TRUE(read(s).ok());
    EXPECT_EQ(common().TraceCount, 3);
    // With 8 samples per trace, index 8 is the first sample of the second trace, so the tag
    // between the traces must have been left out of the data.
    EXPECT_EQ(readFloats(common().WorkFile)[8], radarSample(1, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ZonTag,
                         ::testing::Values(TagCase{"R00", {0x52, 0x00, 0x00, 0x00}},
                                           TagCase{"R37", {0x52, 0x37, 0x00, 0x00}},
                                           TagCase{"R38", {0x52, 0x38, 0x00, 0x00}},
                                           TagCase{"R39", {0x52, 0x39, 0x00, 0x00}}),
                         test::CaseName{});

TEST_F(ZonReader, BytesThatOnlyLookLikeATagAreSkipped)
{
    ZonSpec s = spec(8, 2);
    // The length 8 is needed because the text holds zero bytes, at which a plain C string would
    // end. The first four bytes have a wrong second byte, the last four a wrong third byte.
    s.timeText += std::string("\x52\x41\x00\x00\x52\x37\x01\x00", 8);
    ASSERT_TRUE(read(s).ok());
    EXPECT_EQ(common().TraceCount, 2);
    EXPECT_EQ(readFloats(common().WorkFile)[0], radarSample(0, 0));
}

struct WindowCase {
    const char* name;
    std::string timeText;
    double seconds;
};

class ZonTimeWindow : public ZonReader, public ::testing::WithParamInterface<WindowCase> {};

// The mantissa is the number around the third decimal point of the text, after those of V1.1 and
// K2.5. In the NoLetter case the exponent is the -03 behind the V, so 40.0000 becomes 40e-3 =
// 0.04.
TEST_P(ZonTimeWindow, MantissaAndExponentGiveTheTimeWindow)
{
    ZonSpec s = spec(512, 2);
    s.timeText = GetParam().timeText;
    ASSERT_TRUE(read(s).ok());
    EXPECT_EQ(common().TimeWindowNs, static_cast<float>(GetParam().seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZonTimeWindow,
    ::testing::Values(WindowCase{"TwoDigits", "V1.1 K2.5 50.0000E-09", 5e-8},
                      // Read whole, not from two characters before the point.
                      WindowCase{"ThreeDigits", "V1.1 K2.5 100.0000E-09", 1e-7},
                      WindowCase{"FourDigits", "V1.1 K2.5 1250.0000E-09", 1.25e-6},
                      WindowCase{"OneDigit", "V1.1 K2.5 7.5000E-09", 7.5e-9},
                      WindowCase{"PositiveExponent", "V1.1 K2.5 25.0000E+00", 25},
                      WindowCase{"LetterFarAfterThePoint", "V1.1 K2.5 12.5000 ns x E-09", 1.25e-8},
                      // No letter near the point: the exponent text follows m + 35.
                      WindowCase{"NoLetter", "V-03 K2.5 A1.0 40.0000 ns", 0.04}),
    test::CaseName{});

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

class ZonDamaged : public ZonReader, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ZonDamaged, IsRefusedWithoutADataSet)
{
    expectNoDataSet(read(GetParam().bytes));
}

// Changes the header's sample count alone; the traces written after it still have 8 samples each.
ZonSpec with(int samples, std::string timeText)
{
    ZonSpec s = spec(8, 3);
    s.samples = static_cast<std::int16_t>(samples);
    s.timeText = std::move(timeText);
    return s;
}

Bytes withoutMarker()
{
    Bytes b = zonFile(spec(8, 3));
    b[120] = 0x21;
    return b;
}

Bytes markerBefore99()
{
    ZonSpec s = spec(8, 3);
    s.markerAt = 60;
    return zonFile(s);
}

Bytes withoutTag()
{
    // With zero traces the file ends where the first tag would have stood.
    ZonSpec s = spec(8, 0);
    s.tagGap = 200;
    return zonFile(s);
}

Bytes cutAfterMarker()
{
    Bytes b = zonFile(spec(8, 3));
    b.resize(120 + 20);
    return b;
}

// Several cases sit at a limit of the number format. 50E+99 fits a double but not a float, whose
// largest value is about 3.4e38. Forty nines with E-09 come to about 1e31, which a float could
// hold, so there the mantissa itself has to be refused. A zero mantissa would make the window, the
// divisor of the sample rate, zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZonDamaged,
    ::testing::Values(DamagedCase{"NoMarker", withoutMarker()}, DamagedCase{"MarkerBeforeByte99", markerBefore99()},
                      DamagedCase{"ZeroSamples", zonFile(with(0, "V1.1 K2.5 50.0000E-09"))},
                      DamagedCase{"NegativeSamples", zonFile(with(-512, "V1.1 K2.5 50.0000E-09"))},
                      DamagedCase{"TwoPointsOnly", zonFile(with(8, "V1 K2.5 50.0000E-09"))},
                      DamagedCase{"ExponentNotANumber", zonFile(with(8, "V1.1 K2.5 50.0000Ex09"))},
                      // Without the letter the exponent is taken from just after m + 35.
                      DamagedCase{"NoExponentLetter", zonFile(with(8, "Vx.1 K2.5 50.0000 -09 ns"))},
                      DamagedCase{"ZeroMantissa", zonFile(with(8, "V1.1 K2.5 00.0000E-09"))},
                      DamagedCase{"EndlessMantissa", zonFile(with(8, "V1.1 K2.5 " + std::string(40, '9') + ".0E-09"))},
                      DamagedCase{"OverflowingExponent", zonFile(with(8, "V1.1 K2.5 50.0000E+99"))},
                      DamagedCase{"NoTraceTag", withoutTag()}, DamagedCase{"CutAfterMarker", cutAfterMarker()},
                      DamagedCase{"Empty", Bytes{}}),
    test::CaseName{});

TEST_F(ZonReader, StopEndsTheReadAndLeavesNoWorkFile)
{
    // Set before the read, so that the stop falls inside it.
    stopAtYield(2);
    ReadResult r = read(spec(8, 4));
    expectStopped(r);
}

} // namespace
} // namespace vx::import
