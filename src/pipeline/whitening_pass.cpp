/*
 * Scans the traces of a work file for the largest positive real part inside a band of the forward
 * transform. whiteningRequest copies the settings out of the shared data model, and
 * ComputeWhitening works from that copy, because the event queue it yields to may change the model
 * meanwhile. After the last trace, sameDataSet compares the copy with the model to decide whether
 * the result still belongs to the loaded data.
 */
#include "pipeline/whitening_pass.h"

#include <algorithm>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/eofft.h"
#include "pipeline/fft_frame.h"
#include "pipeline/trace_frames.h"
#include "platform/seams.h"

namespace vx {

namespace {

// Ends the progress report however the pass ends.
struct ProgressShown {
    explicit ProgressShown(int64_t maximum) { platform::progressBegin(maximum); }
    ~ProgressShown() { platform::progressEnd(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

// The band, the FFT window and the work file size are not compared, so a change to those settings
// during the pass does not reject the result.
bool sameDataSet(const WhiteningPassRequest& r, const TraceFileReader& file)
{
    const CommonSettings& c = common();
    return file.stillNamed() && c.TraceFile == r.traceFile && c.FftLength == r.fftLength &&
           c.SamplesPerTrace == r.samplesPerTrace && c.TraceCount == r.traceCount &&
           c.FirstTracePos == r.firstTracePos;
}

} // namespace

WhiteningPassRequest whiteningRequest(int32_t lowBin, int32_t highBin)
{
    const CommonSettings& c = common();
    WhiteningPassRequest r;
    r.traceFile = c.TraceFile;
    r.workFileSize = c.WorkFileSize;
    r.fftLength = c.FftLength;
    r.samplesPerTrace = c.SamplesPerTrace;
    r.traceCount = c.TraceCount;
    r.firstTracePos = c.FirstTracePos;
    r.fftWindow = c.FftWindow;
    r.lowBin = lowBin;
    r.highBin = highBin;
    return r;
}

WhiteningLevel ComputeWhitening(const WhiteningPassRequest& request, const std::function<bool()>& cancelled)
{
    WhiteningLevel level;
    const int n = request.fftLength;
    const int handle = EoFFTInit(n, kFftForward);
    // A trace count of 0 is accepted: the loop is skipped and the level stays 0.
    if (handle == 0 || request.traceCount < 0)
        return level;
    const TraceFileReader file(request.traceFile, request.workFileSize);
    if (!file.ok())
        return level;

    // The band as frame elements that exist: element j is bin j - 1.
    const int first = std::max(request.lowBin, 1);
    // With n = 1024, a band of 0 to 5000 becomes 1 to 1024. A band whose low end is above its high
    // end searches nothing.
    const int last = std::min(request.highBin, n);
    const size_t size = static_cast<size_t>(n);
    std::vector<float> samples(size), re(size), im(size);
    float largest = 0;
    float imag = 0;

    const ProgressShown progress(request.traceCount);
    for (int64_t k = 1; k <= request.traceCount; ++k) {
        if (!file.read(tracePosition(k - 1, request.samplesPerTrace, request.firstTracePos), samples.data(), n)) {
            if (file.cut())
                level.end = WhiteningPassEnd::WorkFileLost;
            return level;
        }
        // The plan is shared with the spectrum pass, which may run while the
        // queue does: the input buffer is filled and used between two yields.
        float* input = EoFFTInput(handle);
        applyWindow(samples.data(), n, request.fftWindow, 1, input);
        EoFFTFromInput(handle, re.data(), im.data());
        for (int j = first; j <= last; ++j) {
            // The comparison is strict, so of equal peaks the earliest trace and lowest bin supply
            // the imaginary part.
            if (re[static_cast<size_t>(j - 1)] > largest) {
                largest = re[static_cast<size_t>(j - 1)];
                imag = im[static_cast<size_t>(j - 1)];
            }
        }
        platform::progressSet(k);
        platform::yieldEvents();
        if (cancelled && cancelled()) {
            level.end = WhiteningPassEnd::Cancelled;
            return level;
        }
    }
    EoFFTClose(handle);
    if (!sameDataSet(request, file))
        return level;
    level.end = WhiteningPassEnd::Done;
    // The values are stored only here, so a pass that ends early returns zeros, not a partial
    // maximum.
    level.re = largest;
    level.im = imag;
    return level;
}

} // namespace vx
