#include "gui/sequences/spectrum_curves.h"

#include "gui/sequences/sequence_labels.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "import/reference_files.h"
#include "model/common_settings.h"
#include "spectrum/frm_fft_a.h"

namespace vx::test::seq {

namespace {

using gui::FrmFftA;

constexpr double kNoLevel = std::numeric_limits<double>::infinity();

bool sameColour(QRgb a, QRgb b) { return (a | 0xFF000000u) == (b | 0xFF000000u); }

// The level axis as its labels name it: the value on the top edge, the
// value a pixel row down stands for, and the rows a label's rounding may
// move a level by.
struct LevelScale {
    enum class Unit { Percent, Dbfs, Dbc } unit = Unit::Dbfs;
    double top = 0;
    double perRow = 0;
    double slack = 0;
    double rowOf(double value, double topValue) const { return (topValue - value) / perRow; }
};

std::optional<LevelScale> levelScale(const FrmFftA& v, std::string& why)
{
    LevelScale s;
    const std::string& caption = v.levelCaptionText();
    const auto endsWith = [&caption](const std::string& tail) {
        return caption.size() >= tail.size() && caption.compare(caption.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (caption == "Percent Full Scale (%)")
        s.unit = LevelScale::Unit::Percent;
    else if (endsWith(" dBFS/Div"))
        s.unit = LevelScale::Unit::Dbfs;
    else if (endsWith(" dBc/Div"))
        s.unit = LevelScale::Unit::Dbc;
    else {
        why = "the level caption \"" + caption + "\" names no scale";
        return std::nullopt;
    }
    const spectrum::LevelAxis& axis = v.levelAxisLayout();
    const auto top = axis.labels[0].visible ? writtenNumber(axis.labels[0].text) : std::nullopt;
    if (!top) {
        why = "the top level label \"" + axis.labels[0].text + "\" names no level";
        return std::nullopt;
    }
    // The label farthest down gives the slope with the least rounding.
    for (int i = static_cast<int>(axis.labels.size()) - 1; i >= 1; --i) {
        if (!axis.labels[static_cast<size_t>(i)].visible)
            continue;
        const auto lower = writtenNumber(axis.labels[static_cast<size_t>(i)].text);
        const double rows = axis.ticks[static_cast<size_t>(i)].y1 - axis.ticks[0].y1;
        if (!lower || !(rows > 0))
            continue;
        s.top = top->value;
        s.perRow = (top->value - lower->value) / rows;
        if (!(s.perRow > 0) || !std::isfinite(s.perRow)) {
            why = "the level labels \"" + axis.labels[0].text + "\" and \"" +
                  axis.labels[static_cast<size_t>(i)].text + "\" name no scale";
            return std::nullopt;
        }
        // Rounded label texts move the rows by up to this much at the bottom.
        s.slack = (top->slack + lower->slack) / s.perRow * (1 + v.PlotHeight / rows);
        return s;
    }
    why = "no level label below the top one";
    return std::nullopt;
}

// Where the frequency axis puts a bin of the spectrum in force (fractional
// bins for references of other bin widths), as the axis is laid out from
// the spectrum's size and the span; checked against its labels first.
struct BandScale {
    enum class Kind { Linear, Log, Span } kind = Kind::Linear;
    double width = 0;
    int halfN = 0;
    double perDecade = 0;
    int first = 0, last = 0;
    double x(double bin) const
    {
        switch (kind) {
        case Kind::Linear:
            return bin * width / halfN;
        case Kind::Log:
            return bin > 0 ? std::log10(bin) * perDecade : -kNoLevel;
        case Kind::Span:
            return (bin - first) * width / (last - first);
        }
        return 0;
    }
};

std::string bandText(const CommonSettings& c, const BandScale& b)
{
    std::ostringstream o;
    o << "bin width " << c.BinWidth << " Hz, ";
    if (b.kind == BandScale::Kind::Span)
        o << "span bins " << b.first << " .. " << b.last;
    else
        o << (b.kind == BandScale::Kind::Log ? "logarithmic" : "linear") << " axis to bin " << b.halfN;
    return o.str();
}

// The band the axis names must be the one the test places bins on: its
// labels against the spectrum's frequencies, each within its rounding.
std::optional<std::string> bandAgainstAxis(const FrmFftA& v, const CommonSettings& c, const BandScale& b)
{
    const spectrum::FreqAxis& axis = v.freqAxisLayout();
    const double bw = c.BinWidth;
    std::ostringstream o;
    if (b.kind == BandScale::Kind::Log) {
        const double left = v.plotRect().left();
        for (size_t i = 1; i < axis.labels.size(); ++i) {
            if (!axis.labels[i].visible)
                continue;
            const auto f = writtenFrequency(axis.labels[i].text, "");
            if (!f)
                return "label \"" + axis.labels[i].text + "\" names no frequency";
            const double expect = b.perDecade * std::log10(f->value / bw);
            if (std::fabs(axis.ticks[i].x1 - left - expect) > 1.01) {
                o << "label \"" << axis.labels[i].text << "\" stands at x " << axis.ticks[i].x1 - left
                  << ", its frequency lies at " << expect;
                return o.str();
            }
        }
        return std::nullopt;
    }
    if (b.kind == BandScale::Kind::Linear) {
        const std::string perDiv = "Hz/div";
        const std::string& caption = axis.caption;
        if (caption.size() <= perDiv.size() || caption.compare(caption.size() - perDiv.size(), perDiv.size(), perDiv))
            return "the caption \"" + caption + "\" names no division";
        double factor = 1;
        const auto division = writtenFrequency(caption.substr(0, caption.size() - perDiv.size()), "", &factor);
        const double top = bw * b.halfN;
        if (!division || std::fabs(division->value - top / 10) > division->slack + bw)
            return "the caption \"" + caption + "\" names no tenth of the band";
        for (int i = 1; i < 10; ++i) {
            const auto& l = axis.labels[static_cast<size_t>(i)];
            const auto w = l.visible ? writtenNumber(l.text) : std::nullopt;
            if (l.visible && (!w || std::fabs(w->value * factor - i * top / 10) > w->slack * factor + bw)) {
                o << "label " << i << " \"" << l.text << "\" under a caption \"" << caption << "\" does not name "
                  << i * top / 10 << " Hz";
                return o.str();
            }
        }
        return std::nullopt;
    }
    // A span: its first label at the band's start, its last one a division
    // short of its end.
    const std::string perDiv = "Hz/Div";
    const std::string& caption = axis.caption;
    if (caption.size() <= perDiv.size() || caption.compare(caption.size() - perDiv.size(), perDiv.size(), perDiv))
        return "the caption \"" + caption + "\" names no division of a span";
    const auto division = writtenFrequency(caption.substr(0, caption.size() - perDiv.size()), "");
    const auto start = writtenFrequency(axis.labels[0].text, "");
    const auto lastLabel = writtenFrequency(axis.labels[9].text, "");
    if (!division || !start || !lastLabel)
        return "the span's labels \"" + axis.labels[0].text + "\", \"" + axis.labels[9].text + "\" name no band";
    if (std::fabs(start->value - b.first * bw) > bw + start->slack ||
        std::fabs(lastLabel->value + division->value - b.last * bw) > bw + lastLabel->slack + division->slack) {
        o << "the axis names " << start->value << " .. " << lastLabel->value + division->value << " Hz";
        return o.str();
    }
    return std::nullopt;
}

// One curve as the test expects it: per bin (ascending), the plot column of
// its frequency and the row of its level; the bins a plot point may take its
// level from on either side; which bins must show their level. On the
// logarithmic axis bin 0 lies decades left of the plot, and the line from
// its point reaches the left edge at the first point's level: `leftRow`
// is the highest row such a line may show left of the first bins.
struct Expected {
    std::string name;
    std::vector<double> bins, xs, rows;
    int window = 1;
    size_t reachFrom = 0, reachTo = 0;
    std::optional<double> leftRow;
    // Colours of curves drawn over it, which may hide it where they cross.
    std::vector<QRgb> covering;
    // No other curve shows its colour: nothing of it may lie above its levels.
    bool bounded = true;
};

// The highest row of the colour in each column; -1 where none.
std::vector<int> topRows(const QImage& image, QRgb colour)
{
    std::vector<int> top(static_cast<size_t>(image.width()), -1);
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (sameColour(line[x], colour))
                top[static_cast<size_t>(x)] = y;
    }
    return top;
}

// The highest row a polyline reaches in each column, 0 where it passes over
// the plot's top edge (its levels are there, if out of sight); -1 where it
// passes below the plot or not at all.
std::vector<int> polylineTops(const std::vector<spectrum::IPoint>& points, int w, int h)
{
    std::vector<int> top(static_cast<size_t>(w), -1);
    const auto mark = [&](int x, double y0, double y1) {
        if (x < 0 || x >= w)
            return;
        const double lo = std::min(y0, y1);
        if (lo > h - 1)
            return;
        const int row = static_cast<int>(std::floor(std::max(lo, 0.0)));
        int& t = top[static_cast<size_t>(x)];
        if (t < 0 || row < t)
            t = row;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        const spectrum::IPoint p = points[i];
        mark(p.x, p.y, p.y);
        if (i + 1 == points.size())
            break;
        const spectrum::IPoint q = points[i + 1];
        if (p.x == q.x) {
            mark(p.x, p.y, q.y);
            continue;
        }
        const double slope = static_cast<double>(q.y - p.y) / (q.x - p.x);
        const int from = std::max(std::min(p.x, q.x), 0), to = std::min(std::max(p.x, q.x), w - 1);
        for (int x = from; x <= to; ++x) {
            const double a = std::clamp(x - 0.5, static_cast<double>(std::min(p.x, q.x)),
                                        static_cast<double>(std::max(p.x, q.x)));
            const double b = std::clamp(x + 0.5, static_cast<double>(std::min(p.x, q.x)),
                                        static_cast<double>(std::max(p.x, q.x)));
            mark(x, p.y + slope * (a - p.x), p.y + slope * (b - p.x));
        }
    }
    return top;
}

bool anyOf(const QImage& image, const std::vector<QRgb>& colours, int x0, int x1, int y0, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    for (int y = y0; y <= y1; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = x0; x <= x1; ++x)
            for (QRgb c : colours)
                if (sameColour(line[x], c))
                    return true;
    }
    return false;
}

// The first point of a drawn line that its picture does not show in one of
// `colours` (its own, or a curve's drawn over it) within a pixel; the last
// point is passed over, as a line leaves its end pixel out.
std::optional<spectrum::IPoint> pointOffPicture(const QImage& image, const std::vector<spectrum::IPoint>& points,
                                                const std::vector<QRgb>& colours)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const spectrum::IPoint p = points[i];
        if (p.x >= 0 && p.x < image.width() && p.y >= 0 && p.y < image.height() &&
            !anyOf(image, colours, p.x - 1, p.x + 1, p.y - 1, p.y + 1))
            return p;
    }
    return std::nullopt;
}

// Two readings of a curve, by the highest row it shows in each column
// (`top`), against what its bins give: nothing of it lies higher than the
// levels of the bins around its column, and every bin's level is reached
// near its frequency (or hidden there under a curve drawn over it, which
// shows its colour as high). Returns how it differs; notes whether anything
// was compared.
std::optional<std::string> compareCurve(const QImage& image, const std::vector<int>& top, const Expected& e,
                                        double slack, const LevelScale& s, double topValue, bool& compared)
{
    const int w = image.width();
    const int h = image.height();
    const size_t n = e.xs.size();
    if (n < 2)
        return std::nullopt;
    constexpr double kColumns = 2.5;
    std::ostringstream o;
    const auto valueText = [&](double row) {
        std::ostringstream t;
        t << (std::isfinite(row) ? topValue - row * s.perRow : -kNoLevel);
        return t.str();
    };
    // A bar or the line's last pixel reaches past its point by up to the
    // bins a point takes.
    const double perBin = (e.xs.back() - e.xs.front()) / static_cast<double>(n - 1);
    const double beyond = 3 + e.window * std::max(perBin, 0.0);
    const auto count = static_cast<ptrdiff_t>(n);
    if (e.bounded) {
        for (int x = 0; x < w; ++x) {
            const int shown = top[static_cast<size_t>(x)];
            if (shown < 0)
                continue;
            const bool leftOfBins = e.leftRow && x < e.xs.front();
            if (x > e.xs.back() + beyond || (!e.leftRow && x < e.xs.front() - beyond)) {
                o << e.name << " drawn at column " << x << " row " << shown << ", beyond its bins (columns "
                  << e.xs.front() << " .. " << e.xs.back() << ")";
                return o.str();
            }
            // The bins on either side of the column, widened by the bins of
            // the points whose line may cross it: a point stands at a bin of
            // its group (on the logarithmic axis its largest), so two
            // neighbours' bins lie up to two groups apart.
            const auto firstRight = std::lower_bound(e.xs.begin(), e.xs.end(), x + kColumns);
            const auto firstLeft = std::upper_bound(e.xs.begin(), e.xs.end(), x - kColumns);
            const ptrdiff_t lo = std::max<ptrdiff_t>(firstLeft - e.xs.begin() - 1, 0) - 2 * e.window;
            const ptrdiff_t hi = std::min<ptrdiff_t>(firstRight - e.xs.begin(), count - 1) + 2 * e.window;
            double best = kNoLevel;
            std::string at = "none";
            for (ptrdiff_t i = std::max<ptrdiff_t>(lo, 0); i <= std::min<ptrdiff_t>(hi, count - 1); ++i)
                if (e.rows[static_cast<size_t>(i)] < best) {
                    best = e.rows[static_cast<size_t>(i)];
                    at = "bin " + std::to_string(static_cast<int64_t>(e.bins[static_cast<size_t>(i)]));
                }
            if (e.leftRow && (leftOfBins || lo <= 0) && *e.leftRow < best) {
                best = *e.leftRow;
                at = "the line from bin 0";
            }
            compared = true;
            const double bound = std::clamp(best, 0.0, static_cast<double>(h));
            if (shown < bound - slack) {
                o << e.name << " drawn at column " << x << " up to row " << shown << " (" << valueText(shown)
                  << "), above every bin near it: the highest, " << at << ", gives row " << best << " ("
                  << valueText(best) << ")";
                return o.str();
            }
        }
    }
    for (size_t i = e.reachFrom; i < e.reachTo && i < n; ++i) {
        const double r = e.rows[i];
        if (!(r >= slack && r <= h - 1 - slack) || e.xs[i] < 0 || e.xs[i] > w - 1)
            continue;
        const double from = e.xs[i >= static_cast<size_t>(e.window) ? i - static_cast<size_t>(e.window) : 0] - kColumns;
        const double to = e.xs[std::min(i + static_cast<size_t>(e.window), n - 1)] + kColumns;
        const int x0 = std::max(static_cast<int>(std::ceil(from)), 0);
        const int x1 = std::min(static_cast<int>(std::floor(to)), w - 1);
        if (x0 > x1)
            continue;
        compared = true;
        int highest = -1;
        for (int x = x0; x <= x1; ++x) {
            const int shown = top[static_cast<size_t>(x)];
            if (shown >= 0 && (highest < 0 || shown < highest))
                highest = shown;
        }
        if (highest >= 0 && highest <= r + slack)
            continue;
        if (!e.covering.empty() && anyOf(image, e.covering, x0, x1, 0, static_cast<int>(std::ceil(r + slack))))
            continue;
        o << e.name << ": bin " << e.bins[i] << " at column " << e.xs[i] << " gives row " << r << " ("
          << valueText(r) << "); columns " << x0 << " .. " << x1 << " show the curve ";
        if (highest < 0)
            o << "nowhere";
        else
            o << "no higher than row " << highest << " (" << valueText(highest) << ")";
        return o.str();
    }
    return std::nullopt;
}

// Bins a plot point may take its level from: the bins of the curve over the
// columns their extent covers, at a point every two columns, and a margin.
int windowOf(double bins, double columns)
{
    return static_cast<int>(bins / std::max(columns / 2, 1.0)) + 2;
}

} // namespace

SpectrumCurveReading readSpectrumCurves(FrmFftA& view)
{
    SpectrumCurveReading out;
    const CommonSettings& c = common();
    if (c.WorkFile.empty() || (c.XScale != 1 && c.XScale != 2) || !(c.BinWidth > 0) || !(c.FullScale > 0))
        return out;
    const QImage image = view.plotImage().copy();
    const int w = image.width(), h = image.height();
    if (w < 16 || h < 16 || w != view.PlotWidth || h != view.PlotHeight)
        return out;
    std::string why;
    const auto scale = levelScale(view, why);
    if (!scale) {
        out.kind = "spectrum: level axis";
        out.detail = why;
        return out;
    }
    BandScale band;
    band.width = w;
    band.halfN = c.FftLength / 2;
    if (band.halfN < 2)
        return out;
    if (c.SpanOn) {
        band.kind = BandScale::Kind::Span;
        band.first = c.SpanFirstBin;
        band.last = c.SpanLastBin;
        if (band.last <= band.first)
            return out;
    } else if (c.XScale == 2) {
        band.kind = BandScale::Kind::Log;
        band.perDecade = w / std::log10(static_cast<double>(band.halfN));
    }
    if (auto d = bandAgainstAxis(view, c, band)) {
        out.kind = "spectrum: frequency axis against the band";
        out.detail = *d + "; " + bandText(c, band);
        return out;
    }

    const QRgb back = settingRgb(c.FftBackColor);
    const QRgb grid = settingRgb(c.FftGridColor);
    const QRgb line = settingRgb(c.FftLineColor);
    const bool gridShown = c.FftShowGrid == 1;
    const bool stacked = c.FftMode == ModeStacked;
    const bool span = band.kind == BandScale::Kind::Span;
    struct Ref {
        int slot;
        bool shown;
        QRgb colour;
    };
    const Ref refs[] = {{1, c.FftRefsActive && c.FftRef1Shown, settingRgb(c.FftRef1Color)},
                        {2, c.FftRefsActive && c.FftRef2Shown, settingRgb(c.FftRef2Color)}};
    // A curve's pixels are its own where no other curve shown, nor the
    // grid, has its colour.
    const auto ownColour = [&](QRgb colour, int slot) {
        if (sameColour(colour, back) || (gridShown && sameColour(colour, grid)))
            return false;
        if (slot != 0 && sameColour(colour, line))
            return false;
        for (const Ref& r : refs)
            if (r.shown && r.slot != slot && sameColour(colour, r.colour))
                return false;
        return true;
    };
    const double slack = 2 + scale->slack;
    std::ostringstream axisText;
    const spectrum::LevelAxis& levels = view.levelAxisLayout();
    axisText << "level axis from \"" << levels.labels[0].text << "\", " << scale->perRow << " a row, \""
             << view.levelCaptionText() << "\"; " << bandText(c, band);

    // ---- the live curve: the magnitudes the view holds ----------------------------
    const bool log = band.kind == BandScale::Kind::Log;
    const int m = std::min(c.AnalysisBins, static_cast<int>(c.SpectrumMag.size()));
    if (m >= 4 && !sameColour(line, back)) {
        double reference = c.FullScale;
        bool silent = false;
        if (scale->unit == LevelScale::Unit::Dbc) {
            // dBc: the carrier is the largest bin above the lowest three.
            reference = 0;
            for (int k = 3; k < m; ++k)
                reference = std::max(reference, static_cast<double>(c.SpectrumMag[static_cast<size_t>(k)]));
            silent = !(reference > 0);
        } else if (scale->unit == LevelScale::Unit::Dbfs) {
            silent = std::none_of(c.SpectrumMag.begin() + 3, c.SpectrumMag.begin() + m, [](float v) { return v > 0; });
        }
        const auto rowOfBin = [&](int k) {
            const double mag = c.SpectrumMag[static_cast<size_t>(k)];
            if (scale->unit == LevelScale::Unit::Percent)
                return scale->rowOf(mag / c.FullScale * 100, scale->top);
            return mag > 0 ? scale->rowOf(20 * std::log10(mag / reference), scale->top) : kNoLevel;
        };
        if (!silent) {
            Expected e;
            e.name = "live curve";
            const int from = span ? band.first : log ? 1 : 0;
            const int to = span ? std::min(band.last + 1, m - 1) : m - 1;
            for (int k = from; k <= to; ++k) {
                e.bins.push_back(k);
                e.xs.push_back(band.x(k));
                e.rows.push_back(rowOfBin(k));
            }
            e.window = windowOf(span ? band.last - band.first : band.halfN, w);
            if (log) {
                e.leftRow = rowOfBin(0);
                for (int k = 1; k <= std::min(2 * e.window, m - 1); ++k)
                    e.leftRow = std::min(*e.leftRow, rowOfBin(k));
            }
            // The first groups on the log axis take their level from far left
            // of the plot; the last bins of the band may be left out of its
            // points.
            e.reachFrom = log ? static_cast<size_t>(2 * e.window) : 0;
            e.reachTo = e.bins.size() > static_cast<size_t>(2 * e.window) ? e.bins.size() - 2 * e.window : 0;
            // In the span the references lie over the curve.
            if (span)
                for (const Ref& r : refs)
                    if (r.shown)
                        e.covering.push_back(r.colour);
            e.bounded = !stacked && ownColour(line, 0);
            // A line is read from the points the view drew, which must lie
            // on the picture in its colour (in the span the references lie
            // over it); bars, and the stacked mode's pile, from the pixels.
            std::vector<int> top;
            if (c.CurveStyle == 0 && !stacked) {
                const std::vector<spectrum::IPoint>& points = view.storedCurve();
                std::vector<QRgb> onPicture{line};
                onPicture.insert(onPicture.end(), e.covering.begin(), e.covering.end());
                if (const auto p = pointOffPicture(image, points, onPicture)) {
                    std::ostringstream o;
                    o << "live curve: its point (" << p->x << ", " << p->y << ") is not on the picture";
                    out.kind = "spectrum: live curve against its axes";
                    out.detail = o.str() + "; " + axisText.str();
                    return out;
                }
                top = polylineTops(points, w, h);
                e.covering.clear();
                e.bounded = true;
            } else {
                top = topRows(image, line);
            }
            bool compared = false;
            if (auto d = compareCurve(image, top, e, slack, *scale, scale->top, compared)) {
                out.kind = "spectrum: live curve against its axes";
                out.detail = *d + "; " + axisText.str();
                return out;
            }
            out.live += compared ? 1 : 0;
        }
    }

    // ---- the references: their working copies ----------------------------------------
    for (const Ref& r : refs) {
        if (!r.shown || sameColour(r.colour, back))
            continue;
        const auto read = import::readSpectrumRefFile(import::refWorkingCopy(import::RefKind::Spectrum, r.slot));
        if (!read.ref)
            continue;
        const import::SpectrumRefFile& f = *read.ref;
        const double d = f.binWidth;
        if (!(d > 0) || f.bins < 2 || (scale->unit != LevelScale::Unit::Percent && f.fullScale <= 0))
            continue;
        const double ratio = d / c.BinWidth;
        // A reference of finer bins starts at its first bin at or above one
        // bin of the spectrum in force; one reaching above the axis's top is
        // cut there.
        int k0 = 0;
        if (d < c.BinWidth)
            for (int i = 1; i <= f.bins; ++i)
                if (static_cast<float>(f.binWidth * static_cast<float>(i)) >= c.BinWidth) {
                    k0 = i;
                    break;
                }
        int inUse = std::min<int>(f.bins, static_cast<int>(f.amplitudes.size()) - 1);
        const double axisTop = c.BinWidth * static_cast<double>(band.halfN);
        if (f.freqMax > c.FreqMax)
            inUse = std::min(inUse, static_cast<int>(std::lround(c.FreqMax / d + 1)));
        // The dB top: dBFS the axis's own; in dBc the references keep the
        // top of their last latch, which the view keeps as a setting.
        const double top = scale->unit == LevelScale::Unit::Dbc ? c.FftRefTopDb : scale->top;
        // Its levels are of its own full scale, on either axis.
        const double fullScale = f.fullScale;
        if (!(fullScale > 0))
            continue;
        const auto rowOfBin = [&](int i) {
            const double a = f.amplitudes[static_cast<size_t>(i)];
            if (scale->unit == LevelScale::Unit::Percent)
                return scale->rowOf(a / fullScale * 100, top);
            return a > 0 ? scale->rowOf(20 * std::log10(a / fullScale), top) : kNoLevel;
        };
        Expected e;
        e.name = "reference " + std::to_string(r.slot);
        // In a span the reference covers the span's edges in Hz (each
        // rounded to its own bins), which may fall short of the band of
        // whole bins the axis names by up to half a bin at either end.
        const int first = span ? std::max(k0, static_cast<int>(std::floor(c.SpanStart / d))) : k0;
        const int last = span ? std::min(inUse, static_cast<int>(std::ceil(c.SpanEnd / d)) + 1) : inUse;
        for (int i = std::max(first, log ? 1 : 0); i <= last; ++i) {
            e.bins.push_back(i);
            e.xs.push_back(band.x(i * ratio));
            e.rows.push_back(rowOfBin(i));
        }
        if (e.bins.size() < 4)
            continue;
        double columns = w;
        if (span)
            columns = w * (d * (last - first)) / (c.BinWidth * (band.last - band.first));
        else if (f.freqMax <= axisTop)
            columns = log ? band.perDecade * std::log10(f.freqMax / c.BinWidth) : f.freqMax * w / axisTop;
        e.window = windowOf(static_cast<double>(e.bins.size()), columns);
        if (log) {
            e.leftRow = rowOfBin(std::max(first, 0));
            for (int i = first; i <= std::min(first + 2 * e.window, last); ++i)
                e.leftRow = std::min(*e.leftRow, rowOfBin(i));
        }
        // The first groups on the logarithmic axis, and in a span the bins
        // before the first its edge rounds to, need not show their levels.
        e.reachFrom = log ? static_cast<size_t>(2 * e.window) : span ? static_cast<size_t>(e.window) : 0;
        e.reachTo = e.bins.size() > static_cast<size_t>(2 * e.window) ? e.bins.size() - 2 * e.window : 0;
        // The curve is read from the points the view drew, which must lie on
        // the picture in its colour (but the last, whose pixel a line leaves
        // out), or under a curve drawn over it: over the whole spectrum the
        // references lie under the grid and the live curve, and reference 1
        // over reference 2.
        const std::vector<spectrum::IPoint>& points = r.slot == 1 ? view.Ref1Points : view.Ref2Points;
        std::vector<QRgb> onPicture{r.colour};
        for (const Ref& other : refs)
            if (other.shown && other.slot != r.slot)
                onPicture.push_back(other.colour);
        if (!span || stacked) {
            onPicture.push_back(line);
            if (gridShown)
                onPicture.push_back(grid);
        }
        if (const auto p = pointOffPicture(image, points, onPicture)) {
            std::ostringstream o;
            o << e.name << ": its point (" << p->x << ", " << p->y << ") is not on the picture";
            out.kind = "spectrum: reference against its axes";
            out.detail = o.str() + "; " + axisText.str();
            return out;
        }
        e.bounded = true;
        bool compared = false;
        if (auto diff = compareCurve(image, polylineTops(points, w, h), e, slack, *scale, top, compared)) {
            out.kind = "spectrum: reference against its axes";
            std::ostringstream o;
            o << *diff << "; the reference's working copy: " << f.bins << " bins of " << f.binWidth
              << " Hz up to " << f.freqMax << " Hz, full scale " << f.fullScale;
            if (scale->unit == LevelScale::Unit::Dbc)
                o << ", drawn against the latched top " << top << " dB";
            out.detail = o.str() + "; " + axisText.str();
            return out;
        }
        out.references += compared ? 1 : 0;
    }
    return out;
}

} // namespace vx::test::seq
