#pragma once
// Small numeric helpers of the spectrum view.

#include <cmath>

namespace vx::spectrum {

// The view's own base-10 logarithm: 0 for 0 (the pipeline's gives a large
// negative value there instead).
inline double viewLog10(double x)
{
    return x == 0 ? 0.0 : std::log(x) / std::log(10.0);
}

// a / b, or 0 when the quotient is not a finite number (a scale factor whose
// divisor is still 0 while the view has no data or no size yet).
inline double ratioOrZero(double a, double b)
{
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
}

} // namespace vx::spectrum
