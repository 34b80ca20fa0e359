#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>

namespace vx::num {

int64_t roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    if (r >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int64_t truncate(double value)
{
    if (!std::isfinite(value))
        return 0;
    double t = std::trunc(value);
    if (t >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

namespace {

bool isIgnoredBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Collects the characters of a number from the start of the text, skipping
// blanks wherever they stand; stops at the first character that cannot
// continue the number.
std::string leadingNumber(std::string_view text)
{
    std::string out;
    size_t i = 0;
    auto next = [&]() -> char {
        while (i < text.size() && isIgnoredBlank(text[i]))
            ++i;
        return i < text.size() ? text[i] : '\0';
    };
    char c = next();
    if (c == '+' || c == '-') {
        if (c == '-')
            out += '-';
        ++i;
    }
    bool digits = false;
    while (isDigit(c = next())) {
        out += c;
        digits = true;
        ++i;
    }
    if (c == '.') {
        ++i;
        std::string frac;
        while (isDigit(c = next())) {
            frac += c;
            ++i;
        }
        if (!frac.empty()) {
            out += '.';
            out += frac;
            digits = true;
        }
    }
    if (!digits)
        return {};
    c = next();
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        size_t save = i;
        ++i;
        std::string exp = "e";
        c = next();
        if (c == '+' || c == '-') {
            exp += c;
            ++i;
        }
        bool expDigits = false;
        while (isDigit(c = next())) {
            exp += c;
            expDigits = true;
            ++i;
        }
        if (expDigits)
            out += exp;
        else
            i = save;
    }
    return out;
}

std::optional<double> parseWhole(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::string buf(s);
    // from_chars does not take a leading '+'.
    size_t start = (buf[0] == '+') ? 1 : 0;
    if (start == 1 && (buf.size() == 1 || buf[1] == '-' || buf[1] == '+'))
        return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(buf.data() + start, buf.data() + buf.size(), value,
                                     std::chars_format::general);
    if (ec != std::errc() || ptr != buf.data() + buf.size())
        return std::nullopt;
    return value;
}

// The shortcut for a plain decimal: the whole text is an optional sign,
// digits with at most one point, and an optional exponent (E, or D too when
// `letterD`), with no blanks. With at most 19 significant digits forming an
// integer m below 2^53 and a power of ten |p| <= 22, both m and 10^p are exact
// doubles and one multiplication or division rounds correctly, as from_chars
// does; anything else gives no value and is left to the general reading.
std::optional<double> plainDecimal(std::string_view text, bool letterD)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    std::uint64_t m = 0;
    int significant = 0, scale = 0, digits = 0;
    auto takeDigit = [&](char c) {
        ++digits;
        if (m == 0 && c == '0')
            return;
        m = m * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
    };
    for (; p != end && isDigit(*p); ++p)
        takeDigit(*p);
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            takeDigit(*p);
            --scale;
        }
    }
    if (digits == 0 || significant > 19)
        return std::nullopt;
    if (p != end && (*p == 'e' || *p == 'E' || (letterD && (*p == 'd' || *p == 'D')))) {
        ++p;
        bool negativeExp = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExp = *p++ == '-';
        int exp = 0, expDigits = 0;
        for (; p != end && isDigit(*p) && expDigits < 4; ++p, ++expDigits)
            exp = exp * 10 + (*p - '0');
        if (expDigits == 0)
            return std::nullopt;
        scale += negativeExp ? -exp : exp;
    }
    if (p != end || m > (std::uint64_t{1} << 53) || scale < -22 || scale > 22)
        return std::nullopt;
    double v = static_cast<double>(m);
    v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    return negative ? -v : v;
}

} // namespace

double lenient(std::string_view text)
{
    if (auto v = plainDecimal(text, true))
        return *v;
    return lenientGeneral(text);
}

std::optional<double> strict(std::string_view text)
{
    if (auto v = plainDecimal(text, false))
        return v;
    return strictGeneral(text);
}

double lenientGeneral(std::string_view text)
{
    std::string number = leadingNumber(text);
    if (number.empty())
        return 0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range)
        return number[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    (void)ptr;
    return ec == std::errc() ? value : 0;
}

std::optional<double> strictGeneral(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && isIgnoredBlank(text[b]))
        ++b;
    while (e > b && isIgnoredBlank(text[e - 1]))
        --e;
    std::string_view core = text.substr(b, e - b);
    // Only digits, one point, a sign and an exponent: no "inf", "nan" or hex.
    for (char c : core)
        if (!(isDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    auto v = parseWhole(core);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> strictInt(std::string_view text, int64_t minValue, int64_t maxValue)
{
    auto v = strict(text);
    if (!v)
        return std::nullopt;
    if (*v < static_cast<double>(minValue) - 0.5 || *v > static_cast<double>(maxValue) + 0.5)
        return std::nullopt;
    int64_t r = roundHalfEven(*v);
    if (r < minValue || r > maxValue)
        return std::nullopt;
    return r;
}

namespace {

// Exact decimal digits of |value| rounded half away from zero to `decimals`
// places, as an integer-part string and a fraction string of that length.
void roundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    // 60 decimals hold every double's exact expansion closely enough that a
    // tie seen here is a real tie of the decimal value.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(value));
    std::string s(buf);
    size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = s.substr(dot + 1);
    bool roundUp = fp[decimals] >= '5';
    fp.resize(decimals);
    std::string digits = ip + fp;
    if (roundUp) {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[k] == '9') {
            digits[k] = '0';
            --k;
        }
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[k];
    }
    intPart = digits.substr(0, digits.size() - decimals);
    fracPart = digits.substr(digits.size() - decimals);
    size_t nz = intPart.find_first_not_of('0');
    intPart = (nz == std::string::npos) ? std::string() : intPart.substr(nz);
}

} // namespace

std::string format(double value, std::string_view pattern)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    size_t point = pattern.find('.');
    std::string_view intPattern = pattern.substr(0, point);
    std::string_view fracPattern = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    int minInt = 0;
    for (char c : intPattern)
        if (c == '0')
            ++minInt;
    int decimals = static_cast<int>(fracPattern.size());
    int requiredDecimals = 0;
    for (int i = 0; i < decimals; ++i)
        if (fracPattern[i] == '0')
            requiredDecimals = i + 1;

    std::string ip, fp;
    roundedDigits(value, decimals, ip, fp);
    while (static_cast<int>(fp.size()) > requiredDecimals && fp.back() == '0')
        fp.pop_back();
    while (static_cast<int>(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');

    bool zero = ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !zero)
        out += '-';
    out += ip;
    if (point != std::string_view::npos) {
        out += '.';
        out += fp;
    }
    return out;
}

std::string shortest(float value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

std::string shortest(double value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

std::string general7(float value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

} // namespace vx::num
