#pragma once
// Folds of AVX-512 vectors shared by the group kernels (x86-64 with GCC or
// Clang only; the callers check for the instructions at run time).

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace vx::kernels {

// GCC 12 hands every unmasked AVX-512 operation an uninitialised vector as
// its merge source (unused, as every lane is written), and
// -Wmaybe-uninitialized reports that wherever such an intrinsic is inlined.
// The merging forms below select every lane and merge into a defined vector:
// the same instruction, without the warning.
inline constexpr __mmask16 kAllLanes = 0xFFFF;

__attribute__((target("avx512f"))) inline __m512 maxLanes(__m512 a, __m512 b)
{
    return _mm512_mask_max_ps(a, kAllLanes, a, b);
}

__attribute__((target("avx512f"))) inline __m512 unpackLow(__m512 a, __m512 b)
{
    return _mm512_mask_unpacklo_ps(a, kAllLanes, a, b);
}

__attribute__((target("avx512f"))) inline __m512 unpackHigh(__m512 a, __m512 b)
{
    return _mm512_mask_unpackhi_ps(a, kAllLanes, a, b);
}

// _mm512_shuffle_f32x4(a, b, kOrder).
template <int kOrder>
__attribute__((target("avx512f"))) inline __m512 shuffleQuarters(__m512 a, __m512 b)
{
    return _mm512_mask_shuffle_f32x4(a, kAllLanes, a, b, kOrder);
}

// _mm512_permute_ps(a, kOrder).
template <int kOrder>
__attribute__((target("avx512f"))) inline __m512 permuteLanes(__m512 a)
{
    return _mm512_mask_permute_ps(a, kAllLanes, a, kOrder);
}

// _mm512_shuffle_ps(a, b, kOrder).
template <int kOrder>
__attribute__((target("avx512f"))) inline __m512 shufflePairs(__m512 a, __m512 b)
{
    return _mm512_mask_shuffle_ps(a, kAllLanes, a, b, kOrder);
}

// _mm512_permutexvar_ps(index, a).
__attribute__((target("avx512f"))) inline __m512 permuteByIndex(__m512i index, __m512 a)
{
    return _mm512_mask_permutexvar_ps(a, kAllLanes, index, a);
}

// Folds 16 vectors into one whose lane l holds the largest lane of a[l]
// (none holds a NaN): pairs of vectors are interleaved and maximised, four
// times, each time halving the lanes that are still apart.
__attribute__((target("avx512f"))) inline __m512 largestOf16(const __m512* a)
{
    __m512 pairs[8];
    for (int j = 0; j < 8; ++j)
        pairs[j] = maxLanes(unpackLow(a[2 * j], a[2 * j + 1]), unpackHigh(a[2 * j], a[2 * j + 1]));
    __m512 quads[4]; // lane 4q + i: group 4j + i within the 128-bit quarter q
    for (int j = 0; j < 4; ++j)
        quads[j] = maxLanes(shufflePairs<0x44>(pairs[2 * j], pairs[2 * j + 1]),
                            shufflePairs<0xEE>(pairs[2 * j], pairs[2 * j + 1]));
    __m512 halves[2];
    for (int j = 0; j < 2; ++j)
        halves[j] = maxLanes(shuffleQuarters<0x88>(quads[2 * j], quads[2 * j + 1]),
                             shuffleQuarters<0xDD>(quads[2 * j], quads[2 * j + 1]));
    return maxLanes(shuffleQuarters<0x88>(halves[0], halves[1]), shuffleQuarters<0xDD>(halves[0], halves[1]));
}

} // namespace vx::kernels
#endif
