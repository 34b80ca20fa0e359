#pragma once
// What the program should show, computed by the test itself from the work
// file and the settings in force: the trace geometry from the file's size,
// a trace's samples (or a group's mean) read from the file, the zoom window
// a drag selects, and VX.ini's keys in the test's own text. None of these
// calls the program's own functions, so a state that is wrong but shown
// consistently by every view still fails here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/common_settings.h"

namespace vx::test::seq {

// The trace geometry of a work file of `fileBytes` bytes cut into traces of
// `n` four-byte samples: the trace count, the last scroll position, the
// traces one position advances and its bytes. Average mode (`averaged`)
// reaches every whole group of `averageCount` traces, the last position on
// the last whole group (beyond a scroll bar's range, positions a whole
// number of groups apart spanning the file). Empty with `why` set where the
// rule gives no geometry (no N, more positions than a scroll bar takes).
struct TraceGeometry {
    int64_t traces = 0;
    int64_t last = 0;
    int64_t step = 1;
    int64_t stepBytes = 0;
};
std::optional<TraceGeometry> traceGeometry(int64_t fileBytes, int n, bool averaged, int averageCount,
                                           std::string* why = nullptr);

// The mean of `count` traces of `n` samples from trace `first` on, read from
// the work file as floats; empty when the file does not hold them.
std::optional<std::vector<double>> meanOfTraces(const std::string& workFile, int n, int64_t first, int64_t count);

// The first sample shown and the end (exclusive) of the zoom window a
// right-button drag from plot column `x0` to `x1` selects on a window of
// `count` samples from `first`, of a plot `width` pixels wide, a trace of
// `n` samples. Empty where the drag selects nothing (less than a sample, or
// leftwards).
struct ZoomWindow {
    int first = 0;
    int end = 0;
};
std::optional<ZoomWindow> zoomWindowOfDrag(int first, int count, int width, int n, double x0, double x1);

// VX.ini as the test reads it: section and key folded to lower case, blanks
// around them and around the value dropped.
using IniKeys = std::map<std::string, std::map<std::string, std::string>>;
IniKeys parseIni(const std::string& text);

// One key as the settings in force make it: its section, its name as the
// file spells it, the text, and how a value in the file is compared (a
// number by its value: a value the file held already keeps its own text).
struct ExpectedKey {
    enum class Kind { Integer, Float, Text };
    std::string section, key, text;
    Kind kind = Kind::Text;
};
std::vector<ExpectedKey> expectedIni(const CommonSettings& c);
// Where the file's keys differ from the expected ones, a line each; "" when
// every key holds its setting.
std::string iniDifferences(const IniKeys& file, const std::vector<ExpectedKey>& expected);

} // namespace vx::test::seq
