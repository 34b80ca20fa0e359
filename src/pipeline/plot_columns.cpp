#include "pipeline/plot_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/level_columns.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "platform/numbers.h"

namespace vx {

namespace {

int lastIndex(const std::vector<float>& v)
{
    return static_cast<int>(v.size()) - 1;
}

// Log10 of every bin index up to `last` as float, bin 0 left out (Log10
// gives 0 the floor of the full scale): the same values as Log10, computed
// once instead of one logarithm per point and pass.
const float* logOfBins(int last)
{
    static std::vector<float> table;
    if (static_cast<size_t>(last) >= table.size()) {
        const size_t from = std::max<size_t>(table.size(), 1);
        table.resize(std::max(static_cast<size_t>(last) + 1, 2 * table.size()));
        for (size_t i = from; i < table.size(); ++i)
            table[i] = static_cast<float>(log10WithFloor(static_cast<double>(i), 1.0f));
    }
    return table.data();
}

// Whole groups of b bins from 0 while a group fits in 0..bins-1 (the bins
// after the last whole group are not plotted).
int wholeGroups(int bins, int b)
{
    return b > 0 && bins >= b ? (bins - b) / b + 1 : 0;
}

// The log of each point's bin, for the logarithmic axis.
void logsOfPoints(const std::vector<int>& pointBins, int groups, int b, std::vector<float>* logBins)
{
    if (logBins && groups > 0) {
        logBins->resize(static_cast<size_t>(groups));
        const float* logs = logOfBins(groups * b);
        const float logOfZero = static_cast<float>(Log10(0));
        if (b == 1) { // every bin is its own point
            std::copy_n(logs + 1, groups - 1, logBins->begin() + 1);
            (*logBins)[0] = logOfZero;
        } else {
            kernels::logsOfBins(pointBins.data(), groups, logs, logOfZero, logBins->data());
        }
    } else if (logBins) {
        logBins->clear();
    }
}

std::vector<int>& pointBins()
{
    static std::vector<int> bins;
    return bins;
}

void mapWholeGroups(const std::vector<float>& source, int bins, int b, std::vector<float>& values,
                    std::vector<float>* logBins)
{
    const int groups = wholeGroups(bins, b);
    std::vector<int>& points = pointBins();
    values.resize(static_cast<size_t>(groups));
    points.resize(static_cast<size_t>(groups));
    kernels::groupMaxima(source.data(), groups, b, values.data(), points.data());
    logsOfPoints(points, groups, b, logBins);
}

// The points of the current spectrum: from its levels, or from its
// magnitudes where the pass left the levels to the columns.
void mapSpectrumGroups(int bins, int b)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    SpectrumPoints& points = st.PlotPoints;
    const int groups = wholeGroups(bins, b);
    const size_t covered = static_cast<size_t>(groups) * static_cast<size_t>(b);
    c.PlotValues.resize(static_cast<size_t>(groups));
    points.bins.resize(static_cast<size_t>(groups));
    points.binsPerPoint = b;
    points.logsLeft = true;
    // The values alone; the bins, which only the logs need, come with them.
    points.binsLeft = st.LevelsPending && covered <= static_cast<size_t>(std::max(st.PendingLevelCount, 0)) &&
                      covered <= c.SpectrumMag.size() &&
                      kernels::levelGroupMaxima(c.SpectrumMag.data(), groups, b, st.PendingLevelFullScale,
                                                c.PlotValues.data());
    if (points.binsLeft)
        return;
    // Levels of the pass, groups the kernel does not take, or a magnitude
    // whose quotient is not a normal float: from every level.
    settleLevels();
    kernels::groupMaxima(c.SpectrumLevels.data(), groups, b, c.PlotValues.data(), points.bins.data());
}

// References are handled per slot through the fields of that slot.
struct RefSlot {
    bool shown;
    int bins;
    float freqMax;
    float binWidth;
    int firstBin; // the reference bin display value 0 stands for
    const std::vector<float>& values;
    std::vector<float>& plotValues;
    std::vector<float>& plotLogBins;
    int& plotLast;
    int& binsPerPoint;
    std::vector<float>& spanPlotValues;
    int& spanPlotLast;
    int& spanFirstBin;
};

RefSlot refSlot(int slot)
{
    CommonSettings& c = common();
    if (slot == 1)
        return {c.FftRef1Shown || c.FftRefSlot == 1, c.FftRef1Bins, c.FftRef1FreqMax, c.FftRef1BinWidth,
                c.FftRef1FirstBin, c.FftRef1Values, c.FftRef1PlotValues, c.FftRef1PlotLogBins,
                c.FftRef1PlotLast, c.FftRef1BinsPerPoint, c.FftRef1SpanPlotValues, c.FftRef1SpanPlotLast,
                c.FftRef1SpanFirstBin};
    return {c.FftRef2Shown || c.FftRefSlot == 2, c.FftRef2Bins, c.FftRef2FreqMax, c.FftRef2BinWidth,
            c.FftRef2FirstBin, c.FftRef2Values, c.FftRef2PlotValues, c.FftRef2PlotLogBins,
            c.FftRef2PlotLast, c.FftRef2BinsPerPoint, c.FftRef2SpanPlotValues, c.FftRef2SpanPlotLast,
            c.FftRef2SpanFirstBin};
}

// The last value index that holds the reference's data: the display values
// past its bins in use less its first bin are no data (they stay 0, which
// would read as 0 dB). -1 when the slot holds nothing to map.
int lastDataIndex(const RefSlot& slot)
{
    if (slot.bins < 1 || !(slot.binWidth > 0) || !std::isfinite(slot.binWidth) || slot.firstBin < 0)
        return -1;
    return std::min(slot.bins - slot.firstBin, lastIndex(slot.values));
}

// Columns a reference takes on the current axis: all of them when it reaches
// FreqMax, else the part of the axis up to its top frequency. 0 when that
// cannot be worked out.
int refColumns(const RefSlot& slot)
{
    const CommonSettings& c = common();
    if (slot.freqMax > c.FreqMax)
        return c.PlotColumns;
    double columns;
    if (c.XScale == 2) {
        const float r = static_cast<float>(c.PlotColumns / Log10(c.FftLength / 2.0));
        columns = r * Log10(static_cast<double>(slot.freqMax) / c.BinWidth);
    } else {
        columns = static_cast<double>(slot.freqMax) * c.PlotColumns / c.FreqMax;
    }
    if (!std::isfinite(columns) || columns < 0 || columns > 1e9)
        return 0;
    return static_cast<int>(num::roundHalfEven(columns));
}

bool mapRefFull(const RefSlot& slot)
{
    const int columns = refColumns(slot);
    const int bins = lastDataIndex(slot);
    if (columns <= 0 || bins < 0)
        return false;
    const int b = slot.bins / columns + 1;
    common().BinsPerColumn = b;
    slot.binsPerPoint = b;
    // The log of each point's reference bin, which its value index stands
    // for only where the values start at bin 0.
    mapWholeGroups(slot.values, bins, b, slot.plotValues, slot.firstBin > 0 ? nullptr : &slot.plotLogBins);
    if (slot.firstBin > 0) {
        const std::vector<int>& points = pointBins();
        const float* logs = logOfBins(bins + slot.firstBin);
        slot.plotLogBins.resize(slot.plotValues.size());
        for (size_t j = 0; j < slot.plotLogBins.size(); ++j)
            slot.plotLogBins[j] = logs[points[j] + slot.firstBin];
    }
    slot.plotLast = lastIndex(slot.plotValues);
    return true;
}

bool mapRefSpan(const RefSlot& slot)
{
    CommonSettings& c = common();
    const int dataLast = lastDataIndex(slot);
    if (c.PlotColumns <= 0 || dataLast < 0)
        return false;
    // The span's band in Hz, in the reference's own bins: the live curve's
    // bins stand for frequencies only at the bin width in force.
    const double firstF = c.SpanStart / static_cast<double>(slot.binWidth);
    const double lastF = c.SpanEnd / static_cast<double>(slot.binWidth);
    if (!std::isfinite(firstF) || !std::isfinite(lastF) || std::fabs(firstF) > 1e9 || std::fabs(lastF) > 1e9)
        return false;
    const int first = static_cast<int>(num::roundHalfEven(firstF));
    const int last = static_cast<int>(num::roundHalfEven(lastF));
    const int b = std::max((last - first) / c.PlotColumns + 1, 1);
    c.BinsPerColumn = b;
    // In reference bins: values past the bins in use (kept until the next
    // rebuild of the display values) lie above the current axis.
    const int from = std::max(first, slot.firstBin);
    const int top = dataLast + slot.firstBin;
    slot.spanPlotValues.clear();
    slot.spanFirstBin = from;
    // Every bin starts a point: each is the largest of the b values from it,
    // cut at the end of the reference.
    for (int s = from; s <= last + 1 && s <= top; ++s)
        slot.spanPlotValues.push_back(
            groupMaximum(slot.values, s - slot.firstBin, std::min(s + b - 1, top) - slot.firstBin).value);
    slot.spanPlotLast = lastIndex(slot.spanPlotValues);
    return true;
}

// A slot with nothing to map on this axis shows nothing: the points it held
// were made for another. True when it held some.
bool clearRefFull(const RefSlot& slot)
{
    const bool held = !slot.plotValues.empty();
    slot.plotValues.clear();
    slot.plotLogBins.clear();
    slot.plotLast = -1;
    return held;
}

bool clearRefSpan(const RefSlot& slot)
{
    const bool held = !slot.spanPlotValues.empty();
    slot.spanPlotValues.clear();
    slot.spanPlotLast = -1;
    return held;
}

} // namespace

const std::vector<float>& plotLogBins()
{
    SpectrumPoints& points = pipelineState().PlotPoints;
    std::vector<float>& logs = common().PlotLogBins;
    if (points.logsLeft) {
        points.logsLeft = false;
        const int groups = static_cast<int>(points.bins.size());
        if (points.binsLeft) {
            // The points' values stand; their bins from every level.
            points.binsLeft = false;
            static std::vector<float> values;
            values.resize(points.bins.size());
            kernels::groupMaxima(spectrumLevels().data(), groups, points.binsPerPoint, values.data(),
                                 points.bins.data());
        }
        logsOfPoints(points.bins, groups, points.binsPerPoint, &logs);
    }
    return logs;
}

ColumnPoint groupMaximum(const std::vector<float>& values, int from, int to)
{
    const int bin = kernels::groupMaximumBin(values.data(), from, to);
    return {values[static_cast<size_t>(bin)], bin};
}

void SamToWidth()
{
    mapPlotPoints();
    if (!common().SpectrumResizing)
        callSpectrumResized();
}

void mapPlotPoints()
{
    CommonSettings& c = common();
    if (c.SpanOn) {
        GenDrawSpan();
    } else {
        // GenDraw leaves DisplayBins at its last point's index: mapped again
        // from there, the points would cover the lower bins alone.
        c.DisplayBins = halfBins(c.FftLength);
        GenDraw();
    }
}

void GenDraw()
{
    CommonSettings& c = common();
    if (c.PlotColumns <= 0 || c.DisplayBins < 0)
        return;
    // Never group past the levels the level pass computed.
    const int bins = std::min(c.DisplayBins, lastIndex(c.SpectrumLevels));
    if (bins < 0)
        return;
    const int b = bins / c.PlotColumns + 1;
    c.BinsPerColumn = b;
    mapSpectrumGroups(bins, b);
    c.DisplayBins = c.PlotLast = lastIndex(c.PlotValues);

    if (c.ScrollBackward && c.BottomScan >= 1) {
        const int bottomBins = std::min(bins, lastIndex(c.BottomSpectrumLevels));
        mapWholeGroups(c.BottomSpectrumLevels, bottomBins, b, c.BottomPlotValues, &c.BottomPlotLogBins);
    }
}

int lastLevelBin()
{
    const CommonSettings& c = common();
    // The level array has one element more than the spectrum has bins, and
    // that element is no level.
    int top = lastIndex(c.SpectrumLevels);
    if (c.AnalysisBins > 0 && c.AnalysisBins <= top)
        top = c.AnalysisBins - 1;
    return top;
}

void GenDrawSpan()
{
    CommonSettings& c = common();
    if (c.PlotColumns <= 0 || c.SpectrumLevels.empty())
        return;
    settleLevels();
    const int first = std::max(c.SpanFirstBin, 0);
    const int last = c.SpanLastBin;
    const int b = std::max((last - c.SpanFirstBin) / c.PlotColumns + 1, 1);
    c.BinsPerColumn = b;
    const int top = lastLevelBin();
    c.SpanPlotValues.clear();
    for (int s = first; s <= last + 1 && s <= top; s += b)
        c.SpanPlotValues.push_back(groupMaximum(c.SpectrumLevels, s, std::min(s + b - 1, top)).value);
    c.SpanPlotLast = c.PlotLast = lastIndex(c.SpanPlotValues);
}

namespace {

// The references follow the full-band axis unless a span is shown: the
// spectrum view draws a span, and its references, on either frequency scale.
bool referencesOnFullAxis()
{
    const CommonSettings& c = common();
    return !(c.SpanOn && (c.XScale == 1 || c.XScale == 2));
}

// Maps every shown reference with `map`, each on its own: a slot with
// nothing to map (never set, a refused Load, a curve narrower than a column
// of this axis) is emptied and passed over, so it never hides the other.
// True when either slot's points changed.
bool mapShownReferences(bool (*map)(const RefSlot&), bool (*clear)(const RefSlot&))
{
    bool changed = false;
    for (int slot = 1; slot <= 2; ++slot) {
        const RefSlot s = refSlot(slot);
        if (s.shown && (map(s) || clear(s)))
            changed = true;
    }
    return changed;
}

} // namespace

void SamToWidth_Ref()
{
    if (referencesOnFullAxis())
        GenDraw_Ref();
    else
        GenDrawSpan_Ref();
}

bool mapFullReferences()
{
    return mapShownReferences(mapRefFull, clearRefFull);
}

void GenDraw_Ref()
{
    // Nothing changed: the redraw is left out.
    if (mapFullReferences())
        callDrawRef();
}

bool mapSpanReferences()
{
    return mapShownReferences(mapRefSpan, clearRefSpan);
}

void mapReferences()
{
    if (referencesOnFullAxis())
        mapFullReferences();
    else
        mapSpanReferences();
}

void GenDrawSpan_Ref()
{
    if (mapSpanReferences())
        callDrawS();
}

} // namespace vx
