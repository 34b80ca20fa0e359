#pragma once
// Plain-text waveforms: a data file *.dat of one sample value per line, and
// beside it a header *.hdr whose first line is the number of samples and whose
// second line is the sample interval in seconds. One trace is made.
//
// The header's count is a number as a whole; the interval and every data line
// are read leniently (the number the text begins with, blanks ignored).

#include <string>

#include "import/reader_toolkit.h"

namespace vx::import {

inline constexpr const char* kHeaderNotFound = "Header Not Found!";

// The refusal of a SEG-2 record that carries the .dat name its recorder gave it.
std::string seg2RecordMessage(const std::string& fileTitle);

// Reads common().ImportPath (with its .hdr) into common().WorkFile. Every
// failure shows "Header Not Found!" (OK and Cancel, no icon) and leaves no
// data set; a SEG-2 record is not read as text but refused with
// seg2RecordMessage().
ReadResult ReadDatFile();

} // namespace vx::import
