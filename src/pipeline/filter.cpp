#include "pipeline/filter.h"

#include <algorithm>
#include <cmath>

#include "model/common_settings.h"
#include "pipeline/eofft.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"
#include "platform/numbers.h"

namespace vx {

namespace {

// Multiplies positions from..to of re and im by their skirt weight: the sine
// of 90 degrees times the position's share of the way from the edge bin
// (`along` positions away) to the cut-off bin, held to 0..90, so 0 at the
// edge and the pass level at the cut-off. A whole-degree step per position
// would run past 0 (negative weights) or round to 0 (no taper) on most skirt
// widths. A skirt of no width is a hard edge: its positions keep the pass
// level and the zeroing cuts the rest. Positions outside the frame are
// skipped.
template <typename Along>
void taper(std::vector<float>& re, std::vector<float>& im, int n, int64_t from, int64_t to, double width,
           Along along)
{
    const double pi = piValue();
    for (int64_t i = std::max<int64_t>(from, 1); i <= std::min<int64_t>(to, n); ++i) {
        double w = 1.0;
        if (width > 0) {
            const double angle = std::clamp(90.0 * along(i) / width, 0.0, 90.0);
            w = std::sin(angle * pi / 180.0);
        }
        re[static_cast<size_t>(i)] = static_cast<float>(re[static_cast<size_t>(i)] * w);
        im[static_cast<size_t>(i)] = static_cast<float>(im[static_cast<size_t>(i)] * w);
    }
}

bool holdsFrame(const std::vector<float>& v, int n)
{
    return v.size() >= static_cast<size_t>(n) + 1;
}

void setBand(std::vector<float>& re, std::vector<float>& im, int n)
{
    const CommonSettings& c = common();
    const int from = std::max(c.WhiteningLowBin, 1);
    const int to = std::min(c.WhiteningHighBin, n);
    for (int k = from; k <= to; ++k) {
        re[static_cast<size_t>(k)] = c.WhiteningRe;
        im[static_cast<size_t>(k)] = c.WhiteningIm;
    }
}

void WhiteSpectrum()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int n = c.FftLength;
    const float gain = passWindowGain();

    st.FftHandle = EoFFTInit(n, kFftForward);
    EoFFT(st.FftHandle, c.FftSamples.data() + 1, st.FftImag.data() + 1);
    st.InverseHandle = EoFFTInit(n, kFftInverse);

    setBand(c.FftSamples, st.FftImag, n);
    fillMagnitudes(c.FftSamples, st.FftImag, n, gain, c.SpectrumMag);
    // The phase view shows the whitened spectrum; after the inverse transform
    // below the arrays hold time samples, so the phase is taken here.
    fillPhase(c.FftSamples, st.FftImag);

    EoFFT(st.InverseHandle, c.FftSamples.data() + 1, st.FftImag.data() + 1);
    copyToTimeRow(c.FftSamples.data() + 1, c.TimeSamples, n);

    if (c.ScrollBackward) {
        const bool bottomReady = holdsFrame(c.BottomFftSamples, n) && holdsFrame(st.BottomFftImag, n);
        // After the filter the time row's frame holds samples again; the band
        // is set in its spectrum.
        if (bottomReady && !st.BottomFrameIsSpectrum && st.BottomTimeThisPass) {
            EoFFT(st.FftHandle, c.BottomFftSamples.data() + 1, st.BottomFftImag.data() + 1);
            st.BottomFrameIsSpectrum = true;
        }
        if (c.BottomScan > 0 && st.BottomSpectralThisPass && bottomReady && st.BottomFrameIsSpectrum) {
            setBand(c.BottomFftSamples, st.BottomFftImag, n);
            if (c.BottomSpectrumMag.size() < static_cast<size_t>(n))
                c.BottomSpectrumMag.resize(static_cast<size_t>(n) + 1, 0.0f);
            fillMagnitudes(c.BottomFftSamples, st.BottomFftImag, n, gain, c.BottomSpectrumMag);
        }
        if (c.BscanTimeBottomTrace > 0 && st.BottomTimeThisPass && bottomReady) {
            setBand(c.BottomFftSamples, st.BottomFftImag, n);
            EoFFT(st.InverseHandle, c.BottomFftSamples.data() + 1, st.BottomFftImag.data() + 1);
            copyToTimeRow(c.BottomFftSamples.data() + 1, c.BottomTimeSamples, n);
            st.BottomFrameIsSpectrum = false;
        }
    }

    st.WhiteningPass = true;
    CreatedBArray();
    EoFFTClose(st.InverseHandle);
    EoFFTClose(st.FftHandle);
}

} // namespace

void filterFrame(std::vector<float>& re, std::vector<float>& im)
{
    const CommonSettings& c = common();
    const int n = c.FftLength;
    if (!holdsFrame(re, n) || !holdsFrame(im, n))
        return;
    for (int i = 1; i <= n; ++i) {
        const float f = static_cast<float>(c.FilterBinWidth * static_cast<float>(i));
        if (f < c.BoxFilterLowEdge || f > c.BoxFilterHighEdge) {
            re[static_cast<size_t>(i)] = 0.0f;
            im[static_cast<size_t>(i)] = 0.0f;
        }
    }
    const int64_t lowEdge = c.BoxFilterLowEdgeBin;
    const int64_t highEdge = c.BoxFilterHighEdgeBin;
    taper(re, im, n, lowEdge, num::roundHalfEven(c.BoxFilterHpBin),
          static_cast<double>(c.BoxFilterHpBin) - static_cast<double>(lowEdge),
          [lowEdge](int64_t i) { return static_cast<double>(i - lowEdge); });
    taper(re, im, n, num::roundHalfEven(c.BoxFilterLpBin), highEdge,
          static_cast<double>(highEdge) - static_cast<double>(c.BoxFilterLpBin),
          [highEdge](int64_t i) { return static_cast<double>(highEdge - i); });
    EoFFT(pipelineState().InverseHandle, re.data() + 1, im.data() + 1);
}

void boxFilterPass()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int n = c.FftLength;
    const float gain = passWindowGain();

    filterFrame(c.FftSamples, st.FftImag);
    copyToTimeRow(c.FftSamples.data() + 1, c.TimeSamples, n);
    EoFFT(st.FftHandle, c.FftSamples.data() + 1, st.FftImag.data() + 1);
    fillMagnitudes(c.FftSamples, st.FftImag, n, gain, c.SpectrumMag);

    if (!c.ScrollBackward)
        return;
    // Both bottom rows share BottomFftSamples. Once the time row has turned
    // it back into samples there is no spectrum left to filter for the
    // spectral row (which is not drawn while the time waterfall is open).
    if (c.BscanTimeBottomTrace > 0 && st.BottomTimeThisPass) {
        filterFrame(c.BottomFftSamples, st.BottomFftImag);
        copyToTimeRow(c.BottomFftSamples.data() + 1, c.BottomTimeSamples, n);
        st.BottomFrameIsSpectrum = false;
    }
    if (c.BottomScan > 0 && st.BottomSpectralThisPass && st.BottomFrameIsSpectrum) {
        filterFrame(c.BottomFftSamples, st.BottomFftImag);
        EoFFT(st.FftHandle, c.BottomFftSamples.data() + 1, st.BottomFftImag.data() + 1);
        fillMagnitudes(c.BottomFftSamples, st.BottomFftImag, n, gain, c.BottomSpectrumMag);
    }
}

void FyllWhite()
{
    CommonSettings& c = common();
    PipelineState& st = pipelineState();
    const int n = c.FftLength;
    if (n < 2 || n > kMaxFftLength || !holdsFrame(c.FftSamples, n) || !holdsFrame(st.FftImag, n))
        return;
    const std::shared_ptr<const TraceFileReader> opened = passTraceFile(c.TraceFile, c.WorkFileSize);
    if (!opened)
        return;
    const TraceFileReader& file = *opened;
    // The views show the current trace (or its group), so that is the frame
    // whitened, also while the user steps backward.
    if (c.FftMode == ModeAverage) {
        if (c.AverageCount < 1 || !readMean(file, c.TraceStep * c.CurrentTrace, c.FftSamples.data() + 1, c.TracePos))
            return;
    } else {
        if (c.TracePos < 0)
            c.TracePos = c.FirstTracePos;
        if (!file.read(c.TracePos, c.FftSamples.data() + 1, n))
            return;
    }
    WindowFrame();
    WhiteSpectrum();
}

} // namespace vx
