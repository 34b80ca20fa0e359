#pragma once
// Writers of small radar files for the RD3, DT1 and Zon DT reader tests,
// built from the layouts those instruments write: text headers with CRLF line
// ends and the spacing the readers rely on, 16-bit little-endian traces.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "import/reader_toolkit.h"
#include "import/work_file.h"
#include "support/fixtures_import.h"

namespace vx::test {

using Trace16 = std::vector<std::int16_t>;

// A recognisable sample: differs between traces and samples, has both signs.
inline std::int16_t radarSample(int trace, int k)
{
    return static_cast<std::int16_t>((trace * 37 + k * 11) % 2000 - 1000);
}

inline std::vector<Trace16> radarTraces(int count, int samples)
{
    std::vector<Trace16> traces(static_cast<std::size_t>(count), Trace16(static_cast<std::size_t>(samples)));
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < samples; ++k)
            traces[t][k] = radarSample(t, k);
    return traces;
}

inline void appendSamples(ByteBuilder& b, const Trace16& trace)
{
    for (std::int16_t v : trace)
        b.le<std::int16_t>(v);
}


// ---- harness -----------------------------------------------------------------------

// A file of 500 samples per trace is padded to 512 or truncated to 256.
struct LengthCase {
    const char* name;
    bool pad;
    int n;
};
inline const LengthCase kLengthCases[] = {{"Pad", true, 512}, {"Truncate", false, 256}};

// The name of a parameterised case: its `name` member.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const
    {
        return info.param.name;
    }
};

class RadarHarness : public ImportHarness {
protected:
    // The read failed with "File corrupted!" and left no data set behind.
    void expectNoDataSet(const import::ReadResult& r)
    {
        EXPECT_EQ(r.status, import::ReadStatus::Failed);
        EXPECT_EQ(messages, std::vector<std::string>{import::kFileCorrupted});
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_FALSE(std::filesystem::exists(import::workFilePath()));
    }

    // The read stopped as asked and left no work file.
    void expectStopped(const import::ReadResult& r)
    {
        EXPECT_EQ(r.status, import::ReadStatus::Cancelled);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(std::filesystem::exists(import::workFilePath()));
        EXPECT_EQ(progressEnds, 1);
    }

    // Presses Stop while the loop yields for the given time (from 1).
    void stopAtYield(int when)
    {
        platform::setYieldHandler([this, when] {
            if (++yields_ == when)
                common().ImportCancelled = true;
        });
    }

    // Trace t of the work file holds radarSample(t, k) for the first
    // fileSamples samples (as many as fit N) and 0 after them.
    void expectFittedTrace(int t, int fileSamples)
    {
        const int n = common().SamplesPerTrace;
        std::vector<float> work = readFloats(common().WorkFile);
        ASSERT_GE(work.size(), static_cast<std::size_t>(n) * (t + 1));
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(work[static_cast<std::size_t>(n) * t + k], k < fileSamples ? radarSample(t, k) : 0)
                << "trace " << t << " sample " << k;
    }

    // After reading `traces` traces of 500 samples under a LengthCase.
    void expectFiveHundredFitted(const LengthCase& length, int traces)
    {
        EXPECT_EQ(common().SamplesPerTrace, length.n);
        EXPECT_EQ(common().FileSamplesPerTrace, 500);
        EXPECT_EQ(common().TraceCount, traces);
        EXPECT_EQ(common().WorkFileSize, std::int64_t{4} * traces * length.n);
        expectFittedTrace(traces - 1, 500);
    }

private:
    int yields_ = 0;
};

// ---- MALÅ RD3 + RAD ------------------------------------------------------------------

// A .rad header as MALÅ systems write it. The samples text starts at byte 8;
// the time window stands after the keyword TIMEWINDOW and its colon.
inline std::string radHeader(const std::string& samples, const std::string& timeWindow,
                             const std::string& eol = "\r\n")
{
    return "SAMPLES:" + samples + eol + "FREQUENCY:2426.187744" + eol + "FREQUENCY STEPS:17" + eol +
           "TIME FLAG:1" + eol + "TIME INTERVAL: 0.100000" + eol + "ANTENNAS:500_shielded" + eol +
           "TIMEWINDOW:" + timeWindow + eol + "STACKS:4" + eol + "LAST TRACE:10" + eol;
}

// The .rd3 data: the traces back to back, no header.
inline Bytes rd3Data(const std::vector<Trace16>& traces)
{
    ByteBuilder b;
    for (const Trace16& t : traces)
        appendSamples(b, t);
    return b.bytes;
}

// ---- Sensors & Software DT1 + HD -----------------------------------------------------

// An .hd header with the keywords in the usual layout ("KEYWORD   = value ",
// CR CR LF line ends as the instruments write them).
inline std::string hdHeader(const std::string& traces, const std::string& points, const std::string& window,
                            const std::string& eol = "\r\r\n")
{
    return "1234" + eol + "Data Collected with pE PRO" + eol + "2017-04-11 " + eol +
           "NUMBER OF TRACES   = " + traces + " " + eol + "NUMBER OF PTS/TRC  = " + points + " " + eol +
           "TIMEZERO AT POINT  = 34.07 " + eol + "TOTAL TIME WINDOW  = " + window + " " + eol +
           "STARTING POSITION  = 0.6000 " + eol + "NOMINAL FREQUENCY  = 100.00 " + eol;
}

// The .dt1 data: per trace a 128-byte trace header (filled with bytes that
// would show up in the samples if the reader took them) and the samples.
inline Bytes dt1Data(const std::vector<Trace16>& traces)
{
    ByteBuilder b;
    for (std::size_t t = 0; t < traces.size(); ++t) {
        b.bytes.insert(b.bytes.end(), 128, 0x7F);
        b.put<float>(b.bytes.size() - 128, static_cast<float>(t + 1)); // trace number
        appendSamples(b, traces[t]);
    }
    return b.bytes;
}

// ---- Zon DT --------------------------------------------------------------------------

struct ZonSpec {
    std::int16_t samples = 8;                 // S at marker + 13
    std::size_t markerAt = 120;               // m
    // From m + 35: two points that come before the time window, the mantissa
    // (the third point), the exponent letter and its text.
    std::string timeText = "V1.1 K2.5 50.0000E-09";
    std::size_t tagGap = 6;                   // bytes between the time text and the first tag
    Bytes tag = {0x52, 0x00, 0x00, 0x00};
    std::vector<Trace16> traces;
    bool tagAfterLast = false;                // the instruments end with the last samples
};

inline Bytes zonFile(const ZonSpec& s)
{
    ByteBuilder b;
    b.zeros(s.markerAt);
    b.text(std::string("\x20\x48\x15\x04", 4));
    b.put<std::int16_t>(s.markerAt + 13, s.samples);
    b.bytes.resize(s.markerAt + 35, 0);
    b.text(s.timeText).zeros(s.tagGap);
    for (std::size_t t = 0; t < s.traces.size(); ++t) {
        b.bytes.insert(b.bytes.end(), s.tag.begin(), s.tag.end());
        appendSamples(b, s.traces[t]);
    }
    if (s.tagAfterLast)
        b.bytes.insert(b.bytes.end(), s.tag.begin(), s.tag.end());
    return b.bytes;
}

// Where zonFile puts the first trace tag.
inline std::int64_t zonFirstTag(const ZonSpec& s)
{
    return static_cast<std::int64_t>(s.markerAt + 35 + s.timeText.size() + s.tagGap);
}

} // namespace vx::test
