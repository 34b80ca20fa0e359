/*
 * Checks the helpers that file readers are built from, each on small inputs whose results can be
 * worked out by hand. Bytes come in through a bounds-checked source and its windows, the
 * trace-length rule and the down-sampling helpers decide how many samples remain and what they
 * hold, and a block writer puts the result on disk only when committed. Several helpers read or
 * write the shared settings behind common(), and the progress test also installs platform
 * handlers, so those tests reset that state around their work. The remaining tests cover
 * companion-file lookup and the text of write errors.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "import/reader_toolkit.h"
#include "platform/folders.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

using test::ByteBuilder;
using test::Bytes;
namespace fs = std::filesystem;

// ---- byte source ---------------------------------------------------------------------

class ByteSourceTest : public ::testing::TestWithParam<bool> {
protected:
    // The same bytes from memory and from a file.
    ByteSource source(const Bytes& bytes)
    {
        // The parameter picks the backing: false reads from memory, true writes the bytes to a
        // file and opens it. Expectations are shared, so the two must behave alike to the byte.
        if (!GetParam())
            return ByteSource::fromBytes(bytes);
        std::string path = test::freshFolder("bytesource") + "/data.bin";
        test::writeBytes(path, bytes);
        return *ByteSource::openFile(path);
    }
};

TEST_P(ByteSourceTest, FieldsInBothByteOrdersAndNothingOutside)
{
    ByteSource src = source({0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_EQ(src.size(), 8);
    EXPECT_EQ(src.le<std::uint16_t>(0), 0x0201);
    EXPECT_EQ(src.be<std::uint16_t>(0), 0x0102);
    EXPECT_EQ(src.be<std::int32_t>(0), 0x01020304);
    // Bytes 4 to 7 read little-endian are 0x3F800000, the IEEE single for 1.0.
    EXPECT_EQ(src.le<float>(4), 1.0f);
    // A field has to fit whole: four bytes at offset 5 would need byte 8, one past the end, so
    // there is no value rather than a partial one.
    EXPECT_EQ(src.le<std::uint32_t>(5), std::nullopt);
    EXPECT_EQ(src.le<std::uint8_t>(-1), std::nullopt);
    // Offset plus field size exceeds the int64 range here, so a bounds check that simply added the
    // two would overflow instead of refusing.
    EXPECT_EQ(src.le<std::uint64_t>(INT64_MAX - 2), std::nullopt);
    EXPECT_EQ(src.text(0, 9), std::nullopt);
}

TEST_P(ByteSourceTest, ZeroFillDeliversZerosPastTheEndOnly)
{
    ByteSource src = source({1, 2, 3, 4});
    // The 0xEE prefill shows that the zeros are really written and not just left over in the
    // buffer.
    std::vector<std::uint8_t> out(6, 0xEE);
    ASSERT_TRUE(src.readZeroFill(2, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 4, 0, 0, 0, 0}));
    // A negative offset counts as space before the data: positions -2 and -1 give zeros, then the
    // four bytes follow.
    ASSERT_TRUE(src.readZeroFill(-2, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 4}));
    ASSERT_TRUE(src.readZeroFill(INT64_MAX - 3, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>(6, 0));
    // The strict read refuses a range that is only partly there: byte 3 exists, byte 4 does not.
    std::vector<std::uint8_t> two(2);
    EXPECT_FALSE(src.read(3, two));
}

TEST_P(ByteSourceTest, WindowEndsLikeAFile)
{
    // The window is taken from a temporary source and used after that source is gone, so it must
    // keep its own hold on the data. It covers bytes 1 to 3; the 9s on either side must never show
    // through.
    ByteSource win = source({9, 1, 2, 3, 9, 9}).window(1, 3);
    EXPECT_EQ(win.size(), 3);
    std::vector<std::uint8_t> out(4);
    ASSERT_TRUE(win.readZeroFill(1, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{2, 3, 0, 0}));
    EXPECT_EQ(win.le<std::uint16_t>(2), std::nullopt);
    // A window longer than its source is clipped: one byte remains after offset 1, although 100
    // were asked for.
    EXPECT_EQ(source({1, 2}).window(1, 100).size(), 1);
}

// Ranges just ahead (inside the window and past its end), behind, far ahead,
// running past the end of the source, larger than the span, and empty: each
// gives the bytes a read of that range alone gives.
TEST_P(ByteSourceTest, ByteWindowGivesEachRangeWhateverTheOrder)
{
    Bytes bytes(1000);
    // Values run from 1 to 251 and are never 0, so a zero in a result can only come from filling
    // past the end.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 % 251 + 1);
    ByteSource src = source(bytes);
    ByteWindow window(src, 64);
    // With 1000 bytes of data, {990, 20} must end in ten zeros and {1200, 8} must be all zeros.
    // {510, 100} and {700, 200} exceed the 64-byte span, so they cannot be served from a buffer of
    // that size.
    const std::pair<std::int64_t, std::int64_t> ranges[] = {
        {0, 13},  {10, 20}, {50, 30},  {60, 4},  {5, 13},   {500, 13}, {510, 100},
        {990, 20}, {400, 0}, {700, 200}, {1200, 8}, {120, 64}, {150, 40}, {999, 1}};
    for (auto [offset, count] : ranges) {
        // The pointer must be non-null even for the empty range, and its bytes are compared before
        // the next range is requested.
        const std::uint8_t* got = window.bytes(offset, count);
        ASSERT_NE(got, nullptr) << offset;
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(count));
        ASSERT_TRUE(src.readZeroFill(offset, expected));
        EXPECT_EQ(std::vector<std::uint8_t>(got, got + count), expected) << "range at " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ByteSourceTest, ::testing::Bool());

TEST(ByteSourceFile, MissingFileAndFolderOpenNothing)
{
    EXPECT_FALSE(ByteSource::openFile(test::freshFolder("nofile") + "/absent.wav"));
    // On POSIX systems a directory can be opened for reading, so a successful open alone does not
    // prove that the path is a file.
    EXPECT_FALSE(ByteSource::openFile(test::freshFolder("afolder")));
}

// ---- trace-length rule ----------------------------------------------------------------

struct LengthCase {
    // Sample count before fitting; it may be fractional because down-sampling divides it by the
    // step, as in 1000 / 3.
    double s;
    // True rounds up to a power of two, false rounds down.
    bool pad;
    // Expected length, or nullopt when no allowed power of two qualifies.
    std::optional<int> n;
};

class TraceLengthRule : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TraceLengthRule, GivesThePowerOfTwo)
{
    EXPECT_EQ(traceLengthRule(GetParam().s, GetParam().pad), GetParam().n);
}

// Allowed lengths run from 2 to 65536. Padding 70000 would need 131072, so nothing qualifies,
// while truncating it gives 65536. A single sample pads to 2 but cannot be truncated to any
// length. 32768.5 must pad to 65536: dropping the fraction first would wrongly give 32768.
INSTANTIATE_TEST_SUITE_P(Cases, TraceLengthRule,
                         ::testing::Values(LengthCase{1000, true, 1024}, LengthCase{1000, false, 512},
                                           LengthCase{1024, true, 1024}, LengthCase{1024, false, 1024},
                                           LengthCase{65536, true, 65536}, LengthCase{65536, false, 65536},
                                           LengthCase{70000, true, std::nullopt}, LengthCase{70000, false, 65536},
                                           LengthCase{0, true, 2}, LengthCase{1, true, 2},
                                           LengthCase{1, false, std::nullopt}, LengthCase{2, false, 2},
                                           LengthCase{1000.0 / 3, true, 512}, LengthCase{1000.0 / 3, false, 256},
                                           LengthCase{32768.5, true, 65536}));

TEST(TraceLength, KeepsTheOldLengthWhenNoneQualifies)
{
    resetCommon();
    // 777 is no power of two, so reading it back proves the old length was kept and not computed.
    common().SamplesPerTrace = 777;
    common().PadToPow2 = true;
    EXPECT_EQ(TraceLength(70000), 777);
    common().PadToPow2 = false;
    EXPECT_EQ(TraceLength(3000), 2048);
    resetCommon();
}

// ---- down-sampling ---------------------------------------------------------------------

TEST(Decimate, AverageAndPickOverPartialGroups)
{
    const std::vector<float> src{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<float> dst(8, -1);
    // Ten samples in threes make three groups with means 1, 4 and 7; the leftover 9 belongs to no
    // full group and is dropped.
    EXPECT_EQ(Decimate<float>(DownsampleAverage, std::span<const float>(src), 3, std::span<float>(dst)), 3u);
    // The fourth element still holds its -1, so nothing is written beyond the returned count.
    EXPECT_EQ((std::vector<float>(dst.begin(), dst.begin() + 4)), (std::vector<float>{1, 4, 7, -1}));
    EXPECT_EQ(Decimate<float>(DownsamplePick, std::span<const float>(src), 3, std::span<float>(dst)), 3u);
    EXPECT_EQ((std::vector<float>(dst.begin(), dst.begin() + 3)), (std::vector<float>{0, 3, 6}));
    // Fewer samples than one group, and a mode that is neither.
    EXPECT_EQ(Decimate<float>(DownsampleAverage, std::span<const float>(src.data(), 2), 3, std::span<float>(dst)), 0u);
    EXPECT_EQ(Decimate<float>(7, std::span<const float>(src), 2, std::span<float>(dst)), 0u);
    // Never more than the destination holds.
    std::vector<float> two(2);
    EXPECT_EQ(Decimate<float>(DownsamplePick, std::span<const float>(src), 1, std::span<float>(two)), 2u);
}

TEST(Decimate, RunningFormGivesWhatTheWholeFormGives)
{
    // Values whose double sums round differently from float sums.
    std::vector<double> src;
    // 23 samples leave an incomplete last group for steps 2, 3 and 5 (1, 2 and 3 samples over),
    // which is where the two forms could disagree.
    for (int i = 0; i < 23; ++i)
        src.push_back(16777216.0 * (i % 3) + 0.1 * i);
    for (int mode : {int{DownsampleAverage}, int{DownsamplePick}, 7})
        for (int step : {1, 2, 3, 5}) {
            std::vector<double> whole(src.size());
            // Decimate fills the vector first and returns its count, then resize trims the rest;
            // for mode 7 the count is 0 and the vector ends up empty.
            whole.resize(Decimate<double>(mode, std::span<const double>(src), step, std::span<double>(whole)));
            RunningDecimate<double> running(mode, step);
            // The running form cannot know whether a group will be completed, so even when picking
            // it may hand over a sample only once the group is full; otherwise the leftover group
            // would add one.
            std::vector<double> made;
            for (double v : src)
                if (const auto s = running.push(v))
                    made.push_back(*s);
            EXPECT_EQ(made, whole) << "mode " << mode << ", step " << step;
        }
}

TEST(Decimate, PrecisionFollowsTheSumType)
{
    // 2^24 + 1 is not a float: a float sum loses the 1, a double sum keeps it.
    const std::vector<float> src{16777216.0f, 1.0f, 1.0f, 0.0f};
    std::vector<float> f(1), d(1);
    DecimateAverage<float>(std::span<const float>(src), 4, std::span<float>(f));
    DecimateAverage<double>(std::span<const float>(src), 4, std::span<float>(d));
    // In float, adding 1 to 2^24 rounds back to 2^24 both times, giving 2^24 / 4. The double sum
    // is 16777218, and its quarter, 4194304.5, still fits a float exactly.
    EXPECT_EQ(f[0], 4194304.0f);
    EXPECT_EQ(d[0], 4194304.5f);
    // The 16-bit store rounds halves to even; with M = 1 the samples are unchanged.
    const std::vector<std::int16_t> raw{1, 2, 3, 4, -5, -6};
    std::vector<std::int16_t> out(3);
    DecimateAverage<float>(std::span<const std::int16_t>(raw), 2, std::span<std::int16_t>(out), RoundInt16Store{});
    // The means are 1.5, 3.5 and -5.5; a store that merely truncated would give 1, 3 and -5.
    EXPECT_EQ(out, (std::vector<std::int16_t>{2, 4, -6}));
    std::vector<std::int16_t> same(6);
    DecimateAverage<float>(std::span<const std::int16_t>(raw), 1, std::span<std::int16_t>(same), RoundInt16Store{});
    EXPECT_EQ(same, raw);
}

TEST(TraceFitting, PadsWithZerosAndTruncates)
{
    resetCommon();
    const std::vector<float> t{1, 2, 3};
    fitTrace(t, 4);
    EXPECT_EQ(common().ImportSamples, (std::vector<float>{1, 2, 3, 0}));
    // A second call replaces the previous samples instead of appending to them.
    fitTrace(t, 2);
    EXPECT_EQ(common().ImportSamples, (std::vector<float>{1, 2}));
    // 21579 / 2048 is about 10.54, so a block more than half full counts as a whole one.
    EXPECT_EQ(roundedBlockCount(2048 * 10 + 1099, 2048), 11);
    EXPECT_EQ(roundedBlockCount(1024, 2048), 0); // exactly half: halves to even
    EXPECT_EQ(roundedBlockCount(3072, 2048), 2);
    // A negative size or a zero block size yields no blocks, so a caller can pass damaged header
    // values without a division by zero.
    EXPECT_EQ(roundedBlockCount(-1, 2048), 0);
    EXPECT_EQ(roundedBlockCount(100, 0), 0);
}

TEST(SampleThinning, DztThinsScansNotSamples)
{
    CommonSettings c;
    c.SampleRate = 8000;
    c.DataDownsampleStep = 4; // the step the samples were read with
    c.FileIsWav = true; // a kind whose reader thins samples
    // Keeping one sample in four divides the rate: 8000 / 4 = 2000. For the DZT kind below, the
    // same step drops whole scans, so the spacing of samples within a scan, and with it the rate,
    // stays as it was.
    EXPECT_EQ(effectiveSampleRate(c), 2000);
    c.FileIsWav = false;
    c.FileIsDzt = true;
    EXPECT_EQ(effectiveSampleRate(c), 8000);
    c.FileIsDzt = false;
    c.FileIsWav = true;
    c.DataDownsampleStep = 0; // a damaged setting never divides by 0
    EXPECT_EQ(effectiveSampleRate(c), 8000);
}

// ---- block writer ----------------------------------------------------------------------

TEST(BlockWriterTest, TargetAppearsOnlyOnCommit)
{
    std::string folder = test::freshFolder("blockwriter");
    std::string target = folder + "/out.bin";
    test::writeBytes(target, {7, 7});
    {
        BlockWriter w(target, 4096);
        // 3000 floats are 12000 bytes: two full blocks of 4096 and 3808 bytes that stay buffered
        // until the commit.
        std::vector<float> v(3000, 1.5f); // more than one block
        ASSERT_TRUE(w.writeFloats(v));
        EXPECT_EQ(test::readBytes(target), (Bytes{7, 7})); // untouched so far
        ASSERT_TRUE(w.commit());
        EXPECT_EQ(w.size(), 12000);
    }
    EXPECT_EQ(test::readFloats(target), std::vector<float>(3000, 1.5f));
    {
        BlockWriter w(target);
        w.writeZeros(10);
    } // abandoned: removed, target kept
    // Exactly one entry in the folder means the abandoned writer's temporary file is gone and only
    // the target remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(test::readBytes(target).size(), 12000u);
}

// Spans of a block or more go to the file from the caller's memory when the
// buffer is empty; whatever came before and after, the file holds the bytes
// in their order.
TEST(BlockWriterTest, LargeSpansKeepTheirPlaceAmongBufferedBytes)
{
    const std::string target = test::freshFolder("blockwriter3") + "/out.bin";
    struct Case {
        // Byte counts written before, as and after the large span.
        std::size_t head, span, tail;
    };
    // The heads of 10 and 4095 bytes leave the buffer partly filled when the span arrives, so
    // those bytes must reach the file first. Zero counts check that an empty write succeeds and
    // adds nothing.
    for (const Case& k : {Case{0, 4096, 0}, Case{0, 3 * 4096 + 5, 7}, Case{10, 2 * 4096, 1}, Case{4095, 4097, 4096}}) {
        Bytes expected;
        BlockWriter w(target, 4096);
        auto put = [&](std::size_t count) {
            Bytes part(count);
            for (std::size_t i = 0; i < count; ++i)
                part[i] = static_cast<std::uint8_t>((expected.size() + i) * 7 + 1);
            // Appended only after the part is filled, since the fill uses the expected size as the
            // part's starting position in the file.
            expected.insert(expected.end(), part.begin(), part.end());
            // A fatal assertion inside a lambda leaves only the lambda, so the later writes and
            // the commit would still run.
            ASSERT_TRUE(w.writeBytes(part));
        };
        put(k.head);
        put(k.span);
        put(k.tail);
        ASSERT_TRUE(w.commit());
        EXPECT_EQ(w.size(), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(test::readBytes(target), expected) << k.head << " " << k.span << " " << k.tail;
    }
}

TEST(BlockWriterTest, UnwritableFolderFailsAndLeavesNothing)
{
    // The parent folder is never created, so opening fails in the constructor. That failure has to
    // stick: later writes and the commit report it too.
    BlockWriter w(test::freshFolder("blockwriter2") + "/missing/out.bin");
    EXPECT_FALSE(w.ok());
    EXPECT_FALSE(w.writeZeros(4));
    EXPECT_FALSE(w.commit());
}

// ---- progress and Stop -------------------------------------------------------------------

TEST(ImportProgressTest, StopIsSeenBeforeTheNextTrace)
{
    resetCommon();
    std::vector<std::int64_t> values;
    int ends = 0;
    int yields = 0;
    // The second callback records the reported positions and the third counts how often progress
    // is ended.
    platform::setProgressHandler({[](std::int64_t) {}, [&](std::int64_t v) { values.push_back(v); }, [&] { ++ends; }});
    platform::setYieldHandler([&] {
        if (++yields == 3)
            common().ImportCancelled = true; // Stop pressed during trace 1
    });
    {
        // The inner scope destroys the progress object before the checks, so the count of ends
        // covers both the Stop and the destruction and must still be one.
        ImportProgress p(10);
        EXPECT_TRUE(p.next(0));
        EXPECT_TRUE(p.next(1));
        EXPECT_FALSE(p.next(2));
    }
    // Trace 2 was refused, so its position must not be reported either.
    EXPECT_EQ(values, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(ends, 1);
    // The handlers capture this test's locals by reference and must be removed before it returns,
    // or a later import would call into dead variables.
    platform::resetSeams();
    resetCommon();
}

// ---- companion files --------------------------------------------------------------------

TEST(CompanionFile, FoundCaseInsensitivelyInTheSameFolderOnly)
{
    std::string folder = test::freshFolder("companion");
    fs::create_directories(folder + "/sub");
    test::writeBytes(folder + "/LINE01.rd3", {});
    test::writeBytes(folder + "/sub/LINE01.rad", {});
    // The only .rad file so far lies in the subfolder, which the search must not enter.
    EXPECT_FALSE(findCompanionFile(folder + "/LINE01.rd3", ".rad"));
    test::writeBytes(folder + "/line01.RAD", {});
    EXPECT_EQ(findCompanionFile(folder + "/LINE01.rd3", ".rad"), folder + "/line01.RAD");
    // Now both spellings exist and the exact one must win over the case-insensitive match. This
    // needs a file system that distinguishes case, or both names would mean one file.
    test::writeBytes(folder + "/LINE01.rad", {});
    EXPECT_EQ(findCompanionFile(folder + "/LINE01.rd3", ".rad"), folder + "/LINE01.rad");
    EXPECT_FALSE(findCompanionFile(folder + "/LINE01.rd3", ".hd"));
}

} // namespace
} // namespace vx::import

namespace vx::import {
namespace {

TEST(WriteFailure, NamesWhatCouldNotBeWrittenAndTheSystemsReason)
{
    BlockWriter out("/no-such-folder/exports/line1.vdx");
    EXPECT_FALSE(out.ok());
    // The writer keeps the system's error number from the failed open, so the message can be built
    // later, when errno may have changed.
    EXPECT_EQ(out.error(), ENOENT);
    EXPECT_EQ(writeFailedMessage(out.targetPath(), out.error()),
              "Cannot write the file /no-such-folder/exports/line1.vdx: No such file or directory.");
    // The reason can also be had without the writer object, for callers that no longer hold it.
    EXPECT_EQ(lastWriteError(), ENOENT);
    // A work file by its name: the hidden folder's path tells the user nothing.
    EXPECT_EQ(writeFailedMessage(platform::workPath("temp.vx"), ENOSPC),
              "Cannot write the work file temp.vx: No space left on device.");
}

} // namespace
} // namespace vx::import
