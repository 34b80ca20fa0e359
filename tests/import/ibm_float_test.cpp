#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "import/segy_reader.h"

namespace vx::import {
namespace {

// Every exponent of the IBM format, with fractions from the smallest to the
// largest and both signs, converts to the float nearest the exact value
// 0.fraction x 16^(exponent - 64), and to infinity beyond the float range.
TEST(IbmFloat, EveryExponentGivesTheNearestFloat)
{
    const std::uint32_t fractions[] = {0x000001, 0x0FFFFF, 0x100000, 0x123456, 0x800000, 0xFFFFFF};
    for (std::uint32_t exponent = 0; exponent < 128; ++exponent)
        for (std::uint32_t fraction : fractions)
            for (std::uint32_t sign : {0u, 1u}) {
                const std::uint32_t bits = sign << 31 | exponent << 24 | fraction;
                // 16^(exponent - 64) is a power of two: exact in a double, as is the product.
                double exact = static_cast<double>(fraction) / 16777216.0 * std::pow(16.0, static_cast<int>(exponent) - 64);
                if (sign)
                    exact = -exact;
                const float want = std::fabs(exact) > std::numeric_limits<float>::max()
                                       ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(exact))
                                       : static_cast<float>(exact);
                ASSERT_EQ(ibmToFloat(bits), want) << std::hex << bits;
            }
}

} // namespace
} // namespace vx::import
