#pragma once
// The display values of a stored spectrum reference on the current axis:
// its magnitudes from the first bin at or above one current bin width, as
// they are (linear scale) or in dB re the reference's own full scale.

#include <vector>

namespace vx::refs {

// dB value of a zero magnitude: far below any plot range, so the curve
// drops out of the plot instead of showing 0 dB on its top edge.
inline constexpr float kBelowRangeDb = -1000.0f;

struct SpectrumRefInput {
    const std::vector<float>* amplitudes = nullptr; // 0..bins
    int bins = 0;             // the slot's highest bin index
    float binWidth = 0;       // the slot's bin width d
    float freqMax = 0;        // the slot's highest frequency F
    int fullScale = 0;        // the slot's stored full scale S
    float currentBinWidth = 0; // b
    float currentFreqMax = 0;  // M
    bool linear = false;
};

struct SpectrumRefDisplay {
    std::vector<float> values; // 0..bins of the input; the tail past bins - start stays 0
    int start = 0;             // first stored bin shown
    int bins = 0;              // the slot's bin count from now on (cut to the axis)
};

SpectrumRefDisplay spectrumRefDisplay(const SpectrumRefInput& in);

} // namespace vx::refs
