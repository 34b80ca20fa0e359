/*
 * Checks the conversions between numbers and text: pattern formatting, rounding, the lenient and
 * strict readings, and the short float texts. Most tests compare fixed inputs with fixed results.
 * The shortcut test instead feeds each text to the fast and the general reading and demands the
 * same outcome, first for a hand-picked list and then for random texts. The last test switches the
 * process-wide locale and has to set it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/numbers.h"

namespace vx::num {
namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

class FormatPattern : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatPattern, WritesTheDisplayText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(format(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
}

// In a pattern, 0 writes its digit even when that is zero, while # leaves out leading and trailing
// zeros, so 0.04 with ###.# keeps nothing but the point. An integer part longer than the pattern
// is still written in full: 12345.678 with ##0.00 gives 12345.68.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatPattern, testing::Values(
    // The point is written even when no decimal follows.
    FormatCase{5, "0.##", "5."},
    FormatCase{32767, "0.##", "32767."},
    FormatCase{1.25, "0.##", "1.25"},
    FormatCase{1.5, "0.##", "1.5"},
    FormatCase{0, "0.##", "0."},
    FormatCase{0.5, "####.#", ".5"},
    FormatCase{0, "###.#", "."},
    FormatCase{0.04, "###.#", "."},
    FormatCase{123.45, "###.#", "123.5"},
    FormatCase{950, "##0.00", "950.00"},
    FormatCase{1.25, "##0.00", "1.25"},
    FormatCase{2.4, "##0.00", "2.40"},
    FormatCase{0.004, "##0.00", "0.00"},
    FormatCase{12345.678, "##0.00", "12345.68"},
    FormatCase{18, "###0.0", "18.0"},
    FormatCase{2.25, "0.0", "2.3"},      // ties away from zero
    FormatCase{0.125, "0.00", "0.13"},
    FormatCase{-2.25, "0.0", "-2.3"},
    FormatCase{-0.001, "0.00", "0.00"},  // no sign on a zero
    FormatCase{9.996, "0.00", "10.00"},  // carry into the integer part
    FormatCase{99.96, "##.0", "100.0"},
    FormatCase{7.3, "0", "7"},
    FormatCase{7.5, "0", "8"},
    FormatCase{0.3, ".0", ".3"},
    FormatCase{2.34, "0.#", "2.3"},
    FormatCase{1.23456, "#0.000", "1.235"}));

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2, while 2.51 is no tie and gives 3.
// NaN yields 0, and truncate drops the fraction towards zero.
TEST(Rounding, HalvesGoToTheEvenInteger)
{
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(-3.5), -4);
    EXPECT_EQ(roundHalfEven(2.51), 3);
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(truncate(2.9), 2);
    EXPECT_EQ(truncate(-2.9), -2);
}

// Blanks, tabs and line feeds are skipped even between digits, so a 4 and a 2 on separate lines
// read as 42. An exponent letter without digits is ignored, D works like E, and text that starts
// with no number gives 0.
TEST(LenientReading, TakesTheNumberTheTextBeginsWith)
{
    EXPECT_DOUBLE_EQ(lenient("12.5 V"), 12.5);
    EXPECT_DOUBLE_EQ(lenient("1 000"), 1000);
    EXPECT_DOUBLE_EQ(lenient("  -3.25e2xyz"), -325);
    EXPECT_DOUBLE_EQ(lenient("\t4\n2"), 42);
    EXPECT_DOUBLE_EQ(lenient("1.5E"), 1.5);
    EXPECT_DOUBLE_EQ(lenient(".5"), 0.5);
    EXPECT_DOUBLE_EQ(lenient("2D3"), 2000);
    EXPECT_DOUBLE_EQ(lenient("abc"), 0);
    EXPECT_DOUBLE_EQ(lenient(""), 0);
    EXPECT_DOUBLE_EQ(lenient("1,5"), 1); // a comma is never a decimal separator
}

// A refusal is an empty optional, which keeps it distinct from a valid 0. Blanks may surround the
// number but not split it.
TEST(StrictReading, AcceptsOnlyAWholeNumber)
{
    EXPECT_EQ(strict("12.5"), 12.5);
    EXPECT_EQ(strict(" -7 "), -7);
    EXPECT_EQ(strict("+3e2"), 300);
    EXPECT_FALSE(strict(""));
    EXPECT_FALSE(strict("  "));
    EXPECT_FALSE(strict("12.5 V"));
    EXPECT_FALSE(strict("1 000"));
    EXPECT_FALSE(strict("nan"));
    EXPECT_FALSE(strict("inf"));
    EXPECT_FALSE(strict("0x10"));
    EXPECT_FALSE(strict("1,5"));
    // The bounds are inclusive: 65536 passes as its own maximum and 65537 does not. A value far
    // too large for an int, such as 1e30, is refused as well.
    EXPECT_EQ(strictInt("2.5", 0, 10), 2);
    EXPECT_EQ(strictInt("65536", 2, 65536), 65536);
    EXPECT_FALSE(strictInt("65537", 2, 65536));
    EXPECT_FALSE(strictInt("1e30", 0, 10));
}

TEST(ShortestText, ReadsBackAsTheSameValue)
{
    // 16777217 is 2^24 + 1, which a float cannot hold, so that entry is really 16777216.
    for (float v : {0.625f, 0.1f, 5.0f, -3.5e-7f, 1024.0f, 3.14159265f, 16777217.0f,
                    std::numeric_limits<float>::min(), std::numeric_limits<float>::max()}) {
        std::string text = shortest(v);
        EXPECT_EQ(text.find(','), std::string::npos);
        EXPECT_EQ(static_cast<float>(*strict(text)), v) << text;
    }
    EXPECT_EQ(shortest(0.625f), "0.625");
    EXPECT_EQ(shortest(100.0f), "100");
    EXPECT_EQ(shortest(0.1f), "0.1");
}

TEST(General7Text, KeepsSevenSignificantDigits)
{
    // The quotient is about 451.84426, which seven digits turn into 451.8443. Trailing zeros are
    // dropped: 21.533203 rounds to 21.53320 and prints as 21.5332.
    EXPECT_EQ(general7(22050.0f * 10.0f / 488.0f), "451.8443");
    EXPECT_EQ(general7(22050.0f), "22050");
    EXPECT_EQ(general7(11.0f), "11");
    EXPECT_EQ(general7(0.0f), "0");
    EXPECT_EQ(general7(21.533203f), "21.5332");
}

// The readings take a shortcut for plain decimals; every text must read to
// the same bits, or to no value alike, as without it.
void expectSameReading(const std::string& text)
{
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lenient(text)), std::bit_cast<std::uint64_t>(lenientGeneral(text)))
        << '"' << text << '"';
    auto fast = strict(text);
    auto general = strictGeneral(text);
    ASSERT_EQ(fast.has_value(), general.has_value()) << '"' << text << '"';
    if (fast) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(*general)) << '"' << text << '"';
    }
    // A reader that splits fields itself reads the text where it stands, up
    // to the comma after it: when it stops right there it has the strict value.
    const std::string field = text + ",9";
    const char* const end = field.data() + text.size();
    double value = 0;
    const char* stop = strictPlainPrefix(field.data(), field.data() + field.size(), value);
    if (stop == end) {
        ASSERT_TRUE(general) << '"' << text << '"';
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(*general)) << '"' << text << '"';
    }
    EXPECT_TRUE(stop == nullptr || stop <= end) << '"' << text << '"';
}

TEST(NumberShortcut, ReadsEveryTextAsTheGeneralReading)
{
    // Besides malformed texts, the list probes the limits of double: 9007199254740992 is 2^53,
    // beyond which not every integer is exact, 1e22 is the largest power of ten held exactly, and
    // 1e309 overflows.
    for (const char* text :
         {"", " ", ".", "-", "+", "+-1", "-+1", "++1", "--1", "-.", "+.", "e5", ".e5", "1e", "1e+", "1e-", "1E5",
          "1d5", "1D-5", "-2d3", "1.5E", "5.", "-5.", ".5", "-.5", "+.5", "+0", "-0", "-0.0", "0", "00", "0e400",
          "-0e-400", "0.000", "007", "1.2.3", "1e5e5", "1e+05", "1e-06", "6.5e-05", "-0.123456", "3.14159",
          "12.5 V", " 12.5", "12.5 ", "1 000", "\t4\n2", "\r\n", "12.5\r", "1,5", "inf", "-inf", "nan", "NaN",
          "infinity", "0x10", "0x1p3", "1e22", "1e23", "1e-22", "1e-23", "9007199254740992", "9007199254740993",
          "-9007199254740993", "9007199254740992e1", "123456789012345678", "1234567890123456789",
          "12345678901234567890", "0.0000000000000000000000001", "1.0000000000000000000000", "1e308", "1e309",
          "-1e309", "1e-320", "1e-400", "-1e-400", "2.2250738585072014e-308", "1.7976931348623157e308",
          "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330"
          "28641669288791094655554785194040263065748867150582068190890200070838367627385484522400000000000000000000"
          "0000000000000000000000000000000000000000000000000000",
          "0.1000000000000000055511151231257827021181583404541015625", "1e0000", "1e00001", "1e-0022", "1e99999",
          "5e-324", "4.9406564584124654e-324", "+3e2", "3e+2", "3E-2", "abc", "-abc", "1a", "2e3x", "1.5e3.5"})
        expectSameReading(text);

    // Random plain decimals around the shortcut's limits: up to 22 digits,
    // points anywhere, exponents of either letter and sign.
    std::mt19937_64 random(12345);
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        switch (random() % 4) {
        case 1: text += '-'; break;
        case 2: text += '+'; break;
        default: break;
        }
        const int digits = static_cast<int>(random() % 23);
        // The value runs from 0 to digits + 1, but a point is inserted just when it is below
        // digits. With 4 digits, 2 gives a form like 12.34, while 4 and 5 give four plain digits.
        const int point = static_cast<int>(random() % (digits + 2));
        for (int i = 0; i < digits; ++i) {
            if (i == point)
                text += '.';
            text += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
        }
        if (random() % 2 == 0) {
            text += "eEdD"[random() % 4];
            if (random() % 2 == 0)
                text += "+-"[random() % 2];
            // Exponents reach 39 either way. When no digits were drawn, the text can be as bare as
            // -e7, and both readings must still agree on it.
            text += std::to_string(random() % 40);
        }
        expectSameReading(text);
    }
}

TEST(Locale, NumbersIgnoreTheUserLocale)
{
    // A locale with a decimal comma must change nothing.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!set)
        set = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // If neither locale is installed, the checks still run in the locale that was already active.
    EXPECT_EQ(format(1.5, "0.00"), "1.50");
    EXPECT_EQ(shortest(0.5f), "0.5");
    EXPECT_EQ(general7(0.5f), "0.5");
    EXPECT_DOUBLE_EQ(lenient("2.5"), 2.5);
    EXPECT_EQ(strict("2.5"), 2.5);
    // The EXPECT checks above do not leave the test when they fail, so the reset is still reached
    // and later tests do not inherit a decimal comma.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace vx::num
