#pragma once
// Comma-separated text (*.csv): a line of column titles, then lines of a time
// and a value. One trace is made of the values of the even columns; the sample
// rate comes from the times of the file's fifth and sixth lines.
//
// At most maximumLinesToRead() lines are read (per-user settings); the lines
// beyond are counted, so the cut can be named (CsvRowsInFile). A field may
// be enclosed in double quotes: inside them a comma belongs to the field and
// two double quotes stand for one. An empty line repeats the row before it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/reader_toolkit.h"

namespace vx::import {

// Reads common().ImportPath into common().WorkFile. A file that cannot be
// read shows "File corrupted!" and leaves no data set; one whose rows after
// the titles are not all numbers (a block of settings before the table, as
// oscilloscopes write) is refused with csvLineMessage() of its first such line.
ReadResult ReadCsvFile();

// The refusal naming the file and the line (counted from 1) that is not a
// time and a value, with the line's first characters.
std::string csvLineMessage(const std::string& fileTitle, std::int64_t line, const std::string& text);

// The notice that the line limit cut the file: how many data rows (lines
// after the title line) it holds, how many were read, and the setting that
// raises the limit.
std::string csvCutMessage(const std::string& fileTitle, std::int64_t rowsInFile, std::int64_t rowsRead, int lineLimit);

// Shows csvCutMessage() (exclamation icon) when the CSV file just read holds
// more data rows than were read. The import calls it once; a reload of the
// same file does not repeat it.
void reportCsvCut();

// The fields of one line of text (without its line end). A trailing comma
// adds no empty last field; an empty field between two commas counts; the
// character right after a closing double quote is skipped.
std::vector<std::string> SplitCsvLine(std::string_view line);

} // namespace vx::import
