/*
 * Turns samples and scale settings into pixel points, grid positions and finished label and
 * readout strings, without painting anything or keeping state between calls. What must carry over,
 * such as the last unit or time exponent, comes in as an argument and goes out in the result. Both
 * trace forms end in zoomTracePoints, which takes each x from pixel and each y from sampleY. The
 * axis functions build the numbers and their texts together, and the decimals chosen by valueAxis
 * are what the pointer and amplitude readouts take. A zoomed time axis needs the result of
 * timeAxis first, because relabel keeps its unit and exponent.
 */
#include "timeview/time_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace vx::timeview {

namespace {

// Pixel coordinates far outside any plot still fit the painter's integers.
constexpr double kCoordLimit = 1 << 24;

int pixel(double v)
{
    // NaN compares false with 0, so it lands on the positive limit together with +infinity.
    // Without this branch the cast to int would be undefined for such values.
    if (!std::isfinite(v))
        return v < 0 ? -static_cast<int>(kCoordLimit) : static_cast<int>(kCoordLimit);
    // Finite and clamped: rint rounds halves to even as roundHalfEven does,
    // without saving and restoring the exception flags per point.
    return static_cast<int>(std::rint(std::clamp(v, -kCoordLimit, kCoordLimit)));
}

std::string text(float v)
{
    // A rounded zero is written without its sign.
    return num::shortest(v == 0.0f ? 0.0f : v);
}

std::string truncText(double v)
{
    // The clamp keeps the value inside the range of a signed 64-bit integer (about 9.22e18) before
    // truncation. NaN would pass through a clamp unchanged, so it is answered here.
    if (!std::isfinite(v))
        return "0";
    return std::to_string(num::truncate(std::clamp(v, -9.0e18, 9.0e18)));
}

} // namespace

// ---- units and point geometry ------------------------------------------------

UnitChoice unitRule(int verticalUnit, bool fileIsSht, float voltRange, float vertHalfRange,
                    const UnitChoice& previous, bool physical)
{
    // Starting from a copy lets each rule overwrite only what it knows. An unknown unit outside an
    // oscilloscope table therefore returns the previous choice untouched.
    UnitChoice u = previous;
    if (verticalUnit == 1) {
        // For samples that are not volts, the factor is half the volt range over the data value at
        // the top grid line: 10 V and 32767 give 5 / 32767, about 0.00015 V per unit. With a zero
        // half range the old factor stays, but the word still becomes "Volt".
        if (physical)
            u.unitFactor = 1;
        else if (!fileIsSht && vertHalfRange != 0)
            u.unitFactor = voltRange / 2 / vertHalfRange;
        u.word = "Volt";
    }
    if (verticalUnit == 2) {
        u.unitFactor = 1;
        u.word = "Bits";
    }
    // Must stay after the two unit rules, because it overrides a "Bits" choice made just above.
    if (fileIsSht) {
        // Oscilloscope tables are always shown in volts.
        u.unitFactor = 1;
        u.word = "Volt";
    }
    return u;
}

float voltHalfRange(bool physical, float voltRange, float fullScale, float referenceVolts)
{
    if (physical)
        return voltRange / 2;
    // Example: full scale 32768, range 5 V and reference 10 V give 16384, so half of the full
    // scale fills the upper four divisions. A zero reference yields 0 instead of a division by
    // zero.
    return referenceVolts != 0 ? fullScale * voltRange / referenceVolts : 0.0f;
}

PointGeometry pointGeometry(float graphWidth, int samplesPerTrace, int shownSamples)
{
    PointGeometry g;
    const int n = samplesPerTrace;
    if (graphWidth <= 0 || n <= 0)
        return g;
    // This value survives only when the plot is wider than the sample count; the dense branch
    // below replaces it.
    if (shownSamples > 0)
        g.pixelsPerPoint = graphWidth / static_cast<float>(shownSamples);
    if (graphWidth <= static_cast<float>(n)) {
        // Example: 10000 samples on 800 pixels give 12.5, which rounds to the even 12. That leaves
        // 833.3 steps at 0.96 pixels each, and pointCount becomes 833.
        g.drawStep = static_cast<int>(std::max<int64_t>(1, num::roundHalfEven(n / static_cast<double>(graphWidth))));
        g.pixelsPerPoint = static_cast<float>(graphWidth / (static_cast<double>(n) / g.drawStep));
    } else {
        g.drawStep = 1;
    }
    g.pointCount = static_cast<int>(num::roundHalfEven(static_cast<double>(n) / g.drawStep));
    return g;
}

int sampleY(float value, const TraceScale& scale)
{
    // Pixel rows grow downwards, so a positive value is subtracted from the zero line, and added
    // when the trace is flipped.
    const float offset = value * scale.pixelsPerValue;
    // Only the row directly past the edge is pulled back. With bottomRow 399, a result of 400
    // becomes 399, while 401 and beyond stay outside the plot as values out of range. The default
    // bottomRow of -1 turns this off.
    const int y = pixel(scale.flipped ? scale.zeroLineY + offset : scale.zeroLineY - offset);
    // The range's lower edge lies on the boundary below the last row.
    return scale.bottomRow >= 0 && y == scale.bottomRow + 1 ? scale.bottomRow : y;
}

std::vector<IPoint> wholeTracePoints(const float* samples, int n, float graphWidth, const PointGeometry& g,
                                     const TraceScale& scale)
{
    std::vector<IPoint> pts;
    wholeTracePoints(samples, n, graphWidth, g, scale, pts);
    return pts;
}

void wholeTracePoints(const float* samples, int n, float graphWidth, const PointGeometry& g, const TraceScale& scale,
                      std::vector<IPoint>& pts)
{
    // Cleared before the checks, so that a reused vector never returns the points of an earlier
    // step when the input is refused.
    pts.clear();
    // The geometry serves only as a validity check here; the thinning is decided again in
    // zoomTracePoints from the sample count and the width.
    if (!samples || n < 1 || g.drawStep < 1)
        return;
    // Sparse or dense, the picture is the one the zoom's base level draws of
    // the same samples.
    zoomTracePoints(samples, n, 0, n, graphWidth, scale, pts);
}

std::vector<IPoint> zoomTracePoints(const float* samples, int n, int first, int last, float graphWidth,
                                    const TraceScale& scale, float envelopeFrom)
{
    std::vector<IPoint> pts;
    zoomTracePoints(samples, n, first, last, graphWidth, scale, pts, envelopeFrom);
    return pts;
}

void zoomTracePoints(const float* samples, int n, int first, int last, float graphWidth, const TraceScale& scale,
                     std::vector<IPoint>& pts, float envelopeFrom)
{
    pts.clear();
    // The window is cut to the samples that exist before anything is read. A window wholly outside
    // them ends with a count below 1 and returns no points.
    first = std::max(first, 0);
    last = std::min(last, n);
    const int count = last - first;
    if (!samples || count < 1 || graphWidth <= 0)
        return;
    const float ppp = static_cast<float>(graphWidth / static_cast<double>(count));
    // The comparison is strict: at the default limit of 4, 3200 samples on 800 pixels are still
    // drawn one by one, and 3201 switch to column envelopes.
    const bool envelope = static_cast<float>(count) / graphWidth > envelopeFrom;
    // An envelope column needs at most four points. This is only a size hint; the closing point at
    // the right edge may still make the vector grow.
    pts.reserve(envelope ? static_cast<size_t>(graphWidth) * 4 + 4 : static_cast<size_t>(count));

    // A pixel column's points: a polyline through them covers the span from
    // the lowest to the highest, entered at the first and left at the last.
    int colX = 0, firstY = 0, lowY = 0, highY = 0, lastY = 0;
    bool open = false;
    // The samples of the window's last half column round to the column past
    // the plot's right edge: they are drawn in the last column, which their
    // times lie in, not left out.
    const int lastColumn = std::max(static_cast<int>(std::ceil(graphWidth)) - 1, 0);
    // Each point is compared with the y written just before it, so repeats are dropped. A flat
    // column gives one point; first 10, low 5, high 20, last 12 give four. Low and high are pixel
    // rows, so lowY is the topmost on screen.
    auto flush = [&] {
        if (!open)
            return;
        pts.push_back({colX, firstY});
        if (lowY != firstY)
            pts.push_back({colX, lowY});
        if (highY != lowY)
            pts.push_back({colX, highY});
        if (lastY != highY)
            pts.push_back({colX, lastY});
    };
    // i walks the sample array while j counts from the window's start, so the window always begins
    // at x 0. With 1000 samples on 100 pixels, j = 999 falls at 99.9, rounds to 100 and is held in
    // column 99.
    for (int i = first, j = 0; i < last; ++i, ++j) {
        const IPoint p{std::min(pixel(static_cast<double>(ppp) * j), lastColumn), sampleY(samples[i], scale)};
        if (!envelope) {
            pts.push_back(p);
            continue;
        }
        // Relies on x never decreasing with j: all samples of a column follow each other, so a new
        // x means the column before it is complete.
        if (open && p.x == colX) {
            lowY = std::min(lowY, p.y);
            highY = std::max(highY, p.y);
            lastY = p.y;
            continue;
        }
        // Writes the finished column before its extremes are overwritten. For the very first
        // sample nothing is open and this does nothing.
        flush();
        colX = p.x;
        firstY = lowY = highY = lastY = p.y;
        open = true;
    }
    // The last column has no successor to trigger its output, so it is written here. Without
    // envelopes nothing is open and the call has no effect.
    flush();
    // The last sample lasts to the window's end: the line runs on to the
    // plot's right edge (its end point, as every line's, is not drawn).
    const int edge = static_cast<int>(std::ceil(graphWidth));
    // Because of this a window of a single sample still gives two points, a horizontal line across
    // the whole plot.
    if (!pts.empty() && pts.back().x < edge)
        pts.push_back({edge, pts.back().y});
}

int columnSample(int column, float graphWidth, int first, int count)
{
    // Written as a negated comparison so that a NaN width is caught as well as zero and negative
    // ones.
    if (count < 1 || !(graphWidth > 0))
        return std::max(first, 0);
    // The inverse of the drawing's x mapping. For 1000 samples from 500 on 100 columns, column 42
    // gives 420 and so sample 920. Column 100 gives 1000, which the clamp below holds at 999, the
    // window's last sample 1499.
    const double at = std::rint(static_cast<double>(column) * count / graphWidth);
    return first + static_cast<int>(std::clamp(at, 0.0, static_cast<double>(count - 1)));
}

// ---- grid and value labels -------------------------------------------------------

Grid gridLines(float graphWidth, float graphHeight)
{
    Grid g;
    // Eight divisions high and ten wide. Each line is rounded from its own multiple of the
    // division, so rounding errors don't add up across the plot: a width of 805 puts the first
    // columns at 80 (80.5, half to even) and 161.
    const float r = graphHeight / 8;
    const float c = graphWidth / 10;
    for (int k = 0; k <= 6; ++k)
        g.rowY[static_cast<size_t>(k)] = pixel(static_cast<double>(k + 1) * r);
    for (int k = 0; k <= 9; ++k)
        g.colX[static_cast<size_t>(k)] = pixel(static_cast<double>(k + 1) * c);
    return g;
}

namespace {

// Decimals that keep labels one division apart distinct: ten steps of the
// last decimal at least to a division.
int labelDecimals(float perDiv)
{
    // Zero and non-finite divisions are sorted out before the logarithm, which has no usable
    // result for them.
    const double step = std::fabs(static_cast<double>(perDiv));
    if (!std::isfinite(step) || step == 0)
        return 0;
    // Example: a division of 0.25 gives 1 + 0.602, rounded up to 2 decimals; 8 gives 1 decimal,
    // and from 10 upwards the result is 0. valueAxis takes that 0 as the sign for whole-bit
    // labels.
    return static_cast<int>(std::clamp(std::ceil(1 - std::log10(step)), 0.0, 9.0));
}

// Decimals that state a division to three significant digits.
int captionDecimals(float perDiv)
{
    const double step = std::fabs(static_cast<double>(perDiv));
    if (!std::isfinite(step) || step == 0)
        return 0;
    // Example: 0.125 gives 2 + 1 = 3 decimals, 12.5 gives 1, and 100 or more gives 0.
    return static_cast<int>(std::clamp(2 - std::floor(std::log10(step)), 0.0, 9.0));
}

// Two decimals give "0.00" with the digit '0', which keeps trailing zeros, and "0.##" with '#',
// which makes them optional. Zero or the whole-bit mark -1 gives plain "0".
std::string pattern(int decimals, char digit)
{
    return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), digit) : "0";
}

void voltLabels(std::array<std::string, 9>& labels, float perDiv, int decimals)
{
    const std::string p = pattern(std::max(decimals, 2), '0');
    // Label 0 is four divisions above the centre, label 4 is zero and label 8 is four divisions
    // below.
    for (int k = 0; k <= 8; ++k)
        labels[static_cast<size_t>(k)] = num::format(static_cast<float>(4 - k) * perDiv, p.c_str());
}

// Labels of a fractional division, each written in its shortest form.
void fineLabels(std::array<std::string, 9>& labels, float perDiv, int decimals)
{
    // The formatted text is read back as a number before it is written again, so the rounding
    // comes from the pattern, and text() removes the sign of a rounded zero.
    const std::string p = pattern(decimals, '#');
    for (int k = 0; k <= 8; ++k)
        labels[static_cast<size_t>(k)] =
            text(static_cast<float>(num::lenient(num::format(static_cast<float>(4 - k) * perDiv, p.c_str()))));
}

} // namespace

// The unit word comes from the caller and not from the settings. It should be the word unitRule
// chose for the same settings, since valueAxis picks the labels by the unit number but the caption
// by the word.
ValueAxisInput valueAxisInputOf(const CommonSettings& c, const std::string& unitWord)
{
    ValueAxisInput in;
    in.verticalUnit = c.VerticalUnit;
    in.fileIsSht = c.FileIsSht;
    in.tekVoltPerDiv = c.TekVoltPerDiv;
    in.voltRange = c.VoltRange;
    in.vertHalfRange = c.VertHalfRange;
    in.unitWord = unitWord;
    in.physical = samplesAreVolts(c);
    return in;
}

ValueAxis valueAxis(const ValueAxisInput& in, const ValueAxis& previous)
{
    // For an unknown unit the previous division, labels and decimals remain, while the caption is
    // still rebuilt with the current word. The RefDel flag is never inherited, so only a volt axis
    // sets it.
    ValueAxis a = previous;
    a.setsRefDel = false;
    const bool volts = in.fileIsSht || in.verticalUnit == 1;
    if (volts) {
        // Volts that the samples hold themselves stand where the drawing puts
        // them; other samples are scaled by the volt range.
        const float h = in.fileIsSht || in.physical ? in.vertHalfRange : in.voltRange / 2;
        // The half range covers the four divisions above the centre. A volt range of 2 gives h =
        // 1, hence 0.25 per division and labels from 1.00 down to -1.00.
        a.valuePerDiv = h / 4;
        a.decimals = std::max(labelDecimals(a.valuePerDiv), 2);
        voltLabels(a.labels, a.valuePerDiv, a.decimals);
        a.setsRefDel = true;
    } else if (in.verticalUnit == 2) {
        const float h = in.vertHalfRange;
        a.valuePerDiv = h / 4;
        a.decimals = labelDecimals(a.valuePerDiv);
        // Reached for divisions of 10 bits or more, and also for a zero or non-finite one, because
        // labelDecimals answers 0 for those too.
        if (a.decimals == 0) {
            // Whole bits: the rows of a word's full scale 2^k - 1 end on
            // -2^k, as the word does; any other full scale (8-bit data's 128,
            // a float file's peak, a division the user set) is symmetric.
            a.decimals = -1;
            // Example: h = 32767 makes 32768, exactly 2^15, so the lower rows are shifted by one:
            // the top label reads 32767 and the bottom one -32768. With h = 128 the sum is 129, no
            // power of two, and the bottom reads -128.
            const double words = static_cast<double>(h) + 1;
            const bool wordRange = h >= 1 && std::exp2(std::round(std::log2(words))) == words;
            for (int k = 0; k <= 4; ++k)
                a.labels[static_cast<size_t>(k)] = truncText(h - static_cast<float>(k) * a.valuePerDiv);
            for (int k = 4; k <= 8; ++k)
                a.labels[static_cast<size_t>(k)] =
                    truncText(-static_cast<float>(k - 4) * a.valuePerDiv - (wordRange ? 1.0f : 0.0f));
            // The second loop also writes the centre row, which would read "-1" for a word range,
            // so it is set afterwards.
            a.labels[4] = "0";
        } else {
            // As many decimals as the caption, so the rows step evenly.
            a.decimals = std::max(a.decimals, captionDecimals(a.valuePerDiv));
            fineLabels(a.labels, a.valuePerDiv, a.decimals);
        }
    }
    // Built after all branches so that it states the division just chosen, or the kept one.
    a.caption = divisionText(a.valuePerDiv, in.unitWord == "Bits") + " " + in.unitWord + " " + "/Div";
    return a;
}

std::string divisionText(float perDiv, bool bits)
{
    if (!std::isfinite(perDiv))
        return "0";
    const int d = captionDecimals(perDiv);
    // A division of 8191.75 bits has no caption decimals and is cut to "8191", in the same way as
    // the whole-bit labels.
    if (bits && d == 0)
        return truncText(perDiv);
    // At least the two decimals of "##.00", more where the division is finer.
    const int decimals = bits ? d : std::max(d, 2);
    // Reading the padded text back drops its trailing zeros: 0.25 V is first formatted as "0.250"
    // and then returned as "0.25".
    return num::shortest(num::lenient(num::format(perDiv, pattern(decimals, '0').c_str())));
}

// ---- time axis -------------------------------------------------------------------

TimeAxis timeAxis(double sampleRate, int n, int previousExponent)
{
    TimeAxis a;
    a.exponent = previousExponent;
    // Example: 4096 samples at 44100 per second last 0.0929 s, so a division is 0.00929 s. A rate
    // or count of zero or less gives 0, which then finds no unit.
    float perDiv = sampleRate > 0 && n > 0 ? static_cast<float>(1.0 / sampleRate * n / 10) : 0.0f;
    // Taken before the loop, while perDiv is still in seconds; afterwards it is in the chosen
    // unit.
    a.timeRange = 10.0 * perDiv;
    bool found = false;
    static constexpr struct {
        int power;
        const char* text;
    } kUnits[] = {{0, "s"}, {3, "ms"}, {6, "us"}, {9, "ns"}, {12, "ps"}};
    // The units run from coarse to fine and the first that brings the division to 1 or more wins:
    // 0.00929 s fails as seconds and becomes 9.29 ms with exponent -3.
    for (const auto& u : kUnits) {
        const double scaled = std::pow(10.0, u.power) * perDiv;
        if (scaled >= 1) {
            perDiv = static_cast<float>(scaled);
            a.unitText = u.text;
            a.exponent = -u.power;
            found = true;
            break;
        }
    }
    // Without a match the unit text is empty, the division stays in seconds and the exponent is
    // the caller's previous one.
    if (!found)
        a.unitText.clear();
    a.timePerDiv = perDiv;
    a.timeScale = std::pow(10.0, a.exponent);
    a.shownTime = perDiv * 10;
    // The division is rounded first and the range text is ten times that, so the two agree on
    // screen: 9.29 ms reads "9.3ms/div" and "93 ms". timePerDiv and shownTime keep the unrounded
    // value.
    const float d = static_cast<float>(num::lenient(num::format(perDiv, "0.#")));
    a.perDivText = text(d) + a.unitText + "/" + "div";
    a.rangeText = text(10 * d) + " " + a.unitText;
    for (int k = 0; k <= 10; ++k)
        a.labels[static_cast<size_t>(k)] = num::format(static_cast<float>(k) * perDiv, "0.0");
    // Read back from the same pattern as label 10, so the number matches the text at the right
    // edge.
    a.rightValue = static_cast<float>(shownValue(10.0f * perDiv, "0.0"));
    a.start = 0;
    return a;
}

TimeAxis relabel(const TimeAxis& base, float s, float e)
{
    // Fields not set below, among them the unit, the scale and timeRange, remain those of the
    // unzoomed axis.
    TimeAxis a = base;
    a.start = s;
    const float d = (e - s) / 10;
    // Example: a window from 20 to 45 has divisions of 2.5 and labels 20.00, 22.50 and so on to
    // 45.00.
    for (int k = 0; k <= 10; ++k)
        a.labels[static_cast<size_t>(k)] = num::format(static_cast<double>(k) * d + s, "##0.00");
    a.timePerDiv = d;
    a.perDivText = num::shortest(num::lenient(num::format(d, "0.##"))) + a.unitText + "/" + "div";
    a.shownTime = e - s;
    // The range is the window's length, as the unzoomed axis states it.
    a.rangeText = text(static_cast<float>(shownValue(static_cast<double>(e) - s, "0.##"))) + " " + a.unitText;
    a.rightValue = static_cast<float>(shownValue(10.0 * d + s, "##0.00"));
    return a;
}

// ---- label thinning --------------------------------------------------------------

std::array<bool, 10> thinTimeLabels(const std::array<LabelBox, 10>& l)
{
    // Touching counts as overlapping. The test assumes that the boxes lie from left to right in
    // index order.
    auto reaches = [&](int a, int b) { return l[a].left + l[a].width >= l[b].left; };
    std::array<bool, 10> shown{};
    auto only = [&](std::initializer_list<int> keep) {
        shown.fill(false);
        for (int k : keep)
            shown[static_cast<size_t>(k)] = true;
    };
    // The tests go from the most crowded case to the least, and the first hit decides, so their
    // order matters. With labels every 40 pixels and 50 wide, only the last test hits (130 against
    // 120) and the even labels remain. Label 0 is never shown.
    if (reaches(0, 8))
        only({});
    else if (reaches(4, 8))
        only({8});
    else if (reaches(4, 6))
        only({4, 8});
    else if (reaches(2, 3))
        only({2, 4, 6, 8});
    else
        only({1, 2, 3, 4, 5, 6, 7, 8, 9});
    return shown;
}

std::array<bool, 9> thinValueLabels(const std::array<LabelBox, 9>& l)
{
    auto reaches = [&](int a, int b) { return l[a].top + l[a].height >= l[b].top; };
    std::array<bool, 9> shown;
    shown.fill(true);
    // Again the most crowded case comes first. The steps leave 6 to 8, then 0 and 6 to 8, then 0,
    // 2, 4 and 6 to 8; labels 6, 7 and 8 stay in every case.
    if (reaches(0, 6)) {
        for (int k = 0; k <= 5; ++k)
            shown[static_cast<size_t>(k)] = false;
    } else if (reaches(0, 2)) {
        for (int k = 1; k <= 5; ++k)
            shown[static_cast<size_t>(k)] = false;
    } else if (reaches(0, 1)) {
        shown[1] = shown[3] = shown[5] = false;
    }
    return shown;
}

// ---- readouts --------------------------------------------------------------------

double shownValue(double value, const char* pattern)
{
    if (!std::isfinite(value))
        return 0;
    const double v = num::lenient(num::format(value, pattern));
    // Comparing with 0 also matches a negative zero, so a small negative value rounded away loses
    // its sign.
    return v == 0 ? 0.0 : v;
}

std::string amplitudeText(float value, int verticalUnit, int decimals)
{
    if (value == 0)
        return "0";
    if (verticalUnit == 2)
        return decimals > 0 ? text(static_cast<float>(num::lenient(num::format(value, pattern(decimals, '#').c_str()))))
                            : truncText(value);
    // The default of -1 decimals ends up as two here, while in Bits mode it selects the integer
    // part above.
    return num::format(value, pattern(std::max(decimals, 2), '0').c_str());
}

std::string pointerTimeText(float time, const std::string& unitText, bool withBlank)
{
    return num::format(time, "0.##") + (withBlank ? " " : "") + unitText;
}

std::string pointerAmplText(float value, int verticalUnit, const std::string& unitWord, int decimals)
{
    return "Ampl: " + amplitudeText(value, verticalUnit, decimals) + " " + unitWord;
}

Rate cursorRate(double dV, double dt, int timeExponent, const std::string& unitWord, RateRounding rounding)
{
    Rate rate;
    // A zero time difference returns value 0 with an empty unit and avoids the division below.
    if (dt == 0)
        return rate;
    // The exponent turns the shown time unit into seconds: 2 V over 4 ms is 2 / 0.004 = 500 V per
    // second.
    const double r = dV / (dt * std::pow(10.0, timeExponent));
    const double a = std::fabs(r);
    double scale = 1;
    const char* prefix = nullptr;
    static constexpr struct {
        double above;
        const char* prefix;
    } kPrefixes[] = {{1e3, " k "}, {1e6, " M "}, {1e9, " G "}, {1e12, " T "}};
    // There is no break: the limits ascend, so the last one exceeded wins. 2.5e6 passes " k " and
    // ends at " M " with the value 2.5. Exactly 1000 keeps no prefix.
    for (const auto& p : kPrefixes)
        if (a > p.above) {
            scale = 1 / p.above;
            prefix = p.prefix;
        }
    const bool two = rounding == RateRounding::TwoDecimals;
    if (!prefix) {
        rate.value = shownValue(r, two ? "###0.00" : "####.#");
    } else {
        const double scaled = (r < 0 ? -a : a) * scale;
        rate.value = shownValue(scaled, two && r < 0 ? "###0.00" : "####.0");
    }
    rate.unit = std::string(prefix ? prefix : "") + unitWord + "/sec.";
    return rate;
}

std::string cursorLine(int index, const std::string& valueText, const std::string& unitWord,
                       const std::string& timeText, const std::string& timeUnit)
{
    // The index counts from 0 but the text from 1, so index 0 is written as V1 and t1.
    const std::string n = std::to_string(index + 1);
    return "V" + n + " = " + valueText + " " + unitWord + " ; " + "t" + n + " = " + timeText + " " + timeUnit;
}

std::string differenceLine(const CursorValues& c1, const CursorValues& c2, int timeExponent,
                           const std::string& unitWord, const std::string& timeUnit, RateRounding rounding)
{
    // Both differences are rounded before the rate is taken, so the rate follows from the numbers
    // printed beside it. From 1.25 ms and 0.5 V to 3.75 ms and 1.5 V: dt 2.5, dV 1, rate 400.
    // Times whose difference rounds to 0.00 give a rate of 0 without a unit.
    const double dt = shownValue(static_cast<double>(c2.time) - c1.time, "0.00");
    const double dV = shownValue(static_cast<double>(c2.value) - c1.value, "0.00");
    const Rate rate = cursorRate(dV, dt, timeExponent, unitWord, rounding);
    return "dV =" + std::string("  ") + text(static_cast<float>(dV)) + " " + unitWord + " ; " + "dt = " +
           text(static_cast<float>(dt)) + " " + timeUnit + " ; " + "dV/dt =" + text(static_cast<float>(rate.value)) +
           " " + rate.unit;
}

// ---- amplitude readouts ------------------------------------------------------------

Extremes maxMin(const float* samples, int n)
{
    Extremes e;
    // The first four and the last three samples never take part.
    if (!samples || n - 4 < 4)
        return e;
    // Seeded from a real sample and not from 0, so a trace entirely above or below zero reports
    // its true extremes. The check above needs n of at least 8, where sample 4 is the only one
    // that counts.
    e.maxAmp = e.minAmp = samples[4];
    for (int k = 4; k <= n - 4; ++k) {
        e.maxAmp = std::max(e.maxAmp, samples[k]);
        e.minAmp = std::min(e.minAmp, samples[k]);
    }
    return e;
}

std::array<AmplitudeLine, 3> amplitudeLines(const Extremes& e, float unitFactor, const std::string& unitWord,
                                            bool maxOn, bool minOn, bool peakPeakOn, int decimals)
{
    const float peakPeak = e.maxAmp * unitFactor - e.minAmp * unitFactor;
    // The axis passes -1 for whole bits, so the floor of two also covers that case. Texts are
    // built for hidden lines too; the shown flag alone decides whether they get a place.
    const std::string p = pattern(std::max(decimals, 2), '#');
    return {{
        {maxOn, "Max.Amp: " + num::format(e.maxAmp * unitFactor, p.c_str()) + " " + unitWord},
        {minOn, "Min.Amp: " + num::format(e.minAmp * unitFactor, p.c_str()) + " " + unitWord},
        {peakPeakOn, "Peak_Peak: " + num::format(peakPeak, p.c_str()) + " " + unitWord},
    }};
}

std::array<int, 3> amplitudeLefts(const std::array<AmplitudeLine, 3>& lines, const std::array<int, 3>& widths,
                                  int left)
{
    std::array<int, 3> lefts{-1, -1, -1};
    double x = left;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].shown)
            continue;
        lefts[k] = static_cast<int>(x);
        // A hidden line leaves x alone and takes no room. From left 5, widths 80 and 90 put the
        // lines at 5 and 95, and a third at 195.
        x = static_cast<double>(num::roundHalfEven(lefts[k] + widths[k] + 10.0));
    }
    return lefts;
}

std::array<AmplitudePlace, 3> amplitudePlaces(const std::array<AmplitudeLine, 3>& lines,
                                              const std::array<int, 3>& widths, int left, int right)
{
    std::array<AmplitudePlace, 3> places;
    double x = left;
    // Counts the rows used inside the plot. Once it is above 0, all later lines go inside too,
    // even one short enough for the row above, so the reading order is kept.
    int inside = 0;
    bool first = true;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].shown)
            continue;
        if (first) {
            places[k] = {static_cast<int>(x) + widths[k] <= right ? static_cast<int>(x) : std::max(right - widths[k], 0),
                         0};
        } else if (inside == 0 && x + widths[k] <= right) {
            places[k] = {static_cast<int>(x), 0};
        } else {
            // Example: left 10, right 200 and widths 80, 90, 120 place the lines at 10 and 100 in
            // row 0; the third would end at 320 and goes to left 10 in row 1. The continue skips
            // the advance of x, which belongs to row 0 only.
            places[k] = {left, ++inside};
            continue;
        }
        first = false;
        x = static_cast<double>(num::roundHalfEven(places[k].left + widths[k] + 10.0));
    }
    return places;
}

} // namespace vx::timeview
