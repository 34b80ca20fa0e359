#pragma once
// The readers' sample kernels: stored samples to floats, and the running
// extremes of what was decoded.
//
// Every kernel works in fixed blocks of lanes with no branch or call per
// sample, so that the compiler turns it into vector code; kernels that need
// a byte shuffle (big-endian words) also get an AVX2 copy that the loader
// picks where the processor has it. Values are exactly those of a plain
// sample-by-sample conversion.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::import {

// Signed integers and IEEE floats in either byte order. Doubles beyond the
// float range become infinities.
void decodeInt16(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out);
void decodeInt32(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out);
void decodeIeee32(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out);
void decodeIeee64(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out);

// IBM System/360 hexadecimal floating point (sign, base-16 exponent biased
// by 64, 24-bit fraction) as the nearest float; ±infinity beyond its range.
float ibmToFloat(std::uint32_t bits);
void decodeIbm32(const std::uint8_t* bytes, std::size_t count, std::endian order, float* out);

// Unsigned little-endian samples whose middle value stands for 0: the 16-bit
// value - 32768, the byte - 128 (DZT scans, 8-bit WAV).
void decodeOffset16(const std::uint8_t* bytes, std::size_t count, float* out);
void decodeOffset8(const std::uint8_t* bytes, std::size_t count, float* out);

// Channel `channel` of `count` interleaved frames of `channels` samples of
// 16-bit signed (bytesPerSample 2) or 8-bit offset (1) little-endian values.
void decodeChannel(const std::uint8_t* frames, std::size_t count, int channels, int bytesPerSample, int channel,
                   float* out);

// Replaces NaN and infinities by 0; returns how many there were. A sample
// that is not a number cannot be drawn, transformed or written as a word.
std::size_t zeroNonFinite(std::span<float> values);
// zeroNonFinite() over little-endian 32-bit floats as a file stores them.
std::size_t zeroNonFiniteStored(std::span<std::uint8_t> bytes);
// True when any value is NaN or infinite.
bool anyNonFinite(std::span<const float> values);

// Widens [minimum, maximum] to the values; NaN and infinities count as the 0
// they are stored as (zeroNonFinite).
void widenRange(std::span<const float> values, float& maximum, float& minimum);

// Runs decode(first, count, out + first) over [0, count) a stretch at a time
// and widens the extremes to each stretch while it is still in the first-level
// cache: one pass over the memory of a trace.
template <class Decode>
void decodeWidening(std::size_t count, float* out, float& maximum, float& minimum, Decode&& decode)
{
    constexpr std::size_t kStretch = 2048;
    for (std::size_t i = 0; i < count; i += kStretch) {
        const std::size_t take = count - i < kStretch ? count - i : kStretch;
        decode(i, take, out + i);
        widenRange(std::span<const float>(out + i, take), maximum, minimum);
    }
}

} // namespace vx::import
