/*
 * Works out band edges, bins and taper steps for the box filter, the bin range for whitening and a
 * plot range, as values handed back to the caller. Both setups derive the bin width first and
 * divide their frequencies by it, and anything that cannot become a 32-bit integer ends the
 * calculation with a message and no result. Only storeBoxFilter writes to the shared settings, so
 * it belongs after a setup that succeeded.
 */
#include "pipeline/filter_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/common_settings.h"
#include "platform/numbers.h"

namespace vx {

namespace {

// The single-precision constant nearest to 1.05; the edges are taken in that
// precision, so their bins match the documented examples.
constexpr float kEdgeFactor = 1.05f;

// The half-unit margins suit half-to-even rounding: -2147483648.5 rounds to the lowest int32_t,
// while 2147483647.5 would round past the highest and is excluded. The finite test also keeps NaN
// and infinity away from the casts.
bool fitsInt32(double v)
{
    return std::isfinite(v) && v >= std::numeric_limits<int32_t>::min() - 0.5 &&
           v < std::numeric_limits<int32_t>::max() + 0.5;
}

// entry x factor, as the data model keeps it.
float inHz(float entry, double factor)
{
    return static_cast<float>(static_cast<double>(entry) * factor);
}

std::optional<int32_t> roundedBin(float freq, float binWidth)
{
    const double bin = static_cast<double>(freq / binWidth);
    if (!fitsInt32(bin))
        return std::nullopt;
    const int64_t r = num::roundHalfEven(bin);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(r);
}

} // namespace

double unitFactor(int unitIndex)
{
    switch (unitIndex) {
    case 1: return 1e3;
    case 2: return 1e6;
    default: return 1.0;
    }
}

float filterBinWidth(float freqMax, int fftLength)
{
    // Dividing by 2.0 keeps the half of an odd length, which an integer division would drop.
    return static_cast<float>(static_cast<double>(freqMax) / (fftLength / 2.0));
}

std::optional<int32_t> taperStep(double width)
{
    // Tested first, because 90 / 0 is infinite and would be refused below.
    if (width == 0)
        return 90;
    const double step = 90.0 / width;
    if (!fitsInt32(step))
        return std::nullopt;
    return static_cast<int32_t>(num::roundHalfEven(step));
}

// With freqMax 8000 and fftLength 1600 a bin is 10 Hz. HP 1000 gives a low edge near 952.4, bin
// 95, so the skirt is 100 - 95 = 5 bins at 18 degrees. LP 2010 gives a high edge near 2110.5, bin
// 211, so 211 - 201 = 10 bins at 9 degrees.
BoxFilterOutcome boxFilterSetup(float hpEntry, double hpFactor, float lpEntry, double lpFactor, float freqMax,
                                int fftLength)
{
    BoxFilterSetup s;
    s.FilterBinWidth = filterBinWidth(freqMax, fftLength);
    // HP of 0 or less means the lowest bin.
    s.Hp = hpEntry > 0 ? inHz(hpEntry, hpFactor) : s.FilterBinWidth;
    s.Lp = inHz(lpEntry, lpFactor);
    // Outside these limits the band is empty or the skirts have no place in
    // the spectrum, and the taper arithmetic divides by nothing.
    if (!(s.Lp > 0))
        return {std::nullopt, "Enter value for LP above 0"};
    // The negated comparison also refuses a NaN.
    if (!(s.Hp < freqMax))
        return {std::nullopt, "Enter value for HP below " + num::general7(freqMax) + " Hz"};
    // Must precede the high edge, which is computed from the lowered LP.
    if (s.Lp > freqMax)
        s.Lp = freqMax;

    const float low = s.Hp / kEdgeFactor;
    s.LowEdge = low > 0 ? low : 1.0f;
    const float high = s.Lp * kEdgeFactor;
    s.HighEdge = high < freqMax ? high : freqMax;

    s.HpBin = s.Hp / s.FilterBinWidth;
    s.LpBin = s.Lp / s.FilterBinWidth;
    // Edge bins are cut to whole numbers while HpBin and LpBin keep their fractions, so a skirt
    // width can be fractional.
    const double lowEdgeBin = std::trunc(static_cast<double>(s.LowEdge / s.FilterBinWidth));
    const double highEdgeBin = std::trunc(static_cast<double>(s.HighEdge / s.FilterBinWidth));
    if (!fitsInt32(lowEdgeBin))
        return {std::nullopt, "Enter value for HP"};
    if (!fitsInt32(highEdgeBin))
        return {std::nullopt, "Enter value for LP"};
    s.LowEdgeBin = static_cast<int32_t>(lowEdgeBin);
    s.HighEdgeBin = static_cast<int32_t>(highEdgeBin);

    const auto lowStep = taperStep(static_cast<double>(s.HpBin) - s.LowEdgeBin);
    if (!lowStep)
        return {std::nullopt, "Enter value for HP"};
    const auto highStep = taperStep(s.HighEdgeBin - static_cast<double>(s.LpBin));
    if (!highStep)
        return {std::nullopt, "Enter value for LP"};
    s.LowStep = *lowStep;
    s.HighStep = *highStep;
    return {s, {}};
}

void storeBoxFilter(const BoxFilterSetup& s)
{
    CommonSettings& c = common();
    c.BoxFilterHp = s.Hp;
    c.BoxFilterLp = s.Lp;
    c.BoxFilterLowEdge = s.LowEdge;
    c.BoxFilterHighEdge = s.HighEdge;
    c.FilterBinWidth = s.FilterBinWidth;
    c.BoxFilterHpBin = s.HpBin;
    c.BoxFilterLpBin = s.LpBin;
    c.BoxFilterLowEdgeBin = s.LowEdgeBin;
    c.BoxFilterHighEdgeBin = s.HighEdgeBin;
    c.BoxFilterLowStep = s.LowStep;
    c.BoxFilterHighStep = s.HighStep;
}

WhiteningBandOutcome whiteningBand(float lowEntry, double lowFactor, float highEntry, double highFactor,
                                   float freqMax, int fftLength)
{
    WhiteningBand b;
    b.FilterBinWidth = filterBinWidth(freqMax, fftLength);
    b.LowFreq = lowEntry > 0 ? inHz(lowEntry, lowFactor) : b.FilterBinWidth;
    b.HighFreq = inHz(highEntry, highFactor);
    if (b.HighFreq > freqMax)
        b.HighFreq = freqMax;
    // Rounded to the nearest bin, unlike the filter's truncated edges: at 10 Hz per bin, 157 Hz
    // becomes bin 16.
    const auto low = roundedBin(b.LowFreq, b.FilterBinWidth);
    if (!low)
        return {std::nullopt, "Enter value for Lower Frequency"};
    const auto high = roundedBin(b.HighFreq, b.FilterBinWidth);
    if (!high)
        return {std::nullopt, "Enter value for Higher Frequency"};
    b.LowBin = *low;
    b.HighBin = *high;
    return {b, {}};
}

std::optional<int> autoPlotRange(float minLevelDb)
{
    // A lowest level of -87.6 truncates to -87 and gives 88; a level of 5 gives -4, which the
    // clamp raises to 1.
    const double range = 1.0 - std::trunc(static_cast<double>(minLevelDb));
    if (!std::isfinite(range) || range < std::numeric_limits<int>::min() || range > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(std::clamp(range, 1.0, static_cast<double>(kMaxPlotRange)));
}

} // namespace vx
