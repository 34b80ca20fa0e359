#include "model/file_info.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace vx {

std::string sampleRateText(double sampleRate)
{
    std::string text = num::format(sampleRate, "##0.00") + " Hz";
    if (sampleRate >= 1000)
        text = num::format(static_cast<float>(sampleRate * 1e-3), "##0.00") + " kHz";
    if (sampleRate >= 1e6)
        text = num::format(sampleRate * 1e-6, "##0.00") + " MHz";
    return text;
}

std::string secondsText(double seconds)
{
    std::string pattern = "##0.00";
    // Below 0.1 s two decimals say too little (a sweep of a few milliseconds
    // would read 0.00): as many more as three significant digits need.
    if (seconds > 0 && seconds < 0.1) {
        const int decimals = std::min(15, 2 - static_cast<int>(std::floor(std::log10(seconds))));
        pattern.append(static_cast<std::size_t>(std::max(0, decimals - 2)), '#');
    }
    return num::format(seconds, pattern);
}

std::string fileSizeText(int64_t fileSize)
{
    return std::to_string(fileSize) + " bytes";
}

std::vector<std::string> fileInfoLines(const CommonSettings& c)
{
    // The rate of the samples as loaded: after a down-sampling reload it is
    // the rate the spectrum's bins are built on, not the source's.
    const std::string rate = sampleRateText(effectiveSampleRate(c));
    const std::string traces = std::to_string(c.TraceCount);
    auto str = [](auto v) { return std::to_string(v); };
    if (c.FileIsDzt)
        return {"Samples/scan : " + str(c.SamplesPerTrace), "Bits per data word : " + str(c.BitsPerWord),
                "Scans/second : " + str(c.ScansPerSecond), "Range(ns) : " + num::shortest(c.DztRangeNs),
                "Sample Rate(Hz) : " + rate, "Amount of scans : " + traces};
    if (c.FileIsWav) {
        std::vector<std::string> lines{"Samples/trace : " + str(c.SamplesPerTrace),
                                       "Bits per data word : " + str(c.BitsPerWord), "Sample Rate(Hz) : " + rate,
                                       "Amount of scans : " + traces};
        if (c.ChannelCount == 1)
            lines.emplace_back("Mono File");
        else if (c.ChannelCount == 2)
            lines.emplace_back("Stereo File");
        return lines;
    }
    if (c.FileIsSht)
        return {"Samples/trace : " + str(c.SamplesPerTrace), "Volt/div :" + num::shortest(c.TekVoltPerDiv),
                "Amount of chanels : " + str(c.TekChannel), "Sample Rate(Hz) : " + rate,
                "Amount of scans : " + traces};
    if (c.FileIsDt1)
        return {"Points/trace : " + str(c.FileSamplesPerTrace),
                "Total Time Window (ns): " + num::format(c.TimeWindowNs, "##0.00"), "Sample Rate(Hz) : " + rate,
                "Number of traces : " + traces};
    if (c.FileIsRd3)
        return {"Samples/trace : " + str(c.FileSamplesPerTrace),
                "Total Time Window (ns): " + num::format(c.TimeWindowNs, "##0.00"), "Sample Rate(Hz) : " + rate,
                "Number of traces : " + traces};
    if (c.FileIsSgy || c.FileIsSg2)
        return {"Number of samples in Data Block : " + str(c.FileSamplesPerTrace), "Sample Rate(Hz) : " + rate,
                "Number of traces : " + traces};
    if (c.FileIsCsv) {
        // The CSV reader sets FileSamplesPerTrace (samples per sweep) and
        // TimeWindowNs (the sweep's length in seconds) itself, so these lines
        // never show values left from an earlier file.
        std::vector<std::string> lines{"Samples/sweep : " + str(c.FileSamplesPerTrace),
                                       "Total Time Window (s): " + secondsText(c.TimeWindowNs),
                                       "Sample Rate(Hz) : " + rate, "Number of traces : " + traces};
        // The sweep is what the line limit let through, not the whole file.
        if (c.CsvRowsInFile > c.CsvRowsRead)
            lines.push_back("Data rows read : " + str(c.CsvRowsRead) + " of " + str(c.CsvRowsInFile));
        return lines;
    }
    if (c.FileIsOwnFormat)
        return {"Samples/trace : " + str(c.SamplesPerTrace), "Sample Rate(Hz) : " + rate,
                "Amount of scans : " + traces};
    return {};
}

} // namespace vx
