// A work file above 2 GiB: positions, byte offsets and reads stay 64-bit all
// the way from the scroll position to the pread, so the last trace of a long
// survey is the one shown. The file is sparse; only two traces hold data.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "model/trace_geometry.h"
#include "pipeline/trace_frames.h"
#include "pipeline_support.h"

namespace vx::test {
namespace {

constexpr int kSamples = 65536;                  // N, so the trace count stays below the scroll limit
constexpr std::int64_t kTraces = 8193;           // 4 x N x 8193 bytes: just above 2 GiB
constexpr std::int64_t kTraceBytes = std::int64_t{4} * kSamples;

class BigWorkFile : public PipelineTest {
protected:
    std::string path;
    Trace lastTrace = tone(kSamples, 100, 3.0);
    Trace beforeLast = tone(kSamples, 7, 1.0);

    void SetUp() override
    {
        PipelineTest::SetUp();
        path = freshFolder("big-work-file") + "/temp.vx";
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const bool written = ::ftruncate(fd, kTraceBytes * kTraces) == 0 && writeTrace(fd, kTraces - 2, beforeLast) &&
                             writeTrace(fd, kTraces - 1, lastTrace);
        ::close(fd);
        if (!written)
            GTEST_SKIP() << "this file system cannot hold a sparse file above 2 GiB";

        useWorkFile(path, kSamples, kTraces, 3.0f, kSamples);
        if (HasFatalFailure())
            return;
        BigFile();
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        PipelineTest::TearDown();
    }

    static bool writeTrace(int fd, std::int64_t t, const Trace& trace)
    {
        std::string bytes;
        for (float v : trace)
            putFloatLE(bytes, v);
        return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(t * kTraceBytes)) ==
               static_cast<ssize_t>(bytes.size());
    }

    // What the spectrum view's scroll bar does on reaching a position.
    bool stepTo(std::int64_t position)
    {
        CommonSettings& c = common();
        c.CurrentTrace = position;
        c.TracePos = tracePosOf(position);
        return FyllSpData();
    }
};

TEST_F(BigWorkFile, LastPositionNamesTheLastTraceBeyond2GiB)
{
    const CommonSettings& c = common();
    EXPECT_EQ(c.TraceStep, 1);
    EXPECT_EQ(c.TraceMax, kTraces - 1);
    EXPECT_EQ(tracePosOf(c.TraceMax), kTraceBytes * (kTraces - 1) + 1);
    EXPECT_GT(tracePosOf(c.TraceMax), std::int64_t{std::numeric_limits<std::int32_t>::max()});
}

TEST_F(BigWorkFile, ReadingTheLastTraceGetsItsBytes)
{
    TraceFileReader file(path);
    ASSERT_TRUE(file.ok());
    std::vector<float> read(kSamples, -1.0f);
    ASSERT_TRUE(file.read(tracePosOf(common().TraceMax), read.data(), kSamples));
    EXPECT_EQ(read, lastTrace);
}

TEST_F(BigWorkFile, SteppingToTheLastTracesShowsTheirSpectra)
{
    const CommonSettings& c = common();
    ASSERT_TRUE(stepTo(c.TraceMax - 1));
    EXPECT_EQ(c.PeakBin, 7);
    EXPECT_NEAR(c.SpectrumMag[7], 1.0f, 1e-3);

    ASSERT_TRUE(stepTo(c.TraceMax));
    EXPECT_EQ(c.TracePos, kTraceBytes * (kTraces - 1) + 1);
    EXPECT_EQ(c.PeakBin, 100);
    EXPECT_NEAR(c.SpectrumMag[100], 3.0f, 1e-3);
    EXPECT_NEAR(c.PeakDb, 0.0, 1e-3);
}

} // namespace
} // namespace vx::test
