#pragma once
// The vector kernels come in three builds, one per route a processor may
// take: x86-64-v4 (AVX-512), AVX2, and plain x86-64. A function marked
// VX_VECTOR_CLONES is built once per route and the loader picks the copy;
// hand-written wide loops ask vectorRoute() so that they follow the same
// choice as the clones beside them. Every route gives the same results.

#include <string_view>

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VX_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
#endif
#ifndef VX_VECTOR_CLONES
#define VX_VECTOR_CLONES
#endif

namespace vx::platform {

// Ordered: a wider route has every instruction of a narrower one.
enum class VectorRoute { Baseline, Avx2, X86_64_V4 };

// The route this process takes, as the loader picks the clones' copies.
VectorRoute vectorRoute();

// "x86-64-v4", "avx2" or "baseline".
std::string_view vectorRouteName(VectorRoute route);

inline bool vectorRouteHas(VectorRoute route)
{
    return vectorRoute() >= route;
}

} // namespace vx::platform
