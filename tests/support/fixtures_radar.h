#pragma once
// Writers of small radar files for the RD3, DT1 and Zon DT reader tests,
// built from the layouts those instruments write: text headers with CRLF line
// ends and the spacing the readers rely on, 16-bit little-endian traces.

#include <cstdint>
#include <string>
#include <vector>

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

inline Bytes textBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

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
