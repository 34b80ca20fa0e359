#pragma once
// The GPR band suggestion: the frequencies on either side of the spectrum's
// peak where the level has fallen 10 dB, and the band-pass limits proposed
// from them (each widened by ten per cent) with the band's centre.

#include <string>
#include <vector>

namespace vx::spectrum {

struct GprCuts {
    float low = 0;  // GprLowCut, Hz
    float high = 0; // GprHighCut, Hz
};

// Searches the analysis bins mag[0 .. bins-1] from the peak bin outwards for
// the first bin at or below peakDb - 10 (a bin of magnitude 0 lies below any
// level). Without a crossing above the peak the band reaches the top bin;
// without one below it, bin 0. A cut is binWidth * k + cutOffset.
GprCuts gprCuts(const std::vector<float>& mag, int bins, float fullScale, int peakBin, double peakDb,
                float binWidth, double cutOffset);

// The three captions of the band window: "LP =   1.5 kHz", "HP =   810 Hz",
// "Fc =  1.2  kHz". A value that cannot be shown in its unit (below 0.05, or
// no number) reads "N/A" on its own label.
struct GprCaptions {
    std::string fc, hp, lp;
};
GprCaptions gprCaptions(const GprCuts& cuts);

// One value in its unit: "1.5" and "kHz" for 1540 Hz; false when the value
// shows no digit.
bool gprValueText(float hz, std::string& number, std::string& unit);

} // namespace vx::spectrum
