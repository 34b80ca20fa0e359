#include "pipeline/spectrum_pass.h"

#include <algorithm>
#include <cmath>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/eofft.h"
#include "pipeline/fft_frame.h"
#include "pipeline/filter.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/trace_frames.h"

namespace vx {

namespace {

// The start-up value of Pi, for a record whose start-up has not run.
constexpr double kProgramPi = 3.14159265358979;

bool validLength(int n)
{
    return n >= 2 && n <= kMaxFftLength;
}

void zeroTo(std::vector<float>& v, size_t size)
{
    v.assign(size, 0.0f);
}

// A frame array of `size` elements whose every element the pass is about to
// write, except element 0: no need to clear the rest first.
void frameSized(std::vector<float>& v, size_t size)
{
    if (v.size() != size)
        zeroedArray(v, size);
    else
        v[0] = 0.0f;
}

void atLeast(std::vector<float>& v, size_t size)
{
    if (v.size() < size)
        v.resize(size, 0.0f);
}

// The arrays the views read must hold a whole frame, even when the frame
// set-up or the import has not sized them for this length yet.
void prepareOutputs(int n)
{
    CommonSettings& c = common();
    const size_t len = static_cast<size_t>(n) + 1;
    atLeast(c.SpectrumMag, 2 * static_cast<size_t>(n) + 1);
    atLeast(c.TimeSamples, len);
    atLeast(c.PhaseDeg, len);
}

void prepareBottomRows(int n)
{
    CommonSettings& c = common();
    const size_t len = static_cast<size_t>(n) + 1;
    zeroTo(c.BottomFftSamples, len);
    zeroTo(pipelineState().BottomFftImag, len);
    zeroTo(c.BottomSpectrumMag, len);
    atLeast(c.BottomTimeSamples, len);
}

void transformForward(std::vector<float>& re, std::vector<float>& im)
{
    EoFFT(pipelineState().FftHandle, re.data() + 1, im.data() + 1);
}

void magnitudesWithoutFilter()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const float gain = passWindowGain();
    fillMagnitudes(c.FftSamples, st.FftImag, c.DisplayBins, gain, c.SpectrumMag);
    if (st.BottomSpectralThisPass)
        fillMagnitudes(c.BottomFftSamples, st.BottomFftImag, c.DisplayBins, gain, c.BottomSpectrumMag);
}

void multiply(std::vector<float>& v, int64_t count, float factor)
{
    const size_t end = std::min(v.size(), static_cast<size_t>(std::max<int64_t>(count, 0)));
    for (size_t i = 0; i < end; ++i)
        v[i] *= factor;
}

// WindowFrame and the forward transform of the main frame from raw[0..N-1]
// (the trace as read); the windowed samples go straight into the
// transform's input. Returns the transform's half spectrum, still to be
// scaled and unpacked, or null when the spectrum went to FftSamples and
// FftImag the long way.
const float* windowAndTransformMain(int n, const float* raw)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    st.FftHandle = EoFFTInit(n, kFftForward);
    if (float* input = EoFFTInput(st.FftHandle)) {
        WindowFrameTo(raw, input);
        return EoFFTForward(st.FftHandle);
    }
    if (raw != c.FftSamples.data() + 1)
        std::copy_n(raw, n, c.FftSamples.data() + 1);
    WindowFrame();
    transformForward(c.FftSamples, st.FftImag);
    return nullptr;
}

// Bins 0..N/2 of the main frame's spectrum into FftSamples and FftImag, for
// the steps that work on those arrays.
void unpackMain(const float* half, int n)
{
    kernels::unpackLowerSpectrum(half, n, 1.0f / static_cast<float>(n), common().FftSamples.data() + 1,
                                 pipelineState().FftImag.data() + 1);
}

// The bottom rows' transforms run on the same set-up and would overwrite the
// main frame's spectrum: when this pass computes one, the spectrum goes to
// FftSamples and FftImag first, and null is returned.
const float* beforeBottomRows(const float* half, int n)
{
    const PipelineState& st = pipelineState();
    if (!half || !(st.BottomSpectralThisPass || st.BottomTimeThisPass))
        return half;
    unpackMain(half, n);
    return nullptr;
}

bool phaseWanted()
{
    return common().PhaseViewOpen;
}

// Elements above the phase's bins are zero once a single-trace pass has
// computed the phase.
void clearPhaseTail()
{
    CommonSettings& c = common();
    const size_t from = static_cast<size_t>(std::max(c.PhaseCount, 0)) + 1;
    if (from < c.PhaseDeg.size())
        std::fill(c.PhaseDeg.begin() + static_cast<std::ptrdiff_t>(from), c.PhaseDeg.end(), 0.0f);
}

void windowAndTransformBottom()
{
    WindowFrame2();
    transformForward(common().BottomFftSamples, pipelineState().BottomFftImag);
    pipelineState().BottomFrameIsSpectrum = true;
}

// Filter or plain magnitudes, then close the transforms and run the level
// pass, the phase and the gain: the end every pass shares. `half` is the main
// frame's spectrum as the transform left it (see windowAndTransformMain), or
// null when FftSamples and FftImag hold it.
void finishPass(const float* half)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int n = c.FftLength;
    if (half && c.BoxFilterOn) {
        unpackMain(half, n);
        half = nullptr;
    }
    if (c.BoxFilterOn)
        boxFilterPass();
    else if (!half)
        magnitudesWithoutFilter();
    EoFFTClose(st.InverseHandle);
    EoFFTClose(st.FftHandle);
    st.SkippedSpectrumLength = 0;
    if (half) {
        // Magnitudes, levels, peak and minimum in one walk over the bins; the
        // parts are unpacked only for the phase. Without a phase view the
        // packed spectrum is kept as it is, for a view that opens later
        // (the level pass may run transforms that overwrite it).
        const bool keepParts = phaseWanted();
        if (!keepParts) {
            // Bins 0..N/2, two floats each (an odd N has no Nyquist bin).
            const size_t packed = 2 * (static_cast<size_t>(n) / 2 + 1);
            atLeast(st.SkippedSpectrum, packed);
            std::copy_n(half, packed, st.SkippedSpectrum.data());
            st.SkippedSpectrumLength = n;
        }
        CreatedBArrayFromSpectrum(half, 1.0f / static_cast<float>(n), passWindowGain(),
                                  keepParts ? c.FftSamples.data() + 1 : nullptr,
                                  keepParts ? st.FftImag.data() + 1 : nullptr);
    } else {
        CreatedBArray();
    }
    // With whitening on, the whitening has already taken the phase from the
    // whitened spectrum; the arrays now hold the whitened time trace. Without
    // a phase view nobody reads it: it is left until one asks.
    if (!st.WhiteningPass) {
        if (phaseWanted())
            fillPhase(c.FftSamples, st.FftImag);
        else
            st.PhaseSkipped = true;
    }
    // The spectrum is always computed from the samples without gain.
    if (c.GainOn) {
        multiply(c.TimeSamples, c.SamplesPerTrace, c.GainFactor);
        if (c.BscanTimeBottomOn && c.ScrollBackward && (st.BottomTimeThisPass || st.BottomSpectralThisPass))
            multiply(c.BottomTimeSamples, c.SamplesPerTrace, c.GainFactor);
    }
}

bool FyllSpDataAverage(const TraceFileReader& file)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int n = c.FftLength;
    const size_t len = static_cast<size_t>(n) + 1;
    prepareOutputs(n);
    frameSized(c.FftSamples, len);
    frameSized(st.FftImag, len);
    c.PhaseCount = halfBins(n);

    if (!readMean(file, c.TraceStep * c.CurrentTrace, c.FftSamples.data() + 1, c.TracePos))
        return false;
    const float* half = windowAndTransformMain(n, c.FftSamples.data() + 1);
    st.InverseHandle = EoFFTInit(n, kFftInverse);
    c.DisplayBins = halfBins(n);

    // Waterfall rows in Average mode are groups of AverageCount traces, so the
    // row entering at the bottom is the mean of group BscanBottomTrace.
    st.BottomTimeThisPass = false;
    st.BottomSpectralThisPass = c.ScrollBackward && c.BottomScan > 0;
    half = beforeBottomRows(half, n);
    if (st.BottomSpectralThisPass) {
        prepareBottomRows(n);
        if (!readMean(file, c.TraceStep * c.BscanBottomTrace,
                      c.BottomFftSamples.data() + 1, c.BottomTracePos))
            return false;
        windowAndTransformBottom();
    }
    finishPass(half);
    return true;
}

} // namespace

bool readMean(const TraceFileReader& file, int64_t firstTrace, float* dst, int64_t& lastPos)
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const size_t len = static_cast<size_t>(c.FftLength) + 1;
    atLeast(st.AverageSum, len);
    atLeast(st.AverageScratch, len);
    const int count = static_cast<int>(tracesInGroup(c.TraceCount, c.AverageCount, firstTrace));
    return file.readMean(firstTrace, count, c.SamplesPerTrace, c.FirstTracePos, dst,
                         st.AverageSum.data() + 1, st.AverageScratch.data() + 1, c.FftLength, lastPos);
}

PipelineState& pipelineState()
{
    static PipelineState state;
    return state;
}

void resetPipelineState()
{
    pipelineState() = PipelineState{};
    closePassTraceFile();
}

double piValue()
{
    const double pi = common().Pi;
    return pi > 0 ? pi : kProgramPi;
}

float passWindowGain()
{
    const CommonSettings& c = common();
    return c.WindowGain > 0 ? c.WindowGain : windowInfo(c.FftWindow).gain;
}

void fillMagnitudes(const std::vector<float>& re, const std::vector<float>& im, int count, float gain,
                    std::vector<float>& mag)
{
    if (re.empty() || im.empty())
        return;
    const size_t end = std::min({static_cast<size_t>(std::max(count, 0)), re.size() - 1, im.size() - 1, mag.size()});
    kernels::magnitudes(re.data() + 1, im.data() + 1, static_cast<int>(end), gain, mag.data());
}

void fillPhase(const std::vector<float>& re, const std::vector<float>& im)
{
    CommonSettings& c = common();
    pipelineState().PhaseSkipped = false;
    if (re.empty() || im.empty() || c.PhaseDeg.empty())
        return;
    const size_t end = std::min({static_cast<size_t>(std::max(c.PhaseCount, 0)), re.size() - 1, im.size() - 1,
                                 c.PhaseDeg.size() - 1});
    kernels::phaseDegrees(re.data() + 1, im.data() + 1, static_cast<int>(end), piValue(), c.PhaseDeg.data() + 1);
}

void ensurePhase()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    if (!st.PhaseSkipped)
        return;
    const int n = st.SkippedSpectrumLength;
    if (n > 0 && n == c.FftLength && c.FftSamples.size() > static_cast<size_t>(n) &&
        st.FftImag.size() > static_cast<size_t>(n))
        unpackMain(st.SkippedSpectrum.data(), n);
    st.SkippedSpectrumLength = 0;
    fillPhase(c.FftSamples, st.FftImag);
    clearPhaseTail();
}

double Atan2(double y, double x)
{
    constexpr double kHalfPi = 1.5707963267949;
    constexpr double kPi = 3.14159265358979;
    if (std::fabs(x) < 1e-7) {
        if (std::fabs(y) < 1e-7)
            return 0.0;
        return y > 0 ? kHalfPi : -kHalfPi;
    }
    double r = std::atan(y / x);
    if (x < 0)
        r += y >= 0 ? kPi : -kPi;
    return r;
}

bool FyllSpData()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    st.WhiteningPass = false;
    if (c.TracePos < 0)
        c.TracePos = c.FirstTracePos;
    const int n = c.FftLength;
    if (!validLength(n) || (c.FftMode == ModeAverage && c.AverageCount < 1))
        return false;
    const std::shared_ptr<const TraceFileReader> opened = passTraceFile(c.TraceFile, c.WorkFileSize);
    if (!opened)
        return false;
    const TraceFileReader& file = *opened;

    // Average mode reads the group's mean, unless this pass also prepares
    // the time waterfall's bottom row, which the single-trace route reads. A
    // bottom trace that no pass prepares (the time waterfall reads its rows
    // itself, or has closed) must not turn the spectrum into a single trace's.
    const bool bottomTimeRow = c.BscanTimeBottomOn && c.BscanTimeBottomTrace > 0;
    if (c.FftMode == ModeAverage && !bottomTimeRow) {
        c.DisplayBins = halfBins(n);
        return FyllSpDataAverage(file);
    }

    const size_t len = static_cast<size_t>(n) + 1;
    prepareOutputs(n);
    frameSized(c.FftSamples, len);
    frameSized(st.FftImag, len);
    c.DisplayBins = c.PhaseCount = halfBins(n);
    frameSized(c.PhaseDeg, len);
    // A trace the reader keeps is windowed where it lies, the window writing
    // the transform's input and TimeSamples, the time view's copy, in one
    // walk. Any other is read straight into TimeSamples: the window then
    // only writes the transform's input, and the read's copy is the one the
    // window would have made anyway.
    bool failed = false;
    const float* raw = file.view(c.TracePos, n, failed);
    if (failed)
        return false;
    if (!raw) {
        if (!file.read(c.TracePos, c.TimeSamples.data(), n))
            return false;
        raw = c.TimeSamples.data();
    }

    st.BottomSpectralThisPass = c.ScrollBackward && c.BottomScan > 0;
    st.BottomTimeThisPass = bottomTimeRow;
    if (st.BottomSpectralThisPass || st.BottomTimeThisPass)
        prepareBottomRows(n);

    const float* half = windowAndTransformMain(n, raw);
    st.InverseHandle = EoFFTInit(n, kFftInverse);
    half = beforeBottomRows(half, n);

    if (st.BottomSpectralThisPass) {
        // The waterfall counts its rows in scroll positions, each TraceStep
        // traces apart as for the current trace; traces lie SamplesPerTrace
        // samples apart in the work file, whatever FFT length is in use.
        c.BottomTracePos = tracePosition(c.TraceStep * c.BscanBottomTrace, c.SamplesPerTrace, c.FirstTracePos);
        if (!file.read(c.BottomTracePos, c.BottomFftSamples.data() + 1, n))
            return false;
        windowAndTransformBottom();
    }
    if (st.BottomTimeThisPass) {
        const int64_t t = c.BscanTimeBottomTrace;
        if (c.FftMode == ModeAverage) {
            // The bottom row is the group of position t, as the waterfall
            // counts its rows; BottomTracePos tracks it, and TracePos keeps
            // naming the current trace, so a later pass reads the same frame.
            if (!readMean(file, c.TraceStep * t, c.BottomFftSamples.data() + 1, c.BottomTracePos))
                return false;
        } else {
            c.BottomTracePos = tracePosition(c.TraceStep * t, c.SamplesPerTrace, c.FirstTracePos);
            if (!file.read(c.BottomTracePos, c.BottomFftSamples.data() + 1, n))
                return false;
        }
        windowAndTransformBottom();
    }
    finishPass(half);
    // The phase step writes elements 1..N/2; the rest of the array is zero
    // once a pass has computed the phase (none is shown before one has).
    if (!st.PhaseSkipped)
        clearPhaseTail();
    return true;
}

} // namespace vx
