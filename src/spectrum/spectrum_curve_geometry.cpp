#include "spectrum/spectrum_curve_geometry.h"

#include <algorithm>
#include <cmath>


namespace vx::spectrum {

namespace {

// Far enough outside any plot that a line to it leaves the picture at the
// right slope, near enough that every pixel fits an int.
constexpr double kFar = 1 << 22;

int toPixel(double v)
{
    if (std::isnan(v))
        return static_cast<int>(kFar);
    // Rounded half to even as roundHalfEven rounds, without its library
    // call: within +-2^51 adding and taking away 1.5 * 2^52 leaves the
    // nearest integer, ties to even, in the default rounding mode.
    constexpr double kRound = 0x1.8p52;
    const double r = (std::clamp(v, -kFar, kFar) + kRound) - kRound;
    return static_cast<int>(r);
}

// One point of a walk: x as the drawing holds it (not yet rounded), y in pixels.
struct WalkPoint {
    double x;
    int y;
};

struct Range {
    int first;
    int last; // inclusive; first > last is empty
};

class Walker {
public:
    Walker(const CurveRequest& r, const CurveScale& s) : r_(r), s_(s) {}

    float value(int j) const { return (*r_.values)[static_cast<size_t>(j)]; }

    double x(int j) const
    {
        switch (r_.kind) {
        case CurveKind::Linear:
        case CurveKind::Span:
            return static_cast<double>(s_.pointSpacing * static_cast<float>(j));
        case CurveKind::Log: {
            const float product = (*r_.logBins)[static_cast<size_t>(j)] * s_.decadeWidth;
            return static_cast<double>(toPixel(product));
        }
        }
        return 0;
    }

    WalkPoint point(int j) const { return {x(j), levelY(s_, value(j))}; }

private:
    const CurveRequest& r_;
    const CurveScale& s_;
};

// The whole spectrum is drawn to its last point, so that every bin the peak
// readout can name is on the curve (at N 64 the curve ended a bin below the
// peak it named). The span's last point is the bin after the span, but for
// a band that reaches the spectrum's last bin: there every point is the
// band's (a band of the last two bins left a single point, which draws no
// line).
Range lineRange(const CurveRequest& r)
{
    const int last = r.last;
    if (r.kind != CurveKind::Span || r.endsAtTop)
        return {0, last};
    return {0, last - 1};
}

// Points whose bars the walk draws, each bar ending where the next point's
// begins; the whole spectrum's last point gets a bar of its own after it,
// and so does a span's that reaches the spectrum's last bin.
Range barRange(const CurveRequest& r)
{
    const int last = r.last + (r.kind == CurveKind::Span && r.endsAtTop ? 1 : 0);
    if (r.kind != CurveKind::Span)
        return {1, last};
    return r.stacked ? Range{0, last - 2} : Range{0, last - 1};
}

bool fits(const CurveRequest& r, Range range)
{
    if (range.first > range.last)
        return true;
    const auto need = static_cast<size_t>(range.last) + 1;
    if (!r.values || r.values->size() < need)
        return false;
    return r.kind != CurveKind::Log || (r.logBins && r.logBins->size() >= need);
}

void addBar(std::vector<Segment>& out, const WalkPoint& prev, const WalkPoint& next, int bottom)
{
    const auto h = static_cast<float>((next.x - prev.x) / 2.0);
    const int left = toPixel(prev.x - h);
    const int right = toPixel(next.x - h);
    out.push_back({{left, prev.y}, {left, bottom}});
    out.push_back({{left, prev.y}, {right, prev.y}});
    out.push_back({{right, prev.y}, {right, bottom}});
}

} // namespace

int levelY(const CurveScale& scale, float level)
{
    if (scale.yLinear)
        return toPixel(static_cast<double>(scale.plotHeight) - static_cast<double>(level * scale.linScaleY));
    // The last pixel row inside the picture.
    if (scale.silent)
        return std::max(scale.plotHeight - 1, 0);
    return toPixel((static_cast<double>(level) - scale.plotTopDb) * scale.plotHeight / -static_cast<double>(scale.plotRange));
}

CurveShape curveShape(const CurveRequest& r, const CurveScale& s)
{
    CurveShape shape;
    curveShape(r, s, shape);
    return shape;
}

void curveShape(const CurveRequest& r, const CurveScale& s, CurveShape& shape)
{
    shape.line.clear();
    shape.bars.clear();
    if (!s.yLinear && s.plotRange == 0)
        return;
    const Walker walk(r, s);
    const bool logDb = r.kind == CurveKind::Log && !s.yLinear;
    // Where a stacked line and every bar walk begin: the bottom left corner, or
    // on the log axis in dB the level of point 1.
    auto start = [&]() -> WalkPoint {
        if (logDb)
            return {0.0, levelY(s, walk.value(1))};
        return {0.0, s.plotHeight};
    };

    if (r.style == CurveStyle::Line) {
        const Range range = lineRange(r);
        if (!fits(r, range) || (logDb && r.stacked && !fits(r, {1, 1})))
            return;
        if (r.stacked) {
            const WalkPoint p0 = start();
            shape.line.push_back({toPixel(p0.x), p0.y});
        }
        for (int j = range.first; j <= range.last; ++j) {
            const WalkPoint p = walk.point(j);
            shape.line.push_back({toPixel(p.x), p.y});
        }
        // A line leaves its end pixel out: the whole spectrum's line goes on
        // one pixel at the last point's level, so that point is painted too.
        if (r.kind != CurveKind::Span && range.first <= range.last) {
            const IPoint end = shape.line.back();
            shape.line.push_back({end.x + 1, end.y});
        }
        return;
    }

    const Range range = barRange(r);
    if (!fits(r, range) || (logDb && !fits(r, {1, 1})))
        return;
    const bool whole = r.kind != CurveKind::Span;
    const bool lastBarAfter = whole || (r.endsAtTop && !r.stacked);
    // On the linear axis the whole spectrum's walk starts at point 0 (DC has
    // a bar like every bin); the log axis has no place for bin 0.
    const bool fromPointZero = whole && r.kind == CurveKind::Linear && range.first <= range.last;
    WalkPoint prev = fromPointZero ? walk.point(0) : start();
    double step = 0; // the distance between the last two points
    for (int j = range.first; j <= range.last; ++j) {
        const WalkPoint next = walk.point(j);
        addBar(shape.bars, prev, next, s.plotHeight);
        step = next.x - prev.x;
        prev = next;
    }
    if (lastBarAfter && range.first <= range.last)
        addBar(shape.bars, prev, {prev.x + step, prev.y}, s.plotHeight);
    return;
}

std::vector<Segment> gridSegments(const std::vector<int>& gridColX, const std::vector<int>& gridRowY,
                                  int plotWidth, int plotHeight, bool allColumns)
{
    std::vector<Segment> out;
    const size_t columns = allColumns || gridColX.empty() ? gridColX.size() : gridColX.size() - 1;
    for (size_t i = 0; i < columns; ++i)
        out.push_back({{gridColX[i], 0}, {gridColX[i], plotHeight}});
    for (int y : gridRowY)
        out.push_back({{0, y}, {plotWidth, y}});
    return out;
}

} // namespace vx::spectrum
