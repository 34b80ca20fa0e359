#pragma once
// The band of the "Span setup" dialog: a centre frequency and a span, each
// with its unit, checked against the spectrum's frequency range and turned
// into the span fields the pipeline and the spectrum view read.

#include <string>

namespace vx::spectrum {

struct SpanEntries {
    std::string center;     // txtCenter as typed
    std::string centerUnit; // "Hz", "kHz" or "MHz"
    std::string span;       // txtSp
    std::string spanUnit;
};

struct SpanBand {
    double center = 0;   // SpanCenter, Hz
    float entered = 0;   // SpanEntered, Hz
    float start = 0;     // SpanStart
    float end = 0;       // SpanEnd
    int firstBin = 0;    // SpanFirstBin
    int lastBin = 0;     // SpanLastBin
    float width = 0;     // SpanWidth
    int binCount = 0;    // SpanBinCount
};

struct SpanResult {
    // Set when the band is accepted.
    bool accepted = false;
    SpanBand band;
    // The message of a refusal; empty when an entry itself was refused (an
    // empty or negative centre, a negative span, a unit not in the list),
    // which has no message of its own.
    std::string message;
    // What the entry boxes show after the reading: each its own number in
    // its shortest form ("1e3" becomes "1000", "abc" becomes "0").
    std::string centerText;
    std::string spanText;
};

// Hz per unit: 1, 10^3 or 10^6; 0 for any other text.
double unitFactor(const std::string& unit);

// Reads and checks the entries against the top frequency and bin width.
// Nothing of an earlier band enters the result: a refusal leaves the fields
// as they are.
SpanResult spanFromEntries(const SpanEntries& in, float freqMax, float binWidth);

} // namespace vx::spectrum
