// Built with the kernel options of spectrum_kernels.cpp (see CMakeLists.txt).

#include "pipeline/level_columns.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "pipeline/kernel_clones.h"
#include "pipeline/lane_folds.h"
#include "pipeline/spectrum_kernels.h"

namespace vx::kernels {

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A bin this far below its group's largest magnitude cannot hold the
// group's largest level (see the header).
constexpr float kNearLargest = 1.0f - 0x1p-10f;

// The magnitudes whose quotient (magnitude / fullScale, rounded to float as
// levelsDb rounds it) is a normal float: lo <= magnitude <= hi. The quotient
// rises with the magnitude, so they are one run of floats, found by halving.
struct NormalRange {
    float lo = kInf; // none when lo > hi
    float hi = -kInf;
};

NormalRange findNormalRange(float fullScale)
{
    NormalRange r;
    if (!(fullScale > 0.0f && fullScale < kInf))
        return r;
    const auto quotient = [fullScale](uint32_t bits) { return std::bit_cast<float>(bits) / fullScale; };
    const auto firstWhere = [](auto holds) {
        uint32_t lo = 0;
        uint32_t hi = 0x7F800000u; // +inf: past every finite magnitude
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const uint32_t lo = firstWhere([&](uint32_t b) { return quotient(b) >= std::numeric_limits<float>::min(); });
    const uint32_t over = firstWhere([&](uint32_t b) { return quotient(b) == kInf; });
    if (lo < over) {
        r.lo = std::bit_cast<float>(lo);
        r.hi = std::bit_cast<float>(over - 1);
    }
    return r;
}

// The same, kept for the full scale of the last call (it rarely changes).
NormalRange normalRange(float fullScale)
{
    static thread_local float known = std::numeric_limits<float>::quiet_NaN();
    static thread_local NormalRange range;
    if (std::bit_cast<uint32_t>(fullScale) != std::bit_cast<uint32_t>(known)) {
        range = findNormalRange(fullScale);
        known = fullScale;
    }
    return range;
}

// What the caller hands on between the steps, held so a pass allocates
// nothing.
struct Scratch {
    std::vector<float> levels;        // the levels of the groups' largest magnitudes
    std::vector<unsigned char> tied;  // another bin of the group reaches the line
    std::vector<int> redo;            // the groups whose every level is wanted
    std::vector<float> redoMags;      // their magnitudes, group after group
    std::vector<float> redoLevels;
};

Scratch& scratch()
{
    static thread_local Scratch s;
    return s;
}

// Sixteen groups of 8 to 64 magnitudes (kChunks of 16 lanes, the last one
// `tail` long) at a time, as groupMaxima takes them: each group's largest
// and its last bin, and whether any other bin reaches the group's line.
// `outside` tells whether a magnitude left [lo, hi]. Returns the groups done.
template <int kChunks>
__attribute__((target("avx512f"))) int largestAndTies16(const float* v, int groups, int size, unsigned tail,
                                                        float lo, float hi, float* values, int* bins,
                                                        unsigned char* tied, bool& outside)
{
    const auto tailMask = static_cast<__mmask16>((1u << tail) - 1u);
    const __m512 lowest = _mm512_set1_ps(-kInf);
    const __m512 los = _mm512_set1_ps(lo);
    const __m512 his = _mm512_set1_ps(hi);
    __mmask16 odd = 0;
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const float* base = v + static_cast<ptrdiff_t>(g) * size;
        __m512 acc[16];
        for (int l = 0; l < 16; ++l) {
            acc[l] = lowest;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const __m512 x = _mm512_mask_loadu_ps(lowest, m, base + l * size + 16 * c);
                const __mmask16 inside =
                    _mm512_mask_cmp_ps_mask(_mm512_mask_cmp_ps_mask(m, x, los, _CMP_GE_OQ), x, his, _CMP_LE_OQ);
                odd |= static_cast<__mmask16>(m & ~inside);
                acc[l] = _mm512_max_ps(x, acc[l]);
            }
        }
        const __m512 largest = largestOf16(acc);
        // (Each group's largest is one of its values: with no NaN among
        // them, some bin equals it.)
        _mm512_storeu_ps(values + g, largest);
        const __m512 lines = _mm512_mul_ps(largest, _mm512_set1_ps(kNearLargest));
        for (int l = 0; l < 16; ++l) {
            const float* group = base + l * size;
            const __m512i lane = _mm512_set1_epi32(l);
            const __m512 target = _mm512_permutexvar_ps(lane, largest);
            const __m512 line = _mm512_permutexvar_ps(lane, lines);
            uint64_t equal = 0;
            int reaching = 0;
            for (int c = 0; c < kChunks; ++c) {
                const __mmask16 m = c == kChunks - 1 ? tailMask : static_cast<__mmask16>(0xFFFF);
                const __m512 x = _mm512_maskz_loadu_ps(m, group + 16 * c);
                const unsigned e = _mm512_mask_cmp_ps_mask(m, x, target, _CMP_EQ_OQ);
                equal |= static_cast<uint64_t>(e) << (16 * c);
                reaching += __builtin_popcount(_mm512_mask_cmp_ps_mask(m, x, line, _CMP_GE_OQ));
            }
            bins[g + l] = (g + l) * size + (equal == 0 ? 0 : 63 - __builtin_clzll(equal));
            tied[g + l] = reaching > 1 ? 1 : 0;
        }
    }
    outside = odd != 0;
    return g;
}

// Sixteen rows of 16 floats turned into sixteen columns: column k holds
// element k of every row, row r in lane r.
__attribute__((target("avx512f"))) inline void transpose16(const __m512* rows, __m512* columns)
{
    __m512 t[16];
    for (int j = 0; j < 8; ++j) {
        t[2 * j] = _mm512_unpacklo_ps(rows[2 * j], rows[2 * j + 1]);
        t[2 * j + 1] = _mm512_unpackhi_ps(rows[2 * j], rows[2 * j + 1]);
    }
    // u[4b + k]: element 4q + k of rows 4b..4b+3 in quarter q.
    __m512 u[16];
    for (int b = 0; b < 4; ++b) {
        const __m512d lo = _mm512_castps_pd(t[4 * b]);
        const __m512d hi = _mm512_castps_pd(t[4 * b + 1]);
        const __m512d lo2 = _mm512_castps_pd(t[4 * b + 2]);
        const __m512d hi2 = _mm512_castps_pd(t[4 * b + 3]);
        u[4 * b] = _mm512_castpd_ps(_mm512_unpacklo_pd(lo, lo2));
        u[4 * b + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(lo, lo2));
        u[4 * b + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(hi, hi2));
        u[4 * b + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(hi, hi2));
    }
    __m512 v[16];
    for (int k = 0; k < 4; ++k) {
        v[k] = _mm512_shuffle_f32x4(u[k], u[4 + k], 0x88);
        v[4 + k] = _mm512_shuffle_f32x4(u[k], u[4 + k], 0xDD);
        v[8 + k] = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0x88);
        v[12 + k] = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0xDD);
    }
    for (int k = 0; k < 8; ++k) {
        columns[k] = _mm512_shuffle_f32x4(v[k], v[8 + k], 0x88);
        columns[8 + k] = _mm512_shuffle_f32x4(v[k], v[8 + k], 0xDD);
    }
}

// The same for groups of up to 16 bins: sixteen groups' rows turned into
// columns, so each lane runs its group's maximum over the bins in order,
// keeping the largest, its last bin, and the next largest (a tie counting
// as one).
__attribute__((target("avx512f"))) int shortLargestAndTies16(const float* v, int groups, int size, float lo,
                                                             float hi, float* values, int* bins,
                                                             unsigned char* tied, bool& outside)
{
    const auto m = static_cast<__mmask16>(size == 16 ? 0xFFFFu : (1u << size) - 1u);
    const __m512 lowest = _mm512_set1_ps(-kInf);
    const __m512 los = _mm512_set1_ps(lo);
    const __m512 his = _mm512_set1_ps(hi);
    const __m512i groupStarts =
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                           _mm512_set1_epi32(size));
    __mmask16 odd = 0;
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const float* base = v + static_cast<ptrdiff_t>(g) * size;
        __m512 rows[16];
        for (int l = 0; l < 16; ++l) {
            rows[l] = _mm512_mask_loadu_ps(lowest, m, base + l * size);
            const __mmask16 inside = _mm512_mask_cmp_ps_mask(_mm512_mask_cmp_ps_mask(m, rows[l], los, _CMP_GE_OQ),
                                                             rows[l], his, _CMP_LE_OQ);
            odd |= static_cast<__mmask16>(m & ~inside);
        }
        __m512 columns[16];
        transpose16(rows, columns);
        __m512 best = columns[0];
        __m512 next = lowest;
        __m512i bin = _mm512_setzero_si512();
        for (int i = 1; i < size; ++i) {
            const __m512 x = columns[i];
            const __mmask16 atLeast = _mm512_cmp_ps_mask(x, best, _CMP_GE_OQ);
            next = _mm512_mask_mov_ps(_mm512_max_ps(x, next), atLeast, best);
            best = _mm512_mask_mov_ps(best, atLeast, x);
            bin = _mm512_mask_mov_epi32(bin, atLeast, _mm512_set1_epi32(i));
        }
        _mm512_storeu_ps(values + g, best);
        _mm512_storeu_si512(bins + g, _mm512_add_epi32(_mm512_add_epi32(bin, groupStarts), _mm512_set1_epi32(g * size)));
        const __mmask16 near =
            _mm512_cmp_ps_mask(next, _mm512_mul_ps(best, _mm512_set1_ps(kNearLargest)), _CMP_GE_OQ);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tied + g),
                         _mm512_cvtepi32_epi8(_mm512_maskz_mov_epi32(near, _mm512_set1_epi32(1))));
    }
    outside = odd != 0;
    return g;
}

__attribute__((target("avx512f"))) int largestAndTies(const float* v, int groups, int size, float lo, float hi,
                                                      float* values, int* bins, unsigned char* tied, bool& outside)
{
    const int chunks = (size + 15) / 16;
    const auto tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    switch (chunks) {
    case 1:
        return shortLargestAndTies16(v, groups, size, lo, hi, values, bins, tied, outside);
    case 2:
        return largestAndTies16<2>(v, groups, size, tail, lo, hi, values, bins, tied, outside);
    case 3:
        return largestAndTies16<3>(v, groups, size, tail, lo, hi, values, bins, tied, outside);
    default:
        return largestAndTies16<4>(v, groups, size, tail, lo, hi, values, bins, tied, outside);
    }
}

// The listed groups from the levels of all their bins, as groupMaxima takes
// them; the levels of all of them at once, so they are computed many at a
// time.
void fromEveryLevel(const float* mag, int size, float fullScale, Scratch& s, float* values, int* bins)
{
    const size_t count = s.redo.size() * static_cast<size_t>(size);
    if (s.redoMags.size() < count) {
        s.redoMags.resize(count);
        s.redoLevels.resize(count);
    }
    for (size_t k = 0; k < s.redo.size(); ++k)
        std::copy_n(mag + static_cast<ptrdiff_t>(s.redo[k]) * size, size,
                    s.redoMags.begin() + static_cast<ptrdiff_t>(k * static_cast<size_t>(size)));
    levelsDb(s.redoMags.data(), static_cast<int>(count), fullScale, s.redoLevels.data());
    for (size_t k = 0; k < s.redo.size(); ++k) {
        const int g = s.redo[k];
        float value;
        int bin;
        groupMaxima(s.redoLevels.data() + k * static_cast<size_t>(size), 1, size, &value, &bin);
        values[g] = value;
        bins[g] = g * size + bin;
    }
}

} // namespace

bool levelGroupMaximaApplies(int size)
{
    return size >= 8 && size <= 64 && __builtin_cpu_supports("avx512f");
}

VX_KERNEL bool levelGroupMaxima(const float* mag, int groups, int size, float fullScale, float* values, int* bins)
{
    if (!levelGroupMaximaApplies(size))
        return false;
    if (groups <= 0)
        return true;
    const NormalRange range = normalRange(fullScale);
    Scratch& s = scratch();
    if (s.levels.size() < static_cast<size_t>(groups)) {
        s.levels.resize(static_cast<size_t>(groups));
        s.tied.resize(static_cast<size_t>(groups));
    }
    bool outside = false;
    const int done = largestAndTies(mag, groups, size, range.lo, range.hi, values, bins, s.tied.data(), outside);
    const float* rest = mag + static_cast<ptrdiff_t>(done) * size;
    const auto restCount = static_cast<size_t>(groups - done) * static_cast<size_t>(size);
    if (outside || !std::all_of(rest, rest + restCount, [&](float m) { return m >= range.lo && m <= range.hi; }))
        return false;
    // The largest level of a group is the level of its largest magnitude;
    // where no other bin comes near that, its bin holds it alone.
    levelsDb(values, done, fullScale, s.levels.data());
    std::copy_n(s.levels.data(), done, values);
    s.redo.resize(static_cast<size_t>(groups));
    size_t redo = 0;
    for (int g = 0; g < done; ++g) {
        s.redo[redo] = g;
        redo += s.tied[static_cast<size_t>(g)];
    }
    for (int g = done; g < groups; ++g)
        s.redo[redo++] = g;
    s.redo.resize(redo);
    fromEveryLevel(mag, size, fullScale, s, values, bins);
    return true;
}

#else

bool levelGroupMaximaApplies(int)
{
    return false;
}

bool levelGroupMaxima(const float*, int, int, float, float*, int*)
{
    return false;
}

#endif

} // namespace vx::kernels
