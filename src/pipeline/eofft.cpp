#include "pipeline/eofft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/spectrum_kernels.h"

namespace vx {

namespace {

// Planning effort: FFTW_MEASURE pays a little once per size for a faster
// transform on every later pass.
constexpr unsigned kPlanFlags = FFTW_MEASURE;

struct Plan {
    int n = 0;
    int direction = 0;
    fftwf_plan plan = nullptr;
    float* real = nullptr;          // n values
    fftwf_complex* half = nullptr;  // n/2 + 1 bins

    ~Plan()
    {
        if (plan)
            fftwf_destroy_plan(plan);
        fftwf_free(real);
        fftwf_free(half);
    }
};

// Cached plans; a handle is the index + 1. Entries are never removed, so a
// handle stays valid while a caller holds it.
std::vector<std::unique_ptr<Plan>>& plans()
{
    static std::vector<std::unique_ptr<Plan>> cache;
    return cache;
}

Plan* planOf(int handle)
{
    auto& cache = plans();
    if (handle < 1 || handle > static_cast<int>(cache.size()))
        return nullptr;
    return cache[static_cast<size_t>(handle - 1)].get();
}

void forwardFromInput(const Plan& p, float* re, float* im)
{
    fftwf_execute(p.plan);
    // The input is real, so the upper bins mirror the lower ones.
    kernels::unpackSpectrum(&p.half[0][0], p.n, 1.0f / static_cast<float>(p.n), re, im);
}

} // namespace

int EoFFTInit(int n, int direction)
{
    if (n < 2 || n > kMaxFftLength || (direction != kFftForward && direction != kFftInverse))
        return 0;
    auto& cache = plans();
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i]->n == n && cache[i]->direction == direction)
            return static_cast<int>(i) + 1;

    auto p = std::make_unique<Plan>();
    p->n = n;
    p->direction = direction;
    p->real = fftwf_alloc_real(static_cast<size_t>(n));
    p->half = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    if (!p->real || !p->half)
        return 0;
    // Planning with FFTW_MEASURE overwrites the buffers; they hold nothing yet.
    p->plan = direction == kFftForward ? fftwf_plan_dft_r2c_1d(n, p->real, p->half, kPlanFlags)
                                       : fftwf_plan_dft_c2r_1d(n, p->half, p->real, kPlanFlags);
    if (!p->plan)
        return 0;
    std::memset(p->real, 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(p->half, 0, sizeof(fftwf_complex) * static_cast<size_t>(n / 2 + 1));
    cache.push_back(std::move(p));
    return static_cast<int>(cache.size());
}

bool EoFFT(int handle, float* re, float* im)
{
    Plan* p = planOf(handle);
    if (!p || !re || !im)
        return false;
    const int n = p->n;
    const int half = n / 2;
    if (p->direction == kFftForward) {
        std::memcpy(p->real, re, sizeof(float) * static_cast<size_t>(n));
        forwardFromInput(*p, re, im);
    } else {
        for (int k = 0; k <= half; ++k) {
            p->half[k][0] = re[k];
            p->half[k][1] = im[k];
        }
        fftwf_execute(p->plan);
        std::memcpy(re, p->real, sizeof(float) * static_cast<size_t>(n));
        std::fill(im, im + n, 0.0f);
    }
    return true;
}

float* EoFFTInput(int handle)
{
    Plan* p = planOf(handle);
    return p && p->direction == kFftForward ? p->real : nullptr;
}

bool EoFFTFromInput(int handle, float* re, float* im)
{
    Plan* p = planOf(handle);
    if (!p || p->direction != kFftForward || !re || !im)
        return false;
    forwardFromInput(*p, re, im);
    return true;
}

const float* EoFFTForward(int handle)
{
    Plan* p = planOf(handle);
    if (!p || p->direction != kFftForward)
        return nullptr;
    fftwf_execute(p->plan);
    return &p->half[0][0];
}

void EoFFTClose(int /*handle*/)
{
    // Plans are cached per size and direction; nothing to release per pass.
}

void EoFFTExecuteRaw(int handle)
{
    if (Plan* p = planOf(handle))
        fftwf_execute(p->plan);
}

} // namespace vx
