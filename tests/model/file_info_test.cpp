/*
 * Checks the texts shown about a loaded file: sample rates and times as strings, and the list of
 * lines that fileInfoLines() builds from the settings and the flag for the kind of file.
 */
#include <gtest/gtest.h>

#include "model/common_settings.h"
#include "model/file_info.h"

namespace vx {
namespace {

// The value is scaled to Hz, kHz or MHz and given two decimals. MHz is the largest unit, so
// 1.2131e9 stays 1213.10 MHz.
TEST(FileInfo, SampleRateTakesTheUnitOfItsSize)
{
    EXPECT_EQ(sampleRateText(44100), "44.10 kHz");
    EXPECT_EQ(sampleRateText(999), "999.00 Hz");
    EXPECT_EQ(sampleRateText(2e6), "2.00 MHz");
    EXPECT_EQ(sampleRateText(1.2131e9), "1213.10 MHz");
    EXPECT_EQ(sampleRateText(0), "0.00 Hz");
}

// From 0.1 up, and for zero, the text has two decimals. Smaller times are rounded to three
// significant digits without trailing zeros or an exponent: 0.0049999 rounds to 0.00500 and is
// shown as 0.005.
TEST(FileInfo, ShortTimesKeepThreeSignificantDigits)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0.00"},          {2.5, "2.50"},          {0.1, "0.10"},       {0.0567, "0.0567"},
        {0.05, "0.05"},       {0.004, "0.004"},       {0.00123, "0.00123"}, {0.0049999, "0.005"},
        {2.048e-6, "0.00000205"}, {123.456, "123.46"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(secondsText(seconds), text) << seconds;

    CommonSettings c;
    c.FileIsCsv = true;
    c.FileSamplesPerTrace = 1000;
    c.TimeWindowNs = 0.002f; // a sweep of 2 ms, kept in seconds
    EXPECT_EQ(fileInfoLines(c)[1], "Total Time Window (s): 0.002");
}

TEST(FileInfo, LinesFollowTheKindOfFile)
{
    // One object serves all the kinds, so each flag is cleared before the next is set, while the
    // other fields carry over.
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
    // Three channels have no line of their own, so the scan count becomes the last line.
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
