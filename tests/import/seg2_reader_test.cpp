/*
 * Tests the SEG-2 reader from outside: a spec is turned into file bytes, often damaged, then
 * imported, and the resulting settings, work file, messages and progress are compared with what
 * the spec implies. The harness holds the settings that both the reader and the tests use, so a
 * test that reads a second time must first set the work file path again. Refusals are checked by
 * message and icon, which separate damaged files from codings that are not supported.
 * Parameterised suites cover codes, intervals, damage and byte orders; tests on real recordings
 * skip themselves when the file is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "import/seg2_reader.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::Seg2Spec;
using test::Stored;
constexpr auto kBig = std::endian::big;
constexpr auto kLittle = std::endian::little;

class Seg2Test : public test::SeismicHarness {
protected:
    // Seg2Era is set on every call, so a test that leaves out the argument gets the plain reading
    // in seconds. The imported file stays in place, which lets a test change a setting and call
    // ReadSeg2File again directly.
    ReadResult read(const Bytes& bytes, bool era = false)
    {
        importFile("data.sg2", bytes);
        common().Seg2Era = era;
        return ReadSeg2File();
    }
};

// ---- both byte orders and every accepted code ----------------------------------------------

struct CodeCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only letters
    // and digits.
    const char* name;
    std::endian order;
    std::uint8_t code;
    Stored stored;
    std::vector<std::vector<double>> traces;
    float fullScale;
};

class Seg2Codes : public Seg2Test, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(Seg2Codes, ReadEveryTraceInTheFilesByteOrder)
{
    const CodeCase& v = GetParam();
    Seg2Spec spec;
    spec.order = v.order;
    spec.code = v.code;
    spec.stored = v.stored;
    // Must equal the length of the traces in the case table. Three is no power of two, so every
    // case also goes through padding.
    spec.samples = 3;
    spec.keyword = "SAMPLE_INTERVAL 0.00025";
    spec.traces = v.traces;
    ReadResult r = read(test::seg2File(spec));

    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(messages.empty());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, static_cast<std::int64_t>(v.traces.size()));
    EXPECT_EQ(c.FileSamplesPerTrace, 3);
    // The next power of two after 3 is 4, so one zero is added to each trace, while
    // FileSamplesPerTrace keeps the file's own count.
    EXPECT_EQ(c.SamplesPerTrace, 4);
    // The rate is the reciprocal of the interval: 1 / 0.00025 = 4000.
    EXPECT_DOUBLE_EQ(c.SampleRate, 4000.0);
    // Stays 16 for every code, even for 32-bit integers and doubles.
    EXPECT_EQ(c.DataBits, 16);
    EXPECT_EQ(c.FullScale, v.fullScale);
    EXPECT_EQ(test::readFloats(c.WorkFile), test::fittedTraces(v.traces, 4));
    // Each trace takes 4 samples of 4 bytes in the work file, 16 bytes, so the two traces of a
    // case make 32.
    EXPECT_EQ(c.WorkFileSize, static_cast<std::int64_t>(16 * v.traces.size()));
    // Progress is counted in traces, with one report for each.
    EXPECT_EQ(progressMaximum, c.TraceCount);
    EXPECT_EQ(progressValues.size(), v.traces.size());
}

// Holds both ends of the 16-bit range. The magnitude of -32768 is 32768, which a 16-bit integer
// cannot represent, so full scale has to be worked out in a wider type.
const std::vector<std::vector<double>> kInt16 = {{1, -32768, 1000}, {-7, 0, 32767}};
// 16777216 is 2 to the 24th, up to which a float holds every whole number exactly, so the exact
// comparison with the work file is fair.
const std::vector<std::vector<double>> kInt32 = {{100000, -5, 16777216}, {-2, 7, 0}};
// All are sums of a few powers of two, such as -118.625, so single and double precision store the
// same value and one table serves both codes.
const std::vector<std::vector<double>> kFloats = {{1.5, -118.625, 0.25}, {3000.0, -4096.5, 0.0}};

INSTANTIATE_TEST_SUITE_P(
    AllCodes, Seg2Codes,
    ::testing::Values(CodeCase{"LittleInt16", kLittle, 1, Stored::Int16, kInt16, 32768},
                      CodeCase{"BigInt16", kBig, 1, Stored::Int16, kInt16, 32768},
                      CodeCase{"LittleInt32", kLittle, 2, Stored::Int32, kInt32, 16777216},
                      CodeCase{"BigInt32", kBig, 2, Stored::Int32, kInt32, 16777216},
                      CodeCase{"LittleSingle", kLittle, 4, Stored::Ieee32, kFloats, 4096.5f},
                      CodeCase{"BigSingle", kBig, 4, Stored::Ieee32, kFloats, 4096.5f},
                      CodeCase{"LittleDouble", kLittle, 5, Stored::Ieee64, kFloats, 4096.5f},
                      CodeCase{"BigDouble", kBig, 5, Stored::Ieee64, kFloats, 4096.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the sample interval -------------------------------------------------------------------

struct IntervalCase {
    const char* name;
    // The whole descriptor string, keyword and value together, as it is written into the file.
    std::string keyword;
    bool era;
    double rate; // 0: the file is refused as damaged
};

class Seg2Intervals : public Seg2Test, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Seg2Intervals, ComeFromEitherKeywordAsARealNumber)
{
    const IntervalCase& v = GetParam();
    Seg2Spec spec;
    spec.keyword = v.keyword;
    spec.traces = {{1, 2, 3, 4}};
    ReadResult r = read(test::seg2File(spec), v.era);
    // Zero is only a marker from the table, never a computed rate, so comparing it exactly is
    // sound. These cases end here because there is no data set to inspect.
    if (v.rate == 0) {
        expectNoDataSet(r, kFileCorrupted, platform::MsgIcon::Critical);
        return;
    }
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_DOUBLE_EQ(common().SampleRate, v.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, Seg2Intervals,
    ::testing::Values(IntervalCase{"StandardKeyword", "SAMPLE_INTERVAL 0.0005", false, 2000},
                      IntervalCase{"StandardWholeSeconds", "SAMPLE_INTERVAL 2", false, 0.5},
                      IntervalCase{"StandardExponent", "SAMPLE_INTERVAL 1.25E-4", false, 8000},
                      IntervalCase{"LowerCase", "sample_interval 0.001", false, 1000},
                      IntervalCase{"SamplingFormInSeconds", "SAMPLING_INTERVAL 0.0005", false, 2000},
                      IntervalCase{"EraPicoseconds", "SAMPLING_INTERVAL 100", true, 1e10},
                      IntervalCase{"EraFractionalPicoseconds", "SAMPLING_INTERVAL 62.5", true, 1.6e10},
                      IntervalCase{"EraStandardKeyword", "SAMPLE_INTERVAL 250", true, 4e9},
                      IntervalCase{"Zero", "SAMPLE_INTERVAL 0", false, 0},
                      IntervalCase{"Negative", "SAMPLE_INTERVAL -0.001", false, 0},
                      IntervalCase{"NoNumber", "SAMPLE_INTERVAL unknown", false, 0},
                      IntervalCase{"NoKeyword", "CHANNEL_NUMBER 1", false, 0},
                      IntervalCase{"Underflow", "SAMPLE_INTERVAL 1e-320", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Seg2IntervalText, IsFoundAcrossScanBlocksAndEndsWithItsString)
{
    // The keyword straddles the scanner's 64 KiB block boundary.
    Bytes bytes(70000, 'x');
    const std::string s = "SAMPLE_INTERVAL 0.002";
    // Byte 65536 starts the second block, so the six letters SAMPLE end the first one and
    // _INTERVAL opens the next. A search that looked at each block alone would miss the keyword.
    std::copy(s.begin(), s.end(), bytes.begin() + 65530);
    // Ends the string. Without it the filler letters would follow 0.002 directly.
    bytes[65530 + s.size()] = 0;
    auto src = ByteSource::fromBytes(bytes);
    // The result is the text right after the keyword, with its leading space still there.
    EXPECT_EQ(findSeg2IntervalText(src, src.size()), " 0.002");
    // The second argument bounds the search. The keyword starts exactly at that bound, so nothing
    // may be found.
    EXPECT_EQ(findSeg2IntervalText(src, 65530), std::nullopt);
}

// ---- refused codes and damaged files -------------------------------------------------------

class Seg2RefusedCodes : public Seg2Test, public ::testing::WithParamInterface<int> {};

TEST_P(Seg2RefusedCodes, SayNotSupportedAndLoadNothing)
{
    Seg2Spec spec;
    // The parameters are ints; all of them fit the one-byte code field.
    spec.code = static_cast<std::uint8_t>(GetParam());
    spec.traces = {{1, 2, 3, 4}};
    expectNoDataSet(read(test::seg2File(spec)), kFormatNotSupported, platform::MsgIcon::Information);
}

// 3 and 6 lie directly beside accepted codes (1, 2, 4 and 5), while 0 and 255 are the ends of the
// byte.
INSTANTIATE_TEST_SUITE_P(OtherCodes, Seg2RefusedCodes, ::testing::Values(0, 3, 6, 255));

struct DamageCase {
    const char* name;
    // Changes the spec before the file is built, for faults the fixture writer can express itself.
    // Either function may be left empty, so the test checks each before the call; calling an empty
    // std::function throws.
    std::function<void(Seg2Spec&)> spec;
    // Patches the finished bytes. It is given the byte order so that a patched field holds the
    // intended number in both kinds of file.
    std::function<void(Bytes&, std::endian)> damage;
};

class Seg2Damaged : public Seg2Test, public ::testing::WithParamInterface<std::tuple<DamageCase, std::endian>> {};

// The first trace descriptor of the fixtures, 2 traces: 32 + 2 x 4.
constexpr std::size_t kDescriptor = 40;

TEST_P(Seg2Damaged, SaysFileCorruptedAndLoadsNothing)
{
    const auto& [damage, order] = GetParam();
    Seg2Spec spec;
    spec.order = order;
    // The patches rely on exactly two traces: the pointers then lie at bytes 32 and 36 and the
    // first descriptor at kDescriptor.
    spec.traces = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    if (damage.spec)
        damage.spec(spec);
    Bytes bytes = test::seg2File(spec);
    if (damage.damage)
        damage.damage(bytes, order);
    expectNoDataSet(read(bytes), kFileCorrupted, platform::MsgIcon::Critical);
}

// Every kind of damage runs in both byte orders. The offsets patched are 6 for the trace count, 32
// and 36 for the pointers, and within a descriptor 2 for its size and 8 for its sample count. A
// cut at 34 leaves half of the first pointer. The block id is overwritten with two equal bytes, so
// it is wrong in either order.
INSTANTIATE_TEST_SUITE_P(
    Headers, Seg2Damaged,
    ::testing::Combine(
        ::testing::Values(
            DamageCase{"Empty", {}, [](Bytes& b, std::endian) { b.clear(); }},
            DamageCase{"WrongBlockId", {}, [](Bytes& b, std::endian) { b[0] = 0x55, b[1] = 0x55; }},
            DamageCase{"CutBeforePointer", {}, [](Bytes& b, std::endian) { b.resize(34); }},
            DamageCase{"CutInDescriptor", {}, [](Bytes& b, std::endian) { b.resize(kDescriptor + 10); }},
            DamageCase{"PointerPastEnd", {},
                       [](Bytes& b, std::endian o) { test::putOrdered<std::uint32_t>(b, 32, 0x7FFFFFF0u, o); }},
            DamageCase{"DescriptorTooSmall", {},
                       [](Bytes& b, std::endian o) { test::putOrdered<std::uint16_t>(b, kDescriptor + 2, 8, o); }},
            DamageCase{"DescriptorPastEnd", {},
                       [](Bytes& b, std::endian o) {
                           // 65532 is the largest multiple of 4 that the 16-bit size field can
                           // hold, far more than this small file contains.
                           test::putOrdered<std::uint16_t>(b, kDescriptor + 2, 0xFFFC, o);
                       }},
            DamageCase{"ZeroSamples", [](Seg2Spec& s) { s.samples = 0; }, {}},
            DamageCase{"OneSample", [](Seg2Spec& s) { s.samples = 1; }, {}},
            DamageCase{"HugeSampleCount", {},
                       [](Bytes& b, std::endian o) {
                           // With the largest 32-bit count, the byte length of a trace no longer
                           // fits in 32 bits, so a length computed that narrowly could wrap round
                           // to something plausible.
                           test::putOrdered<std::uint32_t>(b, kDescriptor + 8, 0xFFFFFFFFu, o);
                       }},
            DamageCase{"NoTraces", {}, [](Bytes& b, std::endian o) { test::putOrdered<std::uint16_t>(b, 6, 0, o); }},
            DamageCase{"HugeTraceCount", [](Seg2Spec& s) { s.traceCountField = 0xFFFF; }, {}},
            // Trace 1's pointer: past the end, or at bytes that are no descriptor.
            DamageCase{"LaterPointerPastEnd", {},
                       [](Bytes& b, std::endian o) { test::putOrdered<std::uint32_t>(b, 36, 0x00FFFFF0u, o); }},
            DamageCase{"LaterPointerIntoSamples", {},
                       [](Bytes& b, std::endian o) {
                           // Trace 1's four samples take at least two bytes each, so 8 bytes
                           // before the end is still inside them.
                           test::putOrdered<std::uint32_t>(b, 36, static_cast<std::uint32_t>(b.size() - 8), o);
                       }},
            DamageCase{"LaterDescriptorTooSmall", {},
                       [](Bytes& b, std::endian o) {
                           // The two traces take equal room after the pointers, so half of what
                           // follows kDescriptor is one trace. In a file of 200 bytes that is (200
                           // - 40) / 2 = 80, which puts trace 1's descriptor at 120.
                           const auto at = static_cast<std::size_t>(b.size() - (b.size() - kDescriptor) / 2);
                           test::putOrdered<std::uint16_t>(b, at + 2, 4, o);
                       }},
            DamageCase{"CutBeforeLastTrace", {},
                       [](Bytes& b, std::endian) { b.resize(b.size() - 16 - 16); }}),
        ::testing::Values(kLittle, kBig)),
    [](const auto& info) {
        // Joins both parameters into names such as EmptyBig, as each kind of damage occurs once
        // per byte order.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == kBig ? "Big" : "Little");
    });

// ---- traces at their own places -----------------------------------------------------------

class Seg2Places : public Seg2Test, public ::testing::WithParamInterface<std::endian> {};

// Descriptors grow by a string from trace 1 on, trace 2 is stored as doubles
// with more samples than N, trace 3 as 32-bit integers with fewer: each is
// read at its own pointer and descriptor size, in its own code, cut or padded.
TEST_P(Seg2Places, EveryTraceIsReadAtItsOwnPointerInItsOwnCode)
{
    Seg2Spec spec;
    spec.order = GetParam();
    spec.code = 1;
    spec.stored = Stored::Int16;
    spec.samples = 4;
    // The two values of 99999 lie beyond the four samples kept, so they would show up in the work
    // file or in full scale if the cut came too late. The trace with two values is padded with
    // zeros.
    spec.traces = {{1, -2, 3, -4}, {5, 6, 7, 8}, {0.5, -9.25, 10, 11, 99999, 99999}, {-12, 13}, {14, 15, 16, 17}};
    spec.longerDescriptorsFrom = 1;
    spec.others = {{2, 5, Stored::Ieee64, 6}, {3, 2, Stored::Int32, 2}};
    ASSERT_TRUE(read(test::seg2File(spec)).ok()) << messages.front();
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 5);
    EXPECT_EQ(c.SamplesPerTrace, 4);
    EXPECT_EQ(c.FileSamplesPerTrace, 4);
    EXPECT_EQ(test::readFloats(c.WorkFile), test::fittedTraces(spec.traces, 4));
    EXPECT_EQ(c.FullScale, 17.0f); // the cut samples do not count
}

// Applies to every TEST_P of this fixture, including the one on pointer order further down.
INSTANTIATE_TEST_SUITE_P(BothOrders, Seg2Places, ::testing::Values(kLittle, kBig),
                         [](const auto& info) { return std::string(info.param == kBig ? "Big" : "Little"); });

TEST_F(Seg2Test, ALaterTraceInACodeNotReadRefusesTheFile)
{
    Seg2Spec spec;
    spec.traces = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Only the last of three traces has the refused code, so a check of the first descriptor alone
    // would let the file through.
    spec.others = {{2, 3, Stored::Int32, 4}}; // 20-bit packed
    expectNoDataSet(read(test::seg2File(spec)), kFormatNotSupported, platform::MsgIcon::Information);
}

// ---- length rule, full scale, Stop ---------------------------------------------------------

TEST_F(Seg2Test, PaddingFillsWithZerosAndTruncationKeepsTheFirstSamples)
{
    Seg2Spec spec;
    spec.code = 1;
    spec.stored = Stored::Int16;
    spec.samples = 1000;
    std::vector<double> trace(1000, 3);
    // Sample 700 lies between 512 and 1000, so it is kept when the trace is padded to 1024 and
    // lost when it is cut to 512. The two full scales, 9000 and 3, show which samples were
    // counted.
    trace[700] = -9000;
    spec.traces = {trace, trace};
    ASSERT_TRUE(read(test::seg2File(spec)).ok());
    EXPECT_EQ(common().SamplesPerTrace, 1024);
    EXPECT_EQ(common().FullScale, 9000.0f);
    EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces({trace, trace}, 1024));

    // The same file is read again under the other length rule. Full scale must be found afresh,
    // since a value left from the first read would still be 9000.
    common().PadToPow2 = false;
    common().WorkFile = workFilePath();
    ASSERT_TRUE(ReadSeg2File().ok());
    EXPECT_EQ(common().SamplesPerTrace, 512);
    EXPECT_EQ(common().FullScale, 3.0f); // sample 700 is not in the trace
    EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces({trace, trace}, 512));
}

TEST_F(Seg2Test, TracesLongerThanTheLongestLengthArePaddedNowhere)
{
    Seg2Spec spec;
    spec.code = 1;
    spec.stored = Stored::Int16;
    // More than 65536, so padding would need 131072 samples and the file is refused. The refusal
    // depends on the setting, not the file, as the second read shows.
    spec.samples = 70000;
    spec.traces = {std::vector<double>(70000, 1)};
    expectNoDataSet(read(test::seg2File(spec)), kFormatNotSupported, platform::MsgIcon::Information);

    // Truncation takes the first 65536 samples.
    messages.clear();
    icons.clear();
    common().PadToPow2 = false;
    common().WorkFile = workFilePath();
    ASSERT_TRUE(ReadSeg2File().ok());
    EXPECT_EQ(common().SamplesPerTrace, 65536);
    // The file's own count is kept even though the trace was cut.
    EXPECT_EQ(common().FileSamplesPerTrace, 70000);
}

struct FullScaleCase {
    const char* name;
    std::uint8_t code;
    Stored stored;
    std::vector<double> samples;
    // The largest magnitude among the samples, except that a trace of zeros gives 1.
    float fullScale;
};

class Seg2FullScale : public Seg2Test, public ::testing::WithParamInterface<FullScaleCase> {};

TEST_P(Seg2FullScale, IsTheLargestMagnitudeAndNeverZero)
{
    Seg2Spec spec;
    spec.code = GetParam().code;
    spec.stored = GetParam().stored;
    spec.traces = {GetParam().samples};
    ASSERT_TRUE(read(test::seg2File(spec)).ok());
    EXPECT_FLOAT_EQ(common().FullScale, GetParam().fullScale);
}

// The cases go past the 16-bit range, put the extreme on the negative side and stay below 1. Full
// scale 0.5 must be kept as it is: the value 1 is for silence only, not a lower limit.
INSTANTIATE_TEST_SUITE_P(Cases, Seg2FullScale,
                         ::testing::Values(FullScaleCase{"Int32Large", 2, Stored::Int32, {100000, -3, 0, 0}, 100000},
                                           FullScaleCase{"Int32Million", 2, Stored::Int32, {3, -1000000, 0, 0}, 1e6f},
                                           FullScaleCase{"SingleBeyondRange", 4, Stored::Ieee32, {70000, -2, 0, 0}, 70000},
                                           FullScaleCase{"DoubleBeyondRange", 5, Stored::Ieee64, {-250000, 9, 0, 0}, 250000},
                                           FullScaleCase{"Int16Extremes", 1, Stored::Int16, {32767, -32768, 0, 0}, 32768},
                                           FullScaleCase{"SingleBelowHalf", 4, Stored::Ieee32, {0.5, -0.25, 0, 0}, 0.5},
                                           FullScaleCase{"DoubleNegative", 5, Stored::Ieee64, {-7.5, 2, 0, 0}, 7.5f},
                                           FullScaleCase{"AllZero", 1, Stored::Int16, {0, 0, 0, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Seg2Test, StopEndsTheLoopAndLeavesNoWorkFile)
{
    Seg2Spec spec;
    spec.traces = {{-40, 2, 0, 0}, {900, 0, 0, 0}};
    int yields = 0;
    // Stop is raised from inside the yield handler, as if the user pressed it while the import
    // runs. The second yield is chosen so that one trace has already been handled.
    platform::setYieldHandler([&] {
        if (++yields == 2)
            common().ImportCancelled = true;
    });
    // A Stop is an outcome of its own, not an error, so no message appears.
    EXPECT_EQ(read(test::seg2File(spec)).status, ReadStatus::Cancelled);
    EXPECT_TRUE(messages.empty());
    // Only the first trace, with its -40, was counted; the 900 in the second was never reached.
    EXPECT_EQ(common().FullScale, 40.0f);
    EXPECT_EQ(progressEnds, 1);
    EXPECT_EQ(test::workFilesLeft(), 0);
}

// ---- one pass: each trace placed as it is written -------------------------------------------

// 400 traces of 512 16-bit samples: the file is longer than one read of the
// trace loop, so later traces are placed after earlier ones were written.
Seg2Spec longFile(std::endian order = kLittle)
{
    Seg2Spec spec;
    spec.order = order;
    // Code and stored type go together. 400 traces of 512 two-byte samples make 409600 bytes of
    // samples.
    spec.code = 1;
    spec.stored = Stored::Int16;
    spec.samples = 512;
    for (int t = 0; t < 400; ++t) {
        std::vector<double> trace(512);
        // 37 shares no factor with 2000, so no two of the 400 traces start with the same value:
        // trace 0 starts at -1000, trace 1 at -963. A trace written in the wrong place therefore
        // shows in the comparison.
        for (int k = 0; k < 512; ++k)
            trace[static_cast<std::size_t>(k)] = (t * 37 + k * 11) % 2000 - 1000;
        spec.traces.push_back(trace);
    }
    return spec;
}

// The pointer of trace k in the table.
std::uint32_t pointerOf(const Bytes& b, std::size_t k, std::endian order)
{
    // The table starts at byte 32 with 4 bytes for each trace, so trace 399 is at 32 + 1596 =
    // 1628. The bytes are copied because a vector of bytes may not be read through an integer
    // pointer, and swapped when the file's order is not the machine's.
    std::uint32_t p = 0;
    std::memcpy(&p, b.data() + 32 + 4 * k, 4);
    return order == std::endian::native ? p : byteSwapped(p);
}

TEST_P(Seg2Places, TracesAcrossReadsAndInAnyOrderOfThePointerTable)
{
    Seg2Spec spec = longFile(GetParam());
    Bytes bytes = test::seg2File(spec);
    // The table lists the traces last to first.
    const std::size_t t = spec.traces.size();
    // Swaps whole 4-byte entries, so it works in either byte order: the first step exchanges bytes
    // 32 to 35 with 1628 to 1631. Going past the middle would undo the swaps. Descriptors and
    // samples stay put, so the reader has to move backwards through the file.
    for (std::size_t k = 0; k < t / 2; ++k)
        std::swap_ranges(bytes.begin() + 32 + 4 * k, bytes.begin() + 36 + 4 * k, bytes.begin() + 32 + 4 * (t - 1 - k));
    ASSERT_TRUE(read(bytes).ok()) << messages.front();
    // The expected traces are reversed only now, after the file was built from them in their first
    // order.
    std::reverse(spec.traces.begin(), spec.traces.end());
    EXPECT_EQ(common().TraceCount, 400);
    EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces(spec.traces, 512));
}

// A later trace that cannot be placed refuses the file as it did when every
// trace was placed before the first was written: with its own message, ahead
// of whatever the first trace says and of a Stop, and leaving the data set's
// fields as they were.
struct LaterFault {
    const char* name;
    std::function<void(Seg2Spec&)> spec;
    // Runs on the finished bytes, since a descriptor can be found only once the pointer table
    // exists.
    std::function<void(Bytes&, std::endian)> damage;
    int stopAtYield; // 0: no Stop
    const char* message;
};

// Found by gtest when it prints a parameter. Without it gtest would dump the raw bytes of the
// struct, function objects included.
void PrintTo(const LaterFault& f, std::ostream* os)
{
    *os << f.name;
}

class Seg2LaterFaults : public Seg2Test, public ::testing::WithParamInterface<LaterFault> {};

TEST_P(Seg2LaterFaults, RefuseTheFileBeforeAnythingElse)
{
    const LaterFault& f = GetParam();
    Seg2Spec spec = longFile();
    if (f.spec)
        f.spec(spec);
    Bytes bytes = test::seg2File(spec);
    if (f.damage)
        f.damage(bytes, spec.order);
    int yields = 0;
    platform::setYieldHandler([&] {
        // Counting starts at 1, so a stopAtYield of 0 never matches.
        if (++yields == f.stopAtYield)
            common().ImportCancelled = true;
    });
    CommonSettings& c = common();
    // These differ from what the file would give, for example 16 bits, 400 traces and 512 samples,
    // so a field written before the refusal is noticed below.
    c.DataBits = 8;
    c.TraceCount = 3;
    c.SampleRate = 1234;
    c.FileSamplesPerTrace = 77;
    c.SamplesPerTrace = 64;
    c.FullScale = 5;
    // Copied into a string so that the comparison below looks at the text and not at the address
    // of a literal.
    const std::string message = f.message;
    expectNoDataSet(read(bytes), message,
                    message == kFormatNotSupported ? platform::MsgIcon::Information : platform::MsgIcon::Critical);
    // A refused file must leave the earlier settings untouched, even though its first traces are
    // sound.
    EXPECT_EQ(c.DataBits, 8);
    EXPECT_EQ(c.TraceCount, 3);
    EXPECT_EQ(c.SampleRate, 1234);
    EXPECT_EQ(c.FileSamplesPerTrace, 77);
    EXPECT_EQ(c.SamplesPerTrace, 64);
    EXPECT_EQ(c.FullScale, 5);
}

// Damages trace k's descriptor id.
void damageDescriptor(Bytes& b, std::endian order, std::size_t k)
{
    // The id is the first two bytes of the descriptor, found through trace k's pointer.
    test::putOrdered<std::uint16_t>(b, pointerOf(b, k, order), 0x1234, order);
}

// The fault always sits in a later trace, mostly 399, the last one. In the Stop case the user
// cancels at the third yield, yet the damage is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, Seg2LaterFaults,
    ::testing::Values(
        LaterFault{"LastDescriptorDamaged", {}, [](Bytes& b, std::endian o) { damageDescriptor(b, o, 399); }, 0,
                   kFileCorrupted},
        LaterFault{"LastTraceInACodeNotRead", [](Seg2Spec& s) { s.others = {{399, 3, Stored::Int32, 512}}; }, {}, 0,
                   kFormatNotSupported},
        LaterFault{"StopBeforeTheDamagedTrace", {}, [](Bytes& b, std::endian o) { damageDescriptor(b, o, 399); }, 3,
                   kFileCorrupted},
        LaterFault{"LaterCodeBeforeAMissingInterval",
                   [](Seg2Spec& s) {
                       // Alone, a missing interval is reported as a corrupted file. Getting the
                       // message for an unsupported format instead proves that the code of trace
                       // 200 was checked first.
                       s.keyword = "NO INTERVAL HERE";
                       s.others = {{200, 3, Stored::Int32, 512}};
                   },
                   {}, 0, kFormatNotSupported},
        LaterFault{"LaterDamageBeforeATooLongFirstTrace",
                   [](Seg2Spec& s) {
                       // Alone, 70000 samples would be refused as not supported, so the corrupted
                       // message shows that trace 2's damage came first. Three traces are enough;
                       // 400 of this length would need 56 MB of samples.
                       s.samples = 70000;
                       s.traces.resize(3);
                   },
                   [](Bytes& b, std::endian o) { damageDescriptor(b, o, 2); }, 0, kFileCorrupted}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- real files ----------------------------------------------------------------------------

std::string realFile(const std::string& name)
{
    return std::string(VX_REALDATA_DIR) + "/seg2/" + name;
}

TEST_F(Seg2Test, RealInt32FileReadsItsRawValues)
{
    const std::string path = realFile("20130107_103041000.CET.3c.cont.0.seg2");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data at " << path;
    // The path is set directly, so the recording is read where it lies and not handed over as
    // bytes.
    common().ImportPath = path;
    ASSERT_TRUE(ReadSeg2File().ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 3);
    EXPECT_EQ(c.FileSamplesPerTrace, 2000);
    EXPECT_EQ(c.SamplesPerTrace, 2048);
    EXPECT_DOUBLE_EQ(c.SampleRate, 1000.0);
    auto work = test::readFloats(c.WorkFile);
    // Must hold before the loops below index into the vector, so it ends the test on failure.
    ASSERT_EQ(work.size(), 3u * 2048);
    // The first five samples of each of the three traces, compared exactly because small whole
    // numbers lose nothing as floats.
    const std::vector<std::vector<float>> first = {
        {-11, -13, -22, -18, -11}, {-11, 1, 0, -15, 3}, {-4, -3, 0, -9, -24}};
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(std::vector<float>(work.begin() + t * 2048, work.begin() + t * 2048 + 5), first[t]) << t;
        // The file gives 2000 samples per trace, so index 2000 is the first of the 48 zeros that
        // pad it to 2048.
        EXPECT_EQ(work[t * 2048 + 2000], 0.0f);
    }
    EXPECT_GT(c.FullScale, 0.0f);
}

TEST_F(Seg2Test, RealPackedTwentyBitFileIsRefused)
{
    const std::string path = realFile("20180307_031245000.0.seg2");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data at " << path;
    common().ImportPath = path;
    // The whole file is refused with an information message, since its packed coding is valid but
    // not read.
    expectNoDataSet(ReadSeg2File(), kFormatNotSupported, platform::MsgIcon::Information);
}

} // namespace
} // namespace vx::import
