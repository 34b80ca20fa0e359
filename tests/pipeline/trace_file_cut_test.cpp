// A work file cut short by another program while the pass keeps it open:
// a read past its new end fails instead of faulting, the handler hears of it
// once, and the pass leaves the spectrum of the last trace it read. Reads
// past the end the file had when it was opened still give zeros.

#include <gtest/gtest.h>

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

} // namespace
} // namespace vx::test
