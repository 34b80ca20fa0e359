#pragma once
// Display levels, peak, minimum and the autotune span of the current spectrum.

namespace vx {

// Base-10 logarithm of the level and plot-column computations: for 0 it
// gives -FullScale / 2, far below every display range.
double Log10(double x);

// 20 * Log10(magnitude / FullScale), the quotient rounded to float first.
float levelDb(float magnitude);

// The level pass: peak hold, levels, peak and minimum, then autotune,
// whitening and the plot columns as switched on.
void CreatedBArray();

} // namespace vx
