/*
 * Finds where a spectrum has dropped 10 dB on either side of its peak and turns the two
 * frequencies into band-pass captions. gprCuts scans outwards from the peak with fallen as its
 * test; gprCaptions takes the resulting pair, derives the limits and centre, and has gprValueText
 * scale and round them.
 */
#include "spectrum/gpr_band.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/numbers.h"

namespace vx::spectrum {

namespace {

// A bin at or below the threshold; a silent bin always is.
bool fallen(float magnitude, float fullScale, float threshold)
{
    // Written as negations so that NaN counts as fallen too, and log10 gets no zero or negative
    // ratio.
    if (!(magnitude > 0) || !(fullScale > 0))
        return true;
    const float level = static_cast<float>(20.0 * std::log10(static_cast<double>(magnitude) / fullScale));
    return level <= threshold;
}

} // namespace

GprCuts gprCuts(const std::vector<float>& mag, int bins, float fullScale, int peakBin, double peakDb,
                float binWidth, double cutOffset)
{
    const int m = std::clamp(bins, 0, static_cast<int>(mag.size()));
    auto cut = [&](int k) { return static_cast<float>(static_cast<double>(binWidth) * k + cutOffset); };
    if (m == 0)
        return {cut(0), cut(0)};
    // A peak bin outside the range moves to the nearest valid bin, so both scans index inside mag.
    const int peak = std::clamp(peakBin, 0, m - 1);
    const float threshold = static_cast<float>(peakDb - 10);
    auto below = [&](int k) { return fallen(mag[static_cast<size_t>(k)], fullScale, threshold); };

    int upper = m - 1;
    for (int k = peak; k <= m - 1; ++k)
        if (below(k)) {
            upper = k;
            break;
        }
    // Bin 0 needs no test below: it is the result either way.
    int lower = 0;
    for (int k = peak; k >= 1; --k)
        if (below(k)) {
            lower = k;
            break;
        }
    return {cut(lower), cut(upper)};
}

bool gprValueText(float hz, std::string& number, std::string& unit)
{
    double value = hz;
    unit = "Hz";
    // Both tests read hz, not the scaled value, so 2500000 passes through kHz and ends as 2.5 MHz;
    // exactly 1000 stays in Hz.
    if (hz > 1e3) {
        value = hz * 1e-3;
        unit = "kHz";
    }
    if (hz > 1e6) {
        value = hz * 1e-6;
        unit = "MHz";
    }
    if (!std::isfinite(value))
        return false;
    // One decimal at most, written again without a trailing point.
    const std::string shown = num::format(value, "###.#");
    if (shown.find_first_of("0123456789") == std::string::npos)
        return false;
    number = num::shortest(num::lenient(shown));
    return true;
}

GprCaptions gprCaptions(const GprCuts& cuts)
{
    // Cuts of 900 and 1400 Hz give LP 1540, HP 810 and, from the unwidened cuts, Fc 1150.
    const float lp = static_cast<float>(cuts.high * 0.1 + cuts.high);
    const float hp = static_cast<float>(cuts.low - cuts.low * 0.1);
    const float fc = (cuts.high - cuts.low) / 2 + cuts.low;
    // Fc keeps two blanks on either side of its number, LP and HP three before it.
    auto caption = [](const char* name, float hz, const char* before, const char* after) {
        std::string number, unit;
        if (!gprValueText(hz, number, unit))
            return std::string(name) + before + "N/A";
        return std::string(name) + before + number + after + unit;
    };
    return {caption("Fc =", fc, "  ", "  "), caption("HP =", hp, "   ", " "), caption("LP =", lp, "   ", " ")};
}

} // namespace vx::spectrum
