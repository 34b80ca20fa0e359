/*
 * Turns entries typed in the options dialog into checked numbers and supplies its list texts and
 * placement arithmetic. The parsers start from finiteNumber and answer a refused entry with
 * nullopt, leaving the message to the caller. A Reference passes through the per-division
 * functions as well, so the two limits cannot drift apart. Nothing here changes shared state.
 */
#include "options/options_logic.h"

#include <cmath>
#include <limits>

#include "pipeline/fft_frame.h"
#include "platform/numbers.h"

namespace vx::options {

std::string frequencyReadout(double hz)
{
    if (hz < 1000)
        return num::format(hz, "##0.00") + " Hz";
    if (hz < 1e6)
        return num::format(hz * 1e-3, "##0.00") + " kHz";
    return num::format(hz * 1e-6, "##0.00") + " MHz";
}

const std::vector<int>& fileTypeListOrder()
{
    static const std::vector<int> order{1, 2, 3, 4, 5, 6, 7, 12, 8, 9, 10, 11};
    return order;
}

std::optional<WindowEntry> windowEntry(int code)
{
    // Entries stand in code order, and the dialog stores the list index plus one as the code, so
    // reordering them would change which window a pick selects.
    static const char* const listNames[] = {"Blackman",    "Bartlett", "Blackman-Exact", "Blackman-Harris",
                                            "Flat Top",    "Gaussian(3)", "Hann",        "Hamming",
                                            "Triangular", "Uniform"};
    if (code < 1 || code > 10)
        return std::nullopt;
    // The status bar names a window as the spectrum pass does, whichever of
    // the two last set it.
    const WindowInfo& info = windowInfo(code);
    return WindowEntry{listNames[code - 1], info.name, info.gain};
}

std::vector<std::string> windowListNames()
{
    std::vector<std::string> names;
    // The loop stays within 1 to 10, so each entry exists and can be dereferenced unchecked.
    for (int code = 1; code <= 10; ++code)
        names.emplace_back(windowEntry(code)->listName);
    return names;
}

const std::vector<std::string>& displayModeNames()
{
    // The position is FftMode minus one, and ApplySpectrumDisplay compares the text "Peak-hold"
    // literally, so neither order nor spelling can change alone.
    static const std::vector<std::string> names{"Single Trace", "Stacked", "Peak-hold", "Average"};
    return names;
}

bool averageTooLarge(int64_t traceCount, int averageCount)
{
    // As many traces as the count make one whole group: that average holds.
    return traceCount > 0 && averageCount > traceCount;
}

bool downsamplingOffered(const CommonSettings& c)
{
    if (c.WorkFile.empty())
        return true;
    // An own data file is copied again at step 1; these kinds keep every
    // sample on a new read, so a step would change nothing but the axes.
    if (c.FileIsOwnFormat || c.FileIsDzt || c.FileIsRd3 || c.FileIsSgy || c.FileIsSg2 || c.FileIsDt1 ||
        c.FileIsDt)
        return false;
    return c.FileIsWav || c.FileIsSht || c.FileIsCsv || c.FileIsDat;
}

namespace {

std::optional<double> finiteNumber(std::string_view text)
{
    const auto v = num::strict(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<int> parseRange(std::string_view text)
{
    auto v = finiteNumber(text);
    if (!v)
        return std::nullopt;
    const double a = std::fabs(*v);
    // The limit is tested before rounding, so 10000.4 is refused. Rounding is half to even: 0.5
    // becomes 0 and is refused, 0.6 becomes 1.
    if (a > kMaxLevelDb)
        return std::nullopt;
    const int64_t r = num::roundHalfEven(a);
    if (r == 0)
        return std::nullopt;
    return static_cast<int>(r);
}

std::optional<float> parseOffset(std::string_view text, bool integral)
{
    auto v = finiteNumber(text);
    if (!v)
        return std::nullopt;
    if (integral) {
        // Here rounding comes before the limit, so 10000.4 is taken as 10000.
        const int64_t o = num::roundHalfEven(*v);
        if (o < -kMaxLevelDb || o > kMaxLevelDb)
            return std::nullopt;
        return static_cast<float>(o);
    }
    if (std::fabs(*v) > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<float> parsePositiveMagnitude(std::string_view text)
{
    auto v = finiteNumber(text);
    if (!v)
        return std::nullopt;
    // The tests follow the narrowing to float, since 1e-50 is not zero as a double but is as a
    // float.
    const float f = static_cast<float>(std::fabs(*v));
    if (f == 0 || !std::isfinite(f))
        return std::nullopt;
    return f;
}

std::optional<std::string> perDivisionTextFor(std::string_view referenceText)
{
    const auto v = finiteNumber(referenceText);
    if (!v)
        return std::nullopt;
    // The sign is kept: "-8" gives "-1", and parsePerDivision drops it later.
    return num::shortest(*v / 8);
}

std::optional<float> parseReference(std::string_view text)
{
    const auto v = parsePositiveMagnitude(text);
    if (!v || *v < kMinReferenceVolts || *v > kMaxReferenceVolts)
        return std::nullopt;
    // At the bounds a float rounding can put the eighth on the other side.
    const auto division = perDivisionTextFor(text);
    if (!division || !parsePerDivision(*division, 1))
        return std::nullopt;
    return v;
}

std::optional<float> parsePerDivision(std::string_view text, int verticalUnit)
{
    const auto d = parsePositiveMagnitude(text);
    if (!d)
        return std::nullopt;
    if (verticalUnit == 2) {
        // Multiplied as double to keep the limit exact: 536870912 times 4 is 2147483648, one past
        // the 32-bit maximum, and is refused.
        if (*d < 1 || static_cast<double>(*d) * 4 > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    } else if (*d < kMinVoltsPerDivision || *d > kMaxVoltsPerDivision) {
        return std::nullopt;
    }
    return d;
}

std::vector<std::string> offsetItems(bool linear)
{
    std::vector<std::string> items;
    if (linear)
        for (int v = 50; v <= 300; v += 50)
            items.push_back(std::to_string(v));
    else
        for (int v = 20; v >= -20; v -= 5)
            items.push_back(std::to_string(v));
    return items;
}

std::vector<std::string> rangeItems()
{
    // Range and linear offset share one list, so changing it changes both boxes.
    return offsetItems(true);
}

PlotPlacement plotTopRight(int viewLeftTw, int viewTopTw, int clientTopOffsetTw, int plotLeftPx, int plotTopPx,
                           int plotWidthPx, int dialogWidthTw)
{
    PlotPlacement p;
    // One pixel counts as 15 twips. With the view at 1500, a plot from pixel 40 that is 600 wide
    // and a dialog 4500 wide, left is 1500 + 9600 - 4500 + 100 = 6700.
    p.top = viewTopTw + clientTopOffsetTw + plotTopPx * 15 + 100;
    p.left = viewLeftTw + (plotLeftPx + plotWidthPx) * 15 - dialogWidthTw + 100;
    // A dialog wider than the space up to the plot's right edge would start left of zero, so it is
    // moved to 20.
    if (p.left < 0)
        p.left = 20;
    return p;
}

} // namespace vx::options
