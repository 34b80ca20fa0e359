// A span against what the test computes itself: the band its axis names
// from the span's edges in Hz and the bin width in force, and the reference
// curves drawn in it from the reference files and that band.

#include "gui/sequences/sequence_run.h"
#include "platform/numbers.h"

namespace vx::test::seq {

namespace {

// A number the view writes as "##0.00" with the unit's prefix after it
// ("908.20", "1.18k", "2.50M"), in Hz; `slack` is half its last digit.
std::optional<double> frequencyOf(const std::string& text, const char* unitAfter, double& slack)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return std::nullopt;
    const std::string rest(end);
    double factor = 1;
    if (!rest.empty() && (rest[0] == 'k' || rest[0] == 'M'))
        factor = rest[0] == 'k' ? 1e3 : 1e6;
    if (rest.substr(factor == 1 ? 0 : 1) != unitAfter)
        return std::nullopt;
    slack = 0.005 * factor;
    return v * factor;
}

// The reduction of a reference's display values over the span: a point at
// every reference bin from the band's first to the one after its last, each
// the largest of the group of bins a column takes.
struct SpanPoints {
    std::vector<float> values;
    size_t compared = 0; // the points whose group lies where the values are known
};

// The display values of the reference in a slot's working copy (the file a
// Set writes and a Load copies in) on the current axis and level scale, and
// their points over the span's band. Empty where the file gives none.
std::optional<SpanPoints> spanReferenceAfresh(int slot)
{
    const CommonSettings& c = common();
    const auto read = import::readSpectrumRefFile(import::refWorkingCopy(import::RefKind::Spectrum, slot));
    if (!read.ref)
        return std::nullopt;
    const import::SpectrumRefFile& f = *read.ref;
    const float d = f.binWidth;
    if (!(d > 0) || f.bins < 1 || (!c.YScaleLinear && f.fullScale <= 0) || c.PlotColumns <= 0)
        return std::nullopt;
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
    int inUse = f.bins;
    if (f.freqMax > c.FreqMax) {
        const double cut = static_cast<double>(c.FreqMax) / d + 1;
        if (cut < f.bins)
            inUse = static_cast<int>(num::roundHalfEven(cut));
    }
    std::vector<double> values;
    for (int i = k0; i <= inUse && i < static_cast<int>(f.amplitudes.size()); ++i) {
        const double a = f.amplitudes[static_cast<size_t>(i)];
        if (!c.YScaleLinear && !(a > 0))
            return std::nullopt; // no level to compare
        values.push_back(c.YScaleLinear ? a : 20 * std::log10(a / f.fullScale));
    }
    const int first = static_cast<int>(num::roundHalfEven(c.SpanStart / d));
    const int last = static_cast<int>(num::roundHalfEven(c.SpanEnd / d));
    const int b = std::max((last - first) / c.PlotColumns + 1, 1);
    SpanPoints out;
    for (int s = std::max(first, 0); s <= last + 1 && s <= inUse; ++s) {
        // The values of bins past those the file leaves under the axis
        // (the last k0) are not known here.
        const int to = std::min(s + b - 1, inUse);
        if (to >= static_cast<int>(values.size())) {
            out.values.push_back(0);
            continue;
        }
        out.values.push_back(static_cast<float>(*std::max_element(values.begin() + s, values.begin() + to + 1)));
        ++out.compared;
    }
    return out;
}

} // namespace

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
        const auto expected = spanReferenceAfresh(slot);
        if (!expected)
            continue;
        const std::vector<float>& drawn = slot == 1 ? c.FftRef1SpanPlotValues : c.FftRef2SpanPlotValues;
        std::ostringstream o;
        if (drawn.size() != expected->values.size()) {
            o << "reference " << slot << ": " << drawn.size() << " points drawn, the file and the band give "
              << expected->values.size() << "; " << band.str();
            return Failure{0, "span: Spectrum reference", o.str()};
        }
        for (size_t j = 0; j < expected->compared; ++j)
            if (std::fabs(drawn[j] - expected->values[j]) > 1e-3f * std::max(1.0f, std::fabs(expected->values[j]))) {
                o << "reference " << slot << ", point " << j << ": drawn " << drawn[j] << ", the file and the band give "
                  << expected->values[j] << "; " << band.str();
                return Failure{0, "span: Spectrum reference", o.str()};
            }
    }
    return std::nullopt;
}

} // namespace vx::test::seq
