/*
 * Shifts a stored spectrum so that its first usable bin lands at index 0, converts it to dB unless
 * the scale is linear, and trims the reported bin count to the current axis.
 */
#include "references/spectrum_ref_values.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace vx::refs {

SpectrumRefDisplay spectrumRefDisplay(const SpectrumRefInput& in)
{
    SpectrumRefDisplay out;
    const int bins = std::max(in.bins, 0);
    out.bins = bins;
    const float d = in.binWidth, b = in.currentBinWidth;
    if (d < b) {
        // With d = 2 and b = 5, bins 1 and 2 lie at 2 and 4, so start becomes 3. If no bin reaches
        // b, start stays 0.
        for (int i = 1; i <= bins; ++i) {
            if (static_cast<float>(d * static_cast<float>(i)) >= b) {
                out.start = i;
                break;
            }
        }
    }
    out.values.assign(static_cast<size_t>(bins) + 1, 0.0f);
    const std::vector<float> empty;
    const std::vector<float>& a = in.amplitudes ? *in.amplitudes : empty;
    // Never reads past the stored amplitudes: an empty vector gives last = -1 and the loop does
    // not run.
    const int last = std::min<int>(bins, static_cast<int>(a.size()) - 1);
    for (int i = out.start; i <= last; ++i) {
        float v = a[i];
        if (!in.linear) {
            const float ratio = in.fullScale > 0 ? a[i] / static_cast<float>(in.fullScale) : 0.0f;
            v = ratio > 0 ? static_cast<float>(20.0 * std::log10(ratio)) : kBelowRangeDb;
        }
        out.values[static_cast<size_t>(i - out.start)] = v;
    }
    if (in.freqMax > in.currentFreqMax && d > 0) {
        // M = 1000 and d = 300 give about 4.33, so bins becomes 4.
        const double cut = static_cast<double>(in.currentFreqMax) / d + 1;
        if (std::isfinite(cut) && cut < bins)
            out.bins = static_cast<int>(num::roundHalfEven(cut));
    }
    return out;
}

} // namespace vx::refs
