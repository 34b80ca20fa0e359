#pragma once
// The FFT band-pass filter and the whitening of the current spectrum.

#include <vector>

namespace vx {

// Filters one transformed frame (positions 1..N of re and im): zeroes the
// positions outside BoxFilterLowEdge..BoxFilterHighEdge, weights the two
// skirts with sine tapers, then transforms back with the inverse handle.
void filterFrame(std::vector<float>& re, std::vector<float>& im);

// The filter step of the spectrum pass: the main frame (TimeSamples and
// SpectrumMag 0..N-1 from the filtered frame) and the bottom rows the pass
// computed while the user steps backward.
void boxFilterPass();

// Reads the current frame again, windows it and whitens it (WhiteSpectrum),
// which ends with the level pass on the whitened magnitudes.
void FyllWhite();

} // namespace vx
