#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "import/sample_decode.h"
#include "import/segy_reader.h"

namespace vx::import {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Random bytes with the words that matter planted among them: zeros, the
// extremes of the integers, infinities, NaNs with payloads, denormals.
Bytes testBytes(std::size_t count, std::size_t width)
{
    std::mt19937 random(12345);
    Bytes b(count * width);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(random());
    const std::uint64_t planted[] = {0,
                                     0xFFFFFFFFFFFFFFFFull,
                                     0x7F80000000000000ull, // float +inf (big-endian view)
                                     0x7FC0000100000000ull, // NaN with payload
                                     0x0000000100000000ull, // denormal
                                     0x8000000000000000ull,
                                     0x7FEFFFFFFFFFFFFFull, // largest double
                                     0x47EFFFFFE0000000ull, // just above the largest float
                                     0x0080000000008000ull};
    for (std::size_t i = 0; i < std::size(planted) && (3 * i + 1) * width <= b.size(); ++i)
        std::memcpy(b.data() + 3 * i * width, &planted[i], width);
    return b;
}

// The word at p assembled byte by byte, independently of the kernels.
std::uint64_t word(const std::uint8_t* p, std::size_t width, std::endian order)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t k = order == std::endian::big ? i : width - 1 - i;
        v = (v << 8) | p[k];
    }
    return v;
}

// One sample as the sample-by-sample decoders convert it.
float plain(const std::uint8_t* p, std::size_t width, std::endian order, SampleKind kind)
{
    const std::uint64_t w = word(p, width, order);
    switch (kind) {
    case SampleKind::Int16:
        return static_cast<float>(static_cast<std::int16_t>(w));
    case SampleKind::Int32:
        return static_cast<float>(static_cast<std::int32_t>(w));
    case SampleKind::Ieee32:
        return std::bit_cast<float>(static_cast<std::uint32_t>(w));
    case SampleKind::Ibm32:
        return ibmToFloat(static_cast<std::uint32_t>(w));
    case SampleKind::Ieee64: {
        const double d = std::bit_cast<double>(w);
        if (d > std::numeric_limits<float>::max())
            return std::numeric_limits<float>::infinity();
        if (d < -std::numeric_limits<float>::max())
            return -std::numeric_limits<float>::infinity();
        return static_cast<float>(d);
    }
    }
    return 0;
}

std::vector<std::uint32_t> bitsOf(const float* v, std::size_t count)
{
    std::vector<std::uint32_t> bits(count);
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = std::bit_cast<std::uint32_t>(v[i]);
    return bits;
}

// Every kind and byte order of the seismic readers, every count from 0 past
// two blocks and past the stretch the extremes are taken over (vector body
// and tail), at every misalignment of the first byte: the bits stored are
// those of the sample-by-sample conversion, nothing is written past the
// count, and the extremes are those of a plain scan in which NaN and
// infinities count as the 0 they are stored as. The random IBM words
// carry every exponent, the rare ones in the vector body and in the tail.
TEST(SampleDecode, EveryFormatGivesTheBitsOfThePlainConversion)
{
    const SampleKind kinds[] = {SampleKind::Int16, SampleKind::Int32, SampleKind::Ieee32, SampleKind::Ieee64,
                                SampleKind::Ibm32};
    const std::size_t total = 2100;
    for (SampleKind kind : kinds)
        for (std::endian order : {std::endian::little, std::endian::big}) {
            const SampleCoding coding{kind, order};
            const auto width = static_cast<std::size_t>(coding.bytes());
            const Bytes bytes = testBytes(total + 2, width);
            for (std::size_t shift : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
                const std::uint8_t* first = bytes.data() + shift;
                std::vector<float> expected(total);
                for (std::size_t i = 0; i < total; ++i)
                    expected[i] = plain(first + i * width, width, order, kind);
                for (std::size_t count : {0, 1, 2, 7, 15, 16, 17, 33, 63, 1000, 2047, 2048, 2049, 2100}) {
                    std::vector<float> out(count + 1, 42.0f);
                    float maximum = 0, minimum = 0;
                    decodeWidening(count, out.data(), maximum, minimum,
                                   [&](std::size_t from, std::size_t take, float* to) {
                                       decodeSamples(first + from * width, take, coding, to);
                                   });
                    const std::string where = "kind " + std::to_string(static_cast<int>(kind)) +
                                              (order == std::endian::big ? " big" : " little") + " shift " +
                                              std::to_string(shift) + " count " + std::to_string(count);
                    ASSERT_EQ(bitsOf(out.data(), count), bitsOf(expected.data(), count)) << where;
                    EXPECT_EQ(out[count], 42.0f) << "wrote past the count: " << where;
                    float wantMax = 0, wantMin = 0;
                    for (std::size_t i = 0; i < count; ++i) {
                        const float x = std::isfinite(expected[i]) ? expected[i] : 0.0f;
                        wantMax = x > wantMax ? x : wantMax;
                        wantMin = x < wantMin ? x : wantMin;
                    }
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(maximum), std::bit_cast<std::uint32_t>(wantMax)) << where;
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(minimum), std::bit_cast<std::uint32_t>(wantMin)) << where;
                }
            }
        }
}

TEST(SampleDecode, OffsetSamplesAndInterleavedChannels)
{
    const std::size_t frames = 203;
    for (int bytesPerSample : {1, 2})
        for (int channels : {1, 2, 3}) {
            const Bytes bytes = testBytes(frames * static_cast<std::size_t>(channels), static_cast<std::size_t>(bytesPerSample));
            for (int channel = 0; channel < std::min(channels, 2); ++channel) {
                std::vector<float> out(frames);
                decodeChannel(bytes.data(), frames, channels, bytesPerSample, channel, out.data());
                for (std::size_t i = 0; i < frames; ++i) {
                    const std::uint8_t* p = bytes.data() + (i * static_cast<std::size_t>(channels) +
                                                            static_cast<std::size_t>(channel)) *
                                                               static_cast<std::size_t>(bytesPerSample);
                    const float want = bytesPerSample == 1 ? static_cast<float>(int{*p} - 128)
                                                           : plain(p, 2, std::endian::little, SampleKind::Int16);
                    ASSERT_EQ(out[i], want) << channels << " channels, channel " << channel << ", frame " << i;
                }
            }
        }
    const Bytes words = testBytes(77, 2);
    std::vector<float> out16(77), out8(154);
    decodeOffset16(words.data(), 77, out16.data());
    decodeOffset8(words.data(), 154, out8.data());
    for (std::size_t i = 0; i < 77; ++i)
        ASSERT_EQ(out16[i], static_cast<float>(static_cast<int>(word(&words[2 * i], 2, std::endian::little)) - 32768));
    for (std::size_t i = 0; i < 154; ++i)
        ASSERT_EQ(out8[i], static_cast<float>(int{words[i]} - 128));
}

TEST(SampleDecode, RangeIsThatOfAPlainScanOfTheNumbers)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Counts around the block of lanes the scan takes at a time; the values
    // that are not numbers in the vector body and in the tail.
    for (std::size_t count : {0, 5, 16, 31, 32, 33, 1001}) {
        std::vector<float> v(count);
        for (float& x : v)
            x = value(random);
        if (count > 3) {
            v[3] = std::numeric_limits<float>::quiet_NaN();
            v[count / 2] = kInf;
            v[count - 1] = -kInf;
        }
        float maximum = 0, minimum = 0, wantMax = 0, wantMin = 0;
        std::size_t notNumbers = 0;
        for (float x : v) {
            notNumbers += std::isfinite(x) ? 0 : 1;
            x = std::isfinite(x) ? x : 0.0f;
            wantMax = x > wantMax ? x : wantMax;
            wantMin = x < wantMin ? x : wantMin;
        }
        std::vector<float> cleaned = v;
        EXPECT_EQ(zeroNonFinite(cleaned), notNumbers) << count;
        widenRange(v, maximum, minimum);
        EXPECT_EQ(maximum, wantMax) << count;
        EXPECT_EQ(minimum, wantMin) << count;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(cleaned[i], std::isfinite(v[i]) ? v[i] : 0.0f) << count << " at " << i;
    }
}

// One value that is not a number, at every place of a block: in a full
// stretch of vectors, in the last one and in the tail; the largest finite
// values and denormals are numbers. As stored bytes (little-endian, at an
// odd address) the one word is zeroed and nothing else.
TEST(SampleDecode, AnyNonFiniteFindsOneValueAnywhere)
{
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::bit_cast<float>(0xFF800001u)};
    for (std::size_t count : {0, 1, 15, 16, 63, 64, 65, 255, 256, 257, 600}) {
        std::vector<float> v(count);
        for (std::size_t i = 0; i < count; ++i)
            v[i] = i % 3 == 0 ? std::numeric_limits<float>::max()
                              : (i % 3 == 1 ? -std::numeric_limits<float>::denorm_min() : float(i));
        ASSERT_FALSE(anyNonFinite(v)) << count;
        std::vector<std::uint8_t> clean(4 * count + 1);
        if (count > 0)
            std::memcpy(clean.data() + 1, v.data(), 4 * count);
        ASSERT_EQ(zeroNonFiniteStored(std::span<std::uint8_t>(clean).subspan(1)), 0u) << count;
        for (std::size_t at = 0; at < count; ++at)
            for (float bad : kBad) {
                const float kept = v[at];
                v[at] = bad;
                ASSERT_TRUE(anyNonFinite(v)) << count << " at " << at;
                std::vector<std::uint8_t> stored(4 * count + 1);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint32_t w = std::bit_cast<std::uint32_t>(v[i]);
                    for (int b = 0; b < 4; ++b)
                        stored[1 + 4 * i + b] = static_cast<std::uint8_t>(w >> (8 * b));
                }
                ASSERT_EQ(zeroNonFiniteStored(std::span<std::uint8_t>(stored).subspan(1)), 1u) << count << " at " << at;
                for (std::size_t i = 0; i < count; ++i) {
                    std::uint32_t w = 0;
                    for (int b = 0; b < 4; ++b)
                        w |= std::uint32_t{stored[1 + 4 * i + b]} << (8 * b);
                    ASSERT_EQ(w, i == at ? 0u : std::bit_cast<std::uint32_t>(v[i])) << count << " at " << at;
                }
                v[at] = kept;
            }
    }
}

} // namespace
} // namespace vx::import
