#pragma once
// Frequency geometry of the spectrum and the ten FFT window functions.

#include <cstddef>
#include <string>
#include <vector>

namespace vx {

struct WindowInfo {
    const char* name;  // as the status bar shows it
    float gain;        // amplitude correction, divisor of the magnitude
};

// Name and gain of window code 1..10; any other code is Uniform.
const WindowInfo& windowInfo(int code);

// N / 2 rounded to the nearest integer, halves to the even one: the number of
// bins shown and of phase points. Exact for a power of two; a DZT file may
// give an odd N.
int halfBins(int n);

// Derives BinWidth, DisplayBins and FreqMax from the data set and sizes the
// spectrum arrays (zeroed). Returns false, changing nothing, when FftLength is
// not a usable transform length.
bool SetupFFTFrame();

// The span's bins (SpanFirstBin, SpanLastBin, SpanBinCount) for its band in
// Hz, SpanStart .. SpanEnd, at the BinWidth in force; SetupFFTFrame runs it
// whenever it sets a bin width, so a span keeps its band through every
// change of FFT size. Nothing while no span is on.
void spanBinsFromBand();

// At start-up, once the settings are read: gets the spectrum of the FFT
// size the settings hold ready ahead of the first import, so the first
// spectrum does not wait for it. The planner's thread (when it runs) makes
// the transform from the stored wisdom and the weights of the settings'
// window; zeroed arrays of the sizes the load and the first pass give the
// spectrum's arrays are made here, for zeroedArray to hand out.
void prepareSpectrumLength();

// v = `size` zeros, on an array prepareSpectrumLength made when one of that
// size is left.
void zeroedArray(std::vector<float>& v, size_t size);

// Windows FftSamples(1..FftLength) in place and copies the trace to
// TimeSamples(0..N-1), raw or windowed as TimeWindowed asks.
void WindowFrame();
// WindowFrame of the frame at raw[0..N-1] (the trace as read, in the work
// file's mapping or in FftSamples) with the windowed samples written to
// `windowed` (N values, the FFT's input); TimeSamples gets what WindowFrame
// gives it.
void WindowFrameTo(const float* raw, float* windowed);
// The same on BottomFftSamples, copying to BottomTimeSamples.
void WindowFrame2();
// Copies samples[0..n-1] to time(0..n-1), growing time to N + 1 elements only
// when it is too short to hold the trace.
void copyToTimeRow(const float* samples, std::vector<float>& time, int n);
// Windows BscanTimeCursorSamples(0..SamplesPerTrace-1) when TimeWindowed is
// set; with it clear the trace stays raw.
void WindowTimeTrace();

// Sets WindowGain for FftWindow and shows the window's name in the status bar.
// A code outside 1..10 is taken as Uniform (and FftWindow becomes 10), so the
// gain can never be 0.
void SetWindowType();

// The weights of window `code` over n samples, the first sample at index
// `firstIndex` (1 for the frame windows, 0 for the trace under the waterfall
// cursor). Code 10 and unknown codes give all ones. Cached per window, length
// and first index, so repeated passes compute no cosines.
const std::vector<double>& windowWeights(int code, int n, int firstIndex);

// Applies windowWeights to samples[0..n-1], in place or into `out`; the
// product is stored as float.
void applyWindow(float* samples, int n, int code, int firstIndex);
void applyWindow(const float* samples, int n, int code, int firstIndex, float* out);

} // namespace vx
