#pragma once
// Numbers as the program shows and reads them. Everything here uses the C
// locale whatever the user's locale is: '.' is the only decimal separator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::num {

// Rounds to the nearest integer, halves to the even one (the rule for a real
// value stored into an integer field).
int64_t roundHalfEven(double value);

// Drops the fraction, towards zero.
int64_t truncate(double value);

// Lenient reading: the number the text begins with. Blanks, tabs and line
// feeds are ignored wherever they stand ("1 000" reads 1000), a point is the
// decimal separator, an exponent (E or D) is taken, and the reading stops at
// the first other character ("12.5 V" reads 12.5). Text with no number reads 0.
double lenient(std::string_view text);

// Strict reading: the text must be wholly a number (blanks around it allowed).
// Anything else, the empty text included, gives no value.
std::optional<double> strict(std::string_view text);
// Strict reading for a reader that splits its text into fields itself:
// reads from `first` (never at or past `last`) as far as the characters can
// continue a plain decimal (a sign, digits with one point, an E exponent) and
// returns where it stopped, with `value` set; nullptr when what it read is no
// number of that form. When it stopped where the field ends, `value` is
// exactly strict(field); when not, only strict() can tell what the field is.
const char* strictPlainPrefix(const char* first, const char* last, double& value);
// The same readings without their shortcut for plain decimals: every text
// reads exactly as with the functions above (the tests compare the two).
double lenientGeneral(std::string_view text);
std::optional<double> strictGeneral(std::string_view text);
// Strict reading of an integer that must also fit [minValue, maxValue];
// a real value is rounded half to even first.
std::optional<int64_t> strictInt(std::string_view text, int64_t minValue, int64_t maxValue);

// Display patterns: '0' is a digit always written, '#' a digit written only
// when significant, and the point is written whenever the pattern has one,
// even when no decimal follows (5 with "0.##" gives "5."; 0.5 with "####.#"
// gives ".5"). The value is rounded half away from zero to as many decimals as
// the pattern has after its point; zeros that only '#' positions ask for are
// dropped.
std::string format(double value, std::string_view pattern);

// Shortest decimal text that reads back as the same value ("0.1", "1024",
// "-3.5e-07"); no leading blank, no trailing zeros.
std::string shortest(float value);
std::string shortest(double value);

// A single-precision value in its general form: up to 7 significant digits,
// trailing zeros dropped ("451.8443", "22050", "11").
std::string general7(float value);

} // namespace vx::num
