#pragma once
// What the FFT filter and whitening dialogs turn their two entries into: the
// filter's band edges, bins and taper steps, and the whitening band's bins.
// Plain values, so a refused entry leaves the data model exactly as it was.

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// Hz per unit of the unit boxes' texts "Hz", "kHz" and "MHz" (index 0..2).
double unitFactor(int unitIndex);

// FreqMax / (FftLength / 2): the bin width both dialogs compute with.
float filterBinWidth(float freqMax, int fftLength);

struct BoxFilterSetup {
    float Hp = 0, Lp = 0;
    float LowEdge = 0, HighEdge = 0;
    float FilterBinWidth = 0;
    float HpBin = 0, LpBin = 0;
    int32_t LowEdgeBin = 0, HighEdgeBin = 0;
    int32_t LowStep = 0, HighStep = 0;
};

// The filter from the HP and LP entries (already read as numbers) and their
// unit factors. A refused band gives the message to show and no setup:
// an LP of 0 or less, an HP at or above FreqMax, or a taper step that does not
// fit 32 bits (an entry far below one bin).
struct BoxFilterOutcome {
    std::optional<BoxFilterSetup> setup;
    std::string message;
};
BoxFilterOutcome boxFilterSetup(float hpEntry, double hpFactor, float lpEntry, double lpFactor, float freqMax,
                                int fftLength);

// Taper step in degrees per bin over a skirt `width` bins wide. A skirt of no
// width keeps its one bin at full weight (90). Nothing when the quotient does
// not fit 32 bits.
std::optional<int32_t> taperStep(double width);

// Copies the setup into the filter fields of the data model.
void storeBoxFilter(const BoxFilterSetup& setup);

struct WhiteningBand {
    float LowFreq = 0, HighFreq = 0;
    float FilterBinWidth = 0;
    int32_t LowBin = 0, HighBin = 0;
};

// The whitening band from the lower and higher entries. A band outside the
// spectrum is kept (the pass then finds nothing in it); only a bin number
// that does not fit 32 bits is refused, with the entry's message.
struct WhiteningBandOutcome {
    std::optional<WhiteningBand> band;
    std::string message;
};
WhiteningBandOutcome whiteningBand(float lowEntry, double lowFactor, float highEntry, double highFactor,
                                   float freqMax, int fftLength);

// The largest dB range the level axis labels: beyond it its steps give more
// than ten divisions, whose labels run into each other. The options dialog
// refuses an entry beyond it too.
inline constexpr int kMaxPlotRange = 10000;

// 1 - MinLevelDb truncated: the dB range that shows the lowest level, kept
// within 1 .. kMaxPlotRange; nothing when MinLevelDb is no finite number or
// lies beyond any level a spectrum has.
std::optional<int> autoPlotRange(float minLevelDb);

} // namespace vx
