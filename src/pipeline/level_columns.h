#pragma once
// The plot columns of a dB spectrum straight from its magnitudes: each
// column's largest level and its bin, with the logarithm taken of only the
// few bins that can hold it.

namespace vx::kernels {

// What levelsDb(mag, groups * size, fullScale, levels) followed by
// groupMaxima(levels, groups, size, values, bins) gives, bit for bit. False,
// with values and bins undefined, when a quotient (magnitude / full scale)
// of those bins is not a normal float (zero, denormal, infinite, NaN), or
// when levelGroupMaximaApplies(size) does not hold.
//
// Levels rise with the magnitude: over every normal quotient levelsDb is
// non-decreasing and within 1e-4 dB of 20 log10 of it (checked over every
// normal float). A group's largest level is then the level of its largest
// magnitude, and a bin 2^-10 (0.008 dB) or more below that magnitude has a
// level below it; only a group with another bin above that line needs the
// levels of its bins to find the last bin holding the largest.
bool levelGroupMaxima(const float* mag, int groups, int size, float fullScale, float* values, int* bins);

// Whether levelGroupMaxima takes groups of `size` bins: 8 to 64, on a
// processor with AVX-512.
bool levelGroupMaximaApplies(int size);

} // namespace vx::kernels
