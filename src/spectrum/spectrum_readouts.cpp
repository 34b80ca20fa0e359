/*
 * Turns measurements and cursor positions into the texts and label places of the spectrum view,
 * keeping no state between calls. cursorFrequency and cursorLevel run the axis scales backwards
 * from a pixel to a value, which frequencyReadout and levelReadout then write out. The two cursor
 * functions return nothing for a result that is not finite, and a missing or non-finite
 * measurement reads N/A.
 */
#include "spectrum/spectrum_readouts.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "spectrum/spectrum_math.h"

namespace vx::spectrum {

namespace {

// A figure rounded to two decimals, written in its shortest form.
std::string figure(double v)
{
    const double rounded = num::lenient(num::format(v, "###0.00"));
    // A small negative value may round to minus zero, which compares equal to 0 and is replaced by
    // plain 0.
    return num::shortest(rounded == 0 ? 0.0 : rounded);
}

std::string valueOrNa(const std::optional<double>& v, bool negate, const char* unit)
{
    if (!v || !std::isfinite(*v))
        return "N/A  ";
    return figure(negate ? -*v : *v) + unit;
}

// Cuts towards zero instead of rounding: -59.9 gives -59, and -0.4 gives 0 without a sign.
std::string truncatedText(float level)
{
    const double t = std::trunc(static_cast<double>(level));
    return num::shortest(t == 0 ? 0.0 : t);
}

} // namespace

std::string readoutCaption(int index, const vx::Measurements& m, bool thdInDb)
{
    const char* ratioUnit = thdInDb ? "dB  " : "%  ";
    switch (index) {
    case ReadSnr:
        return "SNR: " + valueOrNa(m.snr, false, "dB  ");
    case ReadThd:
        return "THD: " + valueOrNa(m.thd, false, ratioUnit);
    case ReadSinad:
        return "SINAD: " + valueOrNa(m.sinad, false, "dB  ");
    case ReadSfdr:
        // The sign is turned here alone: a measured -72.5 reads as 72.5 dB.
        return "SFDR: " + valueOrNa(m.sfdr, true, "dB  ");
    case ReadEnob:
        return "ENOB: " + valueOrNa(m.enob, false, "Bits  ");
    case ReadThdn:
        return "THD+N: " + valueOrNa(m.thdn, false, ratioUnit);
    default:
        return {};
    }
}

// Visible labels stand in one row from plotLeft, 3 pixels apart. The first stays in that row,
// moved left if it is too wide but not past 0. With plotLeft 50, right 200 and three widths of 60,
// they land at 50, 113 and, since 176 + 60 passes 200, inside the plot.
std::array<ReadoutPlace, kReadoutCount> readoutPlaces(int plotLeft, int right,
                                                      const std::array<int, kReadoutCount>& widths,
                                                      const std::array<bool, kReadoutCount>& visible)
{
    std::array<ReadoutPlace, kReadoutCount> places{};
    int x = plotLeft;
    int inside = 0;
    bool first = true;
    for (size_t i = 0; i < places.size(); ++i) {
        if (!visible[i])
            continue;
        if (first)
            places[i] = {x + widths[i] <= right ? x : std::max(right - widths[i], 0), 0};
        else if (inside == 0 && x + widths[i] <= right)
            places[i] = {x, 0};
        else {
            // Once one label is inside, the later ones follow it there in rows 2, 3 and on, even
            // if narrow enough for the top.
            places[i] = {plotLeft, ++inside};
            continue;
        }
        first = false;
        x = places[i].left + widths[i] + 3;
    }
    return places;
}

ShownFreq shownFreq(double hz)
{
    // The limits are exclusive: exactly 1e6 Hz reads as 1000 kHz.
    if (hz > 1e6)
        return {hz / 1e6, "MHz"};
    if (hz > 1e3)
        return {hz / 1e3, "kHz"};
    return {hz, "Hz"};
}

PeakReadout peakReadout(double peakFreq, double peakDb, bool showAsDbfs, bool silent)
{
    if (silent)
        return {"Peak: no signal", "Peak: no signal"};
    const ShownFreq f = shownFreq(peakFreq);
    const float fv = static_cast<float>(num::lenient(num::format(f.value, "###0.00")));
    const std::string freq = num::shortest(fv) + f.unit;
    PeakReadout r;
    r.panel = showAsDbfs ? "Peak: " + num::format(peakDb, "##0.0") + " dBFS " + freq : "Peak: 0 dBc " + freq;
    r.label = "Peak: = " + freq;
    return r;
}

std::optional<double> cursorFrequency(const CursorAxis& a, double x)
{
    double f = 0;
    if (a.xScale == 2) {
        // The left edge is one bin width, not 0 Hz; x = plotWidth gives binWidth * samplesPerTrace
        // / 2.
        const double decades = viewLog10(a.samplesPerTrace / 2.0);
        const double perDecade = a.plotWidth / decades;
        f = a.binWidth * std::pow(10.0, x / perDecade);
    } else if (a.spanOn) {
        f = a.spanStart + x / (a.scaleWidth / (a.spanEnd - a.spanStart));
    } else {
        f = a.freqMax * x / a.scaleWidth;
    }
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}

std::string frequencyReadout(double hz)
{
    const ShownFreq f = shownFreq(hz);
    return "F = " + num::format(f.value, "###0.00") + f.unit;
}

// Linear levels count up from plotHeight, dB levels down from the top edge. With offsetLog 0,
// plotRange 120 and scaleHeight 400, y = 100 gives -30.
std::optional<float> cursorLevel(const CursorLevels& l, double y)
{
    const float h = static_cast<float>(l.scaleHeight);
    float v = 0;
    if (l.yScaleLinear)
        v = static_cast<float>(l.offsetLin) / h * static_cast<float>(l.plotHeight - y);
    else if (l.showAsDbfs)
        v = static_cast<float>(l.offsetLog) - static_cast<float>(l.plotRange) / h * static_cast<float>(y);
    else
        v = -(static_cast<float>(l.plotRange) / h * static_cast<float>(y));
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string levelReadout(const CursorLevels& l, float level, bool placing)
{
    if (l.yScaleLinear)
        return truncatedText(level) + (placing ? "%  " : " % ");
    return truncatedText(level) + (l.showAsDbfs ? "dBFS  " : "dBc  ");
}

} // namespace vx::spectrum
