/*
 * Parses label text back into numbers together with the rounding error the text allows, so a check
 * can accept whatever the label could stand for. writtenFrequency builds on writtenNumber and
 * scales value and error alike; settingRgb is independent of both.
 */
#include "gui/sequences/sequence_labels.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vx::test::seq {

std::optional<Written> writtenNumber(std::string_view text)
{
    // Kept from before the blanks are removed, so that the length counts them and callers can cut
    // the original text there.
    const char* const begin = text.data();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    Written w;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), w.value);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || !std::isfinite(w.value))
        return std::nullopt;
    w.length = static_cast<size_t>(end - begin);
    std::string_view digits(text.data(), static_cast<size_t>(end - text.data()));
    // A value written with an exponent ("5e+07") rounds its last digit at
    // that power.
    int exponent = 0;
    if (const size_t e = digits.find_first_of("eE"); e != std::string_view::npos) {
        exponent = std::atoi(std::string(digits.substr(e + 1)).c_str());
        digits = digits.substr(0, e);
    }
    if (const size_t dot = digits.find('.'); dot != std::string_view::npos)
        w.decimals = static_cast<int>(digits.size() - dot - 1);
    // "12.50" has two decimals and a slack of 0.005; "1.25e+03" has slack 0.5 * 10^(3-2) = 5.
    w.slack = 0.5 * std::pow(10.0, exponent - w.decimals);
    return w;
}

std::optional<Written> writtenFrequency(const std::string& text, const std::string& after, double* factor)
{
    auto w = writtenNumber(text);
    if (!w)
        return std::nullopt;
    std::string rest = text.substr(w->length);
    while (!rest.empty() && rest.front() == ' ')
        rest.erase(rest.begin());
    double f = 1;
    // `after` must not itself begin with k or M, since that letter would be taken as the prefix.
    if (!rest.empty() && (rest[0] == 'k' || rest[0] == 'M')) {
        f = rest[0] == 'k' ? 1e3 : 1e6;
        rest.erase(rest.begin());
    }
    if (rest != after)
        return std::nullopt;
    if (factor)
        *factor = f;
    // "1.50 kHz" with `after` "Hz" becomes 1500 with slack 5; decimals and length still describe
    // the number as written.
    w->value *= f;
    w->slack *= f;
    return w;
}

QRgb settingRgb(const std::string& text)
{
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Red is the lowest byte, the reverse of QRgb's layout, so 255 is pure red and 16711680 pure
    // blue.
    return qRgb(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

} // namespace vx::test::seq
