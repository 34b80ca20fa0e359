#pragma once
// What the File Info window lists about the loaded file.

#include <string>
#include <vector>

#include "model/common_settings.h"

namespace vx {

// The sample rate as the window shows it: "##0.00" followed by " Hz", " kHz"
// or " MHz" by its size.
std::string sampleRateText(double sampleRate);

// A time in seconds: "##0.00", with the further decimals that three
// significant digits need below 0.1 s ("0.00123", "0.05").
std::string secondsText(double seconds);

// "<size> bytes".
std::string fileSizeText(int64_t fileSize);

// The lines of the loaded file's kind, in the window's order; empty for kinds
// that have none (Zon DT, DAT).
std::vector<std::string> fileInfoLines(const CommonSettings& c);

} // namespace vx
