// A span against what the test computes itself: the band its axis names
// from the span's edges in Hz and the bin width in force, and the reference
// curves drawn in it from the reference files and that band.

#include <cmath>
#include <limits>

#include "gui/sequences/sequence_labels.h"
#include "gui/sequences/sequence_run.h"
#include "platform/numbers.h"
#include "spectrum/spectrum_axes_geometry.h"

namespace vx::test::seq {

namespace {

// A number the view writes as "##0.00" with the unit's prefix after it
// ("908.20", "1.18k", "2.50M"), in Hz; `slack` is half its last digit.
std::optional<double> frequencyOf(const std::string& text, const char* unitAfter, double& slack)
{
    const auto f = writtenFrequency(text, unitAfter);
    if (!f)
        return std::nullopt;
    slack = f->slack;
    return f->value;
}

// The reduction of a reference's display values over the span: a point at
// every reference bin from the band's first to the one after its last, each
// the largest of the group of bins a column takes.
struct SpanPoints {
    int firstBin = 0; // the reference bin of the first point
    std::vector<float> values;
};

// The reference bins a band edge may round to. The edge is rounded to the
// nearest bin, ties to even; where its quotient by the bin width lies within
// float rounding of a half bin, the precision it is divided in decides, and
// either neighbour is right.
std::vector<int> edgeBins(float edgeHz, float binWidth)
{
    const double q = static_cast<double>(edgeHz) / binWidth;
    const double below = std::floor(q);
    if (std::fabs(q - (below + 0.5)) <= 4 * std::numeric_limits<float>::epsilon() * std::max(std::fabs(q), 1.0))
        return {static_cast<int>(below), static_cast<int>(below) + 1};
    return {static_cast<int>(num::roundHalfEven(q))};
}

// The display values of the reference in a slot's working copy (the file a
// Set writes and a Load copies in) on the current axis and level scale, and
// their points over the span's band: one set for each pair of edge bins the
// band may round to. Empty where the file gives none.
std::vector<SpanPoints> spanReferenceAfresh(int slot)
{
    const CommonSettings& c = common();
    const auto read = import::readSpectrumRefFile(import::refWorkingCopy(import::RefKind::Spectrum, slot));
    if (!read.ref)
        return {};
    const import::SpectrumRefFile& f = *read.ref;
    const float d = f.binWidth;
    if (!(d > 0) || f.bins < 1 || (!c.YScaleLinear && f.fullScale <= 0) || c.PlotColumns <= 0)
        return {};
    // A reference of finer bins starts at its first bin at or above one bin
    // of the spectrum in force.
    int k0 = 0;
    if (d < c.BinWidth)
        for (int i = 1; i <= f.bins; ++i)
            if (static_cast<float>(d * static_cast<float>(i)) >= c.BinWidth) {
                k0 = i;
                break;
            }
    // Its bins in use end at the top of the spectrum in force.
    int inUse = std::min<int>(f.bins, static_cast<int>(f.amplitudes.size()) - 1);
    if (f.freqMax > c.FreqMax) {
        const double cut = static_cast<double>(c.FreqMax) / d + 1;
        if (cut < inUse)
            inUse = static_cast<int>(num::roundHalfEven(cut));
    }
    // Display values by reference bin, from k0.
    std::vector<double> values;
    for (int i = k0; i <= inUse; ++i) {
        const double a = f.amplitudes[static_cast<size_t>(i)];
        if (!c.YScaleLinear && !(a > 0))
            return {}; // no level to compare
        values.push_back(c.YScaleLinear ? a : 20 * std::log10(a / f.fullScale));
    }
    std::vector<SpanPoints> out;
    for (int first : edgeBins(c.SpanStart, d))
        for (int last : edgeBins(c.SpanEnd, d)) {
            const int b = std::max((last - first) / c.PlotColumns + 1, 1);
            SpanPoints p;
            p.firstBin = std::max(first, k0);
            for (int s = p.firstBin; s <= last + 1 && s <= inUse; ++s) {
                const int to = std::min(s + b - 1, inUse);
                p.values.push_back(
                    static_cast<float>(*std::max_element(values.begin() + (s - k0), values.begin() + (to - k0) + 1)));
            }
            out.push_back(std::move(p));
        }
    return out;
}

// Where the drawn points differ from those expected; "" where they agree.
std::string spanPointsDiffer(int slot, const SpanPoints& expected, int drawnFirst, const std::vector<float>& drawn)
{
    std::ostringstream o;
    if (drawn.size() != expected.values.size()) {
        o << "reference " << slot << ": " << drawn.size() << " points drawn, the file and the band give "
          << expected.values.size();
        return o.str();
    }
    if (!drawn.empty() && drawnFirst != expected.firstBin) {
        o << "reference " << slot << ": points drawn from its bin " << drawnFirst << ", the file and the band give "
          << expected.firstBin;
        return o.str();
    }
    for (size_t j = 0; j < drawn.size(); ++j)
        if (std::fabs(drawn[j] - expected.values[j]) > 1e-3f * std::max(1.0f, std::fabs(expected.values[j]))) {
            o << "reference " << slot << ", point " << j << ": drawn " << drawn[j] << ", the file and the band give "
              << expected.values[j];
            return o.str();
        }
    return {};
}

// The spans of whole bins whose axis shows the captions `axis` shows: its
// caption and every label on the screen. The texts round the band's edges,
// so the bins are found by trying those near the labels' values; none where
// the axis shows no span's captions, none of its labels (all thinned away),
// or texts that leave more than a few bins for either edge (bins far finer
// than the labels' last digit). `untried` says which, where they were not
// tried.
std::vector<std::pair<int, int>> spansNamedByAxis(const spectrum::FreqAxis& axis, float binWidth,
                                                  const char*& untried)
{
    untried = "no span's captions";
    std::vector<std::pair<int, int>> out;
    const std::string perDiv = "Hz/Div";
    const std::string& caption = axis.caption;
    if (!(binWidth > 0) || caption.size() <= perDiv.size() ||
        caption.compare(caption.size() - perDiv.size(), perDiv.size(), perDiv) != 0)
        return out;
    double slackDiv = 0;
    const auto division = frequencyOf(caption.substr(0, caption.size() - perDiv.size()), "", slackDiv);
    if (!division)
        return out;
    // The first label on the screen fixes the start near it.
    int k = -1;
    double slackLabel = 0;
    std::optional<double> value;
    for (int i = 0; i < 10 && i < static_cast<int>(axis.labels.size()) && k < 0; ++i)
        if (axis.labels[static_cast<size_t>(i)].visible) {
            value = frequencyOf(axis.labels[static_cast<size_t>(i)].text, "", slackLabel);
            k = value ? i : -1;
        }
    if (!value) {
        untried = "no label shown (all thinned away)";
        return out;
    }
    const double start = *value - k * *division;
    const double end = start + 10 * *division;
    const double startSlack = slackLabel + k * slackDiv + binWidth;
    const double endSlack = startSlack + 10 * slackDiv + binWidth;
    const auto firstFrom = static_cast<int64_t>(std::floor((start - startSlack) / binWidth));
    const auto firstTo = static_cast<int64_t>(std::ceil((start + startSlack) / binWidth));
    const auto lastFrom = static_cast<int64_t>(std::floor((end - endSlack) / binWidth));
    const auto lastTo = static_cast<int64_t>(std::ceil((end + endSlack) / binWidth));
    untried = "labels too coarse for its bins";
    if (firstTo - firstFrom > 40 || lastTo - lastFrom > 40 || firstTo < 0 || lastTo < 0)
        return out;
    untried = nullptr;
    for (int64_t first = std::max<int64_t>(firstFrom, 0); first <= firstTo; ++first)
        for (int64_t last = std::max(lastFrom, first + 1); last <= lastTo; ++last) {
            // The band as the axis lays it out: its edges at whole bins.
            const float from = binWidth * static_cast<float>(first);
            const float to = binWidth * static_cast<float>(last);
            const spectrum::SpanCaptions named = spectrum::spanCaptions(from, to - from);
            bool same = named.caption == caption;
            for (int i = 0; same && i < 10; ++i)
                same = !axis.labels[static_cast<size_t>(i)].visible ||
                       named.labels[static_cast<size_t>(i)] == axis.labels[static_cast<size_t>(i)].text;
            if (same)
                out.emplace_back(static_cast<int>(first), static_cast<int>(last));
        }
    return out;
}

} // namespace

std::optional<SequenceRun::RowBand> SequenceRun::rowBandNow(const FrmBscan& wf, std::string& why) const
{
    const CommonSettings& c = common();
    if (!c.SpanOn)
        return RowBand{};
    if (!c.AutotuneOn)
        return RowBand{true, c.SpanFirstBin, c.SpanLastBin};
    const char* untried = nullptr;
    const auto named = spansNamedByAxis(wf.freqAxis(), c.BinWidth, untried);
    if (named.size() == 1)
        return RowBand{true, named.front().first, named.front().second};
    why = std::string("autotune's band, which the waterfall's axis does not name: ") +
          (untried        ? untried
           : named.empty() ? "no band of whole bins"
                           : "several bands of whole bins");
    return std::nullopt;
}

std::optional<Failure> SequenceRun::checkWaterfallSpanAxis(const FrmBscan& wf) const
{
    const CommonSettings& c = common();
    if (!c.SpanOn || c.WorkFile.empty() || c.SpanLastBin <= c.SpanFirstBin)
        return std::nullopt;
    const char* untried = nullptr;
    const auto named = spansNamedByAxis(wf.freqAxis(), c.BinWidth, untried);
    const bool spanCaptions = !untried || std::string(untried) != "no span's captions";
    // Autotune's band is the one the rows started in: the axis must name a
    // span, which rowBandNow then reads.
    if (c.AutotuneOn) {
        if (spanCaptions)
            return std::nullopt;
        return Failure{0, "span: Waterfall axis",
                       "autotune's span rows stand over an axis that names no span: \"" + wf.freqAxis().caption +
                           "\""};
    }
    // A span's captions whose labels cannot tell the bins: only the caption
    // is compared, as the value of a tenth of the band.
    const spectrum::SpanCaptions inForce =
        spectrum::spanCaptions(c.BinWidth * static_cast<float>(c.SpanFirstBin),
                               c.BinWidth * static_cast<float>(c.SpanLastBin) -
                                   c.BinWidth * static_cast<float>(c.SpanFirstBin));
    const bool captionOnly = untried && spanCaptions;
    if (captionOnly ? wf.freqAxis().caption == inForce.caption
                    : std::find(named.begin(), named.end(), std::make_pair(c.SpanFirstBin, c.SpanLastBin)) !=
                          named.end())
        return std::nullopt;
    std::ostringstream o;
    o << "the span in force is bins " << c.SpanFirstBin << " .. " << c.SpanLastBin << " of " << c.BinWidth
      << " Hz; the axis under the rows reads \"" << wf.freqAxis().caption << "\", labels";
    for (const auto& l : wf.freqAxis().labels)
        if (l.visible && !l.text.empty())
            o << " \"" << l.text << "\"";
    return Failure{0, "span: Waterfall axis", o.str()};
}

std::optional<Failure> SequenceRun::checkSpan()
{
    const CommonSettings& c = common();
    auto* sp = dynamic_cast<FrmFftA*>(view(ViewSpectrum));
    if (!sp || !c.SpanOn || (c.XScale != 1 && c.XScale != 2) || c.WorkFile.empty() || sp->PlotWidth <= 0 ||
        !(c.BinWidth > 0))
        return std::nullopt;
    std::ostringstream band;
    band << "band " << c.SpanStart << " .. " << c.SpanEnd << " Hz, bin width " << c.BinWidth << " Hz, bins "
         << c.SpanFirstBin << " .. " << c.SpanLastBin;

    // The axis: its first label at the band's start, its last label and one
    // division more at the band's end, each within a bin.
    const spectrum::FreqAxis& axis = sp->freqAxisLayout();
    double slackStart = 0, slackLast = 0, slackDiv = 0;
    const auto start = frequencyOf(axis.labels[0].text, "", slackStart);
    const auto lastLabel = frequencyOf(axis.labels[9].text, "", slackLast);
    const std::string caption = axis.caption;
    const std::string perDiv = "Hz/Div";
    std::optional<double> division;
    if (caption.size() > perDiv.size() && caption.compare(caption.size() - perDiv.size(), perDiv.size(), perDiv) == 0)
        division = frequencyOf(caption.substr(0, caption.size() - perDiv.size()), "", slackDiv);
    if (!start || !lastLabel || !division)
        return Failure{0, "span: Spectrum axis",
                       "labels \"" + axis.labels[0].text + "\", \"" + axis.labels[9].text + "\", caption \"" +
                           caption + "\" name no band; " + band.str()};
    const double end = *lastLabel + *division;
    if (std::fabs(*start - c.SpanStart) > c.BinWidth + slackStart ||
        std::fabs(end - c.SpanEnd) > c.BinWidth + slackLast + slackDiv) {
        std::ostringstream o;
        o << "the axis names " << *start << " .. " << end << " Hz; " << band.str();
        return Failure{0, "span: Spectrum axis", o.str()};
    }

    // The reference curves drawn in the span.
    if (!c.FftRefsActive)
        return std::nullopt;
    for (int slot : {1, 2}) {
        if (!(slot == 1 ? c.FftRef1Shown : c.FftRef2Shown))
            continue;
        const std::vector<SpanPoints> expected = spanReferenceAfresh(slot);
        const std::vector<float>& drawn = slot == 1 ? c.FftRef1SpanPlotValues : c.FftRef2SpanPlotValues;
        const int drawnFirst = slot == 1 ? c.FftRef1SpanFirstBin : c.FftRef2SpanFirstBin;
        std::string differs;
        for (const SpanPoints& e : expected) {
            const std::string d = spanPointsDiffer(slot, e, drawnFirst, drawn);
            if (d.empty()) {
                differs.clear();
                break;
            }
            if (differs.empty())
                differs = d;
        }
        if (!differs.empty())
            return Failure{0, "span: Spectrum reference", differs + "; " + band.str()};
    }
    return std::nullopt;
}

} // namespace vx::test::seq
