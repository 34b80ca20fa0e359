#include "spectrum/reference_curves.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/common_settings.h"
#include "pipeline/levels.h"
#include "platform/numbers.h"
#include "spectrum/spectrum_math.h"

namespace vx::spectrum {

namespace {

struct Slot {
    bool shown;
    int fullScale;
    float freqMax;
    float binWidth;
    int bins;
    const std::vector<float>& values;
    const std::vector<float>& logBins;
    int last;
    const std::vector<float>& spanValues;
    int spanLast;
    bool& fullLatch;
    bool& spanLatch;
};

Slot slot(CommonSettings& c, int n)
{
    if (n == 1)
        return {c.FftRef1Shown,       c.FftRef1FullScale, c.FftRef1FreqMax,  c.FftRef1BinWidth,
                c.FftRef1Bins,        c.FftRef1PlotValues, c.FftRef1PlotLogBins, c.FftRef1PlotLast,
                c.FftRef1SpanPlotValues, c.FftRef1SpanPlotLast, c.FftRef1FullLatchLevel, c.FftRef1LatchLevel};
    return {c.FftRef2Shown,       c.FftRef2FullScale, c.FftRef2FreqMax,  c.FftRef2BinWidth,
            c.FftRef2Bins,        c.FftRef2PlotValues, c.FftRef2PlotLogBins, c.FftRef2PlotLast,
            c.FftRef2SpanPlotValues, c.FftRef2SpanPlotLast, c.FftRef2FullLatchLevel, c.FftRef2LatchLevel};
}

std::optional<int> clng(double v)
{
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(num::roundHalfEven(v));
}

// The view's logarithm, refusing what it cannot take.
std::optional<double> log10Of(double x)
{
    if (!(x >= 0) || !std::isfinite(x))
        return std::nullopt;
    return viewLog10(x);
}

// The top level of a reference: the live curve's at a latch, else the latched one.
double topLevel(const CommonSettings& c, bool& latch, double& refTopDb, bool clearLatchNow)
{
    if (c.ShowAsDbfs)
        return c.OffsetLog;
    if (latch) {
        refTopDb = c.PlotTopDb;
        if (clearLatchNow)
            latch = false;
        return refTopDb;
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

Points wholeLinear(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    if (s.last < 1 || static_cast<int>(s.values.size()) < s.last)
        return std::nullopt;
    const std::optional<int> w = s.freqMax <= c.FreqMax ? clng(s.freqMax * v.plotWidth / c.FreqMax)
                                                         : std::optional<int>(v.plotWidth);
    if (!w)
        return std::nullopt;
    const float dx = static_cast<float>(*w) / static_cast<float>(s.last);
    float scale = 0;
    if (c.YScaleLinear) {
        if (s.fullScale == 0 || c.OffsetLin == 0)
            return std::nullopt;
        scale = static_cast<float>(static_cast<double>(v.plotHeight) / s.fullScale * 100.0 / c.OffsetLin);
    }
    std::vector<IPoint> pts;
    for (int j = 0; j < s.last; ++j) {
        const auto x = clng(static_cast<double>(dx * static_cast<float>(j)));
        const double value = s.values[static_cast<size_t>(j)];
        const auto y = c.YScaleLinear ? clng(v.plotHeight - value * scale) : dbRow(c, v, value, top, false);
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

Points wholeLog(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    const auto decades = log10Of(c.SamplesPerTrace / 2.0);
    if (!decades || *decades == 0)
        return std::nullopt;
    const float d = static_cast<float>(v.plotWidth / *decades);
    std::optional<int> wend = v.plotWidth;
    if (s.freqMax <= c.FreqMax) {
        const auto l = log10Of(s.freqMax / c.BinWidth);
        wend = l ? clng(d * *l) : std::nullopt;
    }
    const auto firstBin = log10Of(s.binWidth / c.BinWidth);
    const auto wstart = firstBin ? clng(*firstBin * v.refDecadeWidth) : std::nullopt;
    const auto binDecades = log10Of(s.bins);
    if (!wend || !wstart || !binDecades || *binDecades == 0)
        return std::nullopt;
    const int left = wstart.value_or(0);
    const float stretch = static_cast<float>((wend.value_or(0) - left) / *binDecades);
    if (s.last < 1 || static_cast<int>(std::min(s.values.size(), s.logBins.size())) <= s.last - (c.YScaleLinear ? 0 : 1))
        return std::nullopt;
    float scale = 0;
    if (c.YScaleLinear) {
        if (s.fullScale == 0 || c.OffsetLin == 0)
            return std::nullopt;
        scale = static_cast<float>(static_cast<double>(v.plotHeight) / s.fullScale * 100.0 / c.OffsetLin);
    }
    std::vector<IPoint> pts;
    const int first = c.YScaleLinear ? 1 : 0;
    const int last = c.YScaleLinear ? s.last : s.last - 1;
    for (int j = first; j <= last; ++j) {
        const auto x = clng(static_cast<double>(stretch * s.logBins[static_cast<size_t>(j)]) + left);
        const double value = s.values[static_cast<size_t>(j)];
        std::optional<int> y;
        if (c.YScaleLinear)
            y = clng(v.plotHeight - value * scale);
        else
            y = j == 0 ? std::optional<int>(v.plotHeight) : dbRow(c, v, value, top, false);
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

Points span(const CommonSettings& c, const RefView& v, const Slot& s, double top)
{
    if (s.spanLast < 2 || static_cast<int>(s.spanValues.size()) < s.spanLast)
        return std::nullopt;
    // The span's end as drawn: its last bin.
    const double spanEnd = static_cast<double>(c.BinWidth) * c.SpanLastBin;
    const std::optional<int> w = s.freqMax <= spanEnd ? clng(s.freqMax * v.plotWidth / spanEnd)
                                                       : std::optional<int>(v.plotWidth);
    if (!w)
        return std::nullopt;
    const float dx = static_cast<float>(*w) / static_cast<float>(s.spanLast - 1);
    std::vector<IPoint> pts;
    for (int j = 0; j < s.spanLast; ++j) {
        std::optional<int> x = clng(static_cast<double>(dx * static_cast<float>(j)));
        const double value = s.spanValues[static_cast<size_t>(j)];
        std::optional<int> y;
        if (c.YScaleLinear) {
            y = clng(v.plotHeight - value * v.linScaleY);
        } else {
            y = dbRow(c, v, value, top, true);
            if (j == s.spanLast - 1)
                x = *w;
        }
        if (!x || !y)
            return std::nullopt;
        pts.push_back({*x, *y});
    }
    return pts;
}

} // namespace

void referencePointsWhole(CommonSettings& c, const RefView& v, double& refTopDb, RefCurves& out)
{
    for (int n = 1; n <= 2; ++n) {
        Slot s = slot(c, n);
        std::vector<IPoint>& list = n == 1 ? out.ref1 : out.ref2;
        if (!s.shown) {
            // Reference 2's latch is used up at every drawing; reference 1's waits.
            if (n == 2)
                s.fullLatch = false;
            continue;
        }
        const double top = topLevel(c, s.fullLatch, refTopDb, false);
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
    for (int n = 1; n <= 2; ++n) {
        Slot s = slot(c, n);
        if (!s.shown)
            continue;
        std::vector<IPoint>& list = n == 1 ? out.ref1 : out.ref2;
        const double top = topLevel(c, s.spanLatch, refTopDb, true);
        Points pts = span(c, v, s, top);
        if (pts)
            list = std::move(*pts);
        else
            list.clear();
    }
}

} // namespace vx::spectrum
