#pragma once
// Writers of the Tektronix Wavestar, CSV and DAT/HDR fixtures, built in the
// tests from the documented marker and line rules.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures_import.h"

namespace vx::test {

// ---- Tektronix Wavestar ------------------------------------------------------------

struct TekSpec {
    // The header text: what stands between the header start (13 bytes after
    // the T of "TEKTRONIX") and the word "Sample".
    std::string header = "Ch1,TDS 210,0.5,0.01,1000";
    std::string instrument = "TEKTRONIX";
    std::string sampleWord = "Sample";
    std::int64_t documentAt = 2000; // where the document marker is written
    std::string document = "Waveform Tabular Document";
    std::string sampleMarker = "usecuv";
    std::vector<float> samples;     // written 12 bytes after the u of the marker
    std::int64_t cutAt = -1;        // the file is cut to this many bytes (>= 0)
};

// Samples 1, 2, ..., count.
inline std::vector<float> rampSamples(int count)
{
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    return v;
}

inline Bytes tekFile(const TekSpec& s)
{
    ByteBuilder b;
    b.text("Wavestar export\r\n");
    b.text(s.instrument).text(" TDS"); // the header starts 13 bytes after the T
    b.text(s.header).text(s.sampleWord).text("s per division, units ...");
    while (static_cast<std::int64_t>(b.bytes.size()) < s.documentAt)
        b.text(".");
    b.text(s.document).text(" version 2.0 ...");
    b.text(s.sampleMarker).text("......");
    for (float v : s.samples)
        b.le<float>(v);
    if (s.cutAt >= 0)
        b.bytes.resize(static_cast<std::size_t>(s.cutAt));
    return b.bytes;
}

// ---- text files --------------------------------------------------------------------


// Lines joined with `end` after each (C locale numbers are written by the caller).
inline std::string joinLines(const std::vector<std::string>& lines, const std::string& end = "\n")
{
    std::string out;
    for (const auto& l : lines)
        out += l + end;
    return out;
}

// A number as C-locale text with 17 significant digits.
inline std::string numberText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A two-column CSV: a title line, then row j = (j x timeStep, values[j]).
inline std::string csvText(const std::vector<double>& values, double timeStep = 1e-6,
                           const std::string& titles = "Time,Volts")
{
    std::vector<std::string> lines{titles};
    for (std::size_t j = 0; j < values.size(); ++j)
        lines.push_back(numberText(static_cast<double>(j) * timeStep) + "," + numberText(values[j]));
    return joinLines(lines);
}

// Values 1, 2, ..., count (row j holds j + 1).
inline std::vector<double> rampValues(int count)
{
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<std::size_t>(i)] = i + 1;
    return v;
}

// One value per line, as a DAT data file holds them.
inline std::string datText(const std::vector<double>& values)
{
    std::vector<std::string> lines;
    for (double v : values)
        lines.push_back(numberText(v));
    return joinLines(lines);
}

// ---- read rules and outcome ---------------------------------------------------------

// Padding, down-sampling step and method, as the reload sets them.
inline void setReadRules(bool pad, int step, int mode)
{
    common().PadToPow2 = pad;
    common().DownsampleStep = step;
    common().DownsampleMode = mode;
}

// ---- outcome -----------------------------------------------------------------------

// A refused read: exactly one message, WorkFile "", and neither the work file
// nor a partly written one left beside it.
inline void expectNoDataSet(const std::vector<std::string>& messages, const std::string& workPath,
                            const std::string& message)
{
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], message);
    EXPECT_EQ(common().WorkFile, "");
    EXPECT_FALSE(std::filesystem::exists(workPath));
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(workPath).parent_path(), ec))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

} // namespace vx::test
