/*
 * Keeps the placed markers in order and builds the text of the marker table from them. Frequencies
 * stay in Hz; add sets the unit for the whole list, and shownValue converts and rounds with it
 * whenever a number is needed. Differences are not stored, so table has to be called again after a
 * removal or a change of unit. Row numbers count from one, while the vector is indexed from zero.
 */
#include "spectrum/marker_rows.h"

#include <cmath>

#include "platform/numbers.h"

namespace vx::spectrum {

namespace {
double unitFactor(const std::string& unit)
{
    if (unit == "MHz")
        return 1e6;
    if (unit == "kHz")
        return 1e3;
    // Also covers the empty unit that holds before the first placement and after clear.
    return 1.0;
}

// The difference of two frequencies shown with two decimals: as the readout
// rounds them, so a float's last digit (3.4 - 2.1 = 1.3000002) never shows.
std::string differenceText(float a, float b)
{
    const double d = num::lenient(num::format(std::fabs(static_cast<double>(a - b)), "###0.00"));
    return num::shortest(d == 0 ? 0.0 : d);
}
} // namespace

void MarkerRows::clear()
{
    rows_.clear();
    unit_.clear();
}

float MarkerRows::shownValue(double hz) const
{
    // The frequency as the readout rounds it, in the list's unit.
    return static_cast<float>(num::lenient(num::format(hz / unitFactor(unit_), "###0.00")));
}

MarkerTableRow MarkerRows::add(double freqHz, const std::string& unit, const std::string& level,
                               const std::string& shownLevel, int x)
{
    // Set before any formatting, since shownValue reads unit_: with rows at 1500 Hz and 2100 Hz
    // and kHz as the new unit, the difference is 2.10 - 1.50 = 0.6.
    unit_ = unit;
    rows_.push_back({freqHz, level, x});
    const int k = count();
    MarkerTableRow r;
    r.nr = std::to_string(k);
    r.f = num::format(freqHz / unitFactor(unit_), "###0.00");
    r.p = shownLevel;
    r.df = k > 1 ? differenceText(shownValue(freqHz), shownValue(rows_[size_t(k - 2)].freqHz)) : "0";
    return r;
}

void MarkerRows::setLevel(int k, const std::string& level)
{
    // A row number outside 1 to count() is ignored without a report.
    if (k >= 1 && k <= count())
        rows_[size_t(k - 1)].level = level;
}

void MarkerRows::setX(int k, int x)
{
    if (k >= 1 && k <= count())
        rows_[size_t(k - 1)].x = x;
}

bool MarkerRows::remove(int k)
{
    if (k < 1 || k > count())
        return false;
    rows_.erase(rows_.begin() + (k - 1));
    return true;
}

std::vector<MarkerTableRow> MarkerRows::table() const
{
    std::vector<MarkerTableRow> out;
    for (int k = 1; k <= count(); ++k) {
        const float f = shownValue(rows_[size_t(k - 1)].freqHz);
        MarkerTableRow r;
        r.nr = std::to_string(k);
        // Made from the rounded value, so a frequency that add shows as 2.50 reads 2.5 here.
        r.f = num::shortest(f);
        r.p = rows_[size_t(k - 1)].level;
        if (k > 1)
            r.df = differenceText(f, shownValue(rows_[size_t(k - 2)].freqHz));
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> MarkerRows::headers(const std::string& freqUnitCaption, bool yScaleLinear,
                                             bool showAsDbfs)
{
    const std::string u = yScaleLinear ? " (%)" : showAsDbfs ? " (dBFS)" : " (dBc)";
    return {"Nr", "F " + freqUnitCaption, "P" + u, "dF" + freqUnitCaption};
}

} // namespace vx::spectrum
