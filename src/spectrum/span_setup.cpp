/*
 * Checks a typed centre and span, turns them into a band of whole bins, and works out how that
 * band is spread over the plot. spanFromEntries fills the result step by step and returns at the
 * first check that fails, so the band's fields may be partly set and count only when accepted is
 * true. The other functions work from the rounded bin numbers, not from the entered edges.
 */
#include "spectrum/span_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/common_settings.h"
#include "platform/numbers.h"

namespace vx::spectrum {

namespace {

constexpr const char* kDecreaseCenter = "Decrease Center Frequency!";
constexpr const char* kDecreaseSpan = "Decrease Span or Increase Center Frequency!";
constexpr const char* kIncreaseSpan = "Increase Span!";
constexpr const char* kUnexpected = "Unexpected error.";

bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The bin of a frequency, halves to the even bin; nothing when it does not
// fit a bin number.
bool binOf(float freq, float binWidth, int& bin)
{
    const double b = static_cast<double>(freq) / binWidth;
    // Tested before the cast, so that the rounded value fits an int.
    if (!std::isfinite(b) || std::fabs(b) > std::numeric_limits<int>::max())
        return false;
    bin = static_cast<int>(num::roundHalfEven(b));
    return true;
}

} // namespace

double unitFactor(const std::string& unit)
{
    if (unit == "Hz")
        return 1;
    if (unit == "kHz")
        return 1e3;
    if (unit == "MHz")
        return 1e6;
    // Zero marks an unknown unit; spanFromEntries refuses the entry on it.
    return 0;
}

SpanResult spanFromEntries(const SpanEntries& in, float freqMax, float binWidth)
{
    SpanResult r;
    const double centerNumber = num::lenient(in.center);
    const double spanNumber = num::lenient(in.span);
    r.centerText = num::shortest(centerNumber);
    r.spanText = num::shortest(spanNumber);

    const double centerFactor = unitFactor(in.centerUnit);
    const double spanFactor = unitFactor(in.spanUnit);
    // Refused without a message: accepted stays false, while the two entry texts are already set.
    if (blank(in.center) || centerNumber < 0 || spanNumber < 0 || centerFactor == 0 || spanFactor == 0)
        return r;

    // With centre 1 kHz, span 200 Hz and bins of 10 Hz, the band runs from 900 to 1100 Hz, bins 90
    // to 110, so binCount is 20.
    SpanBand& b = r.band;
    b.center = centerNumber * centerFactor;
    b.entered = static_cast<float>(spanNumber * spanFactor);
    const float half = b.entered / 2;
    b.start = static_cast<float>(b.center - half);
    b.end = static_cast<float>(half + b.center);
    // This has to precede the range checks, because a NaN compares false with everything and would
    // pass them.
    if (!std::isfinite(b.center) || !std::isfinite(b.entered)) {
        r.message = std::isfinite(b.center) ? kDecreaseSpan : kDecreaseCenter;
        return r;
    }
    if (static_cast<float>(b.center) >= freqMax) {
        r.message = kDecreaseCenter;
        return r;
    }
    if (half >= freqMax || b.end > freqMax || b.start < 0) {
        r.message = kDecreaseSpan;
        return r;
    }
    if (!(binWidth > 0) || !binOf(b.start, binWidth, b.firstBin) || !binOf(b.end, binWidth, b.lastBin)) {
        r.message = kUnexpected;
        return r;
    }
    // A span of zero, or one whose edges round to the same bin, ends here, so an accepted band has
    // at least one bin between its edges.
    if (b.lastBin - b.firstBin < 1) {
        r.message = kIncreaseSpan;
        return r;
    }
    b.width = b.end - b.start;
    b.binCount = b.lastBin - b.firstBin;
    r.accepted = true;
    return r;
}

DrawnSpan drawnSpan(const CommonSettings& c)
{
    // A start entered as 904 Hz with 10 Hz bins rounds to bin 90 and is drawn from 900 Hz.
    return {c.BinWidth * static_cast<float>(c.SpanFirstBin), c.BinWidth * static_cast<float>(c.SpanLastBin)};
}

float spanPointSpacing(int plotWidth, int firstBin, int lastBin, int binsPerPoint)
{
    const int bins = lastBin - firstBin;
    if (bins <= 0 || plotWidth <= 0)
        return 0;
    return static_cast<float>(static_cast<double>(plotWidth) * std::max(binsPerPoint, 1) / bins);
}

int spanBinsPerPoint(int firstBin, int lastBin, int plotColumns)
{
    // Integer division plus one: 1000 bins on 400 columns give 2 + 1 = 3 bins per point, and on a
    // plot 800 pixels wide spanPointSpacing then gives 2.4 pixels.
    return plotColumns > 0 ? std::max((lastBin - firstBin) / plotColumns + 1, 1) : 1;
}

} // namespace vx::spectrum
