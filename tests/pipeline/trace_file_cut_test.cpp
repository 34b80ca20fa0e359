// A work file cut short by another program while the pass keeps it open:
// a read past its new end fails instead of faulting, the handler hears of it
// once, and the pass leaves the spectrum of the last trace it read. Reads
// past the end the file had when it was opened still give zeros.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/trace_frames.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

constexpr int kSamples = 16384;
constexpr int kTraces = 16;
constexpr std::int64_t kTraceBytes = std::int64_t{4} * kSamples;

class CutWorkFile : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        load(numberedTraces(kSamples, kTraces));
    }
    void TearDown() override
    {
        setWorkFileCutHandler({});
        PipelineTest::TearDown();
    }
};

enum class Cut { TruncatedToNothing, TruncatedToFiveTraces, RewrittenInPlaceWithFiveTraces };

void cutShort(const std::string& path, Cut how)
{
    switch (how) {
    case Cut::TruncatedToNothing:
        std::filesystem::resize_file(path, 0);
        break;
    case Cut::TruncatedToFiveTraces:
        std::filesystem::resize_file(path, 5 * kTraceBytes);
        break;
    case Cut::RewrittenInPlaceWithFiveTraces: {
        // As a copy onto the file does: the same file, emptied and written anew.
        std::string bytes;
        for (const Trace& t : numberedTraces(kSamples, 5))
            for (float v : t)
                putFloatLE(bytes, v + 100.0f);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                       static_cast<std::streamsize>(bytes.size()));
        break;
    }
    }
}

TEST_F(CutWorkFile, ReadsPastTheNewEndFailAndTheHandlerHearsOnce)
{
    for (Cut how : {Cut::TruncatedToNothing, Cut::TruncatedToFiveTraces, Cut::RewrittenInPlaceWithFiveTraces}) {
        SCOPED_TRACE(static_cast<int>(how));
        load(numberedTraces(kSamples, kTraces));
        int heard = 0;
        setWorkFileCutHandler([&] { ++heard; });
        ASSERT_TRUE(passAt(2));
        ASSERT_FLOAT_EQ(common().SpectrumMag[0], 4.0f);

        cutShort(common().TraceFile, how);
        EXPECT_FALSE(passAt(12));
        EXPECT_EQ(heard, 1);
        EXPECT_FLOAT_EQ(common().SpectrumMag[0], 4.0f) << "the spectrum of the last trace read stays";
        // The file is no longer the data set: no trace of it is read again,
        // not even one that still lies inside it.
        EXPECT_FALSE(passAt(4));
        EXPECT_EQ(heard, 1);
        closePassTraceFile();
    }
}

TEST_F(CutWorkFile, ReadingPastTheEndOfAnIntactFileGivesZeros)
{
    int heard = 0;
    setWorkFileCutHandler([&] { ++heard; });
    TraceFileReader file(common().TraceFile);
    ASSERT_TRUE(file.ok());
    std::vector<float> read(2 * kSamples, -1.0f);
    ASSERT_TRUE(file.read(tracePosition(kTraces - 1, kSamples, 1), read.data(), 2 * kSamples));
    EXPECT_EQ(std::vector<float>(read.begin(), read.begin() + kSamples), constant(kSamples, kTraces - 1));
    EXPECT_EQ(std::vector<float>(read.begin() + kSamples, read.end()), constant(kSamples, 0.0f));
    EXPECT_FALSE(file.cut());
    EXPECT_EQ(heard, 0);
}

// Short traces all lie in the block a reader keeps: a cut is found at the
// next step all the same, whether it reads the file or only the block.
TEST_F(CutWorkFile, ACutIsFoundByAStepInsideTheKeptBlock)
{
    constexpr int kShort = 1024;
    for (Cut how : {Cut::TruncatedToNothing, Cut::TruncatedToFiveTraces, Cut::RewrittenInPlaceWithFiveTraces}) {
        SCOPED_TRACE(static_cast<int>(how));
        load(numberedTraces(kShort, kTraces));
        int heard = 0;
        setWorkFileCutHandler([&] { ++heard; });
        ASSERT_TRUE(passAt(2));
        if (how == Cut::TruncatedToNothing)
            std::filesystem::resize_file(common().TraceFile, 0);
        else
            std::filesystem::resize_file(common().TraceFile, 5 * 4 * kShort);
        EXPECT_FALSE(passAt(3));
        EXPECT_FALSE(passAt(0));
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(lastWorkFileReadError(), 0);
        closePassTraceFile();
    }
}

// A short trace is looked at where the kept block holds it, with the same
// check a read makes: the same samples as a read, none for a trace the block
// cannot hold whole (a long one, the file's last partial one: those are
// read), and a failure, heard once, when the file was cut.
TEST_F(CutWorkFile, AViewOfTheKeptBlockIsCheckedAsAReadIs)
{
    constexpr int kShort = 1024;
    load(numberedTraces(kShort, kTraces));
    int heard = 0;
    setWorkFileCutHandler([&] { ++heard; });
    TraceFileReader file(common().TraceFile, common().WorkFileSize);
    bool failed = true;
    for (int t : {3, 0, kTraces - 1}) {
        const float* seen = file.view(tracePosition(t, kShort, 1), kShort, failed);
        ASSERT_NE(seen, nullptr) << t;
        EXPECT_FALSE(failed);
        std::vector<float> read(kShort);
        ASSERT_TRUE(file.read(tracePosition(t, kShort, 1), read.data(), kShort));
        EXPECT_EQ(std::vector<float>(seen, seen + kShort), read) << t;
        EXPECT_EQ(read, constant(kShort, static_cast<float>(t)));
    }
    EXPECT_EQ(file.view(tracePosition(kTraces - 1, kShort, 1), 2 * kShort, failed), nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(file.view(1, 64 * kShort, failed), nullptr);
    EXPECT_FALSE(failed);

    std::filesystem::resize_file(common().TraceFile, 5 * 4 * kShort);
    EXPECT_EQ(file.view(tracePosition(2, kShort, 1), kShort, failed), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(file.cut());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(file.view(tracePosition(2, kShort, 1), kShort, failed), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_EQ(heard, 1);
}

// The zeros a start-up buffer gets from the system are zeros, to the last byte.
TEST(ZeroedBySystem, EveryByteBecomesZero)
{
    for (size_t bytes : {size_t{1}, size_t{4095}, size_t{3} << 20}) {
        std::vector<char> buffer(bytes + 1, '\x7f');
        zeroedBySystem(buffer.data(), bytes);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end() - 1, '\0'), static_cast<std::ptrdiff_t>(bytes));
        EXPECT_EQ(buffer.back(), '\x7f') << "nothing past the end";
    }
}

// A reader opened after the cut holds the file to the size the import wrote,
// not to the size it finds.
TEST_F(CutWorkFile, AReaderOpenedAfterTheCutFindsIt)
{
    int heard = 0;
    setWorkFileCutHandler([&] { ++heard; });
    std::filesystem::resize_file(common().TraceFile, 5 * kTraceBytes);
    closePassTraceFile();
    EXPECT_FALSE(passAt(0));
    EXPECT_EQ(heard, 1);
    TraceFileReader later(common().TraceFile, common().WorkFileSize);
    std::vector<float> read(kSamples);
    EXPECT_FALSE(later.read(1, read.data(), kSamples));
    EXPECT_TRUE(later.cut());
    EXPECT_EQ(heard, 2);
}

ssize_t failingRead(int, void*, size_t, off_t)
{
    errno = EIO;
    return -1;
}

// An I/O error ends the reader as a cut does, with the system's reason.
TEST_F(CutWorkFile, AReadErrorEndsTheReaderWithItsReason)
{
    for (int samples : {1024, kSamples}) {
        SCOPED_TRACE(samples);
        load(numberedTraces(samples, kTraces));
        int heard = 0;
        setWorkFileCutHandler([&] { ++heard; });
        setWorkFileReadCall(failingRead);
        EXPECT_FALSE(passAt(1));
        setWorkFileReadCall(nullptr);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(lastWorkFileReadError(), EIO);
        EXPECT_FALSE(passAt(2)) << "a reader that failed reads no more";
        EXPECT_EQ(heard, 1);
        closePassTraceFile();
    }
}

} // namespace
} // namespace vx::test
