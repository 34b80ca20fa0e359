// The peak and minimum searches and the fused walk over a transform's bins.
// Built with the kernel options of spectrum_kernels.cpp (see CMakeLists.txt);
// the same rules hold: selects instead of branches in the per-bin loops,
// nothing reassociated or fused, so every SIMD copy gives what scalar code
// would.

#include <algorithm>
#include <cstddef>
#include <limits>

#include "pipeline/bin_loops.h"
#include "pipeline/spectrum_kernels.h"
#include "platform/vector_route.h"

namespace vx::kernels {

namespace {

// The searches for the peak and the minimum go by blocks of 64 values: the
// block holding the wanted extreme is found with SIMD comparisons, then only
// that block is searched for its bin. The running state lets a walk offer its
// blocks as it makes them.
constexpr int kSearchBlock = 64;

// The largest (or smallest) of v[from..end-1], NaNs never counting; -inf
// (+inf) when there is none.
template <bool kLargest>
inline __attribute__((always_inline)) float blockExtreme(const float* v, int from, int end)
{
    const float none = kLargest ? -kInf : kInf;
    float result = none;
    int i = from;
    if (end - from == kSearchBlock) {
        Floats8 acc;
        for (int l = 0; l < kLanes; ++l)
            acc[l] = none;
        for (; i < end; i += kLanes) {
            VX_LOAD8(x, v + i);
            acc = (kLargest ? x > acc : x < acc) ? x : acc;
        }
        for (int l = 0; l < kLanes; ++l)
            result = (kLargest ? acc[l] > result : acc[l] < result) ? acc[l] : result;
    }
    for (; i < end; ++i)
        result = (kLargest ? v[i] > result : v[i] < result) ? v[i] : result;
    return result;
}

struct PeakSearch {
    bool lastOfEqual;
    float best = -kInf;
    int bestFrom = -1;
    int bestEnd = -1;

    inline __attribute__((always_inline)) void offer(const float* v, int from, int end)
    {
        const float m = blockExtreme<true>(v, from, end);
        if (bestFrom < 0 || (lastOfEqual ? m >= best : m > best)) {
            best = m;
            bestFrom = from;
            bestEnd = end;
        }
    }
    // The bin found, -1 when none is above `floor` (at least `floor` for the
    // last of equal maxima).
    int bin(const float* v, float floor) const
    {
        if (bestFrom < 0 || !(lastOfEqual ? best >= floor : best > floor))
            return -1;
        if (lastOfEqual) {
            for (int i = bestEnd - 1; i >= bestFrom; --i)
                if (v[i] == best)
                    return i;
        } else {
            for (int i = bestFrom; i < bestEnd; ++i)
                if (v[i] == best)
                    return i;
        }
        return -1; // a block of NaNs only
    }
};

struct MinimumSearch {
    float best = kInf;
    int bestFrom = -1;
    int bestEnd = -1;

    inline __attribute__((always_inline)) void offer(const float* v, int from, int end)
    {
        const float m = blockExtreme<false>(v, from, end);
        if (bestFrom < 0 || m < best) {
            best = m;
            bestFrom = from;
            bestEnd = end;
        }
    }
    int bin(const float* v, float ceiling) const
    {
        if (bestFrom < 0 || !(best < ceiling))
            return -1;
        for (int i = bestFrom; i < bestEnd; ++i)
            if (v[i] == best)
                return i;
        return -1;
    }
};

} // namespace

VX_VECTOR_CLONES int largestBin(const float* v, int from, int to, float floor, bool lastOfEqual)
{
    PeakSearch search{lastOfEqual};
    for (int b = from; b < to; b += kSearchBlock)
        search.offer(v, b, std::min(to, b + kSearchBlock));
    return search.bin(v, floor);
}

VX_VECTOR_CLONES int smallestBin(const float* v, int from, int to, float ceiling)
{
    MinimumSearch search;
    for (int b = from; b < to; b += kSearchBlock)
        search.offer(v, b, std::min(to, b + kSearchBlock));
    return search.bin(v, ceiling);
}

namespace {

// The peak and the minimum of a walk, kept per lane with their bins while the
// magnitudes pass by and merged once at the end, with the rules of
// largestBin and smallestBin: NaNs never count; of equal maxima the first
// (or the last, kLast), of equal minima the first.
template <bool kLast>
struct LaneExtremes {
    Floats16 peak;
    Ints16 peakBin;
    Floats16 low;
    Ints16 lowBin;
    Ints16 lanes;
    float scalarPeak = -kInf;
    int scalarPeakBin = -1;
    float scalarLow = kInf;
    int scalarLowBin = -1;
    int peakFrom;

    explicit LaneExtremes(int from) : peakFrom(from)
    {
        for (int l = 0; l < kWide; ++l) {
            peak[l] = -kInf;
            peakBin[l] = -1;
            low[l] = kInf;
            lowBin[l] = -1;
            lanes[l] = l;
        }
    }

    // Bins first..first+count-1, their magnitudes at v.
    inline __attribute__((always_inline)) void offer(const float* v, int first, int count)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        int k = 0;
        for (; k + kWide <= count; k += kWide) {
            VX_LOAD16(x, v + k);
            const Ints16 bins = lanes + (first + k);
            // Bins below peakFrom never peak: as NaNs they never compare.
            const Floats16 candidate = bins >= peakFrom ? x : nan;
            const Ints16 up = kLast ? candidate >= peak : candidate > peak;
            peak = up ? candidate : peak;
            peakBin = up ? bins : peakBin;
            const Ints16 down = x < low;
            low = down ? x : low;
            lowBin = down ? bins : lowBin;
        }
        for (; k < count; ++k) {
            const float x = v[k];
            const int bin = first + k;
            if (bin >= peakFrom && (kLast ? x >= scalarPeak : x > scalarPeak)) {
                scalarPeak = x;
                scalarPeakBin = bin;
            }
            if (x < scalarLow) {
                scalarLow = x;
                scalarLowBin = bin;
            }
        }
    }

    // The peak's bin: -1 when none is above floor (at least floor, kLast).
    int peakResult(float floor) const
    {
        float best = scalarPeak;
        int bin = scalarPeakBin;
        for (int l = 0; l < kWide; ++l) {
            if (peakBin[l] < 0)
                continue;
            const bool better = bin < 0 || peak[l] > best ||
                                (peak[l] == best && (kLast ? peakBin[l] > bin : peakBin[l] < bin));
            if (better) {
                best = peak[l];
                bin = peakBin[l];
            }
        }
        return bin >= 0 && (kLast ? best >= floor : best > floor) ? bin : -1;
    }

    // The minimum's bin: -1 when none is below ceiling.
    int lowResult(float ceiling) const
    {
        float best = scalarLow;
        int bin = scalarLowBin;
        for (int l = 0; l < kWide; ++l) {
            if (lowBin[l] < 0)
                continue;
            if (bin < 0 || low[l] < best || (low[l] == best && lowBin[l] < bin)) {
                best = low[l];
                bin = lowBin[l];
            }
        }
        return bin >= 0 && best < ceiling ? bin : -1;
    }
};

} // namespace

VX_VECTOR_CLONES void walkBins(BinWalk& w)
{
    // Bins go in blocks that stay in the first-level cache from their parts
    // to their levels. A multiple of 64, so the magnitudes' blocks start
    // where the separate kernel starts its own. (The bulk of the code is here
    // once; only the searches come in two kinds.)
    constexpr int kBlock = 256;
    float reBlock[kBlock];
    float imBlock[kBlock];
    LaneExtremes<false> firstPeak(w.peakFrom);
    LaneExtremes<true> lastPeak(w.peakFrom);
    const float scale = w.scale;
    // Without the parts wanted, the magnitudes come from the transform's
    // output as it lies.
    const bool direct = !w.re && !w.im && scaleFoldsIntoFactor(scale, w.gain);
    // The bytes read ahead are spread over the blocks, so the walk's
    // arithmetic hides the wait for memory.
    constexpr size_t kLine = 64;
    const auto* ahead = static_cast<const char*>(w.fetchAhead);
    const size_t aheadBytes = ahead ? w.fetchAheadBytes : 0;
    const size_t blocks = static_cast<size_t>(std::max(w.count, 1) + kBlock - 1) / kBlock;
    const size_t aheadPerBlock = (aheadBytes / blocks + kLine - 1) / kLine * kLine;
    size_t fetched = 0;
    for (int b = 0; b < w.count; b += kBlock) {
        const int len = std::min(kBlock, w.count - b);
        for (const size_t end = std::min(aheadBytes, fetched + aheadPerBlock); fetched < end; fetched += kLine)
            __builtin_prefetch(ahead + fetched);
        const float* __restrict half = w.half + 2 * static_cast<ptrdiff_t>(b);
        float* __restrict mag = w.mag + b;
        if (direct) {
            magnitudesOfHalf(half, len, scale, w.gain, mag);
        } else {
            float* __restrict re = w.re ? w.re + b : reBlock;
            float* __restrict im = w.im ? w.im + b : imBlock;
            for (int k = 0; k < len; ++k) {
                re[k] = half[2 * k] * scale;
                im[k] = half[2 * k + 1] * scale;
            }
            magnitudesIn(re, im, len, w.gain, mag);
        }
        if (w.hold) {
            float* __restrict hold = w.hold + b;
            for (int k = 0; k < len; ++k) {
                // std::max(hold, mag): a NaN held stays, a NaN magnitude is not held.
                const float kept = hold[k] < mag[k] ? mag[k] : hold[k];
                hold[k] = kept;
                mag[k] = kept;
            }
        }
        if (w.levels && w.linear)
            std::copy_n(mag, len, w.levels + b);
        else if (w.levels)
            levelsDbIn(mag, len, w.fullScale, w.levels + b);
        if (w.peakLastOfEqual)
            lastPeak.offer(mag, b, len);
        else
            firstPeak.offer(mag, b, len);
    }
    if (w.peakLastOfEqual) {
        w.peakBin = lastPeak.peakResult(w.peakFloor);
        w.minBin = lastPeak.lowResult(w.minCeiling);
    } else {
        w.peakBin = firstPeak.peakResult(w.peakFloor);
        w.minBin = firstPeak.lowResult(w.minCeiling);
    }
}

} // namespace vx::kernels
