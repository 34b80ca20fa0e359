// The O-scope against what the test computes itself: the rows its curve
// reaches, from the samples of the position shown read from the work file and
// the scale its own value labels name, and its amplitude readouts, from the
// same samples in the unit the labels name. Neither reads the ranges the
// program scales with, so a curve drawn at one scale under labels of another
// fails here however consistently a refresh or a view opened anew repeats it.

#include <climits>
#include <cmath>

#include "gui/sequences/sequence_labels.h"
#include "gui/sequences/sequence_run.h"

namespace vx::test::seq {

namespace {

// The rows of `image` that hold a pixel of `colour`, first and last; -1 where none.
std::pair<int, int> rowsOf(const QImage& image, QRgb colour, int fromRow = 0, int toRow = INT_MAX)
{
    int first = -1, last = -1;
    for (int y = std::max(fromRow, 0); y < image.height() && y <= toRow; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == (colour | 0xFF000000u)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    }
    return {first, last};
}

} // namespace

std::optional<Failure> SequenceRun::checkScopeScale()
{
    auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
    const auto& c = common();
    // The samples shown are the work file's (with the gain in force) unless
    // a window, a filter or whitening changed them.
    if (!t || c.WorkFile.empty() || c.TimeWindowed || c.BoxFilterOn || c.WhiteningOn ||
        c.FftLength != c.SamplesPerTrace)
        return std::nullopt;
    const QMdiSubWindow* window = frame().viewWindow(ViewTime);
    if (!window || window->isMinimized() || !t->isVisible())
        return std::nullopt;
    const auto at = positionSamples();
    if (!at || at->samples.empty())
        return std::nullopt; // checkShownSamples names what is wrong there
    std::vector<double> samples = at->samples;
    if (c.GainOn)
        for (double& v : samples)
            v *= c.GainFactor;
    const int n = static_cast<int>(samples.size());

    // The scale the labels name: the value they put on the plot's top edge
    // (label 0 stands there), or four divisions of the unit caption where
    // that label is hidden; and the unit, the caption's word.
    const std::string caption = t->unitCaption();
    const size_t wordAt = caption.find(' ');
    const std::string word =
        wordAt == std::string::npos ? std::string() : caption.substr(wordAt + 1, caption.find(' ', wordAt + 1) - wordAt - 1);
    const auto& labels = t->valueLabels();
    // Whole bits are cut, not rounded.
    const auto cut = [&word](Written& w) {
        if (word == "Bits" && w.decimals == 0)
            w.slack = 1;
    };
    std::optional<Written> top;
    if (labels[0].visible)
        if ((top = writtenNumber(labels[0].text)))
            cut(*top);
    if (!top)
        if (auto division = writtenNumber(caption)) {
            cut(*division);
            top = division;
            top->value *= 4;
            top->slack *= 4;
        }
    if (!top || !(top->value > 0) || (word != "Volt" && word != "Bits"))
        return Failure{0, "scale: O-scope labels",
                       "the value labels and the caption name no scale: label 0 \"" + labels[0].text +
                           "\", caption \"" + caption + "\""};
    // Volts per sample unit: the reference volts span the samples' full
    // scale, either way of zero; bits, and volts the samples hold, are
    // shown as they are.
    const bool heldVolts = c.FileIsCsv || c.FileIsDat || c.FileIsSht;
    const double perUnit = word == "Bits" || heldVolts ? 1.0 : c.ReferenceVolts / 2.0 / c.FullScale;

    // The curve: the samples of the window shown, flipped as the view draws
    // them, value v at (H / 2)(1 - v / top) rows from the top.
    const QImage image = t->plotImage().copy();
    const int h = image.height();
    const int first = c.TimeZoomOn ? std::max(t->ZoomFirst, 0) : 0;
    const int end = c.TimeZoomOn ? std::min(t->ZoomLast, n) : n;
    const QRgb line = settingRgb(c.TimeLineColor);
    if (end > first && h > 8 && line != settingRgb(c.TimeBackColor) && line != settingRgb(c.TimeGridColor)) {
        double high = -HUGE_VAL, low = HUGE_VAL;
        for (int i = first; i < end; ++i) {
            const double v = (c.WaveformFlipped ? -samples[size_t(i)] : samples[size_t(i)]) * perUnit;
            high = std::max(high, v);
            low = std::min(low, v);
        }
        const auto rowOf = [&](double v) { return h / 2.0 * (1 - v / top->value); };
        const double highRow = rowOf(high), lowRow = rowOf(low);
        // A label rounded by its last digit moves the rows it names by up to
        // this much; the drawing rounds to a row, and a value on the lower
        // edge is kept on the last row.
        const double slack = 2 + h / 2.0 * top->slack / top->value;
        // Where the whole curve lies beyond an edge the plot shows none of it.
        if (highRow <= h - 1 + slack && lowRow >= -slack) {
            const double expectTop = std::clamp(highRow, 0.0, h - 1.0);
            const double expectBottom = std::clamp(lowRow, 0.0, h - 1.0);
            const auto [shownTop, shownBottom] = rowsOf(image, line);
            // A curve that lies, all of it, within a rounding of beyond an
            // edge may round to rows past the edge and show nothing.
            const bool compared = shownTop >= 0 || !(lowRow < slack || highRow > h - 1 - slack);
            // The references lie over the trace: where one is shown, a row
            // the trace reaches may hold the reference's colour instead.
            const auto coveredNear = [&](double row) {
                if (!c.TimeRefsActive)
                    return false;
                for (const auto& [on, colour] : {std::pair{c.TimeRef1Shown, c.TimeRef1Color},
                                                 std::pair{c.TimeRef2Shown, c.TimeRef2Color}})
                    if (on && rowsOf(image, settingRgb(colour), static_cast<int>(std::floor(row - slack)),
                                     static_cast<int>(std::ceil(row + slack)))
                                      .first >= 0)
                        return true;
                return false;
            };
            if (compared)
                ++scopeTally_.curves;
            const bool topRight = shownTop >= 0 && std::abs(shownTop - expectTop) <= slack;
            const bool bottomRight = shownBottom >= 0 && std::abs(shownBottom - expectBottom) <= slack;
            const bool beyond = shownTop >= 0 && (shownTop < expectTop - slack || shownBottom > expectBottom + slack);
            if (compared &&
                (beyond || (!topRight && !coveredNear(expectTop)) || (!bottomRight && !coveredNear(expectBottom)))) {
                std::ostringstream o;
                o << "the samples " << first << ".." << end - 1 << " of position " << c.CurrentTrace << " reach "
                  << high << " and " << low << " " << word << "; the labels put " << top->value << " " << word
                  << " on the top edge of the " << h << " rows, so the curve spans rows " << expectTop << " to "
                  << expectBottom << " (within " << slack << "); it is drawn on rows " << shownTop << " to "
                  << shownBottom << " (label 0 \"" << labels[0].text << "\", caption \"" << caption << "\")";
                return Failure{0, "scale: O-scope curve against its labels", o.str()};
            }
        }
    }

    // The amplitude readouts: the largest and smallest sample of the whole
    // trace but its first four and last three, unflipped, whatever the zoom,
    // in the unit the labels name; written to at least two decimals, or as
    // many as the labels carry.
    if (n < 8)
        return std::nullopt;
    double most = -HUGE_VAL, least = HUGE_VAL;
    for (int k = 4; k <= n - 4; ++k) {
        most = std::max(most, samples[size_t(k)]);
        least = std::min(least, samples[size_t(k)]);
    }
    int decimals = 2;
    for (const auto& l : labels)
        if (auto w = writtenNumber(l.text))
            decimals = std::max(decimals, w->decimals);
    const double written = 0.5 * std::pow(10.0, -decimals) * 1.01;
    static const char* const prefixes[] = {"Max.Amp: ", "Min.Amp: ", "Peak_Peak: "};
    const double expected[] = {most * perUnit, least * perUnit, most * perUnit - least * perUnit};
    const auto& readouts = t->amplitudeLabels();
    for (size_t k = 0; k < readouts.size(); ++k) {
        if (!readouts[k].visible)
            continue;
        ++scopeTally_.readouts;
        const std::string& text = readouts[k].text;
        const std::string prefix = prefixes[k];
        const auto value = text.rfind(prefix, 0) == 0 ? writtenNumber(std::string_view(text).substr(prefix.size()))
                                                      : std::nullopt;
        const bool unitRight = text.size() > word.size() && text.ends_with(" " + word);
        if (!value || !unitRight || !(std::abs(value->value - expected[k]) <= written + 1e-5 * std::abs(expected[k]))) {
            std::ostringstream o;
            o << "shows \"" << text << "\"; samples 4.." << n - 4 << " of position " << c.CurrentTrace
              << " reach " << most << " and " << least << ", " << expected[k] << " " << word
              << " in the unit the labels name (caption \"" << caption << "\")";
            return Failure{0, std::string("scale: O-scope readout ") + prefix.substr(0, prefix.size() - 2), o.str()};
        }
    }
    return std::nullopt;
}

} // namespace vx::test::seq
