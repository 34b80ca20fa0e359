#pragma once
// Tektronix Wavestar tabular documents (*.SHT): one oscilloscope capture, read
// as a single trace of 32-bit floats (volts).
//
// The file is searched for text markers:
//  - "Waveform Tabular Document": the first W followed by a at or after
//    offset 1999 must start it (after a W not followed by a, the search goes
//    on two bytes further);
//  - "TEKTRONIX": the header text starts 13 bytes after its T;
//  - "Sample": the last one within the 101 positions from the header start
//    ends the header text;
//  - "Ch" and a digit: the first within those positions gives the channel;
//  - the bytes "usecuv": the samples start 12 bytes after its u.
// The header text is split at commas (a run of commas is one separator);
// fields 2, 3 and 4 give volts per division, seconds per division and the
// record length, each read leniently from its first 17 characters.

#include <string>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"

namespace vx::import {

inline constexpr const char* kNotTabularDocument = "This is not a Waveform Tabular Document!";
inline constexpr const char* kTooManySamples = "Too many samples/trace!";

// Reads common().ImportPath into common().WorkFile. Every failure shows one
// message and leaves no data set (WorkFile "", no work file).
ReadResult ReadTekFile();

// The header text split into its fields: a run of commas is one separator,
// field 0 is the text before the first comma.
std::vector<std::string> splitTekHeaderText(std::string_view text);

} // namespace vx::import
