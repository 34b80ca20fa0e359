#include "import/sample_decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/vector_route.h"

namespace vx::import {

namespace {

// Samples per block: a multiple of every vector width, so that a block's
// loop turns wholly into vector code.
constexpr std::size_t kLanes = 16;

template <class Load>
[[gnu::always_inline]] inline void inBlocks(std::size_t count, float* out, Load load)
{
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t j = 0; j < kLanes; ++j)
            out[i + j] = load(i + j);
    for (; i < count; ++i)
        out[i] = load(i);
}

[[gnu::always_inline]] inline std::uint16_t swapped(std::uint16_t v)
{
    return __builtin_bswap16(v);
}
[[gnu::always_inline]] inline std::uint32_t swapped(std::uint32_t v)
{
    return __builtin_bswap32(v);
}
[[gnu::always_inline]] inline std::uint64_t swapped(std::uint64_t v)
{
    return __builtin_bswap64(v);
}

// The T stored at p in byte order Order.
template <class T, std::endian Order>
[[gnu::always_inline]] inline T load(const std::uint8_t* p)
{
    using Word = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    Word w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (Order != std::endian::native)
        w = swapped(w);
    return std::bit_cast<T>(w);
}

[[gnu::always_inline]] inline float narrowed(double v)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return v > kLargest ? kInfinity : v < -kLargest ? -kInfinity : static_cast<float>(v);
}

// IBM exponents whose values are normal floats (or 0): fraction x 2^-124 is
// never below the smallest normal float, (2^24 - 1) x 2^104 is the largest.
constexpr std::uint32_t kIbmFirstNormal = 39;
constexpr std::uint32_t kIbmLastNormal = 96;

// A sample whose value is not found by the branchless conversion: a fraction
// other than 0 with an exponent outside the normal range.
[[gnu::always_inline]] inline bool ibmOutside(std::uint32_t bits)
{
    const std::uint32_t exponent = (bits >> 24) & 0x7Fu;
    return (exponent - kIbmFirstNormal > kIbmLastNormal - kIbmFirstNormal) && (bits & 0x00FFFFFFu) != 0;
}

// Samples of the common exponents are converted without a branch or a call
// (the 24-bit fraction times a power of two built from the exponent: both
// floats, the product exact), and so are zeros of any exponent (a fraction of
// 0 times a power of two from the exponent held to the normal range: 0 with
// the sample's sign); the rare others are converted again one by one
// afterwards. Blocks holding zeros (muted or padded traces) thus stay on the
// fast path.
template <std::endian Order>
[[gnu::always_inline]] inline void decodeIbm(const std::uint8_t* bytes, std::size_t count, float* out)
{
    std::uint32_t outside = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = load<std::uint32_t, Order>(bytes + 4 * i);
        const std::uint32_t stored = (bits >> 24) & 0x7Fu;
        const std::uint32_t fraction = bits & 0x00FFFFFFu;
        const std::uint32_t exponent = std::min(std::max(stored, kIbmFirstNormal), kIbmLastNormal);
        // ibmOutside(bits), in the fewest vector operations: the exponent
        // was held to the normal range and the fraction is not 0.
        outside |= (exponent ^ stored) & (0u - static_cast<std::uint32_t>(fraction != 0));
        // 2^(4 x (exponent - 64) - 24) as float bits: biased exponent 4 x exponent - 153,
        // shifted into place.
        const float scale = std::bit_cast<float>((exponent << 25) - (153u << 23));
        const float magnitude = static_cast<float>(static_cast<std::int32_t>(fraction)) * scale;
        out[i] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) | (bits & 0x80000000u));
    }
    if (outside == 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = load<std::uint32_t, Order>(bytes + 4 * i);
        if (ibmOutside(bits))
            out[i] = ibmToFloat(bits);
    }
}

// The IBM float's tag for decodeWords.
struct IbmFloat {};

template <class T, std::endian Order>
[[gnu::always_inline]] inline void decodeWords(const std::uint8_t* bytes, std::size_t count, float* out)
{
    if constexpr (std::is_same_v<T, IbmFloat>) {
        decodeIbm<Order>(bytes, count, out);
    } else {
        inBlocks(count, out, [bytes](std::size_t i) {
            const T v = load<T, Order>(bytes + i * sizeof(T));
            if constexpr (std::is_same_v<T, double>)
                return narrowed(v);
            else
                return static_cast<float>(v);
        });
    }
}

} // namespace

float ibmToFloat(std::uint32_t bits)
{
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 24) & 0x7Fu);
    const std::uint32_t fraction = bits & 0x00FFFFFFu;
    // value = 0.fraction (24 bits) x 16^(exponent - 64) = fraction x 2^(4 x (exponent - 64) - 24),
    // exact in a double, then narrowed once.
    const double magnitude = std::ldexp(static_cast<double>(fraction), 4 * (exponent - 64) - 24);
    return narrowed(negative ? -magnitude : magnitude);
}

// Big-endian words need a byte shuffle to vectorise, which plain x86-64
// lacks: AVX2 and AVX-512 copies are built beside the plain one and the
// loader picks. (With AVX-512 the IBM conversion takes 0.10 ns a sample where
// it takes 0.17 with AVX2.)

#define VX_DECODE_BOTH_ORDERS(name, T)                                                                         \
    VX_VECTOR_CLONES void name##Little(const std::uint8_t* bytes, std::size_t count, float* out)               \
    {                                                                                                          \
        decodeWords<T, std::endian::little>(bytes, count, out);                                                \
    }                                                                                                          \
    VX_VECTOR_CLONES void name##Big(const std::uint8_t* bytes, std::size_t count, float* out)                  \
    {                                                                                                          \
        decodeWords<T, std::endian::big>(bytes, count, out);                                                   \
    }                                                                                                          \
    void name(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out)                     \
    {                                                                                                          \
        if (order == std::endian::little)                                                                      \
            name##Little(bytes, count, out);                                                                   \
        else                                                                                                   \
            name##Big(bytes, count, out);                                                                      \
    }

VX_DECODE_BOTH_ORDERS(decodeInt16, std::int16_t)
VX_DECODE_BOTH_ORDERS(decodeInt32, std::int32_t)
VX_DECODE_BOTH_ORDERS(decodeIeee32, float)
VX_DECODE_BOTH_ORDERS(decodeIeee64, double)
VX_DECODE_BOTH_ORDERS(decodeIbm32, IbmFloat)

#undef VX_DECODE_BOTH_ORDERS

VX_VECTOR_CLONES void decodeOffset16(const std::uint8_t* bytes, std::size_t count, float* out)
{
    inBlocks(count, out, [bytes](std::size_t i) {
        return static_cast<float>(static_cast<int>(load<std::uint16_t, std::endian::little>(bytes + 2 * i)) - 32768);
    });
}

VX_VECTOR_CLONES void decodeOffset8(const std::uint8_t* bytes, std::size_t count, float* out)
{
    inBlocks(count, out, [bytes](std::size_t i) { return static_cast<float>(static_cast<int>(bytes[i]) - 128); });
}

namespace {

// Channel 0 of frames of a fixed width: the stride is known, so the loads
// become vector loads and shuffles.
template <int Channels, int Bytes>
[[gnu::always_inline]] inline void decodeFixedChannel(const std::uint8_t* frames, std::size_t count, float* out)
{
    inBlocks(count, out, [frames](std::size_t i) {
        const std::uint8_t* p = frames + i * Channels * Bytes;
        if constexpr (Bytes == 2)
            return static_cast<float>(load<std::int16_t, std::endian::little>(p));
        else
            return static_cast<float>(static_cast<int>(*p) - 128);
    });
}

} // namespace

VX_VECTOR_CLONES void decodeChannel(const std::uint8_t* frames, std::size_t count, int channels, int bytesPerSample,
                                    int channel, float* out)
{
    const std::uint8_t* first = frames + static_cast<std::size_t>(channel) * static_cast<std::size_t>(bytesPerSample);
    if (bytesPerSample == 2) {
        if (channels == 1)
            return decodeFixedChannel<1, 2>(first, count, out);
        if (channels == 2)
            return decodeFixedChannel<2, 2>(first, count, out);
    } else {
        if (channels == 1)
            return decodeFixedChannel<1, 1>(first, count, out);
        if (channels == 2)
            return decodeFixedChannel<2, 1>(first, count, out);
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bytesPerSample);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = first + i * frameBytes;
        out[i] = bytesPerSample == 2 ? static_cast<float>(load<std::int16_t, std::endian::little>(p))
                                     : static_cast<float>(static_cast<int>(*p) - 128);
    }
}

namespace {

// Running extremes per lane, in kVectors independent vectors of Lanes floats
// so that the comparisons do not wait on one another; merged at the end they
// give the extremes of a plain scan. x > hi ? x : hi is exactly what the
// processors' maximum instructions compute (and likewise the minimum), so it
// becomes one of them: a comparison with NaN is false, so NaN never moves
// either. Every lane starts at the extremes given and a zero never exceeds
// another zero, so the order of the merge does not decide the sign of a zero.
template <std::size_t Lanes>
struct FloatLanes;
template <>
struct FloatLanes<4> {
    typedef float Vector __attribute__((vector_size(4 * sizeof(float))));
};
template <>
struct FloatLanes<8> {
    typedef float Vector __attribute__((vector_size(8 * sizeof(float))));
};
template <>
struct FloatLanes<16> {
    typedef float Vector __attribute__((vector_size(16 * sizeof(float))));
};

template <std::size_t Lanes>
[[gnu::always_inline]] inline void widenInLanes(const float* v, std::size_t count, float& maximum, float& minimum)
{
    using Vector = typename FloatLanes<Lanes>::Vector;
    constexpr std::size_t kVectors = 4;
    constexpr std::size_t kBlock = kVectors * Lanes;
    Vector hi[kVectors], lo[kVectors];
    for (std::size_t k = 0; k < kVectors; ++k)
        for (std::size_t j = 0; j < Lanes; ++j) {
            hi[k][j] = maximum;
            lo[k][j] = minimum;
        }
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (std::size_t k = 0; k < kVectors; ++k) {
            Vector x;
            std::memcpy(&x, v + i + k * Lanes, sizeof x);
            // x - x is 0 for a finite x and NaN for NaN and infinities.
            x = (x - x) == 0 ? x : Vector{};
            hi[k] = x > hi[k] ? x : hi[k];
            lo[k] = x < lo[k] ? x : lo[k];
        }
    for (std::size_t k = 1; k < kVectors; ++k) {
        hi[0] = hi[k] > hi[0] ? hi[k] : hi[0];
        lo[0] = lo[k] < lo[0] ? lo[k] : lo[0];
    }
    float high = maximum;
    float low = minimum;
    for (std::size_t j = 0; j < Lanes; ++j) {
        high = hi[0][j] > high ? hi[0][j] : high;
        low = lo[0][j] < low ? lo[0][j] : low;
    }
    for (; i < count; ++i) {
        const float x = std::isfinite(v[i]) ? v[i] : 0.0f;
        high = x > high ? x : high;
        low = x < low ? x : low;
    }
    maximum = high;
    minimum = low;
}

// Four lanes are the width every x86-64 and ARM64 processor has; eight fill
// an AVX register and sixteen an AVX-512 one, and on a processor without it
// would be taken apart lane by lane, so they get copies of their own.
void widenRangePlain(const float* v, std::size_t count, float& maximum, float& minimum)
{
    widenInLanes<4>(v, count, maximum, minimum);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void widenRangeAvx2(const float* v, std::size_t count, float& maximum, float& minimum)
{
    widenInLanes<8>(v, count, maximum, minimum);
}

[[gnu::target("avx512f")]] void widenRangeAvx512(const float* v, std::size_t count, float& maximum, float& minimum)
{
    widenInLanes<16>(v, count, maximum, minimum);
}
#endif

template <std::size_t Lanes>
struct WordLanes {
    typedef std::uint32_t Vector __attribute__((vector_size(Lanes * sizeof(std::uint32_t))));
};

// The exponent bits are all set only in NaN and infinities. The test is
// ORed over a stretch with no branch per sample, so a clean block (every
// block, nearly always) costs one quick read at the vector width.
// `count` floats of this machine's byte order from `v`, at any alignment.
template <std::size_t Lanes>
[[gnu::always_inline]] inline bool nonFiniteInLanes(const std::uint8_t* v, std::size_t count)
{
    using Vector = typename WordLanes<Lanes>::Vector;
    constexpr std::uint32_t kExponent = 0x7F800000u;
    constexpr std::size_t kStretch = 16 * Lanes;
    std::size_t i = 0;
    for (; i + kStretch <= count; i += kStretch) {
        Vector found{};
        for (std::size_t k = 0; k < kStretch; k += Lanes) {
            Vector x;
            std::memcpy(&x, v + 4 * (i + k), sizeof x);
            found |= (x & kExponent) == kExponent;
        }
        for (std::size_t j = 0; j < Lanes; ++j)
            if (found[j])
                return true;
    }
    for (; i < count; ++i) {
        std::uint32_t x;
        std::memcpy(&x, v + 4 * i, sizeof x);
        if ((x & kExponent) == kExponent)
            return true;
    }
    return false;
}

bool anyNonFinitePlain(const std::uint8_t* v, std::size_t count)
{
    return nonFiniteInLanes<4>(v, count);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] bool anyNonFiniteAvx2(const std::uint8_t* v, std::size_t count)
{
    return nonFiniteInLanes<8>(v, count);
}

[[gnu::target("avx512f")]] bool anyNonFiniteAvx512(const std::uint8_t* v, std::size_t count)
{
    return nonFiniteInLanes<16>(v, count);
}
#endif

bool anyNonFiniteWords(const std::uint8_t* v, std::size_t count)
{
#if defined(__x86_64__)
    if (platform::vectorRouteHas(platform::VectorRoute::X86_64_V4))
        return anyNonFiniteAvx512(v, count);
    if (platform::vectorRouteHas(platform::VectorRoute::Avx2))
        return anyNonFiniteAvx2(v, count);
#endif
    return anyNonFinitePlain(v, count);
}

} // namespace

bool anyNonFinite(std::span<const float> values)
{
    return anyNonFiniteWords(reinterpret_cast<const std::uint8_t*>(values.data()), values.size());
}

std::size_t zeroNonFinite(std::span<float> values)
{
    if (!anyNonFinite(values))
        return 0;
    std::size_t zeroed = 0;
    for (float& v : values)
        if (!std::isfinite(v)) {
            v = 0.0f;
            ++zeroed;
        }
    return zeroed;
}

std::size_t zeroNonFiniteStored(std::span<std::uint8_t> bytes)
{
    // Stored little-endian, the words are this machine's floats: a clean
    // trace is found by the vector scan, with no look at each byte.
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t words = bytes.size() / 4;
        if (!anyNonFiniteWords(bytes.data(), words))
            return 0;
    }
    std::size_t zeroed = 0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // The exponent: the low 7 bits of the last byte, the top bit of the one before.
        if ((bytes[i + 3] & 0x7F) == 0x7F && (bytes[i + 2] & 0x80) != 0) {
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), 4, std::uint8_t{0});
            ++zeroed;
        }
    }
    return zeroed;
}

void widenRange(std::span<const float> values, float& maximum, float& minimum)
{
#if defined(__x86_64__)
    if (platform::vectorRouteHas(platform::VectorRoute::X86_64_V4))
        return widenRangeAvx512(values.data(), values.size(), maximum, minimum);
    if (platform::vectorRouteHas(platform::VectorRoute::Avx2))
        return widenRangeAvx2(values.data(), values.size(), maximum, minimum);
#endif
    widenRangePlain(values.data(), values.size(), maximum, minimum);
}

} // namespace vx::import
