#include "pipeline/measurements.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr int kLastHarmonicStep = 6; // harmonics 2 to 7

// dB of a power ratio; none when the ratio is not a positive finite number.
std::optional<double> powerDb(double numerator, double denominator)
{
    const double r = numerator / denominator;
    if (!(r > 0) || !std::isfinite(r))
        return std::nullopt;
    return 10.0 * std::log10(r);
}

double sumOfSquares(std::span<const float> mag, const std::vector<int>& bins)
{
    double s = 0;
    for (int k : bins) {
        const double x = mag[static_cast<size_t>(k)];
        s += x * x;
    }
    return s;
}

std::vector<int> listOf(const std::vector<char>& member)
{
    std::vector<int> out;
    for (size_t k = 0; k < member.size(); ++k)
        if (member[k])
            out.push_back(static_cast<int>(k));
    return out;
}

// Marks first..last (clipped to the mask) as members.
void mark(std::vector<char>& member, int64_t first, int64_t last)
{
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, static_cast<int64_t>(member.size()) - 1);
    for (int64_t k = first; k <= last; ++k)
        member[static_cast<size_t>(k)] = 1;
}

// True while harmonic step h (multiple h + 1) still lies with its whole
// window below the last bin.
bool multipleInRange(int64_t peakBin, int h, int halfWidth, int bins)
{
    return (h + 1) * peakBin + halfWidth + 1 < bins;
}

} // namespace

int measurementHalfWidth(int dataBits, bool fileIsSht)
{
    if (fileIsSht)
        return 16;
    return dataBits > 8 ? 20 : 10;
}

MeasurementBins measurementBins(int peakBin, int bins, int halfWidth)
{
    MeasurementBins out;
    if (bins <= 0 || peakBin < 0 || peakBin >= bins || halfWidth < 0)
        return out;
    const int64_t k0 = peakBin;
    const int64_t w = halfWidth;
    const int64_t w1 = w + 1;
    const size_t n = static_cast<size_t>(bins);

    // The fundamental: its whole window. A peak in the lowest bins keeps the
    // part of its window from bin 1 up: the peak bin alone would leave the
    // tone's main lobe and skirt to the harmonic windows of its nearest
    // multiples, which then read as distortion stronger than the tone. A
    // window reaching past the last bin leaves the peak bin alone.
    std::vector<char> fund(n, 0);
    const bool lowPeak = k0 - w < 1;
    if (lowPeak)
        mark(fund, std::min<int64_t>(k0, 1), k0 + w);
    else if (k0 + w <= bins - 1)
        mark(fund, k0 - w, k0 + w);
    else
        fund[static_cast<size_t>(k0)] = 1;

    // Harmonics 2 to 7, each with a window of W + 1 on either side, from bin 2
    // up; a bin shared by two windows or by the fundamental counts once. A
    // multiple inside the fundamental's window cannot be told from the tone:
    // it is no harmonic of the measurement.
    std::vector<char> harm(n, 0);
    for (int h = 1; h <= kLastHarmonicStep && multipleInRange(k0, h, halfWidth, bins); ++h) {
        const int64_t centre = (h + 1) * k0;
        if (lowPeak && centre <= k0 + w) {
            ++out.unresolvedHarmonics;
            continue;
        }
        mark(harm, std::max<int64_t>(centre - w1, 2), centre + w1);
    }
    for (size_t k = 0; k < n; ++k)
        if (fund[k])
            harm[k] = 0;

    // Noise: every bin from 2 up that lies neither in the fundamental's
    // window (the whole window, also where only the peak bin counts as the
    // fundamental, so that the tone's skirt is no noise) nor in a harmonic
    // window.
    std::vector<char> noise(n, 0);
    mark(noise, 2, bins - 1);
    for (int64_t k = std::max<int64_t>(k0 - w, 0); k <= std::min<int64_t>(k0 + w, bins - 1); ++k)
        noise[static_cast<size_t>(k)] = 0;
    for (size_t k = 0; k < n; ++k)
        if (fund[k] || harm[k])
            noise[k] = 0;

    out.fundamental = listOf(fund);
    out.harmonics = listOf(harm);
    out.noise = listOf(noise);
    return out;
}

std::optional<int> largestSpurBin(std::span<const float> mag, int peakBin, int bins, int halfWidth)
{
    bins = std::min<int>(bins, static_cast<int>(std::min<size_t>(mag.size(), 0x7fffffff)));
    if (bins <= 0 || peakBin < 0 || halfWidth < 0)
        return std::nullopt;
    double best = -100.0;
    double bestDiff = 0.0;
    std::optional<int> bestBin;
    const int64_t lowest = 2 * static_cast<int64_t>(peakBin);
    for (int64_t k = bins - 1; k >= lowest; --k) {
        const double x = mag[static_cast<size_t>(k)];
        if (!(x > best))
            continue;
        // The mean of the neighbourhood, the bin itself included, over one
        // value fewer than it sums (2W for a whole window).
        const int64_t from = std::max<int64_t>(k - halfWidth, 0);
        const int64_t to = std::min<int64_t>(k + halfWidth, bins - 1);
        double sum = 0;
        for (int64_t j = from; j <= to; ++j)
            sum += mag[static_cast<size_t>(j)];
        const int64_t count = to - from + 1;
        const double mean = count > 1 ? sum / static_cast<double>(count - 1) : 0.0;
        if (x - mean > bestDiff) {
            best = x;
            bestDiff = x - mean;
            bestBin = static_cast<int>(k);
        }
    }
    return bestBin;
}

Measurements measureSpectrum(const MeasurementInput& in)
{
    Measurements m;
    const int bins = std::min<int>(in.bins, static_cast<int>(std::min<size_t>(in.mag.size(), 0x7fffffff)));
    if (bins <= 0 || in.peakBin < 0 || in.peakBin >= bins)
        return m;
    const MeasurementBins sets = measurementBins(in.peakBin, bins, in.halfWidth);
    const double s = sumOfSquares(in.mag, sets.fundamental);
    const double ph = sumOfSquares(in.mag, sets.harmonics);
    const double pn = sumOfSquares(in.mag, sets.noise);
    const bool fundamental = s > 0 && std::isfinite(s);
    const bool noiseBins = !sets.noise.empty();
    const bool harmonicBins = !sets.harmonics.empty();
    // Harmonics that lie in range but all within the tone's window: the
    // distortion is there and unmeasured, so no figure that holds it is shown.
    const bool distortionUnknown = !harmonicBins && sets.unresolvedHarmonics > 0;

    // A ratio in per cent, or in dB where a zero would mean minus infinity.
    auto ratioFigure = [&](double power) -> std::optional<double> {
        if (in.thdInDb)
            return powerDb(power, s);
        return 100.0 * std::sqrt(power / s);
    };

    if (fundamental && noiseBins)
        m.snr = powerDb(s, pn);
    if (fundamental && !distortionUnknown && (harmonicBins || !in.thdInDb))
        m.thd = ratioFigure(ph);
    if (fundamental && !distortionUnknown && (noiseBins || harmonicBins)) {
        m.sinad = powerDb(s, pn + ph);
        m.thdn = ratioFigure(pn + ph);
    }
    if (m.sinad)
        m.enob = (*m.sinad - 1.76) / 6.02;
    if (auto spur = largestSpurBin(in.mag, in.peakBin, bins, in.halfWidth)) {
        const double peak = in.mag[static_cast<size_t>(in.peakBin)];
        const double spurMag = in.mag[static_cast<size_t>(*spur)];
        if (auto db = powerDb(peak * peak, spurMag * spurMag))
            m.sfdr = *db;
    }
    return m;
}

} // namespace vx
