// The largest value of each group of neighbouring bins, and the logs of the
// bins they came from: the plot columns' kernels.
// Built with the kernel options of spectrum_kernels.cpp (see CMakeLists.txt);
// the same rules hold: selects instead of branches in the per-bin loops,
// nothing reassociated or fused, so every SIMD copy gives what scalar code
// would.

#include <cstddef>
#include <cstdint>

#include "pipeline/bin_loops.h"
#include "pipeline/lane_folds.h"
#include "pipeline/spectrum_kernels.h"
#include "platform/vector_route.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VX_HAVE_GATHERS 1
#endif

namespace vx::kernels {

namespace {

// groupMaximumBin's work, inlined into each SIMD copy of its callers.
inline __attribute__((always_inline)) int groupMaximumIn(const float* v, int from, int to)
{
    const float first = v[from];
    if (first != first)
        return from; // nothing is at least as large as a NaN
    // With the first value a number, the running maximum ends on the last bin
    // holding the largest number. Each lane keeps its own running maximum and
    // the bin of it (a NaN never compares at least as large); the lanes are
    // then merged, of equal maxima the later bin winning.
    float best = first;
    int bin = from;
    int i = from + 1;
    if (to - i + 1 >= 2 * kLanes) {
        Floats8 acc;
        Ints8 accBin;
        Ints8 lanesBin;
        for (int l = 0; l < kLanes; ++l) {
            acc[l] = first;
            accBin[l] = from;
            lanesBin[l] = i + l;
        }
        for (; i + kLanes - 1 <= to; i += kLanes) {
            VX_LOAD8(x, v + i);
            const Ints8 atLeast = x >= acc;
            acc = atLeast ? x : acc;
            accBin = atLeast ? lanesBin : accBin;
            lanesBin += kLanes;
        }
        for (int l = 0; l < kLanes; ++l) {
            if (acc[l] > best || (acc[l] == best && accBin[l] > bin)) {
                best = acc[l];
                bin = accBin[l];
            }
        }
    }
    for (; i <= to; ++i) {
        if (v[i] >= best) {
            best = v[i];
            bin = i;
        }
    }
    return bin;
}

#ifdef VX_HAVE_GATHERS
// GCC 12 takes the intrinsics' deliberately undefined start values for
// uninitialised variables (clang has no such warning, nor its name).
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen short groups at a time, one per lane, each lane running its
// group's maximum over gathered values. Returns the groups done.
__attribute__((target("avx512f"))) int shortGroupMaxima16(const float* v, int groups, int size, float* values,
                                                          int* bins)
{
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i starts = _mm512_mullo_epi32(lane, _mm512_set1_epi32(size));
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const int first = g * size;
        const float* base = v + first;
        __m512 best = _mm512_i32gather_ps(starts, base, 4);
        __m512i bin = starts;
        for (int i = 1; i < size; ++i) {
            const __m512i at = _mm512_add_epi32(starts, _mm512_set1_epi32(i));
            const __m512 x = _mm512_i32gather_ps(at, base, 4);
            const __mmask16 atLeast = _mm512_cmp_ps_mask(x, best, _CMP_GE_OQ);
            best = _mm512_mask_mov_ps(best, atLeast, x);
            bin = _mm512_mask_mov_epi32(bin, atLeast, at);
        }
        _mm512_storeu_ps(values + g, best);
        _mm512_storeu_si512(bins + g, _mm512_add_epi32(bin, _mm512_set1_epi32(first)));
    }
    return g;
}

// Longer groups one at a time: the largest number by 16 lanes (a first value
// of NaN decides alone), then the last bin holding it, searched from the end.
__attribute__((target("avx512f"))) void longGroupMaxima16(const float* v, int groups, int size, float* values,
                                                         int* bins)
{
    const int chunks = (size + 15) / 16;
    const unsigned tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    const auto tailMask = static_cast<__mmask16>((1u << tail) - 1u);
    for (int g = 0; g < groups; ++g) {
        const int from = g * size;
        const float* group = v + from;
        const float first = group[0];
        int bin = from;
        if (first == first) {
            // max(x, acc) keeps acc where x is a NaN.
            __m512 acc = _mm512_set1_ps(first);
            for (int c = 0; c < chunks; ++c) {
                const __mmask16 m = c == chunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                acc = _mm512_mask_max_ps(acc, m, _mm512_maskz_loadu_ps(m, group + 16 * c), acc);
            }
            // The lanes' largest in every lane (no lane holds a NaN).
            __m512 largest = maxLanes(acc, shuffleQuarters<0x4E>(acc, acc));
            largest = maxLanes(largest, shuffleQuarters<0xB1>(largest, largest));
            largest = maxLanes(largest, permuteLanes<0x4E>(largest));
            largest = maxLanes(largest, permuteLanes<0xB1>(largest));
            for (int c = chunks - 1; c >= 0; --c) {
                const __mmask16 m = c == chunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const unsigned equal =
                    _mm512_mask_cmp_ps_mask(m, _mm512_maskz_loadu_ps(m, group + 16 * c), largest, _CMP_EQ_OQ);
                if (equal) {
                    bin = from + 16 * c + 31 - __builtin_clz(equal);
                    break;
                }
            }
        }
        values[g] = v[bin];
        bins[g] = bin;
    }
}

// Groups of 8 to 64 values (kChunks of 16 lanes, the last one `tail` long),
// sixteen groups at a time: each group's largest number by lanes, the
// sixteen folded together, then each group's last bin holding it found from
// the compare masks of its chunks. A group starting with a NaN keeps that
// NaN, as the running maximum does. Returns the groups done.
template <int kChunks>
__attribute__((target("avx512f"))) int groupMaxima16At(const float* v, int groups, int size, unsigned tail,
                                                       float* values, int* bins)
{
    const auto tailMask = static_cast<__mmask16>((1u << tail) - 1u);
    const __m512 lowest = _mm512_set1_ps(-kInf);
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const float* base = v + static_cast<ptrdiff_t>(g) * size;
        __m512 acc[16];
        for (int l = 0; l < 16; ++l) {
            // max(x, acc) keeps acc where x is a NaN.
            acc[l] = lowest;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                acc[l] = maxLanes(_mm512_mask_loadu_ps(lowest, m, base + l * size + 16 * c), acc[l]);
            }
        }
        const __m512 largest = largestOf16(acc);
        for (int l = 0; l < 16; ++l) {
            const float* group = base + l * size;
            const __m512 target = permuteByIndex(_mm512_set1_epi32(l), largest);
            uint64_t equal = 0;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const unsigned e = _mm512_mask_cmp_ps_mask(m, _mm512_maskz_loadu_ps(m, group + 16 * c), target,
                                                           _CMP_EQ_OQ);
                equal |= static_cast<uint64_t>(e) << (16 * c);
            }
            const int from = (g + l) * size;
            // No bin equals it only in a group of NaNs, which starts with one.
            const int at = group[0] != group[0] || equal == 0 ? 0 : 63 - __builtin_clzll(equal);
            bins[g + l] = from + at;
            values[g + l] = group[at];
        }
    }
    return g;
}

__attribute__((target("avx512f"))) int groupMaxima16(const float* v, int groups, int size, float* values,
                                                     int* bins)
{
    const int chunks = (size + 15) / 16;
    const auto tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    switch (chunks) {
    case 1:
        return groupMaxima16At<1>(v, groups, size, tail, values, bins);
    case 2:
        return groupMaxima16At<2>(v, groups, size, tail, values, bins);
    case 3:
        return groupMaxima16At<3>(v, groups, size, tail, values, bins);
    case 4:
        return groupMaxima16At<4>(v, groups, size, tail, values, bins);
    default:
        return 0;
    }
}
#pragma GCC diagnostic pop
#endif

// The running maximum of one short group, its value and bin.
inline __attribute__((always_inline)) void groupMaximumShort(const float* v, int from, int size, float& value,
                                                             int& bin)
{
    float best = v[from];
    int at = from;
    for (int i = from + 1; i < from + size; ++i) {
        const bool atLeast = v[i] >= best;
        best = atLeast ? v[i] : best;
        at = atLeast ? i : at;
    }
    value = best;
    bin = at;
}

} // namespace

VX_VECTOR_CLONES int groupMaximumBin(const float* v, int from, int to)
{
    return groupMaximumIn(v, from, to);
}

VX_VECTOR_CLONES void groupMaxima(const float* __restrict v, int groups, int size, float* __restrict values,
                           int* __restrict bins)
{
    if (size == 1) { // more columns than bins: every bin is a point
        for (int g = 0; g < groups; ++g) {
            values[g] = v[g];
            bins[g] = g;
        }
        return;
    }
#ifdef VX_HAVE_GATHERS
    // With AVX-512: groups of up to 7 sixteen at a time by gathers, of up to
    // 64 sixteen at a time by lanes, longer ones by 16 lanes each (and the
    // groups left over from sixteens).
    if (platform::vectorRouteHas(platform::VectorRoute::X86_64_V4)) {
        if (size >= 8 && size <= 64) {
            const int done = groupMaxima16(v, groups, size, values, bins);
            longGroupMaxima16(v + static_cast<ptrdiff_t>(done) * size, groups - done, size, values + done,
                              bins + done);
            for (int g = done; g < groups; ++g)
                bins[g] += done * size;
            return;
        }
        if (size >= 8) {
            longGroupMaxima16(v, groups, size, values, bins);
            return;
        }
        const int done = shortGroupMaxima16(v, groups, size, values, bins);
        v += static_cast<ptrdiff_t>(done) * size;
        groups -= done;
        values += done;
        bins += done;
        for (int g = 0; g < groups; ++g) {
            groupMaximumShort(v, g * size, size, values[g], bins[g]);
            bins[g] += done * size;
        }
        return;
    }
#endif
    if (size < 2 * kLanes) { // short groups: the running maximum itself
        for (int g = 0; g < groups; ++g)
            groupMaximumShort(v, g * size, size, values[g], bins[g]);
        return;
    }
    for (int g = 0; g < groups; ++g) {
        const int from = g * size;
        const int bin = groupMaximumIn(v, from, from + size - 1);
        values[g] = v[bin];
        bins[g] = bin;
    }
}

VX_VECTOR_CLONES void logsOfBins(const int* __restrict bins, int count, const float* __restrict logs, float logOfZero,
                          float* __restrict out)
{
    for (int g = 0; g < count; ++g)
        out[g] = bins[g] > 0 ? logs[bins[g]] : logOfZero;
}

} // namespace vx::kernels
