#include "pipeline/fft_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "model/common_settings.h"
#include "pipeline/eofft.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"
#include "pipeline/spectrum_kernels.h"
#include "pipeline/view_hooks.h"
#include "platform/numbers.h"

namespace vx {

namespace {

constexpr std::array<WindowInfo, 10> kWindows{{
    {"Blackman", 0.42f},
    {"Bartlett", 0.5f},
    {"Blackman-Exact", 0.42f},
    {"Blackman-Harris", 0.4f},
    {"Flat top", 0.28f},
    {"Gaussian", 0.43f},
    {"Hann", 0.5f},
    {"Hamming", 0.54f},
    {"Triangular", 0.5f},
    {"Uniform", 1.0f},
}};

bool knownWindow(int code)
{
    return code >= WindowBlackman && code <= WindowUniform;
}

// The angle constants are the products with 3.1415926, not with pi: the
// weights keep the values the program has always used.
constexpr double kK1 = 2.0 * 3.1415926;
constexpr double kK2 = 4.0 * 3.1415926;
constexpr double kK3 = 6.0 * 3.1415926;

float f32(double v)
{
    return static_cast<float>(v);
}

// How many of the cosines c1, c2, c3 a cosine window uses. A libm cosine
// costs more than all the rest of a weight: the first spectrum of a new
// length waits for these.
int cosinesUsed(int code)
{
    switch (code) {
    case WindowBlackmanHarris:
        return 3;
    case WindowBlackman:
    case WindowBlackmanExact:
    case WindowFlatTop:
        return 2;
    default:
        return 1;
    }
}

double cosineWeight(int code, int i, int d)
{
    const int used = cosinesUsed(code);
    const double c1 = std::cos(i * kK1 / d);
    const double c2 = used >= 2 ? std::cos(i * kK2 / d) : 0.0;
    const double c3 = used >= 3 ? std::cos(i * kK3 / d) : 0.0;
    switch (code) {
    case WindowBlackman:
        return 0.42 - f32(0.5 * c1) + f32(0.08 * c2);
    case WindowBlackmanExact:
        return 0.42659071 - f32(0.49656062 * c1) + f32(0.07684867 * c2);
    case WindowBlackmanHarris:
        return 0.42323 - f32(0.48829 * c1) + f32(0.14128 * c2) - f32(0.01168 * c3);
    case WindowFlatTop:
        return 0.2810639 - f32(0.52089 * c1) + f32(0.19803 * c2);
    case WindowHann:
        return f32(0.5 * (1.0 - c1));
    case WindowHamming:
        return 0.53836 - f32(0.46164 * c1);
    default:
        return 1.0;
    }
}

void fillWeights(std::vector<double>& w, int code, int n, int firstIndex)
{
    w.assign(static_cast<size_t>(n), 1.0);
    if (n < 2 || !knownWindow(code) || code == WindowUniform)
        return;
    const int d = n - 1;
    const int h = static_cast<int>(num::roundHalfEven((n - 1) / 2.0));
    const int s = n / 2 + 1;
    switch (code) {
    case WindowBartlett: // taken at m, the position from 0
        for (int m = 0; m <= h && m < n; ++m)
            w[static_cast<size_t>(m)] = f32(2.0 * m / d);
        for (int m = s; m <= n - 1; ++m)
            w[static_cast<size_t>(m)] = f32(2.0 * (n - 1 - m) / d);
        return;
    case WindowTriangular: // taken at p, the position from 1
        for (int p = 1; p <= h; ++p)
            w[static_cast<size_t>(p - 1)] = f32((2.0 * p - 1.0) / d);
        for (int p = s; p <= n; ++p)
            w[static_cast<size_t>(p - 1)] = f32((2.0 * (n - p) + 1.0) / d);
        return;
    case WindowGaussian3: {
        const double halfN = n / 2.0;
        for (int m = 0; m < n; ++m) {
            const int i = firstIndex + m;
            const float t = f32((i - halfN) / halfN);
            const float a = f32(3.0 * t);
            const float a2 = f32(static_cast<double>(a) * a);
            w[static_cast<size_t>(m)] = f32(std::exp(-0.5 * a2));
        }
        return;
    }
    default:
        for (int m = 0; m < n; ++m)
            w[static_cast<size_t>(m)] = cosineWeight(code, firstIndex + m, d);
        return;
    }
}

// Zeroed arrays made at start-up for the FFT size of the settings, each
// taken by the first array of its size that is zeroed (see zeroedArray):
// their pages were faulted in then, not after the import. Length 0: none.
struct SpareArrays {
    int n = 0;
    std::vector<std::vector<float>> arrays;
};

SpareArrays& spareArrays()
{
    static SpareArrays spares;
    return spares;
}

struct WeightCache {
    int code = -1;
    int n = -1;
    std::vector<double> weights;
    // The same weights as floats, when every one of them is a float (Hann,
    // Bartlett, Triangular, Gaussian): a float times a float is exact in
    // double, so the float product rounds as the double one does. Empty
    // otherwise.
    std::vector<float> single;
};

// WeightCache::single for the weights the slot holds.
void keepSingleWhereExact(WeightCache& slot)
{
    slot.single.resize(slot.weights.size());
    for (size_t i = 0; i < slot.weights.size(); ++i) {
        const float f = static_cast<float>(slot.weights[i]);
        if (static_cast<double>(f) != slot.weights[i]) {
            slot.single.clear();
            return;
        }
        slot.single[i] = f;
    }
}

// The weights of a known window other than Uniform, as floats where they
// all are, else as doubles.
struct Weights {
    const double* wide;
    const float* single; // null unless every weight is a float
};
Weights weightsOf(int code, int n, int firstIndex);

// Weights the planner's thread computed ahead of their first use (see
// prepareSpectrumLength), for windowWeights to take. Never destroyed: the
// thread may still be at work while the process ends.
struct PreparedWeights {
    std::mutex lock;
    int firstIndex = -1;
    WeightCache weights; // under lock
};

PreparedWeights& preparedWeights()
{
    static auto* p = new PreparedWeights;
    return *p;
}

// Moves the prepared weights of code, n and firstIndex into slot; false
// when there are none.
bool takePreparedWeights(WeightCache& slot, int code, int n, int firstIndex)
{
    PreparedWeights& p = preparedWeights();
    std::lock_guard lock(p.lock);
    if (p.weights.code != code || p.weights.n != n || p.firstIndex != firstIndex)
        return false;
    slot.weights.swap(p.weights.weights);
    p.weights = WeightCache{};
    p.firstIndex = -1;
    return true;
}

// Windows raw[0..n-1] into windowed[0..n-1] (raw itself for in place) and
// gives the display its copy before or after, as TimeWindowed asks, in one
// walk over the samples. raw may be the display's own samples (the frame was
// read there): the copy before windowing is then already made.
void windowInto(const float* raw, std::vector<float>& display, float* windowed)
{
    const CommonSettings& c = common();
    const int n = c.FftLength;
    if (n < 2)
        return;
    if (display.size() < static_cast<size_t>(n) + 1)
        display.resize(static_cast<size_t>(n) + 1, 0.0f);
    const bool windowedDisplay = c.TimeWindowed != 0;
    const int code = c.FftWindow;
    const bool readIntoDisplay = raw == display.data();
    if (!knownWindow(code) || code == WindowUniform) {
        if (windowed != raw)
            std::copy_n(raw, n, windowed);
        if (!readIntoDisplay)
            std::copy_n(raw, n, display.begin());
        return;
    }
    const Weights weights = weightsOf(code, n, 1);
    if (readIntoDisplay) {
        if (weights.single)
            kernels::applySingleWeights(raw, weights.single, n, windowed);
        else
            kernels::applyWeights(raw, weights.wide, n, windowed);
        if (windowedDisplay && windowed != display.data())
            std::copy_n(windowed, n, display.begin());
        return;
    }
    if (weights.single)
        kernels::applySingleWeightsKeeping(raw, weights.single, n, windowed, display.data(), windowedDisplay);
    else
        kernels::applyWeightsKeeping(raw, weights.wide, n, windowed, display.data(), windowedDisplay);
}

// The same from frame(1..n), which must hold the frame.
void windowFrameInto(std::vector<float>& frame, std::vector<float>& display, float* windowed)
{
    if (common().FftLength < 2 || frame.size() < static_cast<size_t>(common().FftLength) + 1)
        return;
    windowInto(frame.data() + 1, display, windowed);
}

} // namespace

void copyToTimeRow(const float* samples, std::vector<float>& time, int n)
{
    if (time.size() < static_cast<size_t>(n) + 1)
        time.resize(static_cast<size_t>(n) + 1, 0.0f);
    std::copy_n(samples, n, time.begin());
}

const WindowInfo& windowInfo(int code)
{
    return kWindows[static_cast<size_t>((knownWindow(code) ? code : WindowUniform) - 1)];
}

namespace {

// The weights of code over n samples from firstIndex, kept per first index
// until another window or length is asked for.
const WeightCache& weightSlot(int code, int n, int firstIndex)
{
    // One slot per first index: the frame windows and the cursor trace window
    // alternate while the time waterfall is open.
    static std::array<WeightCache, 2> cache;
    WeightCache& slot = cache[firstIndex == 0 ? 0 : 1];
    if (slot.code != code || slot.n != n) {
        if (!takePreparedWeights(slot, code, n, firstIndex == 0 ? 0 : 1))
            fillWeights(slot.weights, code, n, firstIndex == 0 ? 0 : 1);
        keepSingleWhereExact(slot);
        slot.code = code;
        slot.n = n;
    }
    return slot;
}

Weights weightsOf(int code, int n, int firstIndex)
{
    const WeightCache& slot = weightSlot(code, n, firstIndex);
    return {slot.weights.data(), slot.single.empty() ? nullptr : slot.single.data()};
}

} // namespace

const std::vector<double>& windowWeights(int code, int n, int firstIndex)
{
    return weightSlot(code, n, firstIndex).weights;
}

void applyWindow(float* samples, int n, int code, int firstIndex)
{
    applyWindow(samples, n, code, firstIndex, samples);
}

void applyWindow(const float* samples, int n, int code, int firstIndex, float* out)
{
    if (!knownWindow(code) || code == WindowUniform || n < 2) {
        if (out != samples && n > 0)
            std::copy_n(samples, n, out);
        return;
    }
    const Weights weights = weightsOf(code, n, firstIndex);
    if (weights.single)
        kernels::applySingleWeights(samples, weights.single, n, out);
    else
        kernels::applyWeights(samples, weights.wide, n, out);
}

int halfBins(int n)
{
    return static_cast<int>(num::roundHalfEven(n / 2.0));
}

bool SetupFFTFrame()
{
    CommonSettings& c = common();
    const int n = c.FftLength;
    if (n < 2 || n > kMaxFftLength)
        return false;
    // Bins follow the thinning of the samples: a DZT file thins scans, not
    // samples, and a step below 1 means no down-sampling.
    const int64_t step = sampleThinning(c);
    const float period = static_cast<float>(1.0 / c.SampleRate);
    const int64_t frameLength = step * n;
    const float duration = static_cast<float>(static_cast<double>(period) * static_cast<double>(frameLength));
    c.BinWidth = 1.0f / duration;
    c.DisplayBins = halfBins(n);
    c.FreqMax = c.BinWidth * static_cast<float>(c.DisplayBins);
    spanBinsFromBand();

    const size_t n2 = static_cast<size_t>(n);
    // The levels of the old magnitudes stay until the next pass.
    settleLevels();
    // Arrays made at start-up for another length are not needed.
    if (spareArrays().n != n)
        spareArrays() = SpareArrays{};
    zeroedArray(c.SpectrumMag, 2 * n2 + 1);
    if (c.ScrollBackward)
        c.BottomSpectrumMag.assign(2 * n2 + 1, 0.0f);
    zeroedArray(c.PhaseDeg, n2 + 1);
    zeroedArray(c.PeakHoldMag, static_cast<size_t>(halfBins(n)) + 1);
    return true;
}

void spanBinsFromBand()
{
    CommonSettings& c = common();
    const int top = halfBins(c.FftLength);
    if (!c.SpanOn || !(c.BinWidth > 0) || top < 1)
        return;
    // A band reaching past the spectrum's last bin (float rounding of a top
    // frequency) is drawn up to that bin, as its groups stop at the last level.
    const auto binOf = [&](float freq) {
        const double b = static_cast<double>(freq) / c.BinWidth;
        return std::isfinite(b) ? static_cast<int>(num::roundHalfEven(std::clamp(b, 0.0, double(top)))) : 0;
    };
    int first = binOf(c.SpanStart);
    int last = binOf(c.SpanEnd);
    // A band narrower than one bin at this width keeps one bin, the least
    // the span's own dialog takes.
    if (last - first < 1) {
        if (first < top)
            last = first + 1;
        else
            first = last - 1;
    }
    c.SpanFirstBin = first;
    c.SpanLastBin = last;
    c.SpanWidth = c.SpanEnd - c.SpanStart;
    c.SpanBinCount = last - first;
}

void zeroedArray(std::vector<float>& v, size_t size)
{
    auto& spares = spareArrays().arrays;
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        if (it->size() != size)
            continue;
        v.swap(*it);
        spares.erase(it);
        return;
    }
    v.assign(size, 0.0f);
}

void prepareSpectrumLength()
{
    CommonSettings& c = common();
    const int n = c.FftSizeSetting > 0 ? c.FftSizeSetting : c.SamplesPerTrace;
    if (n < 2 || n > kMaxFftLength)
        return;
    prepareFftLength(n);
    const int code = c.FftWindow;
    if (knownWindow(code) && code != WindowUniform) {
        runOnFftPlanner([code, n] {
            WeightCache made;
            fillWeights(made.weights, code, n, 1);
            made.code = code;
            made.n = n;
            PreparedWeights& p = preparedWeights();
            std::lock_guard lock(p.lock);
            p.weights = std::move(made);
            p.firstIndex = 1;
        });
    }
    // The arrays the load and the first pass of this length zero: the
    // spectrum, the phase, the peak hold and the levels, the time rows and
    // the frame's parts.
    const size_t n1 = static_cast<size_t>(n) + 1;
    const size_t bins = static_cast<size_t>(halfBins(n)) + 1;
    SpareArrays& spares = spareArrays();
    spares.n = n;
    spares.arrays.clear();
    for (size_t size : {2 * n1 - 1, n1, bins, bins, n1, n1, n1, n1}) {
        spares.arrays.emplace_back(size, 0.0f);
        // The trace is read into one of these, or into the reader's block.
        if (size == n1)
            zeroedBySystem(spares.arrays.back().data(), n1 * sizeof(float));
    }
    prepareTraceBlock();
}

void WindowFrame()
{
    CommonSettings& c = common();
    windowFrameInto(c.FftSamples, c.TimeSamples, c.FftSamples.data() + 1);
}

void WindowFrameTo(const float* raw, float* windowed)
{
    windowInto(raw, common().TimeSamples, windowed);
}

void WindowFrame2()
{
    CommonSettings& c = common();
    windowFrameInto(c.BottomFftSamples, c.BottomTimeSamples, c.BottomFftSamples.data() + 1);
}

void WindowTimeTrace()
{
    CommonSettings& c = common();
    const int n = c.SamplesPerTrace;
    if (c.FftWindow == WindowUniform || c.TimeWindowed == 0 || n < 2 ||
        c.BscanTimeCursorSamples.size() < static_cast<size_t>(n))
        return;
    applyWindow(c.BscanTimeCursorSamples.data(), n, c.FftWindow, 0);
}

void SetWindowType()
{
    CommonSettings& c = common();
    if (!knownWindow(c.FftWindow))
        c.FftWindow = WindowUniform;
    const WindowInfo& info = windowInfo(c.FftWindow);
    c.WindowGain = info.gain;
    callWindowName(info.name);
}

} // namespace vx
