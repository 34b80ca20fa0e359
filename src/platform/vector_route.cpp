#include "platform/vector_route.h"

namespace vx::platform {

namespace {

VectorRoute detect()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    // The same tests the clones' resolver makes for "arch=x86-64-v4" and
    // "avx2", so a hand-written loop never takes a wider route than the
    // clones around it. Clang's builtin knows features, not levels: there the
    // level's AVX-512 parts over the AVX2 level's main ones.
#if defined(__clang__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return VectorRoute::X86_64_V4;
#else
    if (__builtin_cpu_supports("x86-64-v4"))
        return VectorRoute::X86_64_V4;
#endif
    if (__builtin_cpu_supports("avx2"))
        return VectorRoute::Avx2;
#endif
    return VectorRoute::Baseline;
}

} // namespace

VectorRoute vectorRoute()
{
    static const VectorRoute route = detect();
    return route;
}

std::string_view vectorRouteName(VectorRoute route)
{
    switch (route) {
    case VectorRoute::X86_64_V4:
        return "x86-64-v4";
    case VectorRoute::Avx2:
        return "avx2";
    case VectorRoute::Baseline:
        break;
    }
    return "baseline";
}

} // namespace vx::platform
