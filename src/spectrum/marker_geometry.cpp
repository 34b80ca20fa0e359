/*
 * Turns a marker's stored key into a column and a frequency, and from the curve under it derives a
 * row, a level and the shapes to draw. markerKey and markerColumn undo each other, and both choose
 * by keepsFrequency, so a key has meaning only on the kind of axis it was made on. Nothing is kept
 * between calls; the previous row comes in as an argument.
 */
#include "spectrum/marker_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/numbers.h"

namespace vx::spectrum {

namespace {
int clng(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The clamp comes before the conversion, because casting a double outside the int range is
    // undefined.
    return static_cast<int>(num::roundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0)));
}
} // namespace

double markerKey(const MarkerAxis& axis, double readoutFreq, double x)
{
    if (axis.keepsFrequency())
        return readoutFreq;
    if (x == 0)
        return 0;
    // With plotWidth 1000 and x 250 the key is 4; after a resize to 800, markerColumn gives 800 /
    // 4 = 200, the same quarter of the width.
    return static_cast<float>(axis.plotWidth / static_cast<float>(x));
}

int markerColumn(const MarkerAxis& axis, double key)
{
    if (axis.keepsFrequency())
        return axis.freqMax > 0 ? clng(axis.plotWidth * key / axis.freqMax) : 0;
    return key == 0 ? 0 : clng(axis.plotWidth / key);
}

double markerFrequency(const MarkerAxis& axis, double key)
{
    if (axis.keepsFrequency())
        return key;
    const double x = markerColumn(axis, key);
    if (axis.scaleWidth <= 0)
        return axis.spanStart;
    return axis.spanStart + x * (axis.spanEnd - axis.spanStart) / axis.scaleWidth;
}

std::optional<int> curveRow(const std::function<bool(int row)>& isCurve, int plotHeight)
{
    for (int y = 0; y <= plotHeight; ++y)
        if (isCurve(y))
            return y;
    return std::nullopt;
}

MarkerSpot markerSpot(const MarkerLevelInput& in, double freq, std::optional<int> curveY, int previousY)
{
    const float h = static_cast<float>(in.scaleHeight);
    MarkerSpot s{previousY, 0};
    if (in.yScaleLinear) {
        if (curveY)
            s.y = *curveY;
        s.level = static_cast<float>(in.offsetLin) / h * static_cast<float>(in.plotHeight - s.y);
        return s;
    }
    if (in.xScale == 1) {
        // The level of the marker's own bin, placed as the curve places it.
        const double b = freq / in.binWidth;
        const int64_t bin = std::isfinite(b) ? num::roundHalfEven(b) : -1;
        // A bin without a level leaves previousY and level 0; plotRange is tested because it is
        // the divisor below.
        if (!in.levels || bin < 0 || bin >= static_cast<int64_t>(in.levels->size()) || in.plotRange == 0)
            return s;
        const double level = (*in.levels)[static_cast<size_t>(bin)];
        s.level = in.showAsDbfs ? level : level - in.peakDb;
        const double top = in.showAsDbfs ? in.offsetLog : 0.0;
        // With top 0, plotRange 100 and plotHeight 400, a level of -25 lands on row 100.
        s.y = clng((s.level - top) * in.plotHeight / -static_cast<double>(in.plotRange));
        return s;
    }
    if (curveY)
        s.y = *curveY;
    const float fromTop = static_cast<float>(in.plotRange) / h * static_cast<float>(s.y);
    s.level = in.showAsDbfs ? static_cast<float>(in.offsetLog) - fromTop : -fromTop;
    return s;
}

MarkerShape markerShape(int x, int y, int labelWidth, int labelHeight, bool pendingLabel)
{
    MarkerShape m{};
    m.x1a = x - 4;
    m.y1a = y + 4;
    m.x2a = x + 4;
    m.y2a = y - 4;
    m.x1b = x - 4;
    m.y1b = y - 4;
    m.x2b = x + 4;
    m.y2b = y + 4;
    m.frameLeft = x - 7;
    m.frameTop = y - 7;
    m.labelLeft = x + 4 + (pendingLabel ? labelWidth : 0);
    m.labelTop = y - 4 - labelHeight;
    return m;
}

} // namespace vx::spectrum
