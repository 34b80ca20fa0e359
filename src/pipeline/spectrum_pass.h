#pragma once
// The spectrum pass: the current trace of the work file turned into the time
// samples, magnitudes, phases, display levels and plot columns the views draw.

#include <cstdint>
#include <vector>

namespace vx {

// The bins of the current spectrum's plot points; PlotLogBins takes their
// logs only when the logarithmic axis asks for them (plotLogBins()), and
// points taken from the magnitudes find their bins only then.
struct SpectrumPoints {
    std::vector<int> bins;
    int binsPerPoint = 0;
    bool logsLeft = false;
    bool binsLeft = false;
};

// Working arrays of the pass that the data-model record does not hold. They
// persist between passes so a pass allocates nothing once sizes are known.
struct PipelineState {
    std::vector<float> FftImag;        // (0 To N), imaginary parts of FftSamples
    std::vector<float> BottomFftImag;  // (0 To N), imaginary parts of BottomFftSamples
    std::vector<float> AverageSum;     // (0 To N), running sum of averaged traces
    std::vector<float> AverageScratch; // one trace of an average, as read
    int FftHandle = 0;
    int InverseHandle = 0;
    bool WhiteningPass = false;        // the whitening's inner level pass is running
    // Which bottom rows the current pass computed; the filter, the whitening
    // and the gain touch only those, never a row left from an earlier pass.
    bool BottomSpectralThisPass = false;
    bool BottomTimeThisPass = false;
    // BottomFftSamples holds a spectrum (false once the filter has turned the
    // time row's frame back into samples).
    bool BottomFrameIsSpectrum = false;
    // The last pass left PhaseDeg alone: no view showed the phase then. Its
    // spectrum is kept for the phase: in FftSamples and FftImag, or, where
    // the pass never unpacked it, packed in SkippedSpectrum.
    bool PhaseSkipped = false;
    std::vector<float> SkippedSpectrum;
    int SkippedSpectrumLength = 0; // N of the packed spectrum, 0 when none is kept
    // SpectrumLevels(0 .. PendingLevelCount - 1) are still to be computed
    // from SpectrumMag with the full scale of their pass (see levels.h).
    bool LevelsPending = false;
    int PendingLevelCount = 0;
    float PendingLevelFullScale = 1.0f;
    SpectrumPoints PlotPoints;
};

PipelineState& pipelineState();
// Empties the working arrays (tests call it with resetCommon()).
void resetPipelineState();

// The spectrum pass of the current trace. Returns false, leaving the spectrum
// fields as they were, when FftLength is unusable or TraceFile cannot be read;
// the Average mode pass also ends quietly this way when AverageCount is below 1.
bool FyllSpData();

// PhaseDeg for the current trace. The pass computes the phase only while the
// phase view is open; a view about to show it calls this first, and the phase
// of the spectrum the last pass computed is taken then. (Running the pass again
// would compute the spectrum anew under settings picked since, which the other
// views do not show yet.)
void ensurePhase();

// Angle of (x, y) in radians, with the program's own treatment of values near
// zero: y = 0 with x < 0 gives +pi (180 degrees), never -pi.
double Atan2(double y, double x);

// ---- helpers shared by the pass, the filter and the whitening ----------------

class TraceFileReader;

// The mean of the group of traces from firstTrace on (FftLength samples
// each: AverageCount of them, or the whole traces left, see tracesInGroup) into dst, through the pass's own sum and scratch arrays; lastPos
// receives the position of the last trace read.
bool readMean(const TraceFileReader& file, int64_t firstTrace, float* dst, int64_t& lastPos);

// The program's pi (CommonSettings::Pi, set at start-up).
double piValue();
// WindowGain, or the gain of FftWindow while WindowGain has not been set.
float passWindowGain();
// mag[i - 1] = 2 * |re[i] + j im[i]| / gain for i = 1..count (1-based frames).
void fillMagnitudes(const std::vector<float>& re, const std::vector<float>& im, int count, float gain,
                    std::vector<float>& mag);
// PhaseDeg(k) = Atan2(im(k), re(k)) / Pi * 180 for k = 1..PhaseCount.
void fillPhase(const std::vector<float>& re, const std::vector<float>& im);

} // namespace vx
