#pragma once
// The band of the "Span setup" dialog: a centre frequency and a span, each
// with its unit, checked against the spectrum's frequency range and turned
// into the span fields the pipeline and the spectrum view read.

#include <string>

namespace vx {
struct CommonSettings;
}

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

// The band a span plot shows: the rounded bins SpanFirstBin..SpanLastBin the
// curve and the waterfall rows spread across the width, in Hz. The axis, the
// cursor and the markers read this band, not the entered SpanStart/SpanEnd,
// which may lie up to half a bin beside it.
struct DrawnSpan {
    float start = 0;
    float end = 0;
    float width() const { return end - start; }
};
DrawnSpan drawnSpan(const CommonSettings& c);

// Pixels between successive plot points of the span curve: point j stands
// for bin SpanFirstBin + j * binsPerPoint and lies at that bin's frequency on
// the drawn band. 0 when the band or the plot has no width.
float spanPointSpacing(int plotWidth, int firstBin, int lastBin, int binsPerPoint);

// Plot points of the span group this many bins each (as the span's columns
// are built for plotColumns columns).
int spanBinsPerPoint(int firstBin, int lastBin, int plotColumns);

} // namespace vx::spectrum
