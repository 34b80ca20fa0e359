/*
 * Exercises the SEG-Y reader from end to end: a SegySpec describes a small file, the fixture turns
 * it into bytes, read() stores them and runs the reader, and the test then looks at common(), the
 * work file, the messages and the progress record. That state carries over between readings within
 * a test, so loops that read several files reset the parts they depend on before the next pass.
 * Refusals come in two kinds that the tests keep apart: an Information notice for a file that is
 * not supported or has no traces, and a Critical one for damage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "import/segy_reader.h"
#include "support/fixtures_seismic.h"

namespace vx::import {
namespace {

using test::Bytes;
using test::SegySpec;
using test::Stored;
constexpr auto kBig = std::endian::big;
constexpr auto kLittle = std::endian::little;

class SegyTest : public test::SeismicHarness {
protected:
    // Stores the bytes as data.sgy and runs the reader that belongs to the variant. The import
    // path stays set afterwards, so a test may call ReadSegyFile() again on the same file without
    // writing it anew.
    ReadResult read(const Bytes& bytes, SegyVariant variant = SegyVariant::Standard)
    {
        importFile("data.sgy", bytes);
        return variant == SegyVariant::Radsys ? ReadRadsysFile() : ReadSegyFile();
    }
};

// ---- IBM floating point ----------------------------------------------------------------

struct IbmCase {
    // The top bit is the sign, the next seven are the power of 16 plus 64, the low 24 the
    // fraction. 0xC276A000 has the power 0x42 - 64 = 2 and the fraction 0x76A000 / 2^24, which
    // makes -(0x76.A) = -118.625.
    std::uint32_t bits;
    float value;
};

TEST(IbmFloat, DecodesTheHexadecimalFormat)
{
    // The expected values are exact in a float, so they are compared without a tolerance.
    // 0x4110000F uses the lowest bits of the fraction: 0x10000F / 2^20 is 1 + 15 / 1048576, which
    // a decoder that dropped low bits would return as 1.
    const IbmCase cases[] = {
        {0x41100000u, 1.0f},         {0xC276A000u, -118.625f},  {0x42640000u, 100.0f},
        {0x40800000u, 0.5f},         {0x3F100000u, 1.0f / 256}, {0x00000000u, 0.0f},
        {0x00100000u, 0.0f},         // 16^-65: below the float range
        {0x4110000Fu, 1.0f + 15.0f / 1048576.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ibmToFloat(c.bits), c.value) << std::hex << c.bits;
    // The largest power is 16^63 = 2^252, far above the float limit near 2^128, so these patterns
    // must become infinity and keep their sign.
    EXPECT_EQ(ibmToFloat(0x7FFFFFFFu), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ibmToFloat(0xFFFFFFFFu), -std::numeric_limits<float>::infinity());
    // -0.0 compares equal to 0.0, so an equality check could not tell whether the sign bit
    // survived.
    EXPECT_TRUE(std::signbit(ibmToFloat(0x80000000u)));
}

// ---- every variant, byte order and accepted code ------------------------------------------

struct VariantCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold just
    // letters, digits or underscores.
    const char* name;
    SegyVariant variant;
    std::endian order;
    std::uint16_t code;
    // How the fixture lays out the samples. It is separate from the code so that a Radsys case can
    // state code 5 or 1 over 16-bit integers.
    Stored stored;
    std::vector<std::vector<double>> traces;
    float fullScale;
};

class SegyVariants : public SegyTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(SegyVariants, ReadsEveryTraceAsFloats)
{
    const VariantCase& v = GetParam();
    SegySpec spec;
    spec.order = v.order;
    spec.code = v.code;
    spec.stored = v.stored;
    // Three is not a power of two, so padding has to add a fourth sample to each trace.
    spec.samples = 3;
    // The three interval fields agree, so the rate is 1000000 / 500 = 2000 Hz whichever of them
    // the reader takes.
    spec.interval = 500;
    spec.originalInterval = 500;
    spec.traceInterval = 500;
    spec.traces = v.traces;
    ReadResult r = read(test::segyFile(spec), v.variant);

    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(messages.empty());
    const CommonSettings& c = common();
    EXPECT_EQ(c.FileSamplesPerTrace, 3);
    EXPECT_EQ(c.SamplesPerTrace, 4);
    EXPECT_EQ(c.TraceCount, static_cast<std::int64_t>(v.traces.size()));
    EXPECT_DOUBLE_EQ(c.SampleRate, 2000.0);
    // Expected for the four-byte float codes as well as for 16-bit integers.
    EXPECT_EQ(c.DataBits, 16);
    // 3600 bytes of file headers, then a 240-byte header and three samples per trace. Two traces
    // make 3600 + 2 * 246 = 4092 bytes with 16-bit samples and 3600 + 2 * 252 = 4104 with
    // four-byte ones.
    EXPECT_EQ(c.FileSize, static_cast<std::int64_t>(3600 + v.traces.size() * (240 + 3 * test::storedBytes(v.stored))));
    EXPECT_EQ(c.FullScale, v.fullScale);
    EXPECT_EQ(test::readFloats(c.WorkFile), test::fittedTraces(v.traces, 4));
    // The work file holds floats whatever the source width: four samples of four bytes are 16
    // bytes a trace, 32 for the two traces here.
    EXPECT_EQ(c.WorkFileSize, static_cast<std::int64_t>(16 * v.traces.size()));
    EXPECT_EQ(progressMaximum, c.TraceCount);
    // One progress step per trace, and below exactly one end, so the progress display is neither
    // left open nor closed twice.
    EXPECT_EQ(progressValues.size(), v.traces.size());
    EXPECT_EQ(progressEnds, 1);
}

// These values are exact in both IBM and IEEE floats, so one table serves codes 1 and 5 with exact
// comparison. The largest magnitude is negative and lies in the second trace, so the full scale
// must ignore the sign and span all traces.
const std::vector<std::vector<double>> kFloatTraces = {{1.5, -118.625, 0.25}, {3000.0, -4096.5, 0.0}};
// The magnitude of -32768 does not fit in 16 signed bits, so the expected 32768 shows that it was
// taken in a wider type. The 32767 in the later trace must not replace it.
const std::vector<std::vector<double>> kIntTraces = {{1, -32768, 1000}, {-7, 0, 32767}};

INSTANTIATE_TEST_SUITE_P(
    AllCodes, SegyVariants,
    ::testing::Values(
        VariantCase{"StandardBigIbm", SegyVariant::Standard, kBig, 1, Stored::Ibm32, kFloatTraces, 4096.5f},
        VariantCase{"StandardLittleIbm", SegyVariant::Standard, kLittle, 1, Stored::Ibm32, kFloatTraces, 4096.5f},
        VariantCase{"StandardBigInt16", SegyVariant::Standard, kBig, 3, Stored::Int16, kIntTraces, 32768},
        VariantCase{"StandardLittleInt16", SegyVariant::Standard, kLittle, 3, Stored::Int16, kIntTraces, 32768},
        VariantCase{"StandardBigIeee", SegyVariant::Standard, kBig, 5, Stored::Ieee32, kFloatTraces, 4096.5f},
        VariantCase{"StandardLittleIeee", SegyVariant::Standard, kLittle, 5, Stored::Ieee32, kFloatTraces, 4096.5f},
        // Radsys files hold 16-bit integers whatever their code says.
        VariantCase{"RadsysBigCode5", SegyVariant::Radsys, kBig, 5, Stored::Int16, kIntTraces, 32768},
        VariantCase{"RadsysLittleCode1", SegyVariant::Radsys, kLittle, 1, Stored::Int16, kIntTraces, 32768},
        VariantCase{"RadsysLittleCode0", SegyVariant::Radsys, kLittle, 0, Stored::Int16, kIntTraces, 32768}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refused codes and damaged headers ---------------------------------------------------

struct RefusedCase {
    const char* name;
    std::endian order;
    std::uint16_t code;
};

class SegyRefusedCodes : public SegyTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SegyRefusedCodes, SayNotSupportedAndLoadNothing)
{
    SegySpec spec;
    spec.order = GetParam().order;
    spec.code = GetParam().code;
    // The samples are four-byte floats whatever code is stated, so the files of this suite have
    // the same layout and the refusal has to come from the code.
    spec.stored = Stored::Ieee32;
    spec.traces = {{1, 2, 3, 4}};
    expectNoDataSet(read(test::segyFile(spec)), kFormatNotSupported, platform::MsgIcon::Information);
}

// Code 0 is refused here although the Radsys reader accepts it: that variant does not go by the
// code.
INSTANTIATE_TEST_SUITE_P(OtherCodes, SegyRefusedCodes,
                         ::testing::Values(RefusedCase{"LittleInt32", kLittle, 2}, RefusedCase{"BigInt32", kBig, 2},
                                           RefusedCase{"LittleInt8", kLittle, 8}, RefusedCase{"BigInt8", kBig, 8},
                                           RefusedCase{"LittleZero", kLittle, 0}, RefusedCase{"BigFixed", kBig, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every code but 1, 3 and 5, defined by the standard or not, in both byte
// orders: refused as not supported, never read in the wrong order as damaged
// or as samples.
TEST_F(SegyTest, EveryOtherCodeIsRefusedInBothByteOrders)
{
    // The loop gives 18 codes (0 to 20 without 1, 3 and 5) and the list below four more, so 22
    // codes in two byte orders make 44 files.
    std::vector<std::uint16_t> codes;
    for (std::uint16_t code = 0; code <= 20; ++code)
        if (code != 1 && code != 3 && code != 5)
            codes.push_back(code);
    // 0x0101, 0x0303 and 0xFFFF read the same in either byte order, so the code gives no hint of
    // the order. The first two also hold an accepted code in each byte, which a reader looking at
    // a single byte would let through. 0x1100 becomes 0x0011, or 17, when swapped.
    for (std::uint16_t code : {0x0101, 0x0303, 0x1100, 0xFFFF})
        codes.push_back(code);
    for (std::endian order : {kLittle, kBig})
        for (std::uint16_t code : codes) {
            // Messages and icons collect over the readings of one test. Without clearing them, a
            // notice from the previous code could satisfy the check for this one.
            messages.clear();
            icons.clear();
            common().WorkFile = workFilePath();
            SegySpec spec;
            spec.order = order;
            spec.code = code;
            spec.stored = Stored::Ieee32;
            spec.traces = {{1, 2, 3, 4}};
            // The check runs inside a helper shared by all 44 files, so a failure would not say
            // which file it was without this note.
            SCOPED_TRACE(testing::Message() << "code " << code << (order == kBig ? " big" : " little"));
            expectNoDataSet(read(test::segyFile(spec)), kFormatNotSupported, platform::MsgIcon::Information);
        }
}

// ---- where the traces begin ------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    std::endian order;
    // Signed, because the field can hold -1 for a variable number of blocks, which a later test
    // covers.
    std::int16_t textBlocks;
    // The cases with additional headers use revision 2, those with text blocks alone use 1.
    std::uint8_t revision;
    std::uint32_t additional;
};

class SegyPlacement : public SegyTest, public ::testing::WithParamInterface<PlacementCase> {};

// Text blocks and additional headers are full of bytes that read as huge
// samples: reading them as data would show at once in the values and the full scale.
TEST_P(SegyPlacement, TracesFollowTheExtendedTextAndEveryAdditionalHeader)
{
    const PlacementCase& v = GetParam();
    // Both sample widths are tried, since the place of the second and third trace depends on the
    // bytes per sample as well as on the extra headers.
    for (auto [code, stored] : {std::pair{std::uint16_t{3}, Stored::Int16}, std::pair{std::uint16_t{1}, Stored::Ibm32}}) {
        common().WorkFile = workFilePath();
        SegySpec spec;
        spec.order = v.order;
        spec.code = code;
        spec.stored = stored;
        spec.samples = 4;
        spec.extendedTextBlocks = v.textBlocks;
        spec.revision = v.revision;
        spec.additionalHeaders = v.additional;
        // With one text block of 3200 bytes the first trace header moves from 3600 to 6800. With
        // one additional header, the samples start 480 bytes after the start of their trace
        // instead of 240.
        spec.traces = {{1, -2, 3, -4}, {5, 6, -700, 8}, {9, 10, 11, 12}};
        ASSERT_TRUE(read(test::segyFile(spec)).ok()) << messages.front();
        EXPECT_EQ(common().TraceCount, 3);
        // The -700 in the middle trace is the largest real sample, so a filler byte pair taken as
        // data would raise this value.
        EXPECT_EQ(common().FullScale, 700.0f);
        EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces(spec.traces, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SegyPlacement,
                         ::testing::Values(PlacementCase{"OneTextBlockBig", kBig, 1, 1, 0},
                                           PlacementCase{"TwoTextBlocksLittle", kLittle, 2, 1, 0},
                                           PlacementCase{"OneAdditionalHeaderBig", kBig, 0, 2, 1},
                                           PlacementCase{"TwoAdditionalHeadersLittle", kLittle, 0, 2, 2},
                                           PlacementCase{"TextBlockAndAdditionalHeader", kBig, 1, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegyTest, LayoutsThatCannotBePlacedExactlyAreRefused)
{
    // A variable number of text blocks; traces that say they carry fewer
    // additional headers than the binary header's count; a count that fits
    // the file neither as four bytes nor as two.
    for (auto change : {std::function<void(SegySpec&)>([](SegySpec& s) { s.extendedTextBlocks = -1; }),
                        std::function<void(SegySpec&)>([](SegySpec& s) {
                            // The binary header says 2 while the trace headers say 1, so the start
                            // of the samples is ambiguous and the file is refused instead of
                            // guessed at.
                            s.revision = 2;
                            s.additionalHeaders = 2;
                            s.traceOwnHeaderCount = 1;
                        }),
                        std::function<void(SegySpec&)>([](SegySpec& s) {
                            // The count is 1 when read as two bytes. Read as four it is at least
                            // 65536 in big-endian order, or 1 plus a multiple of 65536 in
                            // little-endian. Neither can equal the 2 that the trace headers state.
                            s.revision = 2;
                            s.additionalHeaders = 1;
                            s.additionalCountInTwoBytes = true;
                            s.traceOwnHeaderCount = 2;
                        })}) {
        messages.clear();
        icons.clear();
        common().WorkFile = workFilePath();
        SegySpec spec;
        spec.traces = {{1, 2, 3, 4}, {5, 6, 7, 8}};
        // Applied last, so that the change overrides the defaults of the spec before the file is
        // built.
        change(spec);
        expectNoDataSet(read(test::segyFile(spec)), kFormatNotSupported, platform::MsgIcon::Information);
    }
}

TEST_F(SegyTest, TextBlocksOrHeadersBeyondTheFileAreDamage)
{
    // Little-endian, so that the count reads the same in two bytes and in four.
    for (auto change : {std::function<void(Bytes&)>([](Bytes& b) { test::putOrdered<std::int16_t>(b, 3504, 900, kLittle); }),
                        std::function<void(Bytes&)>([](Bytes& b) {
                            // Sets the revision to 2, as in the specs above that use additional
                            // headers. The count of 60000 stays below 65536, so its upper two
                            // bytes are zero, and at 240 bytes a header it asks for 14400000 bytes
                            // per trace.
                            b[3500] = 2;
                            test::putOrdered<std::uint32_t>(b, 3506, 60000, kLittle);
                        })}) {
        messages.clear();
        icons.clear();
        common().WorkFile = workFilePath();
        SegySpec spec;
        spec.order = kLittle;
        spec.traces = {{1, 2, 3, 4}, {5, 6, 7, 8}};
        Bytes bytes = test::segyFile(spec);
        // The finished bytes are patched instead of the spec, because a spec asking for 900 text
        // blocks would produce a file that really has them. Here the header claims 900 * 3200 =
        // 2880000 bytes that are not there.
        change(bytes);
        expectNoDataSet(read(bytes), kFileCorrupted, platform::MsgIcon::Critical);
    }
}

struct CountCase {
    const char* name;
    std::endian order;
    // Whether the writer stored the count as two bytes or as four; the reader is not told and has
    // to find out.
    bool twoBytes;
    std::uint32_t additional;
    std::uint16_t after; // the two bytes after a two-byte count
    std::uint16_t own;   // the trace's own count, 0 for none
    std::uint16_t samples;
};

class SegyAdditionalCount : public SegyTest, public ::testing::WithParamInterface<CountCase> {};

// The two readings of the count at 3506 differ for these files; the one that
// places the traces is taken. Headers full of 0x7F would show at once in the
// values if taken for samples.
TEST_P(SegyAdditionalCount, TheReadingThatFitsTheFileIsTaken)
{
    const CountCase& v = GetParam();
    SegySpec spec;
    spec.order = v.order;
    spec.revision = 2;
    spec.additionalHeaders = v.additional;
    spec.additionalCountInTwoBytes = v.twoBytes;
    spec.afterTwoByteCount = v.after;
    spec.traceOwnHeaderCount = v.own;
    spec.samples = v.samples;
    for (int t = 0; t < 4; ++t) {
        std::vector<double> trace(v.samples);
        // Trace 0 holds 0.5, -1, 1.5, -2 and trace 3 holds 2, -4, 6, -8. As the traces differ, one
        // read from the wrong place cannot match by chance.
        for (std::size_t i = 0; i < trace.size(); ++i)
            trace[i] = 0.5 * (t + 1) * (i % 2 ? -1.0 : 1.0) * static_cast<double>(i + 1);
        spec.traces.push_back(trace);
    }
    ASSERT_TRUE(read(test::segyFile(spec)).ok()) << (messages.empty() ? "" : messages.front());
    // This tells the readings apart in the 60-sample case: the traces take 4 * 720 = 2880 bytes,
    // which a count of 0 would split into 2880 / 480 = 6 traces.
    EXPECT_EQ(common().TraceCount, 4);
    // The expected length comes from the reader because it varies: four samples stay four, 60 are
    // padded to 64.
    EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces(spec.traces, common().SamplesPerTrace));
}

// TwoBytesLittleFieldAfter stores the bytes 01 00 01 00, which are 1 as two bytes and 65537 as
// four. TwoBytesBigFieldAfter stores 00 01 00 03, which are 1 and 65539.
INSTANTIATE_TEST_SUITE_P(
    Writers, SegyAdditionalCount,
    ::testing::Values(
        // Two bytes, big-endian: the four read 65536 or more.
        CountCase{"TwoBytesBig", kBig, true, 1, 0, 0, 4},
        CountCase{"TwoBytesBigOwnCount", kBig, true, 2, 0, 2, 4},
        CountCase{"TwoBytesBigFieldAfter", kBig, true, 1, 3, 0, 4},
        CountCase{"TwoBytesLittleFieldAfter", kLittle, true, 1, 1, 0, 4},
        // Four bytes, big-endian: the two read 0.
        CountCase{"FourBytesBig", kBig, false, 1, 0, 0, 4},
        CountCase{"FourBytesBigOwnCount", kBig, false, 3, 0, 3, 4},
        // 60 IBM samples make a trace of 240 + 240 + 240 bytes that a count of
        // 0 would also divide the file into; the second trace's header decides.
        CountCase{"FourBytesWhereNoneAlsoDivides", kBig, false, 1, 0, 0, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegyTest, OneSamplePerTraceIsPaddedToTwo)
{
    for (SegyVariant variant : {SegyVariant::Standard, SegyVariant::Radsys}) {
        common().WorkFile = workFilePath();
        SegySpec spec;
        spec.order = kLittle;
        spec.code = 3;
        spec.stored = Stored::Int16;
        // One is already a power of two, yet the shortest trace in the work file has two samples,
        // so a zero follows each value.
        spec.samples = 1;
        spec.traceInterval = 1000;
        spec.traces = {{7}, {-300}, {12}};
        ASSERT_TRUE(read(test::segyFile(spec), variant).ok()) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(common().FileSamplesPerTrace, 1);
        EXPECT_EQ(common().SamplesPerTrace, 2);
        EXPECT_EQ(common().TraceCount, 3);
        EXPECT_EQ(common().FullScale, 300.0f);
        EXPECT_EQ(test::readFloats(common().WorkFile), (std::vector<float>{7, 0, -300, 0, 12, 0}));
    }
    // Truncation has no length to give it.
    std::filesystem::remove(workFilePath());
    // With padding off a trace may only be shortened, and one sample cannot be shortened to the
    // minimum of two.
    common().PadToPow2 = false;
    common().WorkFile = workFilePath();
    SegySpec spec;
    spec.samples = 1;
    spec.traces = {{7}, {8}};
    expectNoDataSet(read(test::segyFile(spec)), kFormatNotSupported, platform::MsgIcon::Information);
}

struct DamageCase {
    const char* name;
    SegyVariant variant;
    // Changes the description before the file is built, for damage that a writer could have put in
    // the headers.
    std::function<void(SegySpec&)> spec;
    // Changes the finished bytes, for cut files and for claims that the contents do not back up.
    std::function<void(Bytes&)> damage;
};

class SegyDamaged : public SegyTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SegyDamaged, SaysFileCorruptedAndLoadsNothing)
{
    // The starting point is an intact file of 3600 + 2 * (240 + 8) = 4096 bytes, so the refusal
    // can be put down to the change that follows.
    SegySpec spec;
    spec.order = kBig;
    spec.code = 3;
    spec.stored = Stored::Int16;
    spec.traceInterval = 1000;
    spec.traces = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // A case may leave either function empty, and calling an empty std::function throws, hence the
    // tests before both calls.
    if (GetParam().spec)
        GetParam().spec(spec);
    Bytes bytes = test::segyFile(spec);
    if (GetParam().damage)
        GetParam().damage(bytes);
    expectNoDataSet(read(bytes, GetParam().variant), kFileCorrupted, platform::MsgIcon::Critical);
}

// The cuts fall on either side of the header limits: 3599 is one byte short of the file headers,
// 3700 lies 100 bytes into the first trace header, and 3840 ends right after it with no samples. A
// cut at exactly 3600 would be an intact file without traces. An interval of 0xFFFE is -2 as a
// signed value.
INSTANTIATE_TEST_SUITE_P(
    Headers, SegyDamaged,
    ::testing::Values(
        DamageCase{"Empty", SegyVariant::Standard, {}, [](Bytes& b) { b.clear(); }},
        DamageCase{"CutInTextHeader", SegyVariant::Standard, {}, [](Bytes& b) { b.resize(1000); }},
        DamageCase{"CutBeforeFirstTraceHeader", SegyVariant::Standard, {}, [](Bytes& b) { b.resize(3599); }},
        DamageCase{"CutInFirstTraceHeader", SegyVariant::Standard, {}, [](Bytes& b) { b.resize(3700); }},
        DamageCase{"CutInRadsysTraceHeader", SegyVariant::Radsys, {}, [](Bytes& b) { b.resize(3700); }},
        DamageCase{"NoTraceData", SegyVariant::Standard, {}, [](Bytes& b) { b.resize(3840); }},
        DamageCase{"ZeroSamples", SegyVariant::Standard, [](SegySpec& s) { s.samples = 0; }, {}},
        // 65535 samples claimed by a file holding 16: not even half a trace.
        DamageCase{"HugeSampleCount", SegyVariant::Standard, {},
                   [](Bytes& b) { test::putOrdered<std::uint16_t>(b, 3220, 0xFFFF, kBig); }},
        DamageCase{"NoInterval", SegyVariant::Standard,
                   [](SegySpec& s) { s.interval = s.originalInterval = s.traceInterval = 0; }, {}},
        DamageCase{"RadsysNoInterval", SegyVariant::Radsys,
                   [](SegySpec& s) { s.interval = s.originalInterval = s.traceInterval = 0; }, {}},
        DamageCase{"OnlyNegativeIntervals", SegyVariant::Standard,
                   [](SegySpec& s) { s.interval = s.originalInterval = s.traceInterval = 0xFFFE; }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Headers that end the file: an intact file of no traces, in either
// variant and byte order, also after extended text blocks.
TEST_F(SegyTest, AFileOfNoTracesSaysSo)
{
    for (SegyVariant variant : {SegyVariant::Standard, SegyVariant::Radsys})
        for (std::endian order : {kBig, kLittle})
            for (std::int16_t blocks : {0, 2}) {
                messages.clear();
                icons.clear();
                common().WorkFile = workFilePath();
                // No traces are given, so the file ends with its headers: at 3600 bytes, or at
                // 3600 + 2 * 3200 = 10000 with two text blocks.
                SegySpec spec;
                spec.order = order;
                spec.extendedTextBlocks = blocks;
                expectNoDataSet(read(test::segyFile(spec), variant), kNoTraces, platform::MsgIcon::Information);
            }
    // Fixes the wording the user sees; comparing against the constant alone would pass with any
    // text.
    EXPECT_STREQ(kNoTraces, "This file holds no traces!");
}

TEST_F(SegyTest, MissingFileIsCorrupted)
{
    // The folder exists but the file does not. ReadSegyFile() is called directly because read()
    // would create a file first.
    common().ImportPath = test::freshFolder("segy_missing") + "/absent.sgy";
    expectNoDataSet(ReadSegyFile(), kFileCorrupted, platform::MsgIcon::Critical);
}

// ---- header values -------------------------------------------------------------------------

struct IntervalCase {
    const char* name;
    std::endian order;
    // Intervals in microseconds, kept as raw 16-bit patterns so that 0xFFFE can stand for -2.
    std::uint16_t binary, original, trace;
    double rate;
};

class SegyIntervals : public SegyTest, public ::testing::WithParamInterface<IntervalCase> {};

// Writers fill different interval fields; the binary header's counts first,
// the original recording's interval (3218) only when no other is there,
// whatever the byte order; a field counts only when it is positive.
TEST_P(SegyIntervals, TakeTheFirstFieldThatHoldsOne)
{
    const IntervalCase& v = GetParam();
    SegySpec spec;
    spec.order = v.order;
    spec.interval = v.binary;
    spec.originalInterval = v.original;
    spec.traceInterval = v.trace;
    spec.traces = {{1, 2, 3, 4}};
    ASSERT_TRUE(read(test::segyFile(spec)).ok());
    // The rate is 1000000 divided by the chosen interval. In LittleNegativeBinary the binary
    // header's -2 is passed over, the trace's 2000 gives 500 Hz, and the original 250, which would
    // give 4000 Hz, is not reached.
    EXPECT_DOUBLE_EQ(common().SampleRate, v.rate);
}

INSTANTIATE_TEST_SUITE_P(Fields, SegyIntervals,
                         ::testing::Values(IntervalCase{"LittleBinaryOverOriginal", kLittle, 2000, 3333, 0, 500},
                                           IntervalCase{"LittleBinaryFirst", kLittle, 1000, 250, 2000, 1000},
                                           IntervalCase{"LittleTraceNext", kLittle, 0, 250, 2000, 500},
                                           IntervalCase{"LittleOriginalLast", kLittle, 0, 250, 0, 4000},
                                           IntervalCase{"BigBinaryFirst", kBig, 1000, 250, 2000, 1000},
                                           IntervalCase{"BigTraceNext", kBig, 0, 250, 4000, 250},
                                           IntervalCase{"BigOriginalLast", kBig, 0, 250, 0, 4000},
                                           IntervalCase{"BigOriginalAfterNegatives", kBig, 0xFFFE, 1000, 0xFFFE, 1000},
                                           IntervalCase{"LittleOriginalAfterNegatives", kLittle, 0xFFFE, 1000, 0xFFFE,
                                                        1000},
                                           // -2 us in the binary header is no interval.
                                           IntervalCase{"LittleNegativeBinary", kLittle, 0xFFFE, 250, 2000, 500},
                                           IntervalCase{"BigNegativeBinary", kBig, 0xFFFE, 250, 4000, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegyTest, TraceCountRoundsTheLastPartialTraceAndReadsItsMissingSamplesAsZero)
{
    // 10 traces of 1000 16-bit samples in 26000 bytes: (26000 - 3840) / 2240 = 9.89.
    SegySpec spec;
    spec.order = kLittle;
    spec.code = 3;
    spec.stored = Stored::Int16;
    spec.samples = 1000;
    spec.traces.assign(10, std::vector<double>(1000, 7));
    Bytes bytes = test::segyFile(spec);
    // Guards the arithmetic below: cutting 100 bytes removes samples 950 to 999 of the last trace
    // only if the file has exactly this size.
    ASSERT_EQ(bytes.size(), 26000u);
    bytes.resize(bytes.size() - 100); // the last 50 samples are missing
    ASSERT_TRUE(read(bytes).ok());
    EXPECT_EQ(common().TraceCount, 10);
    auto work = test::readFloats(common().WorkFile);
    ASSERT_EQ(work.size(), 10u * 1024);
    // Each trace of 1000 samples is padded to 1024, so trace 9 starts at 9 * 1024. Its samples 0
    // to 949 are in the file, which makes 949 the last real one and 950 the first zero.
    EXPECT_EQ(work[9 * 1024 + 949], 7.0f);
    EXPECT_EQ(work[9 * 1024 + 950], 0.0f);
}

TEST_F(SegyTest, TruncationKeepsTheFirstSamplesAndTakesFullScaleFromThemOnly)
{
    SegySpec spec;
    spec.order = kBig;
    spec.code = 3;
    spec.stored = Stored::Int16;
    spec.samples = 1000;
    std::vector<double> trace(1000, 0);
    trace[0] = 12;
    // The last sample kept, as 512 is the largest power of two within 1000. Its magnitude must win
    // over the 12 at the start, so the scan has to reach the very end of the kept part.
    trace[511] = -300;
    trace[600] = 20000; // beyond N = 512
    spec.traces = {trace};
    common().PadToPow2 = false;
    ASSERT_TRUE(read(test::segyFile(spec)).ok());
    EXPECT_EQ(common().SamplesPerTrace, 512);
    EXPECT_EQ(common().FileSamplesPerTrace, 1000);
    EXPECT_EQ(common().FullScale, 300.0f);
    EXPECT_EQ(test::readFloats(common().WorkFile), test::fittedTraces({trace}, 512));
}

// ---- full scale ----------------------------------------------------------------------------

struct FullScaleCase {
    const char* name;
    std::endian order;
    std::uint16_t code;
    Stored stored;
    std::vector<double> samples;
    float fullScale;
};

class SegyFullScale : public SegyTest, public ::testing::WithParamInterface<FullScaleCase> {};

TEST_P(SegyFullScale, IsTheLargestMagnitudeAndNeverZero)
{
    const FullScaleCase& v = GetParam();
    SegySpec spec;
    spec.order = v.order;
    spec.code = v.code;
    spec.stored = v.stored;
    spec.traces = {v.samples};
    ASSERT_TRUE(read(test::segyFile(spec)).ok());
    // Allows for rounding in the last bits, since values such as 0.9 are not exact in binary.
    EXPECT_FLOAT_EQ(common().FullScale, v.fullScale);
}

// Magnitudes below one stay as they are, so 0.9 is not raised to 1; the value 1 stands in only
// when all samples are zero. In the first case -32768 outranks 1000 although it is the smaller
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegyFullScale,
    ::testing::Values(FullScaleCase{"LittleInt16Negative", kLittle, 3, Stored::Int16, {1000, -32768, 5, 0}, 32768},
                      FullScaleCase{"BigInt16AllNegative", kBig, 3, Stored::Int16, {-5, -1200, -3, -1}, 1200},
                      FullScaleCase{"BigInt16Positive", kBig, 3, Stored::Int16, {32767, -5, 0, 0}, 32767},
                      // Float data are not held to the 16-bit scale.
                      FullScaleCase{"FloatBeyondRange", kBig, 5, Stored::Ieee32, {40000, -40000, 0, 0}, 40000},
                      FullScaleCase{"LittleFloatMillion", kLittle, 5, Stored::Ieee32, {-3, 1e6, 0, 0}, 1e6f},
                      FullScaleCase{"IbmBeyondRange", kBig, 1, Stored::Ibm32, {70000, -150000, 0, 0}, 150000},
                      FullScaleCase{"FloatFraction", kLittle, 5, Stored::Ieee32, {2.75, -1.5, 0, 0}, 2.75f},
                      FullScaleCase{"FloatBelowOne", kLittle, 5, Stored::Ieee32, {0.5, -0.9, 0.25, 0}, 0.9f},
                      FullScaleCase{"IbmBelowOne", kBig, 1, Stored::Ibm32, {0.125, -0.0625, 0, 0}, 0.125f},
                      FullScaleCase{"AllZero", kBig, 3, Stored::Int16, {0, 0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stop and down-sampling ----------------------------------------------------------------

TEST_F(SegyTest, StopEndsTheLoopAndLeavesNoWorkFile)
{
    SegySpec spec;
    spec.order = kLittle;
    spec.code = 3;
    spec.stored = Stored::Int16;
    spec.traces = {{100, -50, 0, 0}, {9000, 0, 0, 0}, {1, 2, 3, 4}};
    int yields = 0;
    // The handler refers to the local counter, so it is valid only while this test runs.
    platform::setYieldHandler([&] {
        if (++yields == 2)
            common().ImportCancelled = true; // Stop pressed while trace 0 was read
    });
    ReadResult r = read(test::segyFile(spec));
    // Stopping is a status of its own and brings no message, unlike the refusals above.
    EXPECT_EQ(r.status, ReadStatus::Cancelled);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(progressValues, std::vector<std::int64_t>{0});
    EXPECT_EQ(progressEnds, 1);
    // Comes from trace 0 alone; the 9000 in trace 1 would show here if the loop had gone on after
    // Stop.
    EXPECT_EQ(common().FullScale, 100.0f);
    EXPECT_EQ(test::workFilesLeft(), 0);
}

TEST_F(SegyTest, DownSamplingThinsEachTraceBeforeTheLengthRule)
{
    SegySpec spec;
    spec.order = kBig;
    spec.code = 3;
    spec.stored = Stored::Int16;
    spec.samples = 8;
    spec.traces = {{1, 3, 5, 7, 9, 11, 13, 15}};
    common().DownsampleStep = 2;
    common().DownsampleMode = DownsampleAverage;
    ASSERT_TRUE(read(test::segyFile(spec)).ok());
    EXPECT_EQ(common().SamplesPerTrace, 4);
    EXPECT_EQ(common().FileSamplesPerTrace, 8);
    // Each pair gives its mean: (1 + 3) / 2 = 2, (5 + 7) / 2 = 6 and so on.
    EXPECT_EQ(test::readFloats(common().WorkFile), (std::vector<float>{2, 6, 10, 14}));

    // The same file is read a second time. Picking keeps the first sample of each pair, so 1 and 3
    // give 1 instead of 2.
    common().DownsampleMode = DownsamplePick;
    common().WorkFile = workFilePath();
    ASSERT_TRUE(ReadSegyFile().ok());
    EXPECT_EQ(test::readFloats(common().WorkFile), (std::vector<float>{1, 5, 9, 13}));
}

// ---- real files ----------------------------------------------------------------------------

std::string realFile(const std::string& name)
{
    return std::string(VX_REALDATA_DIR) + "/segy/" + name;
}

class SegyRealFiles : public SegyTest, public ::testing::WithParamInterface<const char*> {};

// 25 traces of 50 IBM floats: sample s of trace t = il + xl / 100 + s / 100000.
TEST_P(SegyRealFiles, SegyioSmallReadsItsIbmValues)
{
    const std::string path = realFile(GetParam());
    // The sample files are optional, so a machine without them skips the test instead of failing
    // it.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data at " << path;
    common().ImportPath = path;
    ASSERT_TRUE(ReadSegyFile().ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 25);
    EXPECT_EQ(c.FileSamplesPerTrace, 50);
    EXPECT_EQ(c.SamplesPerTrace, 64);
    EXPECT_DOUBLE_EQ(c.SampleRate, 250.0);
    auto work = test::readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 25u * 64);
    for (int t = 0; t < 25; ++t) {
        // Integer division lays the 25 traces out as inlines 1 to 5 by crosslines 20 to 24. Trace
        // 7 is inline 2, crossline 22, so its sample 3 is 2 + 0.22 + 0.00003 = 2.22003.
        const double il = 1 + t / 5, xl = 20 + t % 5;
        for (int s = 0; s < 50; ++s)
            ASSERT_NEAR(work[t * 64 + s], il + xl / 100 + s / 100000.0, 1e-5) << "trace " << t << " sample " << s;
        // The first place after the 50 real samples, where the padding up to 64 begins.
        EXPECT_EQ(work[t * 64 + 50], 0.0f);
    }
    // The largest sample: inline 5, crossline 24, sample 49.
    EXPECT_FLOAT_EQ(c.FullScale, static_cast<float>(5 + 24 / 100.0 + 49 / 100000.0));
}

// Both files must meet the same expectations. No name function is given, so the cases are
// numbered; the file names hold dots and hyphens that test names do not allow.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, SegyRealFiles, ::testing::Values("segyio_small.sgy", "segyio_small-lsb.sgy"));

// The .npy beside it holds the 500 expected samples as little-endian float32
// ('<f4') after its header; empty for any other layout.
std::vector<float> npyFloats(const std::string& path)
{
    Bytes b = test::readBytes(path);
    // The length is tested first because the lines below read bytes 8 and 9.
    if (b.size() < 10 || b[0] != 0x93)
        return {};
    // The length of the text header is stored low byte first in bytes 8 and 9, after which the
    // data begin. A length of 118 puts them at 10 + 118 = 128.
    const std::size_t header = 10 + (b[8] | (b[9] << 8));
    if (header > b.size())
        return {};
    const std::string dict(b.begin() + 10, b.begin() + static_cast<std::ptrdiff_t>(header));
    // Only the element type is looked at, not the shape, so the caller has to check the number of
    // values.
    if (dict.find("'<f4'") == std::string::npos)
        return {};
    std::vector<float> v((b.size() - header) / 4);
    // Copies the bytes unchanged, which gives the right values on a little-endian machine. The
    // division above drops any bytes left over after the last whole float.
    std::memcpy(v.data(), b.data() + header, v.size() * 4);
    return v;
}

TEST_F(SegyTest, ObspyFirstTraceReadsItsInt16Values)
{
    const std::string path = realFile("obspy_example.y_first_trace");
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no real data at " << path;
    common().ImportPath = path;
    ASSERT_TRUE(ReadSegyFile().ok());
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceCount, 1);
    EXPECT_EQ(c.FileSamplesPerTrace, 500);
    EXPECT_EQ(c.SamplesPerTrace, 512);
    EXPECT_DOUBLE_EQ(c.SampleRate, 500.0);
    EXPECT_EQ(c.FullScale, 8977.0f);
    auto work = test::readFloats(c.WorkFile);
    ASSERT_EQ(work.size(), 512u);
    // Fixed points that do not depend on the .npy file. The step from 0 to 765 between samples 18
    // and 19 would expose a shift by a single sample.
    EXPECT_EQ(work[18], 0.0f);
    EXPECT_EQ(work[19], 765.0f);
    EXPECT_EQ(work[231], 8977.0f);
    auto expected = npyFloats(path + ".npy");
    // An unexpected layout yields another count and is reported as a failure, so the comparison
    // cannot be left out unnoticed. It covers the first 500 values because the remaining 12 of the
    // 512 are padding.
    if (expected.size() == 500)
        EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 500), expected);
    else
        ADD_FAILURE() << "unexpected .npy layout: " << expected.size() << " values";
}

} // namespace
} // namespace vx::import
