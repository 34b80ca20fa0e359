#pragma once
// The arithmetic and texts of the options dialog, kept apart from its widgets
// so that tests reach them without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/common_settings.h"

namespace vx::options {

// A frequency as the General page's read-outs write it: two decimals and
// Hz, kHz or MHz, the unit chosen before rounding (999.999 Hz reads
// "1000.00 Hz", 44100 Hz reads "44.10 kHz").
std::string frequencyReadout(double hz);

// The twelve import types in the order the default-file-type list shows them
// (type 12, the ERA SEG-2 filter, is the eighth entry).
const std::vector<int>& fileTypeListOrder();

// Name in the Window list, status panel text and amplitude correction of an
// FFT window code; nullopt for a code outside 1..10.
struct WindowEntry {
    const char* listName;
    const char* panelText;
    float gain;
};
std::optional<WindowEntry> windowEntry(int code);
// The ten window names in list order (code 1 first).
std::vector<std::string> windowListNames();

// The Display Mode texts, FftMode 1..4.
const std::vector<std::string>& displayModeNames();

// True when averaging `averageCount` traces cannot form even one group.
bool averageTooLarge(int64_t traceCount, int averageCount);

// Whether the down-sampling lists are offered: only for data the readers
// thin again when the file is read once more (and before any file is read).
bool downsamplingOffered(const CommonSettings& c);

// The Range and Offset entries of the Spectrum page. A negative range is
// taken as its absolute value; text that is not a number and a range of 0
// are refused, and so are dB values beyond kMaxLevelDb: the level axis then
// needs more divisions than its height can label, and a float level that
// large no longer tells one grid line's label from the next. The linear
// offset (percent) is refused beyond the 32-bit range.
inline constexpr int kMaxLevelDb = 10000;
std::optional<int> parseRange(std::string_view text);
std::optional<float> parseOffset(std::string_view text, bool integral);

// The Oscilloscope entries: Reference and value per division. A negative
// value is taken as its absolute value; text that is not a number, 0 and
// values that are not finite as floats are refused.
std::optional<float> parsePositiveMagnitude(std::string_view text);
// The value per division as the time view can label it: volts (unit 1)
// from 0.01 to 10000, labelled with two decimals; bits (unit 2) from 1 up
// to the value whose four divisions still fit a 32-bit range.
inline constexpr float kMinVoltsPerDivision = 0.01f;
inline constexpr float kMaxVoltsPerDivision = 10000.0f;
std::optional<float> parsePerDivision(std::string_view text, int verticalUnit);
// The value per division the page writes for a Reference text: an eighth
// of it; nothing when the text is not a finite number.
std::optional<std::string> perDivisionTextFor(std::string_view referenceText);
// The Reference in volts: the volts the full sample range spans, so the
// eight divisions' worth of a value per division the time view labels; a
// value outside that range draws the trace as a comb of full-height lines
// or as a flat line. A Reference is taken only when the value per division
// the page writes for it is taken too.
inline constexpr float kMinReferenceVolts = 8 * kMinVoltsPerDivision;
inline constexpr float kMaxReferenceVolts = 8 * kMaxVoltsPerDivision;
std::optional<float> parseReference(std::string_view text);

// The list items of the Offset list: 50..300 by 50 (linear), 20..-20 by -5 (dB).
std::vector<std::string> offsetItems(bool linear);
// The items of the Range list, 50..300 by 50.
std::vector<std::string> rangeItems();

// Twips position of a dialog placed at the top right of a view's plot
// (view and plot positions in pixels, the dialog's width in twips).
struct PlotPlacement {
    int left = 0;
    int top = 0;
};
PlotPlacement plotTopRight(int viewLeftTw, int viewTopTw, int clientTopOffsetTw, int plotLeftPx, int plotTopPx,
                           int plotWidthPx, int dialogWidthTw);

} // namespace vx::options
