#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "import/segy_reader.h"

namespace vx::import {
namespace {

// The float nearest 0.fraction x 16^(exponent - 64), infinity beyond the
// float range; 16^(exponent - 64) is a power of two, so the double is exact.
float nearestFloat(std::uint32_t bits)
{
    const auto exponent = static_cast<int>((bits >> 24) & 0x7F);
    double exact = static_cast<double>(bits & 0xFFFFFF) / 16777216.0 * std::pow(16.0, exponent - 64);
    if (bits >> 31)
        exact = -exact;
    if (std::fabs(exact) > std::numeric_limits<float>::max())
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(exact));
    return static_cast<float>(exact);
}

// Every exponent of the format, fractions from the smallest to the largest,
// both signs (a negative zero stays negative): one by one, and as a trace
// stored in either byte order, each sample gives exactly the nearest float.
TEST(IbmFloat, EveryExponentGivesTheNearestFloatAloneAndInATrace)
{
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t exponent = 0; exponent < 128; ++exponent)
        for (std::uint32_t fraction : {0x000000u, 0x000001u, 0x0FFFFFu, 0x100000u, 0x123456u, 0x800000u, 0xFFFFFFu})
            for (std::uint32_t sign : {0u, 1u})
                patterns.push_back(sign << 31 | exponent << 24 | fraction);

    for (std::endian order : {std::endian::big, std::endian::little}) {
        std::vector<std::uint8_t> stored(4 * patterns.size());
        for (std::size_t i = 0; i < patterns.size(); ++i)
            for (int b = 0; b < 4; ++b) {
                const int shift = order == std::endian::big ? 24 - 8 * b : 8 * b;
                stored[4 * i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(patterns[i] >> shift);
            }
        std::vector<float> trace(patterns.size());
        decodeSamples(stored.data(), patterns.size(), {SampleKind::Ibm32, order}, trace.data());
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const auto want = std::bit_cast<std::uint32_t>(nearestFloat(patterns[i]));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ibmToFloat(patterns[i])), want) << std::hex << patterns[i];
            ASSERT_EQ(std::bit_cast<std::uint32_t>(trace[i]), want) << std::hex << patterns[i];
        }
    }
}

} // namespace
} // namespace vx::import
