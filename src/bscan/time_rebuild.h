#pragma once
// Time waterfall rows read again from the work file: each row is one trace
// position (or, in Average mode, the mean of the traces of that position),
// put through the same windowing, whitening or FFT filter, gain and polarity
// as the live rows, then mapped to palette indices.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/common_settings.h"

namespace vx::bscan {

// Called with the row number (0 the top row) and its indices (N values).
using RowSink = std::function<void(int64_t row, const std::vector<uint8_t>& indices)>;

class TimeRowReader {
public:
    // Opens the work file of the loaded data set read-only.
    explicit TimeRowReader(const CommonSettings& c);
    ~TimeRowReader();
    TimeRowReader(const TimeRowReader&) = delete;
    TimeRowReader& operator=(const TimeRowReader&) = delete;

    bool ok() const;
    // True while the reader still makes the rows the settings ask for, from
    // the work file the passes read: one reader serves a run of backward steps.
    bool follows(const CommonSettings& c) const;
    // The indices of the row of trace position `position`. False when the
    // position lies outside the data set or the file cannot be read.
    bool row(int64_t position, std::vector<uint8_t>& indices);

    // Rows top, top - 1, ... for `count` rows (positions below 0 are not
    // read). Returns the number of rows delivered.
    int64_t rows(int64_t top, int64_t count, const RowSink& sink);

private:
    struct Impl;
    Impl* d_;
};

} // namespace vx::bscan
