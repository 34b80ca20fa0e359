#pragma once
// Measurements of one magnitude spectrum: the largest bin is the fundamental,
// the bins around its multiples are harmonics, every other bin from 2 up is
// noise. From those three disjoint sets come
// SNR, THD, THD+N, SFDR, SINAD and ENOB.
//
// A bin belongs to at most one set, so that no energy is counted twice: a
// windowed tone spreads over several bins, and a bin counted both as
// fundamental and as noise would make a clean tone read as noisy.

#include <optional>
#include <span>
#include <vector>

namespace vx {

// Half-width W of the fundamental's window (the harmonic windows are W + 1):
// 10 bins, 20 for data wider than 8 bits, 16 for Tektronix records.
int measurementHalfWidth(int dataBits, bool fileIsSht);

// The bins of each set, ascending, each within 0 .. bins - 1.
struct MeasurementBins {
    std::vector<int> fundamental;
    std::vector<int> harmonics;
    std::vector<int> noise;
    // Harmonics in range left out because they lie inside the fundamental's
    // window (a peak in the lowest bins).
    int unresolvedHarmonics = 0;
};

// The sets for a fundamental at bin `peakBin` of `bins` computed bins.
MeasurementBins measurementBins(int peakBin, int bins, int halfWidth);

// The bin of the largest spur at or above twice the fundamental: the bin
// that stands highest above the mean of its neighbourhood, the fundamental's
// window left out of that mean. None when no bin of that range stands above
// its neighbourhood.
std::optional<int> largestSpurBin(std::span<const float> mag, int peakBin, int bins, int halfWidth);

// The six figures; an empty one is undefined for this spectrum, in dB and in
// per cent alike. All are empty when the peak is no tone (DC, a flank of a
// stronger bin inside its window, or no more power than the rest of the
// measured bins); SNR, SINAD, ENOB and THD+N when too few noise bins are left
// to measure noise; THD with no harmonic in range or a zero harmonic power;
// SFDR with no spur. When a harmonic lies inside the fundamental's window
// (a tone in the lowest bins), THD, THD+N, SINAD and ENOB are empty: the
// distortion cannot be measured. ENOB is never below 0.
struct Measurements {
    std::optional<double> snr;   // dB
    std::optional<double> thd;   // dB or per cent
    std::optional<double> sfdr;  // dB, positive when the spur lies below the fundamental
    std::optional<double> sinad; // dB
    std::optional<double> enob;  // bits
    std::optional<double> thdn;  // dB or per cent
};

struct MeasurementInput {
    std::span<const float> mag; // magnitude of each bin, bin 0 first
    int peakBin = 0;
    int bins = 0;               // bins computed (AnalysisBins); reads stay below it
    int halfWidth = 10;
    bool thdInDb = true;        // THD and THD+N in dB, else in per cent
};

Measurements measureSpectrum(const MeasurementInput& in);

} // namespace vx
