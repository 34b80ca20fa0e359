#pragma once
// The dB level given to a magnitude of exactly zero.

#include <algorithm>

namespace vx {

// A zero magnitude has no level; it is given one far below every level axis
// (whose bottom lies at most 20000 dB down: a top and a range of 10000 dB
// each) and below every level a magnitude above zero can have, so that its
// bin never shows as a level on the plot or in a waterfall row. For a full
// scale of 4000 or more this is Log10's floor of -FullScale / 2 decades, 20
// dB each; a full scale of a few units (float samples, volts) would put that
// floor on the axis.
inline double zeroLevelDb(double fullScale)
{
    return 20.0 * -std::max(fullScale / 2.0, 2000.0);
}

} // namespace vx
