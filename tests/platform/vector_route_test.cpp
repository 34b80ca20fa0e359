// The route the vector kernels take on this processor. The test log names
// it, so that a run under an emulated processor shows which copies it ran.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "platform/vector_route.h"

namespace vx::test {
namespace {

using platform::VectorRoute;

TEST(VectorRoute, NamesTheRouteThisProcessTakes)
{
    const VectorRoute route = platform::vectorRoute();
    const std::string name(platform::vectorRouteName(route));
    std::cout << "vector route: " << name << std::endl;
    EXPECT_EQ(platform::vectorRoute(), route) << "a process takes one route";
    EXPECT_TRUE(name == "x86-64-v4" || name == "avx2" || name == "baseline") << name;
#if defined(__x86_64__) && defined(__GNUC__)
    // A route never asks for instructions the processor lacks; the loops
    // written for AVX-512 use its foundation, the clones the whole level.
    if (platform::vectorRouteHas(VectorRoute::Avx2)) {
        EXPECT_TRUE(__builtin_cpu_supports("avx2"));
    }
    if (platform::vectorRouteHas(VectorRoute::X86_64_V4)) {
        EXPECT_TRUE(__builtin_cpu_supports("avx512f"));
        EXPECT_TRUE(__builtin_cpu_supports("avx512bw"));
        EXPECT_TRUE(__builtin_cpu_supports("avx512vl"));
    }
#else
    EXPECT_EQ(route, VectorRoute::Baseline);
#endif
}

} // namespace
} // namespace vx::test
