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

// The shortcut for a plain decimal: an optional sign, digits with at most
// one point, and an optional exponent (E, or D too when `letterD`), with no
// blanks. With at most 19 significant digits forming an integer m below 2^53
// and a power of ten |p| <= 22, both m and 10^p are exact doubles and one
// multiplication or division rounds correctly, as from_chars does. Reads from
// p as far as the characters can continue such a number and returns where it
// stopped, with `value` set; nullptr when what it read is none the shortcut
// takes. The text is the number only when it stopped at the text's end.
const char* scanPlainDecimal(const char* p, const char* const end, bool letterD, double& value)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Leading zeros are not significant: m stays 0 over them. Past 19
    // significant digits m may wrap, but the count already refuses it.
    std::uint64_t m = 0;
    int significant = 0;
    auto takeDigits = [&]() {
        const char* const from = p;
        for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) {
            m = m * 10 + d;
            significant += m != 0;
        }
        return static_cast<int>(p - from);
    };
    int digits = takeDigits();
    int scale = 0;
    if (p != end && *p == '.') {
        ++p;
        const int fraction = takeDigits();
        digits += fraction;
        scale = -fraction;
    }
    if (digits == 0 || significant > 19)
        return nullptr;
    if (p != end && (*p == 'e' || *p == 'E' || (letterD && (*p == 'd' || *p == 'D')))) {
        ++p;
        bool negativeExp = false;
        if (p != end && (*p == '+' || *p == '-'))
            negativeExp = *p++ == '-';
        int exp = 0, expDigits = 0;
        for (; p != end && isDigit(*p) && expDigits < 4; ++p, ++expDigits)
            exp = exp * 10 + (*p - '0');
        if (expDigits == 0)
            return nullptr;
        scale += negativeExp ? -exp : exp;
    }
    if (m > (std::uint64_t{1} << 53) || scale < -22 || scale > 22)
        return nullptr;
    double v = static_cast<double>(m);
    v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    value = negative ? -v : v;
    return p;
}

std::optional<double> plainDecimal(std::string_view text, bool letterD)
{
    const char* const end = text.data() + text.size();
    double value = 0;
    const char* stop = scanPlainDecimal(text.data(), end, letterD, value);
    if (stop == nullptr || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

double lenient(std::string_view text)
{
    if (auto v = plainDecimal(text, true))
        return *v;
    return lenientGeneral(text);
}

const char* strictPlainPrefix(const char* first, const char* last, double& value)
{
    return scanPlainDecimal(first, last, false, value);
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
