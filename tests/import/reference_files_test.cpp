// The three reference-curve layouts byte by byte, their round trips, the
// headers they refuse, and the checked file operations on the working copies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <functional>

#include "import/reference_files.h"
#include "platform/folders.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::import {
namespace {

using test::ByteBuilder;
using test::Bytes;

// Copies the bytes out with memcpy because fields such as the float at offset 11 are unaligned,
// and reading them through a cast pointer would be undefined. The offset isn't checked, so the
// layout tests assert the file size before their first read.
template <class T>
T at(const Bytes& b, std::size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

// Every byte outside the listed fields is 0.
void expectZerosOutside(const Bytes& b, std::initializer_list<std::pair<std::size_t, std::size_t>> fields)
{
    // A pair is an offset and a length, so {11, 4} covers bytes 11 to 14. A stray value in a gap
    // fails here even when the fields themselves read back correctly.
    for (std::size_t i = 0; i < b.size(); ++i) {
        bool inField = false;
        for (auto [from, size] : fields)
            inField = inField || (i >= from && i < from + size);
        if (!inField) {
            EXPECT_EQ(b[i], 0) << "byte " << i;
        }
    }
}

// Element i is scale * i + start, so neighbours differ and a curve read one place off fails the
// comparison. The default start makes the first value -1.5, which suits samples and phases but not
// magnitudes, since the spectrum decoder refuses negative ones.
std::vector<float> ramp(std::size_t n, float scale, float start = -1.5f)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = scale * static_cast<float>(i) + start;
    return v;
}

// The curve starts at 1.5 to keep the magnitudes positive. It holds 2049 values although bins is
// 512, and the round-trip test relies on that difference.
SpectrumRefFile spectrum1024()
{
    return {22050.0f, 32767, 21.533203f, 512, 7, -3.25, ramp(2 * 1024 + 1, 0.5f, 1.5f)};
}
TimeRefFile time1024() { return {1024, 32767.0f, 0.0232, ramp(1025, 2.0f)}; }
// The 513 values the decoder reads end at 0.125 * 512 - 1.5 = 62.5 degrees. A scale of 1 would
// reach 510.5 there, and the file meant to be good would itself be refused.
PhaseRefFile phase1024() { return {22050.0f, 512, 21.533203f, ramp(1025, 0.125f)}; }

TEST(ReferenceFileLayout, SpectrumFileOfN1024)
{
    const Bytes b = encodeSpectrumRef(spectrum1024());
    // 79 header bytes plus 2049 floats: 79 + 4 * 2049 = 8275. A mismatch ends the test, which
    // keeps the reads below inside the buffer.
    ASSERT_EQ(b.size(), 8275u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "Vornad");
    EXPECT_EQ(at<float>(b, 11), 22050.0f);
    EXPECT_EQ(at<std::int32_t>(b, 20), 32767);
    EXPECT_EQ(at<float>(b, 26), 21.533203f);
    EXPECT_EQ(at<std::int32_t>(b, 39), 512);
    EXPECT_EQ(at<std::int16_t>(b, 49), 7);
    EXPECT_EQ(at<double>(b, 51), -3.25);
    EXPECT_EQ(at<float>(b, 79), 1.5f);
    // Element 2048 is the last one, 1025.5, so the encoder stores the whole array and not just the
    // part that decoding returns.
    EXPECT_EQ(at<float>(b, 79 + 4 * 2048), 0.5f * 2048 + 1.5f);
    expectZerosOutside(b, {{0, 6}, {11, 4}, {20, 4}, {26, 4}, {39, 4}, {49, 2}, {51, 8}, {79, 4 * 2049}});
}

TEST(ReferenceFileLayout, TimeFileOfN1024)
{
    const Bytes b = encodeTimeRef(time1024());
    // 39 + 4 * 1025 = 4139: the array holds one value more than the count.
    ASSERT_EQ(b.size(), 4139u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "pno");
    EXPECT_EQ(at<std::int32_t>(b, 9), 1024);
    EXPECT_EQ(at<float>(b, 19), 32767.0f);
    EXPECT_EQ(at<double>(b, 29), 0.0232);
    EXPECT_EQ(at<float>(b, 39 + 4 * 1024), 2.0f * 1024 - 1.5f);
    expectZerosOutside(b, {{0, 3}, {9, 4}, {19, 4}, {29, 8}, {39, 4 * 1025}});
}

TEST(ReferenceFileLayout, PhaseFileOfN1024HasTagPnf)
{
    const Bytes b = encodePhaseRef(phase1024());
    // 49 + 4 * 1025 = 4149. The count field says 512 while 1025 values are stored, so the count
    // alone doesn't give the file size.
    ASSERT_EQ(b.size(), 4149u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "pnf");
    EXPECT_EQ(at<float>(b, 9), 22050.0f);
    EXPECT_EQ(at<std::int32_t>(b, 20), 512);
    EXPECT_EQ(at<float>(b, 29), 21.533203f);
    EXPECT_EQ(at<float>(b, 49 + 4 * 1024), 0.125f * 1024 - 1.5f);
    expectZerosOutside(b, {{0, 3}, {9, 4}, {20, 4}, {29, 4}, {49, 4 * 1025}});
}

TEST(ReferenceFileLayout, RoundTripsReadOnlyTheCountedElements)
{
    const auto s = decodeSpectrumRef(ByteSource::fromBytes(encodeSpectrumRef(spectrum1024())));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bins, 512);
    EXPECT_EQ(s->fullScale, 32767);
    EXPECT_EQ(s->window, 7);
    EXPECT_EQ(s->peakDb, -3.25);
    const std::vector<float> all = spectrum1024().amplitudes;
    // Decoding returns bins + 1 = 513 values and drops the other 1536 in the file.
    EXPECT_EQ(s->amplitudes, std::vector<float>(all.begin(), all.begin() + 513));

    const auto t = decodeTimeRef(ByteSource::fromBytes(encodeTimeRef(time1024())));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, 1024);
    EXPECT_EQ(t->timeRange, 0.0232);
    EXPECT_EQ(t->samples, time1024().samples); // N + 1 values: the last is read back too

    const auto p = decodePhaseRef(ByteSource::fromBytes(encodePhaseRef(phase1024())));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 512);
    EXPECT_EQ(p->binWidth, 21.533203f);
    const std::vector<float> degrees = phase1024().degrees;
    EXPECT_EQ(p->degrees, std::vector<float>(degrees.begin(), degrees.begin() + 513));
}

TEST(ReferenceFileLayout, TimeCountOf32768AndMoreKeepsAll32Bits)
{
    // As a signed 16-bit integer 40000 would turn into -25536, a negative count. It also stays
    // below 65536, the limit the refusal cases test for this field.
    TimeRefFile big{40000, 1.0f, 0.5, ramp(40001, 1.0f)};
    const auto t = decodeTimeRef(ByteSource::fromBytes(encodeTimeRef(big)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, 40000);
    EXPECT_EQ(t->samples.size(), 40001u);
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

void expectRefused(const std::vector<Damage>& cases, const Bytes& good,
                   const std::function<bool(const ByteSource&)>& decodes)
{
    // The undamaged file has to decode first, or a decoder that refuses everything would pass the
    // cases below.
    ASSERT_TRUE(decodes(ByteSource::fromBytes(good)));
    for (const Damage& d : cases) {
        // A fresh copy per case, so a file is refused for its own damage and not for what an
        // earlier case left behind.
        Bytes b = good;
        d.apply(b);
        EXPECT_FALSE(decodes(ByteSource::fromBytes(b))) << d.name;
    }
}

// Overwrites sizeof(T) bytes, so T has to be the field's stored type: an int32 put at offset 49
// would spill into the peak level at 51. The lambda captures by value because it outlives this
// call. Nothing checks that the field lies inside the buffer.
template <class T>
std::function<void(Bytes&)> put(std::size_t offset, T value)
{
    return [=](Bytes& b) { std::memcpy(b.data() + offset, &value, sizeof(T)); };
}
// A size above the current one would append zeros instead of cutting, so the cases pass smaller
// sizes.
std::function<void(Bytes&)> cutTo(std::size_t size)
{
    return [=](Bytes& b) { b.resize(size); };
}

TEST(ReferenceFileLayout, SpectrumFilesThatNoWriterMakesAreRefused)
{
    // Numeric cases sit just past a limit where there is one, such as 32769 bins or window 11. The
    // cut array keeps 512 values, one fewer than 512 bins need. The infinite magnitude is in
    // element 512, the last one decoded; damage further on would hit values that aren't returned.
    expectRefused(
        {
            {"tag", put<char>(5, 'X')},
            {"bins 0", put<std::int32_t>(39, 0)},
            {"bins negative", put<std::int32_t>(39, -5)},
            {"bins above 32768", put<std::int32_t>(39, 32769)},
            {"window 0", put<std::int16_t>(49, 0)},
            {"window 11", put<std::int16_t>(49, 11)},
            {"full scale 0", put<std::int32_t>(20, 0)},
            {"full scale negative", put<std::int32_t>(20, -1)},
            {"frequency NaN", put<float>(11, std::numeric_limits<float>::quiet_NaN())},
            {"bin width 0", put<float>(26, 0.0f)},
            {"array cut short", cutTo(79 + 4 * 512)},
            {"header only", cutTo(60)},
            {"empty", cutTo(0)},
            {"peak level NaN", put<double>(51, std::numeric_limits<double>::quiet_NaN())},
            {"magnitude NaN", put<float>(79 + 4 * 7, std::numeric_limits<float>::quiet_NaN())},
            {"magnitude infinite", put<float>(79 + 4 * 512, std::numeric_limits<float>::infinity())},
            {"magnitude negative", put<float>(79, -1.0f)},
        },
        encodeSpectrumRef(spectrum1024()), [](const ByteSource& s) { return decodeSpectrumRef(s).has_value(); });
}

TEST(ReferenceFileLayout, TimeAndPhaseFilesThatNoWriterMakesAreRefused)
{
    // With a count of 1024 the decoder needs 1025 samples, so the cut file is one short and the
    // NaN in element 1024 is still among the values read.
    expectRefused(
        {
            {"count 0", put<std::int32_t>(9, 0)},
            {"count above 65536", put<std::int32_t>(9, 65537)},
            {"count negative", put<std::int32_t>(9, -1024)},
            {"array cut short", cutTo(39 + 4 * 1024)},
            {"header only", cutTo(30)},
            {"no tag", put<char>(0, 'x')},
            {"scale NaN", put<float>(19, std::numeric_limits<float>::quiet_NaN())},
            {"scale 0", put<float>(19, 0.0f)},
            {"time range infinite", put<double>(29, std::numeric_limits<double>::infinity())},
            // A window of no length has nothing to stretch the curve over.
            {"time range 0", put<double>(29, 0.0)},
            {"time range negative", put<double>(29, -0.0232)},
            {"sample NaN", put<float>(39 + 4 * 1024, std::numeric_limits<float>::quiet_NaN())},
        },
        encodeTimeRef(time1024()), [](const ByteSource& s) { return decodeTimeRef(s).has_value(); });
    // Here element 512 is the last one read, which is where the negative infinity goes. Writing
    // 'p' at byte 2 turns the tag into "pnp", the extension of the working copies, while the tag
    // in the file is "pnf".
    expectRefused(
        {
            {"count 0", put<std::int32_t>(20, 0)},
            {"count above 32768", put<std::int32_t>(20, 32769)},
            {"frequency 0", put<float>(9, 0.0f)},
            {"bin width infinite", put<float>(29, std::numeric_limits<float>::infinity())},
            {"array cut short", cutTo(49 + 4 * 512)},
            {"tag of the extension", put<char>(2, 'p')},
            {"phase NaN", put<float>(49 + 4 * 100, std::numeric_limits<float>::quiet_NaN())},
            {"phase infinite", put<float>(49 + 4 * 512, -std::numeric_limits<float>::infinity())},
            {"phase beyond a half turn", put<float>(49, 270.0f)},
        },
        encodePhaseRef(phase1024()), [](const ByteSource& s) { return decodePhaseRef(s).has_value(); });
}

TEST(ReferenceFileLayout, FullScaleIsStoredRoundedHalfToEven)
{
    // Halves go to the even neighbour, so 128.5 gives 128 where rounding up would give 129. A
    // scale of 0.4 becomes 0, which the spectrum decoder refuses when the file is read.
    EXPECT_EQ(storedFullScale(127.5f), 128);
    EXPECT_EQ(storedFullScale(128.5f), 128);
    EXPECT_EQ(storedFullScale(32767.0f), 32767);
    EXPECT_EQ(storedFullScale(0.4f), 0);
}

TEST(ReferenceFileLayout, RangeTestCountsEqualityAsOutOfRange)
{
    // A reference is out of range when its highest frequency is at or below the current bin width,
    // or its bin width is at or above the current highest frequency. Reaching past the current
    // range is allowed: 50000 against 22050 with a bin width of 10 stays in.
    struct Case {
        float refFreqMax, refBinWidth, binWidth, freqMax;
        bool out;
    } cases[] = {
        {22050, 21.5f, 21.5f, 22050, false},
        {21.5f, 21.5f, 21.5f, 22050, true},  // F equals the current bin width
        {10, 1, 21.5f, 22050, true},         // F below it
        {50000, 22050, 21.5f, 22050, true},  // D equals the current FreqMax
        {50000, 10, 21.5f, 22050, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(refOutOfRange(k.refFreqMax, k.refBinWidth, k.binWidth, k.freqMax), k.out)
            << k.refFreqMax << " " << k.refBinWidth;
}

// ---- files -------------------------------------------------------------------------

class ReferenceFiles : public ::testing::Test {
protected:
    // Tests start without the ref folder, so the first write has to create it. remove_all also
    // clears the non-empty folder that the deletion test leaves in a file's place, and it accepts
    // a missing path.
    void SetUp() override
    {
        platform::resetFolders();
        std::filesystem::remove_all(refFolder());
    }
};

TEST_F(ReferenceFiles, WorkingCopiesLieInTheRefFolder)
{
    EXPECT_EQ(refWorkingCopy(RefKind::Spectrum, 1), platform::programFolder() + "/ref/ref1.pns");
    EXPECT_EQ(refWorkingCopy(RefKind::Time, 2), platform::programFolder() + "/ref/ref2.pno");
    EXPECT_EQ(refWorkingCopy(RefKind::Phase, 1), platform::programFolder() + "/ref/ref1.pnp");
}

TEST_F(ReferenceFiles, WritingCreatesTheMissingRefFolderAndLeavesTheOtherSlot)
{
    const std::string one = refWorkingCopy(RefKind::Phase, 1);
    const std::string two = refWorkingCopy(RefKind::Phase, 2);
    ASSERT_TRUE(writeRefFile(two, encodePhaseRef(phase1024())));
    const Bytes before = test::readBytes(two);
    // This makes a file of 49 + 4 * 257 = 1077 bytes, written over one of 4149. A write that
    // didn't truncate would leave the old tail, which decoding by count ignores, so the file size
    // is checked as well.
    PhaseRefFile shorter{11025.0f, 256, 21.5f, ramp(257, 0.5f)};
    ASSERT_TRUE(writeRefFile(one, encodePhaseRef(phase1024())));
    ASSERT_TRUE(writeRefFile(one, encodePhaseRef(shorter)));
    EXPECT_EQ(test::readBytes(two), before);
    // A shorter curve replaces the file whole and reads back exactly.
    EXPECT_EQ(std::filesystem::file_size(one), 49u + 4 * 257);
    const auto read = readPhaseRefFile(one);
    ASSERT_EQ(read.status, RefFileStatus::Ok);
    EXPECT_EQ(read.ref->count, 256);
    EXPECT_EQ(read.ref->degrees, shorter.degrees);
}

TEST_F(ReferenceFiles, ReadingReportsMissingAndDamagedFiles)
{
    const std::string path = refWorkingCopy(RefKind::Spectrum, 1);
    EXPECT_EQ(readSpectrumRefFile(path).status, RefFileStatus::Missing);
    // The bytes match the start of the tag but are too short for a header. The file exists, so the
    // status is WrongFormat and not Missing.
    ASSERT_TRUE(writeRefFile(path, Bytes{'V', 'o', 'r'}));
    EXPECT_EQ(readSpectrumRefFile(path).status, RefFileStatus::WrongFormat);
    EXPECT_FALSE(readSpectrumRefFile(path).ref);
}

TEST_F(ReferenceFiles, FailedWriteAndCopyAreReportedAndKeepTheTarget)
{
    const std::string folder = test::freshFolder("refcopy");
    const std::string blocker = folder + "/file";
    test::writeBytes(blocker, Bytes{1, 2, 3});
    // A folder that cannot exist: its parent is a file.
    EXPECT_FALSE(writeRefFile(blocker + "/ref1.pnp", encodePhaseRef(phase1024())));
    // The source is missing and the target exists, so a copy that opened the target first would
    // empty it. The byte comparison below catches that.
    EXPECT_FALSE(copyRefFile(folder + "/missing.pnp", blocker));
    EXPECT_EQ(test::readBytes(blocker), (Bytes{1, 2, 3}));

    // Three bytes aren't a valid reference file, yet the copy succeeds: the format is checked on
    // reading, not on copying.
    ASSERT_TRUE(copyRefFile(blocker, folder + "/copy.pnp"));
    EXPECT_EQ(test::readBytes(folder + "/copy.pnp"), (Bytes{1, 2, 3}));
}

TEST_F(ReferenceFiles, DeletingAMissingCopyIsNoFailure)
{
    const std::string path = refWorkingCopy(RefKind::Spectrum, 2);
    EXPECT_TRUE(deleteRefFile(path));
    ASSERT_TRUE(writeRefFile(path, encodeSpectrumRef(spectrum1024())));
    EXPECT_TRUE(deleteRefFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A folder in its place cannot be removed as a file.
    std::filesystem::create_directories(path + "/inside");
    // The inner folder matters, because std::filesystem::remove deletes an empty directory as
    // readily as a file and fails on one with contents.
    EXPECT_FALSE(deleteRefFile(path));
}

} // namespace
} // namespace vx::import
