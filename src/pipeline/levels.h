#pragma once
// Display levels, peak, minimum and the autotune span of the current spectrum.

#include <cmath>

namespace vx {

// Base-10 logarithm of the level and plot-column computations: for 0 it
// gives -FullScale / 2, far below every display range.
double Log10(double x);

// Log10 with the full scale at hand, for the per-bin loops.
inline double log10WithFloor(double x, float fullScale)
{
    static const double ln10 = std::log(10.0);
    return x == 0 ? -fullScale / 2.0 : std::log(x) / ln10;
}

// 20 * Log10(magnitude / FullScale), the quotient rounded to float first.
inline float levelDbOf(float magnitude, float fullScale)
{
    return static_cast<float>(20.0 * log10WithFloor(magnitude / fullScale, fullScale));
}
float levelDb(float magnitude);

// The level pass: peak hold, levels, peak and minimum, then autotune,
// whitening and the plot columns as switched on.
void CreatedBArray();

} // namespace vx
