#pragma once
// One waterfall row as palette indices: a spectrum (its plot points) or a time
// trace mapped to 0..255. Plain functions of the values and the scale; the
// windows only look the indices up in the palette.

#include <cstdint>
#include <optional>
#include <vector>

namespace vx::bscan {

// Width of the spectral row on the linear frequency axis: one pixel per FFT
// bin of the axis (axisBins); points beyond the axis are left out. Without
// axis bins, the bins the `points` plot points stand for (binsPerPoint each).
// Stretched across the image, bin k then starts where its frequency lies on
// the axis.
int rowWidthOf(int axisBins, int points, int binsPerPoint);

// How plot values become colour indices in the spectral waterfall.
struct SpectralScale {
    bool linear = false;  // YScaleLinear: values are amplitudes, else dB
    float linearTop = 0;  // OffsetLin * FullScale / 100
    float dbToIndex = 0;  // 255 / -PlotRange
    float plotTopDb = 0;
};

// The scale of the current settings; none when a divisor is 0 (no range, no
// full scale), in which case no row is drawn.
std::optional<SpectralScale> spectralScale(bool yScaleLinear, float offsetLin, float fullScale, int plotRange,
                                           float plotTopDb);

// Index of one plot value. `truncateDb` drops the fraction on the dB scale
// instead of rounding (the logarithmic frequency axis).
uint8_t spectralIndex(float v, const SpectralScale& s, bool truncateDb = false);

// Index of one time sample against full scale: -FullScale 0, 0 127,
// +FullScale 254, 255 only above full scale.
uint8_t timeIndex(float sample, float fullScale);

// Row of `width` pixels from the plot points values[0..last] on the linear
// frequency axis, one pixel per bin: pixels i*b .. i*b + b - 1 show point i.
// Pixels beyond the points stay 0.
void linearRow(const std::vector<float>& values, int last, int binsPerPoint, const SpectralScale& s, int width,
               std::vector<uint8_t>& row);

// Row of `width` pixels on the logarithmic frequency axis of `decades`
// decades across the row: point i (i >= 1) starts at pixel
// rnd(logBins[i] * width / decades) and fills every pixel right of it until
// a later point starts; pixels left of the first start stay 0.
void logRow(const std::vector<float>& values, const std::vector<float>& logBins, int last, double decades,
            const SpectralScale& s, int width, std::vector<uint8_t>& row);

// Row of time samples[0..n-1], negated first when flipped; empty when
// fullScale is 0.
void timeRow(const float* samples, int n, float fullScale, bool flipped, float gain, std::vector<uint8_t>& row);

} // namespace vx::bscan
