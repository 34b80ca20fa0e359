#include "pipeline/eofft.h"

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pipeline/spectrum_kernels.h"
#include "platform/profile.h"

namespace vx {

namespace {

// The effort of a measured plan: a fraction of a second to a few seconds
// once per size for a faster transform on every later pass.
constexpr unsigned kMeasureFlags = FFTW_MEASURE;
// A quick plan: a millisecond or so, from FFTW's estimate of the costs.
constexpr unsigned kQuickFlags = FFTW_ESTIMATE;

// A wisdom file holds a few lines per size; anything this large is not one.
constexpr std::size_t kMaxWisdomBytes = 4 << 20;

// A plan and the buffers it runs on. The plan may have been made on other
// buffers of the same alignment (a measured plan comes from the planner's
// thread): it always runs through FFTW's new-array execution on these.
//
// An inverse set-up names its plan at once and makes it at its first use:
// the pass sets up an inverse transform on every run that only the filter
// and the whitening use, and a plan of a large size costs its twiddle
// factors and buffers, which the first spectrum after an import would wait
// for. A forward set-up is made at once.
struct Plan {
    int n = 0;
    int direction = 0;
    fftwf_plan plan = nullptr; // null until the first use
    bool failed = false;       // making it failed (no memory): the set-up stays unusable
    bool measured = false;
    float* real = nullptr;          // n values
    fftwf_complex* half = nullptr;  // n/2 + 1 bins
};

void execute(const Plan& p)
{
    if (p.direction == kFftForward)
        fftwf_execute_dft_r2c(p.plan, p.real, p.half);
    else
        fftwf_execute_dft_c2r(p.plan, p.half, p.real);
}

// A measured plan the planner's thread made, waiting for the next set-up.
struct Measured {
    int n = 0;
    int direction = 0;
    fftwf_plan plan = nullptr;
};

// A plan from the stored wisdom with its buffers, made and touched on the
// planner's thread for a size the program expects (see prepareFftLength),
// waiting for that size's first set-up.
struct Prepared {
    int n = 0;
    fftwf_plan plan = nullptr;
    float* real = nullptr;
    fftwf_complex* half = nullptr;
};

// A size and direction to measure; n 0 asks for the planner's warm-up. With
// `prepare` the forward plan of size n is only taken from the wisdom, and
// with `work` set the job runs that instead.
struct Job {
    int n = 0;
    int direction = 0;
    bool prepare = false;
    std::function<void()> work;
};

// FFTW's planner (making, destroying plans, wisdom) is not thread-safe; only
// execution is. Every call but execution holds `fftw`. Kept for the life of
// the process (never destroyed): a measurement may still run while the
// process ends.
struct Planner {
    std::mutex fftw;
    std::string wisdomToRead; // under fftw
    bool wisdomRead = false;  // under fftw

    std::mutex queueLock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::vector<Measured> ready;
    std::vector<Prepared> prepared;
    bool busy = false;
    bool stopping = false;
    std::atomic<int> readyCount{0};

    std::mutex fileLock;
    std::string wisdomFile; // "" while no file is to be written; under fileLock

    // User-interface thread only.
    bool background = false;
    std::thread worker;
    std::vector<fftwf_plan> retired; // quick plans the planner was too busy to destroy
};

Planner& planner()
{
    static Planner* p = new Planner;
    return *p;
}

// Cached plans; a handle is the index + 1. Entries are never removed (but by
// forgetFftPlans), so a handle stays valid while a caller holds it.
std::vector<std::unique_ptr<Plan>>& plans()
{
    static auto* cache = new std::vector<std::unique_ptr<Plan>>;
    return *cache;
}

Plan* planOf(int handle)
{
    auto& cache = plans();
    if (handle < 1 || handle > static_cast<int>(cache.size()))
        return nullptr;
    return cache[static_cast<size_t>(handle - 1)].get();
}

int handleOf(int n, int direction)
{
    const auto& cache = plans();
    // Every pass asks for the same two set-ups: the last one found of each
    // direction is tried first.
    thread_local int lastFound[2] = {0, 0};
    int& last = lastFound[direction == kFftForward ? 0 : 1];
    if (last >= 1 && last <= static_cast<int>(cache.size())) {
        const Plan& p = *cache[static_cast<size_t>(last - 1)];
        if (p.n == n && p.direction == direction)
            return last;
    }
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i]->n == n && cache[i]->direction == direction) {
            last = static_cast<int>(i) + 1;
            return last;
        }
    }
    return 0;
}

// Under the planner lock. Planning with FFTW_MEASURE overwrites the buffers.
fftwf_plan makePlan(int n, int direction, float* real, fftwf_complex* half, unsigned flags)
{
    return direction == kFftForward ? fftwf_plan_dft_r2c_1d(n, real, half, flags)
                                    : fftwf_plan_dft_c2r_1d(n, half, real, flags);
}

// Under the planner lock: the stored wisdom, once. A file that is missing,
// too large, damaged or written by another FFTW build adds nothing (FFTW
// takes all of a wisdom text or none of it).
void readWisdomOnce(Planner& pl)
{
    if (pl.wisdomRead || pl.wisdomToRead.empty())
        return;
    pl.wisdomRead = true;
    // Regular files only, opened without blocking: a named pipe in its place
    // would hold the planner lock, and with it every transform, for ever.
    std::string text;
    if (!platform::readRegularFile(pl.wisdomToRead, text, kMaxWisdomBytes) || text.empty())
        return;
    fftwf_import_wisdom_from_string(text.c_str());
}

// What the first plan of a process would otherwise pay for: FFTW sets up
// its planner, and the stored wisdom is read. Done on the planner's thread
// while the program starts, before the user has chosen a file.
void warmUp(Planner& pl)
{
    std::lock_guard lock(pl.fftw);
    readWisdomOnce(pl);
    float* real = fftwf_alloc_real(4);
    fftwf_complex* half = fftwf_alloc_complex(3);
    if (real && half)
        if (fftwf_plan p = makePlan(4, kFftForward, real, half, kQuickFlags))
            fftwf_destroy_plan(p);
    fftwf_free(real);
    fftwf_free(half);
}

// A forward plan of size n from the wisdom, on buffers of its own that are
// written once, so the first spectrum of that size neither computes twiddle
// factors nor meets fresh pages. Nothing when the wisdom has no plan for n:
// the set-up makes a quick one and has it measured, as for any new size.
void prepare(Planner& pl, int n)
{
    Prepared made;
    made.n = n;
    {
        std::lock_guard lock(pl.fftw);
        readWisdomOnce(pl);
        made.real = fftwf_alloc_real(static_cast<size_t>(n));
        made.half = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
        if (made.real && made.half)
            made.plan = makePlan(n, kFftForward, made.real, made.half, kMeasureFlags | FFTW_WISDOM_ONLY);
        if (!made.plan) {
            fftwf_free(made.real);
            fftwf_free(made.half);
            return;
        }
    }
    std::memset(made.real, 0, sizeof(float) * static_cast<size_t>(n));
    // One transform of the zeros brings in the code and tables it runs on.
    fftwf_execute_dft_r2c(made.plan, made.real, made.half);
    std::memset(made.half, 0, sizeof(fftwf_complex) * static_cast<size_t>(n / 2 + 1));
    std::lock_guard lock(pl.queueLock);
    pl.prepared.push_back(made);
    pl.readyCount.fetch_add(1);
}

// The planner's thread: measures one size and direction at a time on
// buffers of its own, and stores the wisdom after each.
void measureQueued(Planner& pl)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(pl.queueLock);
            pl.busy = false;
            pl.idle.notify_all();
            pl.wake.wait(lock, [&] { return pl.stopping || !pl.queue.empty(); });
            if (pl.stopping)
                return;
            job = pl.queue.front();
            pl.queue.pop_front();
            pl.busy = true;
        }
        if (job.work) {
            job.work();
            continue;
        }
        if (job.n == 0) {
            warmUp(pl);
            continue;
        }
        if (job.prepare) {
            prepare(pl, job.n);
            continue;
        }
        fftwf_plan made = nullptr;
        std::string wisdom;
        {
            std::lock_guard lock(pl.fftw);
            float* real = fftwf_alloc_real(static_cast<size_t>(job.n));
            fftwf_complex* half = fftwf_alloc_complex(static_cast<size_t>(job.n / 2 + 1));
            // Same alignment as the plans' own buffers, which it will run on.
            if (real && half && fftwf_alignment_of(real) == 0 && fftwf_alignment_of(&half[0][0]) == 0)
                made = makePlan(job.n, job.direction, real, half, kMeasureFlags);
            fftwf_free(real);
            fftwf_free(half);
            if (made) {
                if (char* text = fftwf_export_wisdom_to_string()) {
                    wisdom = text;
                    std::free(text);
                }
            }
        }
        if (made) {
            std::lock_guard lock(pl.queueLock);
            pl.ready.push_back({job.n, job.direction, made});
            pl.readyCount.fetch_add(1);
        }
        if (!wisdom.empty()) {
            std::lock_guard lock(pl.fileLock);
            if (!pl.wisdomFile.empty())
                platform::writeFileAtomically(pl.wisdomFile, wisdom, platform::FileAccess::OwnerOnly);
        }
    }
}

void freeBuffers(float* real, fftwf_complex* half)
{
    fftwf_free(real);
    fftwf_free(half);
}

void destroyRetired(Planner& pl)
{
    if (pl.retired.empty())
        return;
    std::unique_lock lock(pl.fftw, std::try_to_lock);
    if (!lock)
        return;
    for (fftwf_plan p : pl.retired)
        fftwf_destroy_plan(p);
    pl.retired.clear();
}

// Puts the measurements that finished in place of the quick plans. The
// plans' buffers stay, so pointers a caller holds into them stay valid.
void adoptMeasured(Planner& pl)
{
    if (pl.readyCount.load() > 0) {
        std::vector<Measured> done;
        {
            std::lock_guard lock(pl.queueLock);
            done.swap(pl.ready);
            // A prepared plan of a size set up before it came is not needed.
            for (auto it = pl.prepared.begin(); it != pl.prepared.end();) {
                if (handleOf(it->n, kFftForward) == 0) {
                    ++it;
                    continue;
                }
                pl.retired.push_back(it->plan);
                freeBuffers(it->real, it->half);
                it = pl.prepared.erase(it);
            }
            pl.readyCount.store(static_cast<int>(pl.prepared.size()));
        }
        for (const Measured& m : done) {
            Plan* p = planOf(handleOf(m.n, m.direction));
            if (p && p->plan && !p->measured && fftwf_alignment_of(p->real) == 0 &&
                fftwf_alignment_of(&p->half[0][0]) == 0) {
                pl.retired.push_back(p->plan);
                p->plan = m.plan;
                p->measured = true;
            } else {
                pl.retired.push_back(m.plan);
            }
        }
    }
    destroyRetired(pl);
}

void queueMeasurements(Planner& pl, const std::vector<Job>& jobs)
{
    if (jobs.empty())
        return;
    {
        std::lock_guard lock(pl.queueLock);
        pl.queue.insert(pl.queue.end(), jobs.begin(), jobs.end());
    }
    if (!pl.worker.joinable())
        pl.worker = std::thread(measureQueued, std::ref(pl));
    pl.wake.notify_one();
}

// Under the planner lock: the plan and buffers of a set-up, measured, from
// the wisdom, or quick (then `measureLater` says so). False when they could
// not be made.
bool makePlanOf(Planner& pl, Plan& p, bool& measureLater)
{
    const int n = p.n;
    const int direction = p.direction;
    p.real = fftwf_alloc_real(static_cast<size_t>(n));
    p.half = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    measureLater = false;
    if (p.real && p.half) {
        if (!pl.background) {
            p.plan = makePlan(n, direction, p.real, p.half, kMeasureFlags);
            p.measured = true;
        } else {
            p.plan = makePlan(n, direction, p.real, p.half, kMeasureFlags | FFTW_WISDOM_ONLY);
            p.measured = p.plan != nullptr;
            if (!p.plan) {
                p.plan = makePlan(n, direction, p.real, p.half, kQuickFlags);
                measureLater = true;
            }
        }
    }
    if (!p.plan) {
        fftwf_free(p.real);
        fftwf_free(p.half);
        p.real = nullptr;
        p.half = nullptr;
        p.measured = false;
        measureLater = false;
        return false;
    }
    std::memset(p.real, 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(p.half, 0, sizeof(fftwf_complex) * static_cast<size_t>(n / 2 + 1));
    return true;
}

// The set-up's plan, made now when this is its first use; null when it
// cannot be made.
Plan* made(Plan* p)
{
    if (!p || p->plan)
        return p;
    if (p->failed)
        return nullptr;
    Planner& pl = planner();
    bool measureLater = false;
    {
        std::lock_guard lock(pl.fftw);
        readWisdomOnce(pl);
        p->failed = !makePlanOf(pl, *p, measureLater);
    }
    if (measureLater)
        queueMeasurements(pl, {Job{p->n, p->direction, false, {}}});
    return p->plan ? p : nullptr;
}

void forwardFromInput(const Plan& p, float* re, float* im)
{
    execute(p);
    // The input is real, so the upper bins mirror the lower ones.
    kernels::unpackSpectrum(&p.half[0][0], p.n, 1.0f / static_cast<float>(p.n), re, im);
}

// Gives set-up p the plan and buffers prepared for its size, if any.
void takePrepared(Planner& pl, Plan& p)
{
    if (pl.readyCount.load() == 0)
        return;
    std::lock_guard lock(pl.queueLock);
    for (auto it = pl.prepared.begin(); it != pl.prepared.end(); ++it) {
        if (it->n != p.n)
            continue;
        p.plan = it->plan;
        p.real = it->real;
        p.half = it->half;
        p.measured = true;
        pl.prepared.erase(it);
        pl.readyCount.fetch_sub(1);
        return;
    }
}

} // namespace

int EoFFTInit(int n, int direction)
{
    if (n < 2 || n > kMaxFftLength || (direction != kFftForward && direction != kFftInverse))
        return 0;
    Planner& pl = planner();
    adoptMeasured(pl);
    if (int h = handleOf(n, direction))
        return h;

    auto p = std::make_unique<Plan>();
    p->n = n;
    p->direction = direction;
    if (direction == kFftForward)
        takePrepared(pl, *p);
    plans().push_back(std::move(p));
    // A forward set-up is used at once; an inverse one waits for its first use.
    if (direction == kFftForward)
        made(plans().back().get());
    return static_cast<int>(plans().size());
}

bool EoFFT(int handle, float* re, float* im)
{
    Plan* p = made(planOf(handle));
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
        execute(*p);
        std::memcpy(re, p->real, sizeof(float) * static_cast<size_t>(n));
        std::fill(im, im + n, 0.0f);
    }
    return true;
}

float* EoFFTInput(int handle)
{
    Plan* p = planOf(handle);
    if (!p || p->direction != kFftForward)
        return nullptr;
    p = made(p);
    return p ? p->real : nullptr;
}

bool EoFFTFromInput(int handle, float* re, float* im)
{
    Plan* p = planOf(handle);
    if (!p || p->direction != kFftForward || !re || !im || !made(p))
        return false;
    forwardFromInput(*p, re, im);
    return true;
}

const float* EoFFTForward(int handle)
{
    Plan* p = planOf(handle);
    if (!p || p->direction != kFftForward || !made(p))
        return nullptr;
    execute(*p);
    return &p->half[0][0];
}

void EoFFTClose(int /*handle*/)
{
    // Plans are cached per size and direction; nothing to release per pass.
}

void EoFFTExecuteRaw(int handle)
{
    if (Plan* p = made(planOf(handle)))
        execute(*p);
}

void startFftPlanner(const std::string& wisdomFile)
{
    Planner& pl = planner();
    {
        std::lock_guard lock(pl.fftw);
        pl.wisdomToRead = wisdomFile;
        pl.wisdomRead = false;
    }
    {
        std::lock_guard lock(pl.fileLock);
        pl.wisdomFile = wisdomFile;
    }
    {
        std::lock_guard lock(pl.queueLock);
        pl.stopping = false;
    }
    pl.background = true;
    queueMeasurements(pl, {Job{}});
}

void prepareFftLength(int n)
{
    Planner& pl = planner();
    if (pl.background && n >= 2 && n <= kMaxFftLength && handleOf(n, kFftForward) == 0)
        queueMeasurements(pl, {Job{n, kFftForward, true, {}}});
}

bool runOnFftPlanner(std::function<void()> work)
{
    Planner& pl = planner();
    if (!pl.background || !work)
        return false;
    queueMeasurements(pl, {Job{0, 0, false, std::move(work)}});
    return true;
}

void stopFftPlanner()
{
    Planner& pl = planner();
    {
        // After this no write of the wisdom file starts, and none is under way.
        std::lock_guard lock(pl.fileLock);
        pl.wisdomFile.clear();
    }
    bool busy = false;
    {
        std::lock_guard lock(pl.queueLock);
        pl.queue.clear();
        pl.stopping = true;
        busy = pl.busy;
    }
    pl.wake.notify_all();
    pl.background = false;
    if (!pl.worker.joinable())
        return;
    // An idle thread ends at once; a measurement under way is not waited for.
    if (busy)
        pl.worker.detach();
    else
        pl.worker.join();
}

void waitForFftPlanner()
{
    Planner& pl = planner();
    std::unique_lock lock(pl.queueLock);
    pl.idle.wait(lock, [&] { return pl.stopping || (pl.queue.empty() && !pl.busy); });
}

bool fftPlanMeasured(int handle)
{
    const Plan* p = made(planOf(handle));
    return p && p->measured;
}

void forgetFftPlans()
{
    Planner& pl = planner();
    waitForFftPlanner();
    stopFftPlanner();
    std::lock_guard lock(pl.fftw);
    for (auto& p : plans()) {
        if (p->plan)
            fftwf_destroy_plan(p->plan);
        fftwf_free(p->real);
        fftwf_free(p->half);
    }
    plans().clear();
    for (const Measured& m : pl.ready)
        fftwf_destroy_plan(m.plan);
    pl.ready.clear();
    for (const Prepared& m : pl.prepared) {
        fftwf_destroy_plan(m.plan);
        freeBuffers(m.real, m.half);
    }
    pl.prepared.clear();
    pl.readyCount.store(0);
    for (fftwf_plan p : pl.retired)
        fftwf_destroy_plan(p);
    pl.retired.clear();
    fftwf_forget_wisdom();
    pl.wisdomRead = false;
    pl.wisdomToRead.clear();
    pl.stopping = false;
    pl.busy = false;
}

} // namespace vx
