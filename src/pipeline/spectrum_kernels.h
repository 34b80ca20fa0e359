#pragma once
// The per-bin arithmetic of the spectrum pass as flat loops over arrays, so
// the compiler turns them into SIMD code (spectrum_kernels.cpp is built with
// -O3 and, on x86-64, also for AVX2 and AVX-512, chosen at run time).
//
// Magnitudes, levels and phases are computed in single precision. Each result
// stays within a few float ulps of the double-precision formula it stands for
// (the values are stored as float and drawn at pixel resolution); zeros,
// infinities, NaNs and values near the float limits give what the formula
// gives. The window weights and the FFT output are handled exactly as before.

#include <cstddef>

namespace vx::kernels {

// mag[k] = 2 * sqrt(re[k]^2 + im[k]^2) / gain, k = 0..count-1.
void magnitudes(const float* re, const float* im, int count, float gain, float* mag);

// levels[k] = 20 * log10(mag[k] / fullScale), the quotient rounded to float
// first; a quotient of 0 gives zeroLevelDb(fullScale) (level_floor.h).
void levelsDb(const float* mag, int count, float fullScale, float* levels);

// deg[k] = Atan2(im[k], re[k]) / pi * 180, Atan2 being the program's angle
// with its treatment of values near zero.
void phaseDegrees(const float* re, const float* im, int count, double pi, float* deg);

// out[i] = float(weights[i] * samples[i]), the product in double; out may be
// samples itself.
void applyWeights(const float* samples, const double* weights, int n, float* out);

// applyWeights, with copy[i] = samples[i] as well, or out[i] with
// copyWindowed; out may be samples itself, copy neither of them.
void applyWeightsKeeping(const float* samples, const double* weights, int n, float* out, float* copy,
                         bool copyWindowed);

// The same with weights that are floats: out[i] = weights[i] * samples[i]
// in float, which is the double product rounded (a product of two floats is
// exact in double).
void applySingleWeights(const float* samples, const float* weights, int n, float* out);
void applySingleWeightsKeeping(const float* samples, const float* weights, int n, float* out, float* copy,
                               bool copyWindowed);

// FFTW's half spectrum (n/2 + 1 interleaved re, im pairs) times `scale` into
// re[0..n/2] and im[0..n/2]; the bins above mirror them (re[k] = re[n-k],
// im[k] = -im[n-k]) as the spectrum of a real signal does.
void unpackSpectrum(const float* halfSpectrum, int n, float scale, float* re, float* im);
// Bins 0..n/2 only, without their mirror images.
void unpackLowerSpectrum(const float* halfSpectrum, int n, float scale, float* re, float* im);

// The bin of the largest value of v[from..to-1] (NaNs never count): of equal
// maxima the first, or the last with lastOfEqual. Only values above `floor`
// (at least `floor` with lastOfEqual) qualify; -1 when none does.
int largestBin(const float* v, int from, int to, float floor, bool lastOfEqual);

// The bin of the smallest value of v[from..to-1] below `ceiling`, first of
// equal minima (NaNs never count); -1 when none is below it.
int smallestBin(const float* v, int from, int to, float ceiling);

// The largest of v[from..to] (both inclusive) taken as a running maximum that
// starts at v[from] and is replaced by every value at least as large: of equal
// maxima the last counts, and a NaN at `from` stays. Returns its bin.
int groupMaximumBin(const float* v, int from, int to);

// One walk over the bins of a forward transform, block by block while each
// block is in the first-level cache: what unpackLowerSpectrum, magnitudes,
// a peak hold, levelsDb (or a copy for the linear display), largestBin and
// smallestBin give one after the other, in one pass over memory.
struct BinWalk {
    const float* half = nullptr; // the transform's half spectrum: (re, im) pairs
    int count = 0;               // bins 0..count-1, at most n/2 + 1
    float scale = 1.0f;          // applied to each part first (1/N)
    float gain = 1.0f;           // as magnitudes takes it
    float* re = nullptr;         // the scaled parts, when wanted
    float* im = nullptr;
    // When set: hold[k] = mag[k] = std::max(hold[k], mag[k]) before levels
    // and searches.
    float* hold = nullptr;
    float* mag = nullptr;
    float* levels = nullptr;     // none wanted when null
    bool linear = false;         // levels are the magnitudes themselves
    float fullScale = 1.0f;      // levelsDb's full scale
    // largestBin(mag, peakFrom, count, peakFloor, peakLastOfEqual) and
    // smallestBin(mag, 0, count, minCeiling), left in peakBin and minBin.
    int peakFrom = 0;
    float peakFloor = 0.0f;
    bool peakLastOfEqual = false;
    float minCeiling = 0.0f;
    int peakBin = -1;
    int minBin = -1;
    // Bytes the caller reads next (the next trace), fetched into the cache a
    // slice per block while the arithmetic runs; none when null.
    const void* fetchAhead = nullptr;
    size_t fetchAheadBytes = 0;
};
void walkBins(BinWalk& w);

// groupMaximumBin over `groups` consecutive groups of `size` values from
// v[0]: values[g] and bins[g] are the maximum of group g and its bin.
void groupMaxima(const float* v, int groups, int size, float* values, int* bins);

// out[g] = logs[bins[g]] for a bin above 0, logOfZero for bin 0.
void logsOfBins(const int* bins, int count, const float* logs, float logOfZero, float* out);

} // namespace vx::kernels
