#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "import/sample_decode.h"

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

float plain(const std::uint8_t* p, std::size_t width, std::endian order, char kind)
{
    const std::uint64_t w = word(p, width, order);
    switch (kind) {
    case 'i':
        return width == 2 ? static_cast<float>(static_cast<std::int16_t>(w))
                          : static_cast<float>(static_cast<std::int32_t>(w));
    case 'f':
        return std::bit_cast<float>(static_cast<std::uint32_t>(w));
    default: {
        const double d = std::bit_cast<double>(w);
        if (d > std::numeric_limits<float>::max())
            return std::numeric_limits<float>::infinity();
        if (d < -std::numeric_limits<float>::max())
            return -std::numeric_limits<float>::infinity();
        return static_cast<float>(d);
    }
    }
}

std::vector<std::uint32_t> bitsOf(const std::vector<float>& v)
{
    std::vector<std::uint32_t> bits(v.size());
    std::memcpy(bits.data(), v.data(), v.size() * 4);
    return bits;
}

struct Kernel {
    const char* name;
    void (*decode)(const std::uint8_t*, std::size_t, std::endian, float*);
    std::size_t width;
    char kind;
};

// Every count from 0 past two blocks (the vector body and the tail), both byte
// orders: the bits stored are those of the sample-by-sample conversion.
TEST(SampleDecode, EveryFormatGivesTheBitsOfThePlainConversion)
{
    const Kernel kernels[] = {{"int16", decodeInt16, 2, 'i'},
                              {"int32", decodeInt32, 4, 'i'},
                              {"ieee32", decodeIeee32, 4, 'f'},
                              {"ieee64", decodeIeee64, 8, 'd'}};
    for (const Kernel& k : kernels)
        for (std::endian order : {std::endian::little, std::endian::big}) {
            const std::size_t total = 1000;
            const Bytes bytes = testBytes(total, k.width);
            std::vector<float> expected(total);
            for (std::size_t i = 0; i < total; ++i)
                expected[i] = plain(bytes.data() + i * k.width, k.width, order, k.kind);
            for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                      std::size_t{17}, std::size_t{33}, total}) {
                std::vector<float> out(count + 1, 42.0f);
                k.decode(bytes.data(), count, order, out.data());
                EXPECT_EQ(bitsOf(std::vector<float>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count))),
                          bitsOf(std::vector<float>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(count))))
                    << k.name << (order == std::endian::big ? " big " : " little ") << count;
                EXPECT_EQ(out[count], 42.0f) << "wrote past the count";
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
                                                           : plain(p, 2, std::endian::little, 'i');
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

TEST(SampleDecode, RangeIsThatOfAPlainScanAndIgnoresNaN)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (std::size_t count : {std::size_t{0}, std::size_t{5}, std::size_t{16}, std::size_t{1001}}) {
        std::vector<float> v(count);
        for (float& x : v)
            x = value(random);
        if (count > 3)
            v[3] = std::numeric_limits<float>::quiet_NaN();
        float maximum = 0, minimum = 0, wantMax = 0, wantMin = 0;
        for (float x : v) {
            wantMax = x > wantMax ? x : wantMax;
            wantMin = x < wantMin ? x : wantMin;
        }
        widenRange(v, maximum, minimum);
        EXPECT_EQ(maximum, wantMax) << count;
        EXPECT_EQ(minimum, wantMin) << count;
    }
}

} // namespace
} // namespace vx::import
