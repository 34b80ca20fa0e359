/*
 * Turns a stored reference trace into pixel points, either over the whole trace or for one zoom
 * window. The half range is worked out first and handed over inside the place; both point builders
 * check it with the slot before they compute anything. They share one row formula, so a sample
 * lands on the same row zoomed or not. No state is kept between calls.
 */
#include "timeview/reference_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/numbers.h"

namespace vx::timeview {

namespace {

// 2^24 fits an int and converts to float exactly, so a clamped coordinate can be cast without
// overflow.
constexpr double kCoordLimit = 1 << 24;

int pixel(double v)
{
    // NaN has to be caught before the clamp, which would pass it on; since NaN < 0 is false, it
    // ends at the positive limit.
    if (!std::isfinite(v))
        return v < 0 ? -static_cast<int>(kCoordLimit) : static_cast<int>(kCoordLimit);
    return static_cast<int>(num::roundHalfEven(std::clamp(v, -kCoordLimit, kCoordLimit)));
}

int referenceY(float sample, const ReferencePlace& place)
{
    const float y = place.zeroLineY - (place.graphHeight / 2) / place.halfRange * sample;
    // The lower edge of the range is kept on the plot's last row, as the trace's is.
    const int row = pixel(y);
    const int bottom = static_cast<int>(place.graphHeight) - 1;
    return row == bottom + 1 ? bottom : row;
}

bool hasData(const ReferenceSlot& r, const ReferencePlace& place)
{
    // A half range of 0 would divide by zero in referenceY, and NaN passes the != 0 test, so
    // finiteness is tested as well.
    return r.count > 0 && r.samples && r.sampleCount > 0 && r.timeRange > 0 && std::isfinite(r.timeRange) &&
           place.halfRange != 0 && std::isfinite(place.halfRange);
}

} // namespace

float referenceHalfRange(const ReferenceSlot& r, float vertHalfRange, float fullScale, int verticalUnit,
                         float voltRange, float referenceVolts, int bitsRange)
{
    if (vertHalfRange == fullScale)
        return r.scale;
    // For volts the scale is converted: voltRange 8, scale 100 and referenceVolts 4 give 200. Zero
    // reference volts give 0, which hasData later turns away.
    if (verticalUnit == 1)
        return referenceVolts != 0 ? voltRange * r.scale / referenceVolts : 0.0f;
    if (verticalUnit == 2)
        return static_cast<float>(bitsRange);
    return r.scale;
}

ReferencePolyline referencePoints(const ReferenceSlot& r, double timeRange, int n, const ReferencePlace& place)
{
    ReferencePolyline out;
    if (!hasData(r, place))
        return out;
    // The reference samples that span the window.
    const double spanned = r.count * timeRange / r.timeRange;
    if (!std::isfinite(spanned))
        return out;
    // 1000 samples taken over 2 s span 500 samples of a 1 s window.
    const int64_t nRef = num::roundHalfEven(std::clamp(spanned, -1e15, 1e15));
    if (nRef <= 2) {
        out.result = ReferenceBuild::TooShort;
        return out;
    }
    const int64_t last = nRef >= r.count ? r.count - 2 : static_cast<int64_t>(n) - 1;
    // Keeps the index inside the stored samples. With n = 0 it can be -1; the loop is then skipped
    // and the result is Built with no points.
    const int64_t available = std::min<int64_t>(last, static_cast<int64_t>(r.sampleCount) - 1);
    out.points.reserve(static_cast<size_t>(std::max<int64_t>(available + 1, 0)));
    const double perSample = place.plotWidth / static_cast<double>(nRef);
    for (int64_t k = 0; k <= available; ++k)
        out.points.push_back({pixel(perSample * static_cast<double>(k)), referenceY(r.samples[k], place)});
    out.result = ReferenceBuild::Built;
    return out;
}

std::optional<std::vector<IPoint>> referenceZoomPoints(const ReferenceSlot& r, double startSeconds,
                                                       double endSeconds, const ReferencePlace& place)
{
    if (!hasData(r, place))
        return std::nullopt;
    const double a0 = r.count * startSeconds / r.timeRange;
    const float f = static_cast<float>(r.count * endSeconds / r.timeRange);
    if (!std::isfinite(a0) || !std::isfinite(f))
        return std::nullopt;
    const int64_t a = num::roundHalfEven(std::clamp(a0, -1e15, 1e15));
    if (a >= r.count)
        return std::nullopt; // the window starts after the reference's end
    // Halves go up here.
    const double whole = std::floor(static_cast<double>(f));
    // With 1000 samples over 2 s, a window from 0.5 to 1.001 s gives a = 250 and f = 500.5, so b =
    // 501 and 251 points are made.
    const int64_t b = static_cast<int64_t>(std::clamp(f - whole < 0.5 ? whole : whole + 1, -1e15, 1e15));
    const int64_t count = b - a;
    // A window millions of samples long is a damaged reference, not one to draw.
    if (count < 1 || count > (1 << 22))
        return std::nullopt;
    const float step = place.graphWidth / static_cast<float>(count);
    std::vector<IPoint> pts;
    pts.reserve(static_cast<size_t>(count));
    for (int64_t k = a; k < b; ++k) {
        const double x = static_cast<double>(step) * static_cast<double>(k - a);
        // Beyond the reference's end the line runs along the zero line.
        const bool inside = k >= 0 && k < r.count - 1 && k < static_cast<int64_t>(r.sampleCount);
        // The zero line also stands in for indices below 0 and for the last sample, k = count - 1,
        // so nothing is read outside the array.
        const int y = inside ? referenceY(r.samples[k], place) : pixel(place.zeroLineY);
        pts.push_back({pixel(x), y});
    }
    return pts;
}

} // namespace vx::timeview
