#include "pipeline/levels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/filter.h"
#include "pipeline/level_columns.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/spectrum_pass.h"

namespace vx {

namespace {

// Fits the span around the peak: the first bin on each side whose level lies
// AutotuneDb below PeakDb, or the end of the spectrum on a side without one.
// The threshold is a dB level, so bins are compared in dB in either display.
void AutotuneBand(int m)
{
    CommonSettings& c = common();
    const float threshold = static_cast<float>(c.PeakDb - c.AutotuneDb);
    const int peak = c.PeakBin;

    int first = 0;
    for (int k = peak; k >= 1; --k) {
        if (levelDb(c.SpectrumMag[static_cast<size_t>(k)]) < threshold) {
            first = k;
            break;
        }
    }
    int last = m - 1;
    for (int k = peak; k <= m - 1; ++k) {
        if (levelDb(c.SpectrumMag[static_cast<size_t>(k)]) < threshold) {
            last = k;
            break;
        }
    }
    c.SpanFirstBin = first;
    c.SpanLastBin = last;
    c.SpanOn = true;
    c.SpanStart = c.BinWidth * static_cast<float>(first);
    c.SpanEnd = c.BinWidth * static_cast<float>(last);
    c.SpanWidth = c.SpanEnd - c.SpanStart;
    c.SpanPlotLast = last - first;
    c.PlotLast = last - first;
}

// The bin of the largest magnitude, first of equal ones; the peak of a
// spectrum in which the search found no candidate.
int largestBinAnywhere(const std::vector<float>& mag, int m)
{
    int best = 0;
    for (int k = 1; k < m; ++k)
        if (mag[static_cast<size_t>(k)] > mag[static_cast<size_t>(best)])
            best = k;
    return best;
}

// The bin of the smallest magnitude above 0 (below the ceiling), first of
// equal ones; `fallback` when there is none.
int smallestNonZeroBin(const float* mag, int m, float ceiling, int fallback)
{
    int best = -1;
    for (int k = 0; k < m; ++k)
        if (mag[k] > 0 && mag[k] < ceiling && (best < 0 || mag[k] < mag[best]))
            best = k;
    return best < 0 ? fallback : best;
}

// Levels are rebuilt every pass; only the element past the last bin, which
// no level fills, is cleared.
void sizeLevels(std::vector<float>& levels, size_t bins)
{
    if (levels.size() != bins + 1)
        zeroedArray(levels, bins + 1);
    else
        levels[bins] = 0.0f;
}

void toLevels(const float* mag, int count, bool linear, float fullScale, float* levels)
{
    if (linear)
        std::copy_n(mag, count, levels);
    else
        kernels::levelsDb(mag, count, fullScale, levels);
}

// Levels, then peak and minimum, found on the magnitudes. Linear: of equal
// maxima the last wins. dB: the first, and DC and the lowest bins never peak.
// Both searches start from -FullScale, the minimum's from +FullScale.
int peakFrom()
{
    return common().YScaleLinear ? 0 : 3;
}

} // namespace

double Log10(double x)
{
    return log10WithFloor(x, common().FullScale);
}

float levelDb(float magnitude)
{
    return levelDbOf(magnitude, common().FullScale);
}

bool silentSpectrum()
{
    const CommonSettings& c = common();
    const size_t bins = std::min(static_cast<size_t>(std::max(c.AnalysisBins, 0)), c.SpectrumMag.size());
    if (bins == 0)
        return false;
    // Only the bins the peak search takes count: a constant offset alone
    // (DC in the dB display, where the lowest bins never peak) leaves it no
    // bin above zero, and its "peak" would be a zero bin at the floor level.
    const size_t from = static_cast<size_t>(peakFrom());
    const size_t first = bins > from ? from : 0;
    return std::none_of(c.SpectrumMag.begin() + static_cast<std::ptrdiff_t>(first),
                        c.SpectrumMag.begin() + static_cast<std::ptrdiff_t>(bins), [](float m) { return m > 0; });
}

bool spectrumWithoutPeak()
{
    const CommonSettings& c = common();
    const size_t bins = std::min(static_cast<size_t>(std::max(c.AnalysisBins, 0)), c.SpectrumMag.size());
    // With no bin above the ones the peak search leaves out (N of 2 or 4 in
    // the dB display), its fallback "peak" is DC or its leakage.
    return silentSpectrum() || (bins > 0 && bins <= static_cast<size_t>(peakFrom()));
}

float plotTopDb()
{
    const CommonSettings& c = common();
    if (c.ShowAsDbfs)
        return static_cast<float>(c.OffsetLog);
    return silentSpectrum() ? 0.0f : static_cast<float>(c.PeakDb);
}

float bottomPlotTopDb()
{
    const CommonSettings& c = common();
    if (c.ShowAsDbfs)
        return static_cast<float>(c.OffsetLog);
    // The peak as the level pass finds it: above the lowest bins, or
    // anywhere when the spectrum has no higher bin.
    const int m = std::min(std::max(c.AnalysisBins, 0), static_cast<int>(c.BottomSpectrumMag.size()));
    const int from = m > peakFrom() ? peakFrom() : 0;
    float peak = 0;
    for (int k = from; k < m; ++k)
        peak = std::max(peak, c.BottomSpectrumMag[static_cast<size_t>(k)]);
    if (!(peak > 0))
        return 0.0f;
    return static_cast<float>(20.0 * Log10(static_cast<double>(peak) / c.FullScale));
}

void settleLevels()
{
    PipelineState& st = pipelineState();
    if (!st.LevelsPending)
        return;
    st.LevelsPending = false;
    CommonSettings& c = common();
    const size_t count =
        std::min({static_cast<size_t>(std::max(st.PendingLevelCount, 0)), c.SpectrumMag.size(), c.SpectrumLevels.size()});
    kernels::levelsDb(c.SpectrumMag.data(), static_cast<int>(count), st.PendingLevelFullScale,
                      c.SpectrumLevels.data());
}

const std::vector<float>& spectrumLevels()
{
    settleLevels();
    return common().SpectrumLevels;
}

namespace {

// The bins the level pass covers, with the peak hold and the level arrays
// sized for them.
int prepareLevelPass()
{
    CommonSettings& c = common();
    const int m = std::clamp(c.DisplayBins, 0, static_cast<int>(c.SpectrumMag.size()));
    const size_t mz = static_cast<size_t>(m);
    // Both routes rewrite every level (or leave them all to be computed).
    pipelineState().LevelsPending = false;
    // A cleared hold (or one sized for a shorter spectrum) starts afresh.
    if (c.FftMode == ModePeakHold && c.PeakHoldMag.size() < mz)
        c.PeakHoldMag.assign(mz + 1, 0.0f);
    sizeLevels(c.SpectrumLevels, mz);
    if (c.ScrollBackward && c.BottomScan > 0) {
        sizeLevels(c.BottomSpectrumLevels, mz);
        const int end = static_cast<int>(std::min(mz, c.BottomSpectrumMag.size()));
        std::fill(c.BottomSpectrumLevels.begin() + end, c.BottomSpectrumLevels.end(), 0.0f);
        toLevels(c.BottomSpectrumMag.data(), end, c.YScaleLinear, c.FullScale, c.BottomSpectrumLevels.data());
    }
    return m;
}

// Whether the pass leaves the levels to the plot columns: the dB display of
// the whole spectrum at as many bins a column as the columns' kernel takes
// (see GenDraw). Autotune and a span read every level.
bool levelsLeftToColumns(int m)
{
    const CommonSettings& c = common();
    return !c.YScaleLinear && !c.SpanOn && !c.AutotuneOn && c.PlotColumns > 0 &&
           kernels::levelGroupMaximaApplies(m / c.PlotColumns + 1);
}

// What follows the levels and the searches (peak and minBin as largestBin and
// smallestBin found them): the peak and minimum readouts, autotune,
// whitening and the plot columns.
void finishLevelPass(int m, int peak, int minBin)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const float* mag = c.SpectrumMag.data();
    const bool peakFound = peak >= 0;
    if (peakFound)
        c.PeakBin = peak;
    minBin = std::max(minBin, 0);
    // A bin left at exactly 0 (a filtered band's rounding can give one) has
    // no level: its logarithm is the floor value, 10 x FullScale dB down, and
    // a dB range reaching it would show nothing but grid lines.
    if (m > 0 && mag[minBin] == 0)
        minBin = smallestNonZeroBin(mag, m, c.FullScale, minBin);
    // A spectrum too short for the dB rule (or of NaNs) must not leave the
    // peak on a bin of an earlier, longer spectrum.
    if (m > 0 && (!peakFound || c.PeakBin < 0 || c.PeakBin >= m))
        c.PeakBin = largestBinAnywhere(c.SpectrumMag, m);

    c.AnalysisBins = m;
    if (m > 0) {
        c.PeakFreq = static_cast<double>(c.BinWidth) * c.PeakBin;
        c.PeakDb = 20.0 * Log10(static_cast<double>(c.SpectrumMag[static_cast<size_t>(c.PeakBin)]) / c.FullScale);
        c.MinLevelDb = static_cast<float>(
            20.0 * Log10(static_cast<double>(c.SpectrumMag[static_cast<size_t>(minBin)]) / c.FullScale) -
            c.PlotTopDb);
        if (c.AutotuneOn)
            AutotuneBand(m);
    }
    if (c.WhiteningOn && !st.WhiteningPass)
        FyllWhite();
    SamToWidth();
}

} // namespace

void CreatedBArray()
{
    CommonSettings& c = common();
    const int m = prepareLevelPass();
    const size_t mz = static_cast<size_t>(m);
    if (c.FftMode == ModePeakHold) {
        for (size_t k = 0; k < mz; ++k) {
            c.PeakHoldMag[k] = std::max(c.PeakHoldMag[k], c.SpectrumMag[k]);
            c.SpectrumMag[k] = c.PeakHoldMag[k];
        }
    }
    const float fullScale = c.FullScale;
    const float* mag = c.SpectrumMag.data();
    toLevels(mag, m, c.YScaleLinear, fullScale, c.SpectrumLevels.data());
    const int peak = kernels::largestBin(mag, peakFrom(), m, -fullScale, c.YScaleLinear);
    const int minBin = kernels::smallestBin(mag, 0, m, fullScale);
    finishLevelPass(m, peak, minBin);
}

void levelPassAgain()
{
    CommonSettings& c = common();
    // The bins the last pass took; DisplayBins holds the last plot point's
    // index by now.
    if (c.AnalysisBins <= 0 || c.SpectrumMag.size() < static_cast<size_t>(c.AnalysisBins))
        return;
    c.DisplayBins = c.AnalysisBins;
    CreatedBArray();
}

void CreatedBArrayFromSpectrum(const float* half, float scale, float gain, float* re, float* im,
                               const void* ahead, size_t aheadBytes)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int m = prepareLevelPass();
    const bool leaveLevels = levelsLeftToColumns(m);
    kernels::BinWalk w;
    w.half = half;
    w.count = m;
    w.scale = scale;
    w.gain = gain;
    w.re = re;
    w.im = im;
    w.hold = c.FftMode == ModePeakHold ? c.PeakHoldMag.data() : nullptr;
    w.mag = c.SpectrumMag.data();
    w.levels = leaveLevels ? nullptr : c.SpectrumLevels.data();
    w.linear = c.YScaleLinear;
    w.fullScale = c.FullScale;
    w.peakFrom = peakFrom();
    w.peakFloor = -c.FullScale;
    w.peakLastOfEqual = c.YScaleLinear;
    w.minCeiling = c.FullScale;
    w.fetchAhead = ahead;
    w.fetchAheadBytes = aheadBytes;
    kernels::walkBins(w);
    st.LevelsPending = leaveLevels;
    st.PendingLevelCount = m;
    st.PendingLevelFullScale = c.FullScale;
    finishLevelPass(m, w.peakBin, w.minBin);
}

} // namespace vx
