#include "spectrum/reference_curves.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "platform/numbers.h"

namespace vx::spectrum {

namespace {

struct Slot {
    bool shown;
    int fullScale;
    float binWidth;
    const std::vector<float>& values;
    const std::vector<float>& logBins;
    int last;
    const std::vector<float>& spanValues;
    int spanLast;
    bool& fullLatch;
    bool& spanLatch;
    int firstBin;     // the reference bin display value 0 stands for
    int binsPerPoint; // the reference bins a point of the whole axis takes
    int spanFirstBin; // the reference bin of the span's first point
};

Slot slot(CommonSettings& c, int n)
{
    if (n == 1)
        return {c.FftRef1Shown,       c.FftRef1FullScale, c.FftRef1BinWidth,
                c.FftRef1PlotValues, c.FftRef1PlotLogBins, c.FftRef1PlotLast,
                c.FftRef1SpanPlotValues, c.FftRef1SpanPlotLast, c.FftRef1FullLatchLevel, c.FftRef1LatchLevel,
                c.FftRef1FirstBin, c.FftRef1BinsPerPoint, c.FftRef1SpanFirstBin};
    return {c.FftRef2Shown,       c.FftRef2FullScale, c.FftRef2BinWidth,
            c.FftRef2PlotValues, c.FftRef2PlotLogBins, c.FftRef2PlotLast,
            c.FftRef2SpanPlotValues, c.FftRef2SpanPlotLast, c.FftRef2FullLatchLevel, c.FftRef2LatchLevel,
            c.FftRef2FirstBin, c.FftRef2BinsPerPoint, c.FftRef2SpanFirstBin};
}

std::optional<int> clng(double v)
{
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(num::roundHalfEven(v));
}

// The top level both references are drawn against. In dBc a shown
// reference whose latch is set takes the live curve's top level; the
// latches are all taken before either curve is placed, so that one drawing
// never shows reference 1 under a top that reference 2 moves after it.
// The span's latches are used up at once; the whole axis's only once their
// reference is placed (see referencePointsWhole).
double sharedTop(CommonSettings& c, double& refTopDb, bool span)
{
    if (c.ShowAsDbfs)
        return c.OffsetLog;
    for (int n = 1; n <= 2; ++n) {
        Slot s = slot(c, n);
        bool& latch = span ? s.spanLatch : s.fullLatch;
        if (!s.shown || !latch)
            continue;
        refTopDb = c.PlotTopDb;
        if (span)
            latch = false;
    }
    return refTopDb;
}

// y of a dB value v under top level t.
std::optional<int> dbRow(const CommonSettings& c, const RefView& v, double value, double top, bool viaFloat)
{
    if (c.PlotRange == 0)
        return std::nullopt;
    double y = (value - top) * v.plotHeight / -static_cast<double>(c.PlotRange);
    if (viaFloat)
        y = static_cast<float>(y);
    return clng(y);
}

using Points = std::optional<std::vector<IPoint>>;

// Far enough left that the line from a point of bin 0 enters the picture
// at the right slope, near enough that its pixel fits an int.
constexpr double kFar = 1 << 22;

// Reference bins per bin of the spectrum in force; nothing when either
// width is unusable.
std::optional<double> binRatio(const CommonSettings& c, const Slot& s)
{
    const double ratio = static_cast<double>(s.binWidth) / static_cast<double>(c.BinWidth);
    if (!(c.BinWidth > 0) || !(s.binWidth > 0) || !std::isfinite(ratio))
        return std::nullopt;
    return ratio;
}

// Pixels per amplitude unit of a reference on the linear level axis: its own
// full scale reaches the height at which the live curve shows its own.
std::optional<float> ownLinearScale(const CommonSettings& c, const RefView& v, const Slot& s)
{
    if (s.fullScale == 0 || c.OffsetLin == 0)
        return std::nullopt;
    return static_cast<float>(static_cast<double>(v.plotHeight) / s.fullScale * 100.0 / c.OffsetLin);
}

// Every point stands where the live curve puts the frequency of its
// reference bin, so that a reference taken from the spectrum on screen lies
// on it, and one of other bins lies on the live bins of the same frequencies.
// Point j of the whole axis stands for reference bin j * B + its first bin,
// as the live point j stands for bin j * b.
Points wholeLinear(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    if (s.last < 1 || static_cast<int>(s.values.size()) < s.last)
        return std::nullopt;
    const int halfN = halfBins(c.FftLength);
    const auto ratio = binRatio(c, s);
    if (!ratio || halfN <= 0)
        return std::nullopt;
    const float spacing =
        static_cast<float>(static_cast<double>(v.plotWidth) * std::max(s.binsPerPoint, 1) * *ratio / halfN);
    const double offset = static_cast<double>(v.plotWidth) * s.firstBin * *ratio / halfN;
    std::optional<float> scale;
    if (c.YScaleLinear && !(scale = ownLinearScale(c, v, s)))
        return std::nullopt;
    std::vector<IPoint> pts;
    for (int j = 0; j < s.last; ++j) {
        const auto x = clng(static_cast<double>(spacing * static_cast<float>(j)) + offset);
        const double value = s.values[static_cast<size_t>(j)];
        const auto y = c.YScaleLinear ? clng(v.plotHeight - value * *scale) : dbRow(c, v, value, top, false);
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

// On the logarithmic axis the live curve puts bin k at log10(k) decades; a
// point's log bin is that of its reference bin, shifted by the decades
// between the two bin widths.
Points wholeLog(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    const auto ratio = binRatio(c, s);
    if (!ratio || !(v.decadeWidth > 0))
        return std::nullopt;
    const double shift = std::log10(*ratio) * v.decadeWidth;
    if (s.last < 1 || static_cast<int>(std::min(s.values.size(), s.logBins.size())) <= s.last - (c.YScaleLinear ? 0 : 1))
        return std::nullopt;
    std::optional<float> scale;
    if (c.YScaleLinear && !(scale = ownLinearScale(c, v, s)))
        return std::nullopt;
    std::vector<IPoint> pts;
    const int first = c.YScaleLinear ? 1 : 0;
    const int last = c.YScaleLinear ? s.last : s.last - 1;
    for (int j = first; j <= last; ++j) {
        const float product = s.logBins[static_cast<size_t>(j)] * v.decadeWidth;
        const auto x = clng(std::clamp(static_cast<double>(product) + shift, -kFar, kFar));
        const double value = s.values[static_cast<size_t>(j)];
        std::optional<int> y;
        if (c.YScaleLinear)
            y = clng(v.plotHeight - value * *scale);
        else
            y = j == 0 ? std::optional<int>(v.plotHeight) : dbRow(c, v, value, top, false);
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

// In the span every reference bin from the first the mapping took has a
// point, at the place the span's axis gives its frequency.
Points span(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    if (s.spanLast < 2 || static_cast<int>(s.spanValues.size()) < s.spanLast)
        return std::nullopt;
    const int bins = c.SpanLastBin - c.SpanFirstBin;
    const auto ratio = binRatio(c, s);
    if (!ratio || bins <= 0)
        return std::nullopt;
    const float spacing = static_cast<float>(static_cast<double>(v.plotWidth) * *ratio / bins);
    const double offset = (s.spanFirstBin * *ratio - c.SpanFirstBin) * v.plotWidth / bins;
    // The reference's own full scale, as over the whole spectrum: the same
    // curve keeps its height when the span is switched on or off.
    std::optional<float> scale;
    if (c.YScaleLinear && !(scale = ownLinearScale(c, v, s)))
        return std::nullopt;
    std::vector<IPoint> pts;
    for (int j = 0; j < s.spanLast; ++j) {
        const auto x = clng(static_cast<double>(spacing * static_cast<float>(j)) + offset);
        const double value = s.spanValues[static_cast<size_t>(j)];
        const auto y = c.YScaleLinear ? clng(v.plotHeight - value * *scale) : dbRow(c, v, value, top, true);
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

} // namespace

void referencePointsWhole(CommonSettings& c, const RefView& v, double& refTopDb, RefCurves& out)
{
    const double top = sharedTop(c, refTopDb, false);
    for (int n = 1; n <= 2; ++n) {
        Slot s = slot(c, n);
        std::vector<IPoint>& list = n == 1 ? out.ref1 : out.ref2;
        if (!s.shown) {
            // Reference 2's latch is used up at every drawing; reference 1's waits.
            if (n == 2)
                s.fullLatch = false;
            continue;
        }
        Points pts = c.XScale == 2 ? wholeLog(c, v, s, top) : wholeLinear(c, v, s, top);
        if (!pts) {
            list.clear();
            continue;
        }
        list = std::move(*pts);
        s.fullLatch = false;
    }
}

void referencePointsSpan(CommonSettings& c, const RefView& v, double& refTopDb, RefCurves& out)
{
    c.PlotTopDb = vx::plotTopDb();
    const double top = sharedTop(c, refTopDb, true);
    for (int n = 1; n <= 2; ++n) {
        Slot s = slot(c, n);
        if (!s.shown)
            continue;
        std::vector<IPoint>& list = n == 1 ? out.ref1 : out.ref2;
        Points pts = span(c, v, s, top);
        if (pts)
            list = std::move(*pts);
        else
            list.clear();
    }
}

} // namespace vx::spectrum
