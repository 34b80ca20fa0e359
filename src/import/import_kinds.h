#pragma once
// What the Import command decides without reading the file: the kind from the
// file name, the twelve filters of the file dialog in the order the default
// import type gives, and the SEG-Y / SEG-2 variant from the filter chosen.

#include <string>
#include <string_view>
#include <vector>

#include "model/common_settings.h"
#include "platform/seams.h"

namespace vx::import {

enum class FileKind { None, Wav, Sht, Dzt, Rd3, Sgy, Sg2, Dt1, Dt, Csv, Dat };

// The kind from the name's last letters, compared in upper case: three
// letters against WAV, SHT, DZT, RD3, SGY, SG2, DT1, then the long seismic
// extensions .SEGY and .SEG2, then two letters against DT, then three against
// CSV and DAT. None when nothing matches.
FileKind fileKindFromName(std::string_view fileTitle);

// Sets the kind's flag True and the other nine False, FileIsOwnFormat False.
// For None nothing is changed (the caller refuses such a file).
void setFileKindFlags(CommonSettings& c, FileKind kind);
// The ten kind flags False (an own data file).
void clearFileKindFlags(CommonSettings& c);
// The kind whose flag is set (the first, should several be), None when none is.
FileKind fileKindOfFlags(const CommonSettings& c);

// One filter as the dialog lists it, e.g. "WAVE Files(*.wav)" and "*.wav".
struct ImportFilter {
    int type = 0; // 1..12, the numbering of DefaultFileType
    std::string description;
    std::string pattern;
    // "description|pattern|", the filter's text.
    std::string text() const;
};

// "*.dzt" -> "*.dzt;*.DZT".
std::string bothCases(const std::string& pattern);

// Filter `type` (1..12).
ImportFilter importFilter(int type);

struct ImportFilterList {
    std::vector<ImportFilter> filters; // in dialog order; empty for a type outside 1..12
    int radsysPosition = 0;            // position (from 1) of filter 6, 0 when absent
    int eraPosition = 0;               // position (from 1) of filter 12, 0 when absent
    // All filter texts concatenated.
    std::string text() const;
    // The filters as the file-dialog seam takes them, each pattern in lower
    // and upper case ("*.wav;*.WAV"); the seismic filters also list the long
    // extensions (*.segy, *.seg2).
    std::vector<platform::FileFilter> dialogFilters() const;
};

// The filters for DefaultFileType, the default's filter first.
ImportFilterList importFilters(int defaultFileType);

// The reader a SEG-Y or SEG-2 file goes to, by the position (from 1) of the
// filter selected when the user confirmed.
bool isRadsysChoice(const ImportFilterList& list, int selectedPosition);
bool isEraChoice(const ImportFilterList& list, int selectedPosition);

} // namespace vx::import
