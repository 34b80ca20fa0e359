#pragma once
// Numbers and colours as the views write them, read back by the checks that
// compare a curve with its own labels.

#include <QColor>
#include <optional>
#include <string>
#include <string_view>

namespace vx::test::seq {

// A number as a view writes it (C locale), with the half of its last digit
// that the rounding may have taken; empty where the text (after leading
// blanks) does not start with one.
struct Written {
    double value = 0;
    double slack = 0;
    int decimals = 0;  // of the digits before an exponent
    size_t length = 0; // characters read, leading blanks included
};
std::optional<Written> writtenNumber(std::string_view text);

// A frequency label or caption: a number, then the unit's prefix ("k" or
// "M", after a blank or not) and `after`; in Hz, with its slack. `factor`,
// when given, receives the prefix's value.
std::optional<Written> writtenFrequency(const std::string& text, const std::string& after, double* factor = nullptr);

// A colour of the settings file: red + 256 x green + 65536 x blue.
QRgb settingRgb(const std::string& text);

} // namespace vx::test::seq
