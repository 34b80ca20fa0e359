#include "bscan/waterfall_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/numbers.h"
#include "platform/vector_route.h"

namespace vx::bscan {

namespace {

// Nearest whole number, halves to even (the default rounding mode), as one
// instruction: the row maps run once per sample of every step.
inline double evenRound(double x)
{
    return std::rint(x);
}

uint8_t clampIndex(double b)
{
    if (!(b > 0)) // negative and NaN alike
        return 0;
    return b >= 255 ? 255 : static_cast<uint8_t>(b);
}

} // namespace

int rowWidthOf(int axisBins, int points, int binsPerPoint)
{
    if (axisBins > 0)
        return axisBins;
    const int64_t reach = static_cast<int64_t>(std::max(points, 0)) * std::max(binsPerPoint, 1);
    return static_cast<int>(std::min<int64_t>(reach, 1 << 30));
}

std::optional<SpectralScale> spectralScale(bool yScaleLinear, float offsetLin, float fullScale, int plotRange,
                                           float plotTopDb)
{
    SpectralScale s;
    s.linear = yScaleLinear;
    s.plotTopDb = plotTopDb;
    s.linearTop = offsetLin * fullScale / 100.0f;
    if (yScaleLinear) {
        if (!(s.linearTop != 0) || !std::isfinite(s.linearTop))
            return std::nullopt;
    } else {
        if (plotRange == 0)
            return std::nullopt;
        s.dbToIndex = 255.0f / static_cast<float>(-plotRange);
    }
    return s;
}

uint8_t spectralIndex(float v, const SpectralScale& s, bool truncateDb)
{
    if (s.linear)
        return clampIndex(evenRound(static_cast<double>(v / s.linearTop * 255.0f)));
    const double b = 255.0 - (static_cast<double>(v) - s.plotTopDb) * static_cast<double>(s.dbToIndex);
    if (!std::isfinite(b))
        return b > 0 ? 255 : 0;
    return clampIndex(truncateDb ? std::trunc(b) : evenRound(b));
}

uint8_t timeIndex(float sample, float fullScale)
{
    const double q = 127.0 * (static_cast<double>(fullScale) + sample) / fullScale;
    if (!std::isfinite(q))
        return q > 0 ? 255 : 0;
    // Four decimals first, then the whole number, both halves to even.
    const double four = evenRound(q * 10000.0) / 10000.0;
    return clampIndex(evenRound(four));
}

void linearRow(const std::vector<float>& values, int last, int binsPerPoint, const SpectralScale& s, int width,
               std::vector<uint8_t>& row)
{
    row.assign(static_cast<size_t>(std::max(width, 0)), 0);
    const int64_t b = std::max(binsPerPoint, 1);
    const int end = std::min(last, static_cast<int>(values.size()) - 1);
    for (int i = 0; i <= end; ++i) {
        const int64_t from = i * b;
        if (from >= width)
            break;
        const int64_t to = std::min<int64_t>(from + b, width);
        std::fill(row.begin() + from, row.begin() + to, spectralIndex(values[static_cast<size_t>(i)], s));
    }
}

void logRow(const std::vector<float>& values, const std::vector<float>& logBins, int last, double decades,
            const SpectralScale& s, int width, std::vector<uint8_t>& row)
{
    row.assign(static_cast<size_t>(std::max(width, 0)), 0);
    if (!(decades != 0) || width <= 0)
        return;
    last = std::min({last, static_cast<int>(values.size()) - 1, static_cast<int>(logBins.size()) - 1});
    if (last < 1)
        return;
    // Each pixel takes the last point that starts at or left of it. Where
    // several points start on one pixel (the top decades hold more points
    // than pixels) that pixel shows the strongest of them, so no peak is
    // lost; the pixels after it carry the last one on.
    std::vector<int> lastStart(static_cast<size_t>(width), 0);
    std::vector<int> strongest(static_cast<size_t>(width), -1);
    const double perDecade = width / decades;
    for (int i = 1; i <= last; ++i) {
        const double p = static_cast<double>(logBins[static_cast<size_t>(i)]) * perDecade;
        if (!std::isfinite(p) || p >= width)
            continue;
        const int64_t start = std::max<int64_t>(num::roundHalfEven(p), 0);
        if (start >= width)
            continue;
        const auto x = static_cast<size_t>(start);
        lastStart[x] = std::max(lastStart[x], i);
        strongest[x] = std::max<int>(strongest[x], spectralIndex(values[static_cast<size_t>(i)], s, true));
    }
    int current = 0;
    for (int x = 0; x < width; ++x) {
        const auto at = static_cast<size_t>(x);
        current = std::max(current, lastStart[at]);
        if (strongest[at] >= 0)
            row[at] = static_cast<uint8_t>(strongest[at]);
        else if (current > 0)
            row[at] = spectralIndex(values[static_cast<size_t>(current)], s, true);
    }
}

namespace {

// The index of every sample whose position lies clearly off a half, and a
// mark on those near a half (and any that is no number) for the exact
// two-step rounding. Single precision is close enough for that: the
// position's error is a few units of 2^-16, far inside the margin of 0.001
// round a half. Without a branch, so the loop runs a vector of samples at a
// time.
VX_VECTOR_CLONES void estimateIndices(const float* samples, int n, float sign, float perUnit, uint8_t* out,
                                   uint8_t* nearHalf)
{
    for (int i = 0; i < n; ++i) {
        const float q = 127.0f + (sign * samples[i]) * perUnit;
        const float c = q < 0.0f ? 0.0f : (q > 255.0f ? 255.0f : q);
        const int whole = static_cast<int>(c);
        const float frac = c - static_cast<float>(whole);
        out[i] = static_cast<uint8_t>(static_cast<int>(c + 0.5f));
        nearHalf[i] = static_cast<uint8_t>(((frac > 0.499f) & (frac < 0.501f)) | !(q == q));
    }
}

} // namespace

void timeRow(const float* samples, int n, float fullScale, bool flipped, float gain, std::vector<uint8_t>& row)
{
    if (!(fullScale != 0) || n <= 0) {
        row.clear();
        return;
    }
    row.resize(static_cast<size_t>(n));
    const float perUnit = static_cast<float>(127.0 / fullScale);
    const float sign = flipped ? -gain : gain;
    uint8_t* out = row.data();
    static thread_local std::vector<uint8_t> nearHalf;
    nearHalf.resize(static_cast<size_t>(n) + 8, 0);
    uint8_t* exact = nearHalf.data();
    if (!std::isfinite(perUnit) || perUnit == 0) {
        // A full scale too small or too large for single precision: all exact.
        std::fill_n(exact, n, uint8_t{1});
    } else {
        estimateIndices(samples, n, sign, perUnit, out, exact);
    }
    // A clamped position has no fraction, so every exact one lies inside.
    // The marks are few: eight are skipped at a time.
    for (int i = 0; i < n; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, exact + i, sizeof eight);
        if (eight == 0)
            continue;
        for (int k = i; k < std::min(i + 8, n); ++k)
            if (exact[k])
                out[k] = timeIndex(sign * samples[k], fullScale);
    }
}

} // namespace vx::bscan
