#pragma once
// Display levels, peak, minimum and the autotune span of the current spectrum.

#include <cmath>
#include <cstddef>
#include <vector>

#include "pipeline/level_floor.h"

namespace vx {

// Base-10 logarithm of the level and plot-column computations: for 0 it
// gives -FullScale / 2 (a bin 0 on the logarithmic axis lies that many
// decades left of the plot). A zero magnitude's dB level is zeroLevelDb.
double Log10(double x);

// Log10 with the full scale at hand, for the per-bin loops.
inline double log10WithFloor(double x, float fullScale)
{
    static const double ln10 = std::log(10.0);
    return x == 0 ? -fullScale / 2.0 : std::log(x) / ln10;
}

// 20 * Log10(magnitude / FullScale), the quotient rounded to float first;
// a quotient of zero takes zeroLevelDb.
inline float levelDbOf(float magnitude, float fullScale)
{
    const double quotient = magnitude / fullScale;
    return static_cast<float>(quotient == 0 ? zeroLevelDb(fullScale) : 20.0 * log10WithFloor(quotient, fullScale));
}
float levelDb(float magnitude);

// True when the current spectrum has bins and none of them is above zero: a
// silent trace (leading silence, a dead channel). Its levels are the floor
// value, which lies on no axis, and its peak is no signal.
bool silentSpectrum();
// True when the spectrum is silent or has no bin the peak search may take:
// its peak readout names no bin.
bool spectrumWithoutPeak();

// The dB level on the top edge of the spectrum plot: OffsetLog in dBFS
// mode, the peak's level in dBc mode (0 for a silent spectrum, which has no
// peak to refer to).
float plotTopDb();
// The same for the row entering a waterfall at its bottom edge, from the
// bottom spectrum's own magnitudes (its own peak in dBc mode).
float bottomPlotTopDb();

// The level pass: peak hold, levels, peak and minimum, then autotune,
// whitening and the plot columns as switched on.
void CreatedBArray();
// The level pass again over the spectrum the last pass left (SpectrumMag),
// for display settings changed since (the amplitude scale, the dB
// reference): levels, peak, autotune's band and the plot points in the
// settings now in force. Nothing is read or transformed anew, so a new FFT
// size or window is not taken. Nothing when no spectrum is in hand.
void levelPassAgain();
// The same straight from a forward transform's half spectrum (FFTW's
// (re, im) pairs for bins 0..N/2, unscaled) instead of SpectrumMag: the
// magnitudes the pass would compute from the scaled bins (gain as
// fillMagnitudes takes it), then the level pass, with identical results. re
// and im, when given, receive the scaled bins as the pass leaves them in
// FftSamples and FftImag (from element 1). The `aheadBytes` bytes at `ahead`
// (what the next pass will read), when given, are fetched into the cache
// meanwhile.
void CreatedBArrayFromSpectrum(const float* half, float scale, float gain, float* re, float* im,
                               const void* ahead = nullptr, size_t aheadBytes = 0);

// A dB spectrum drawn whole at several bins a plot column needs only each
// column's largest level: CreatedBArrayFromSpectrum then leaves
// SpectrumLevels to be computed, and the columns take the few levels they
// need from the magnitudes. Every other reader of SpectrumLevels reads it
// through spectrumLevels(), which computes what was left first.
const std::vector<float>& spectrumLevels();
// Computes the levels the last pass left out (nothing when it left none).
// Whatever rewrites SpectrumMag outside a pass calls it first.
void settleLevels();

} // namespace vx
