#pragma once
// The FFT library interface the spectrum pipeline is written against, over
// FFTW single precision.
//
// Contract the callers rely on:
//  - a frame of N values sits at re[0..N-1] / im[0..N-1] (the pipeline passes
//    the address of element 1 of its 1-based arrays), bin k at index k in
//    natural order, DC first;
//  - forward: X(k) = (1/N) * sum x(n) e^(-2 pi i k n / N), n = 0..N-1, over the
//    real input only; whatever im holds on entry is ignored;
//  - inverse: bins 0..N/2 are the spectrum of a real signal (upper bins are
//    their conjugates) and x(n) = sum X(k) e^(+2 pi i k n / N), k = 0..N-1,
//    unscaled, comes back in re; im comes back zero.
// So an inverse followed by a forward returns bins 0..N/2 unchanged.
//
// Plans and their work buffers are made once per size and direction (an
// inverse one at its first transform: an inverse set-up no transform uses
// costs nothing), and kept for the life of the process; a handle only names one of them, so a
// transform allocates nothing after the first use of a size. Every function here is
// called from the user-interface thread only.
//
// Planning. By default a size is planned with FFTW_MEASURE when it is first
// set up, which costs a fraction of a second to a few seconds. The program
// starts the background planner instead (startFftPlanner): a size whose
// measured plan the stored wisdom already holds gets it at once; any other
// size gets a quick (FFTW_ESTIMATE) plan at once, is measured on a thread of
// its own, and the measured plan replaces the quick one at a later set-up
// (EoFFTInit) of any size, never in the middle of a transform. The wisdom
// file is rewritten after each measurement. A quick and a measured plan may
// differ in the last bits of a result; a measured plan from the wisdom file
// gives exactly what the measurement that stored it gives.

#include <functional>
#include <string>

namespace vx {

inline constexpr int kFftForward = 1;
inline constexpr int kFftInverse = -1;

// Largest transform the pipeline accepts; a larger length read from a file is
// refused instead of being planned and allocated.
inline constexpr int kMaxFftLength = 1 << 20;

// Sets up a transform of length n (2..kMaxFftLength) in the given direction.
// Returns a handle above 0, or 0 when n or the direction is invalid.
int EoFFTInit(int n, int direction);

// Transforms re[0..n-1] and im[0..n-1] in place. Returns false (and leaves
// both arrays alone) for an unknown handle or a null array.
bool EoFFT(int handle, float* re, float* im);

// The input buffer (n floats) of a forward set-up, or null. A caller that
// fills it itself and calls EoFFTFromInput saves the copy EoFFT makes.
float* EoFFTInput(int handle);
// EoFFT of a forward set-up on what its input buffer holds; the spectrum goes
// to re[0..n-1] and im[0..n-1] as EoFFT leaves it.
bool EoFFTFromInput(int handle, float* re, float* im);
// The forward transform of what the input buffer holds, unscaled and
// unpacked: FFTW's bins 0..n/2 as (re, im) pairs, valid until the set-up
// runs again. Null for an unknown or inverse handle. The spectrum pass scales
// and unpacks only what it needs.
const float* EoFFTForward(int handle);

// Releases a handle. The plan behind it stays cached for the next pass.
void EoFFTClose(int handle);

// Runs FFTW on the work buffers of a cached plan without any copying or
// scaling: the cost of the transform alone, as the benchmark's baseline.
void EoFFTExecuteRaw(int handle);

// ---- background planning -------------------------------------------------------

// From now on new sizes are planned as described above, with the planner's
// wisdom kept in `wisdomFile`; a missing, damaged or foreign file is ignored
// without a message and replaced after the next measurement. The planner's
// thread at once sets up FFTW's planner and reads the file, which the first
// set-up would otherwise wait for.
void startFftPlanner(const std::string& wisdomFile);

// With the background planner running: the planner's thread makes the
// forward set-up of length n from the stored wisdom ahead of its first use
// (the trace length of the settings, while the user chooses a file), so that
// set-up costs nothing then. Nothing happens for a size the wisdom does not
// hold, or without the planner.
void prepareFftLength(int n);

// Runs `work` on the planner's thread after what is queued there (dropped
// when the planner stops first). False, without running it, when the
// background planner is not running.
bool runOnFftPlanner(std::function<void()> work);

// Ends background planning at shutdown: measurements not started are
// dropped and the wisdom file is not written again. Does not wait for a
// measurement under way; the process may end while it runs.
void stopFftPlanner();

// Waits until no measurement is queued or running (tests and benchmarks).
void waitForFftPlanner();

// True when the handle's plan is a measured one (from the wisdom or a
// measurement), false for a quick plan or an unknown handle.
bool fftPlanMeasured(int handle);

// Forgets every plan and all wisdom and returns to planning on first use,
// after waiting for the background planner to end: for tests, which start
// each case from a fresh planner. Every handle given out before is void.
void forgetFftPlans();

} // namespace vx
