#pragma once
// VX_KERNEL marks a per-bin kernel that is built in copies for AVX-512 and
// AVX2 machines and one for every x86-64; the loader picks. All copies give
// the same results (the kernels' files are built with -ffp-contract=off).

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VX_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
#endif
#ifndef VX_KERNEL
#define VX_KERNEL
#endif
