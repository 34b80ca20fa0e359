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

    // The fundamental: its whole window, clipped to bin 1 below and to the
    // last bin above. Where the peak bin alone stood for a tone near either
    // end, the rest of its main lobe and skirt was counted nowhere (at the
    // top) or went to the harmonic windows of its nearest multiples (at the
    // bottom), and read as missing power or as distortion.
    std::vector<char> fund(n, 0);
    const bool lowPeak = k0 - w < 1;
    const int64_t fundLast = std::min<int64_t>(k0 + w, bins - 1);
    mark(fund, lowPeak ? std::min<int64_t>(k0, 1) : k0 - w, fundLast);

    // Harmonics 2 to 7, each with a window of W + 1 on either side, from bin 2
    // up; a bin shared by two windows or by the fundamental counts once. A
    // multiple inside the fundamental's window cannot be told from the tone:
    // it is no harmonic of the measurement but an unresolved one, whether or
    // not its own window would fit below the last bin. So that test comes
    // first; the first multiple whose window does not fit ends the list.
    std::vector<char> harm(n, 0);
    for (int h = 1; h <= kLastHarmonicStep; ++h) {
        const int64_t centre = (h + 1) * k0;
        if (lowPeak && centre <= fundLast) {
            ++out.unresolvedHarmonics;
            continue;
        }
        if (!multipleInRange(k0, h, halfWidth, bins))
            break;
        mark(harm, std::max<int64_t>(centre - w1, 2), centre + w1);
    }
    for (size_t k = 0; k < n; ++k)
        if (fund[k])
            harm[k] = 0;

    // Noise: every bin from 2 up that lies neither in the fundamental's
    // window (the whole window k0 - W .. k0 + W, so that the tone's skirt is
    // no noise) nor in a harmonic window.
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
    // The tone's own window (DC and bin 1 with it for a peak in the lowest
    // bins) is no neighbourhood of a spur: a candidate near a low tone would
    // be measured against the tone's main lobe and never stand out of it.
    const int64_t toneFirst = std::max<int64_t>(static_cast<int64_t>(peakBin) - halfWidth, 0);
    const int64_t toneLast = static_cast<int64_t>(peakBin) + halfWidth;
    auto inTone = [&](int64_t j) { return j >= toneFirst && j <= toneLast; };
    double best = -100.0;
    double bestDiff = 0.0;
    std::optional<int> bestBin;
    const int64_t lowest = 2 * static_cast<int64_t>(peakBin);
    for (int64_t k = bins - 1; k >= lowest; --k) {
        const double x = mag[static_cast<size_t>(k)];
        if (!(x > best))
            continue;
        // The mean of the neighbourhood k - W .. k + W without the tone's
        // window: the bin itself and its other values summed, over one value
        // fewer than that (2W where nothing is left out). Nothing left but
        // the bin: no mean, the bin cannot be judged.
        const int64_t from = std::max<int64_t>(k - halfWidth, 0);
        const int64_t to = std::min<int64_t>(k + halfWidth, bins - 1);
        double sum = x;
        int64_t count = 1;
        for (int64_t j = from; j <= to; ++j)
            if (j != k && !inTone(j)) {
                sum += mag[static_cast<size_t>(j)];
                ++count;
            }
        if (count < 2)
            continue;
        const double mean = sum / static_cast<double>(count - 1);
        if (x - mean > bestDiff) {
            best = x;
            bestDiff = x - mean;
            bestBin = static_cast<int>(k);
        }
    }
    return bestBin;
}

namespace {

// The fewest noise bins an SNR, SINAD, ENOB or THD+N is measured from. For
// noise, the power of one bin scatters as much as its mean (an exponential
// spread: the bin's real and imaginary parts are two Gaussian values), so a
// sum over M bins scatters by 1/sqrt(M) of itself. From 16 bins on that is a
// quarter or less, about 1 dB of the figure from one trace of the same noise
// to the next; below, the figure says more about which bins were left than
// about the noise (one bin at N 64 read 88 dB where 40 was true).
constexpr size_t kMinNoiseBins = 16;

// Whether the peak is a tone that can be measured: not DC, the largest bin of
// its own window (not the flank of something stronger below the bins the
// peak search takes, such as DC leaking through the window), and with more
// power than everything else that is measured. A flat spectrum (an impulse,
// white noise) or a DC offset has no such tone, and every ratio to it would
// describe an arbitrary bin.
bool standsOut(std::span<const float> mag, int peakBin, const MeasurementBins& sets, double s, double rest)
{
    if (peakBin < 1 || !(s > 0) || !std::isfinite(s))
        return false;
    const float peak = mag[static_cast<size_t>(peakBin)];
    for (int k : sets.fundamental)
        if (mag[static_cast<size_t>(k)] > peak)
            return false;
    return s > rest;
}

} // namespace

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
    if (!standsOut(in.mag, in.peakBin, sets, s, pn + ph))
        return m;
    const bool noiseBins = sets.noise.size() >= kMinNoiseBins;
    const bool harmonicBins = !sets.harmonics.empty();
    // A multiple inside the tone's window is always one of the lowest
    // (2nd, 3rd ...), which carry most of a signal's distortion: with one of
    // them unmeasured, the rest would be no measure of the distortion.
    const bool distortionKnown = sets.unresolvedHarmonics == 0;

    // A ratio in dB or in per cent, none where it is zero or not finite in
    // either unit: a figure reads "N/A" in both units or in neither.
    auto ratioFigure = [&](double power) -> std::optional<double> {
        const std::optional<double> db = powerDb(power, s);
        if (!db || in.thdInDb)
            return db;
        return 100.0 * std::sqrt(power / s);
    };

    if (noiseBins)
        m.snr = powerDb(s, pn);
    if (distortionKnown && harmonicBins)
        m.thd = ratioFigure(ph);
    if (distortionKnown && noiseBins) {
        m.sinad = powerDb(s, pn + ph);
        m.thdn = ratioFigure(pn + ph);
    }
    // Fewer than no bits is no resolution.
    if (m.sinad && *m.sinad >= 1.76)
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
