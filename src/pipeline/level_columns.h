#pragma once
// The plot columns of a dB spectrum straight from its magnitudes: each
// column's largest level, with the logarithm taken of one bin a column.

namespace vx::kernels {

// The values levelsDb(mag, groups * size, fullScale, levels) followed by
// groupMaxima(levels, groups, size, values, bins) gives, bit for bit (not
// the bins). False, with values undefined, when a quotient (magnitude / full
// scale) of those bins is not a normal float (zero, denormal, infinite, NaN),
// or when levelGroupMaximaApplies(size) does not hold.
//
// Over every normal quotient levelsDb is non-decreasing (checked over every
// normal float), so a group's largest level is the level of its largest
// magnitude: the bin of it alone needs a logarithm.
bool levelGroupMaxima(const float* mag, int groups, int size, float fullScale, float* values);

// Whether levelGroupMaxima takes groups of `size` bins: on x86-64, 2 to 7,
// and 8 to 64 on a processor with AVX-512.
bool levelGroupMaximaApplies(int size);

} // namespace vx::kernels
