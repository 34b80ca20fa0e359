#pragma once
// The rows of the marker list: one per placed marker, with its frequency, its
// level text and its column. The frequencies are kept in Hz and shown in one
// unit for the whole list, the unit of the latest placement, which the
// column headers name; differences are therefore always taken between
// numbers of one unit.

#include <string>
#include <vector>

namespace vx::spectrum {

struct MarkerTableRow {
    std::string nr, f, p, df;
    bool operator==(const MarkerTableRow&) const = default;
};

class MarkerRows {
public:
    struct Row {
        double freqHz = 0;
        std::string level; // as last written: the readout text, or the bare level
        int x = 0;
    };

    void clear();
    int count() const { return static_cast<int>(rows_.size()); }
    const Row& row(int k) const { return rows_.at(static_cast<size_t>(k - 1)); } // k from 1

    // Unit of the F and dF columns ("Hz", "kHz", "MHz"); empty before the
    // first placement.
    const std::string& unit() const { return unit_; }

    // Appends marker count() + 1, placed at freqHz with the readout in
    // `unit`; returns the row as the table shows it on placement (frequency
    // with two decimals, level `shownLevel`, difference 0 for the first row).
    MarkerTableRow add(double freqHz, const std::string& unit, const std::string& level,
                       const std::string& shownLevel, int x);

    // The level text of row k after the marker was put back on the curve.
    void setLevel(int k, const std::string& level);
    void setX(int k, int x);

    // Removes row k; the rows after it move up. False when there is no row k.
    bool remove(int k);

    // The table rebuilt from the rows: frequencies in their shortest form,
    // the first row's difference empty, every other one the absolute
    // difference from the row before.
    std::vector<MarkerTableRow> table() const;

    // The headers of the four columns for the level unit (" (%)", " (dBFS)",
    // " (dBc)") and the unit caption of the frequency columns.
    static std::vector<std::string> headers(const std::string& freqUnitCaption, bool yScaleLinear,
                                            bool showAsDbfs);

private:
    float shownValue(double hz) const;

    std::vector<Row> rows_;
    std::string unit_;
};

} // namespace vx::spectrum
