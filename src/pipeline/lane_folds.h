#pragma once
// Folds of AVX-512 vectors shared by the group kernels (x86-64 with GCC or
// Clang only; the callers check for the instructions at run time).

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace vx::kernels {

// Folds 16 vectors into one whose lane l holds the largest lane of a[l]
// (none holds a NaN): pairs of vectors are interleaved and maximised, four
// times, each time halving the lanes that are still apart.
__attribute__((target("avx512f"))) inline __m512 largestOf16(const __m512* a)
{
    __m512 pairs[8];
    for (int j = 0; j < 8; ++j)
        pairs[j] = _mm512_max_ps(_mm512_unpacklo_ps(a[2 * j], a[2 * j + 1]),
                                 _mm512_unpackhi_ps(a[2 * j], a[2 * j + 1]));
    __m512 quads[4]; // lane 4q + i: group 4j + i within the 128-bit quarter q
    for (int j = 0; j < 4; ++j)
        quads[j] = _mm512_max_ps(_mm512_shuffle_ps(pairs[2 * j], pairs[2 * j + 1], 0x44),
                                 _mm512_shuffle_ps(pairs[2 * j], pairs[2 * j + 1], 0xEE));
    __m512 halves[2];
    for (int j = 0; j < 2; ++j)
        halves[j] = _mm512_max_ps(_mm512_shuffle_f32x4(quads[2 * j], quads[2 * j + 1], 0x88),
                                  _mm512_shuffle_f32x4(quads[2 * j], quads[2 * j + 1], 0xDD));
    return _mm512_max_ps(_mm512_shuffle_f32x4(halves[0], halves[1], 0x88),
                         _mm512_shuffle_f32x4(halves[0], halves[1], 0xDD));
}

} // namespace vx::kernels
#endif
