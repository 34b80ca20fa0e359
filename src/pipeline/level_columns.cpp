// Built with the kernel options of spectrum_kernels.cpp (see CMakeLists.txt).

#include "pipeline/level_columns.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "pipeline/lane_folds.h"
#include "pipeline/spectrum_kernels.h"
#include "platform/vector_route.h"

namespace vx::kernels {

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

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

// The levels of the groups' largest magnitudes, held so a pass allocates
// nothing.
std::vector<float>& scratch()
{
    static thread_local std::vector<float> levels;
    return levels;
}

// Sixteen groups of 8 to 64 magnitudes (kChunks of 16 lanes, the last one
// `tail` long) at a time: each group's largest, the lanes folded together.
// `outside` tells whether a magnitude left [lo, hi]. Returns the groups done.
template <int kChunks>
__attribute__((target("avx512f"))) int largest16(const float* v, int groups, int size, unsigned tail, float lo,
                                                 float hi, float* values, bool& outside)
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
                acc[l] = maxLanes(x, acc[l]);
            }
        }
        _mm512_storeu_ps(values + g, largestOf16(acc));
    }
    outside = odd != 0;
    return g;
}

__attribute__((target("avx512f"))) int largest(const float* v, int groups, int size, float lo, float hi,
                                               float* values, bool& outside)
{
    const int chunks = (size + 15) / 16;
    const auto tail = static_cast<unsigned>(size - (chunks - 1) * 16); // 1..16
    switch (chunks) {
    case 1:
        return largest16<1>(v, groups, size, tail, lo, hi, values, outside);
    case 2:
        return largest16<2>(v, groups, size, tail, lo, hi, values, outside);
    case 3:
        return largest16<3>(v, groups, size, tail, lo, hi, values, outside);
    default:
        return largest16<4>(v, groups, size, tail, lo, hi, values, outside);
    }
}

// Groups of kSize (2 to 7) magnitudes, one group a step, the compiler
// spreading the groups over its vector lanes. False when a magnitude left
// [lo, hi].
template <int kSize>
inline __attribute__((always_inline)) bool largestShort(const float* __restrict v, int groups, float lo, float hi,
                                                        float* __restrict values)
{
    int outside = 0;
    for (int g = 0; g < groups; ++g) {
        const float* group = v + static_cast<ptrdiff_t>(g) * kSize;
        float best = group[0];
        int out = group[0] >= lo && group[0] <= hi ? 0 : 1;
        for (int i = 1; i < kSize; ++i) {
            best = group[i] > best ? group[i] : best;
            out |= group[i] >= lo && group[i] <= hi ? 0 : 1;
        }
        outside |= out;
        values[g] = best;
    }
    return outside == 0;
}

VX_VECTOR_CLONES bool largestOfShortGroups(const float* v, int groups, int size, float lo, float hi, float* values)
{
    switch (size) {
    case 2:
        return largestShort<2>(v, groups, lo, hi, values);
    case 3:
        return largestShort<3>(v, groups, lo, hi, values);
    case 4:
        return largestShort<4>(v, groups, lo, hi, values);
    case 5:
        return largestShort<5>(v, groups, lo, hi, values);
    case 6:
        return largestShort<6>(v, groups, lo, hi, values);
    default:
        return largestShort<7>(v, groups, lo, hi, values);
    }
}

// The levels of the groups' largest magnitudes in values (which hold those
// magnitudes).
void levelsOfLargest(float* values, int groups, float fullScale)
{
    std::vector<float>& levels = scratch();
    if (levels.size() < static_cast<size_t>(groups))
        levels.resize(static_cast<size_t>(groups));
    levelsDb(values, groups, fullScale, levels.data());
    std::copy_n(levels.data(), groups, values);
}

} // namespace

bool levelGroupMaximaApplies(int size)
{
    return (size >= 2 && size <= 7) ||
           (size >= 8 && size <= 64 && platform::vectorRouteHas(platform::VectorRoute::X86_64_V4));
}

VX_VECTOR_CLONES bool levelGroupMaxima(const float* mag, int groups, int size, float fullScale, float* values)
{
    if (!levelGroupMaximaApplies(size))
        return false;
    if (groups <= 0)
        return true;
    const NormalRange range = normalRange(fullScale);
    if (size < 8) {
        if (!largestOfShortGroups(mag, groups, size, range.lo, range.hi, values))
            return false;
        levelsOfLargest(values, groups, fullScale);
        return true;
    }
    bool outside = false;
    const int done = largest(mag, groups, size, range.lo, range.hi, values, outside);
    if (outside)
        return false;
    for (int g = done; g < groups; ++g) {
        const float* group = mag + static_cast<ptrdiff_t>(g) * size;
        float best = -kInf;
        for (int i = 0; i < size; ++i) {
            if (!(group[i] >= range.lo && group[i] <= range.hi))
                return false;
            best = group[i] > best ? group[i] : best;
        }
        values[g] = best;
    }
    // The largest level of a group is the level of its largest magnitude.
    levelsOfLargest(values, groups, fullScale);
    return true;
}

#else

bool levelGroupMaximaApplies(int)
{
    return false;
}

bool levelGroupMaxima(const float*, int, int, float, float*)
{
    return false;
}

#endif

} // namespace vx::kernels
