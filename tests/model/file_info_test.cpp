#include <gtest/gtest.h>

#include "model/common_settings.h"
#include "model/file_info.h"

namespace vx {
namespace {

TEST(FileInfo, SampleRateTakesTheUnitOfItsSize)
{
    EXPECT_EQ(sampleRateText(44100), "44.10 kHz");
    EXPECT_EQ(sampleRateText(999), "999.00 Hz");
    EXPECT_EQ(sampleRateText(2e6), "2.00 MHz");
    EXPECT_EQ(sampleRateText(1.2131e9), "1213.10 MHz");
    EXPECT_EQ(sampleRateText(0), "0.00 Hz");
}

TEST(FileInfo, LinesFollowTheKindOfFile)
{
    CommonSettings c;
    c.SamplesPerTrace = 1024;
    c.BitsPerWord = 16;
    c.SampleRate = 44100;
    c.TraceCount = 12;
    c.FileIsWav = true;
    c.ChannelCount = 2;
    EXPECT_EQ(fileInfoLines(c), (std::vector<std::string>{"Samples/trace : 1024", "Bits per data word : 16",
                                                           "Sample Rate(Hz) : 44.10 kHz", "Amount of scans : 12",
                                                           "Stereo File"}));
    c.ChannelCount = 3;
    EXPECT_EQ(fileInfoLines(c).back(), "Amount of scans : 12");

    c.FileIsWav = false;
    c.FileIsDzt = true;
    c.ScansPerSecond = 100;
    c.DztRangeNs = 48;
    EXPECT_EQ(fileInfoLines(c)[3], "Range(ns) : 48");

    c.FileIsDzt = false;
    c.FileIsDt1 = true;
    c.FileSamplesPerTrace = 1900;
    c.TimeWindowNs = 760;
    EXPECT_EQ(fileInfoLines(c)[1], "Total Time Window (ns): 760.00");

    c.FileIsDt1 = false;
    c.FileIsDt = true;
    EXPECT_TRUE(fileInfoLines(c).empty());
    c.FileIsDt = false;
    c.FileIsDat = true;
    EXPECT_TRUE(fileInfoLines(c).empty());
}

} // namespace
} // namespace vx
