/*
 * Makes time waterfall rows as palette indices from the work file. The constructor copies the
 * settings a row depends on, takes the file from the passes, sizes the buffers, and opens
 * transform handles only when whitening or the box filter is on. A row is then read, windowed,
 * optionally sent through the forward and inverse transforms, and mapped to indices with the gain.
 * The buffers belong to the reader and are reused from row to row, so calls on one reader must not
 * overlap.
 */
#include "bscan/time_rebuild.h"

#include <algorithm>
#include <memory>

#include "bscan/waterfall_rows.h"
#include "model/trace_geometry.h"
#include "pipeline/eofft.h"
#include "pipeline/fft_frame.h"
#include "pipeline/filter.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"

namespace vx::bscan {

namespace {

// What a row is made from, as it stood when the reader was made: the rows
// follow the settings of the start. Only these, not the whole record, whose
// trace-length arrays would make a copy per backward step cost more than the
// row.
struct RowSettings {
    explicit RowSettings(const CommonSettings& c)
        : TraceCount(c.TraceCount), TraceMax(c.TraceMax), FftLength(c.FftLength), FftMode(c.FftMode), AverageCount(c.AverageCount),
          TraceStep(c.TraceStep), SamplesPerTrace(c.SamplesPerTrace), FirstTracePos(c.FirstTracePos),
          StepBytes(c.StepBytes), TimeWindowed(c.TimeWindowed), FftWindow(c.FftWindow), WhiteningOn(c.WhiteningOn),
          WhiteningRe(c.WhiteningRe), WhiteningIm(c.WhiteningIm), WhiteningLowBin(c.WhiteningLowBin),
          WhiteningHighBin(c.WhiteningHighBin), GainOn(c.GainOn), GainFactor(c.GainFactor), FullScale(c.FullScale),
          WaveformFlipped(c.WaveformFlipped), BoxFilterOn(c.BoxFilterOn)
    {
    }
    // Compares all the fields, so a setting added to this struct takes part in follows() without
    // further code.
    bool operator==(const RowSettings&) const = default;
    int64_t TraceCount;
    int64_t TraceMax;
    int FftLength;
    int FftMode;
    int AverageCount;
    int64_t TraceStep;
    int SamplesPerTrace;
    int64_t FirstTracePos;
    int64_t StepBytes;
    int TimeWindowed;
    int FftWindow;
    bool WhiteningOn;
    float WhiteningRe, WhiteningIm;
    int WhiteningLowBin, WhiteningHighBin;
    bool GainOn;
    float GainFactor;
    float FullScale;
    bool WaveformFlipped;
    bool BoxFilterOn;
};

} // namespace

struct TimeRowReader::Impl {
    explicit Impl(const CommonSettings& c) : settings(c) {}
    RowSettings settings;
    // The work file as the passes keep it open.
    std::shared_ptr<const TraceFileReader> file;
    // In re, im, sum and scratch the samples or bins sit at 1..n and element 0 is spare; time is
    // filled from element 0.
    std::vector<float> re, im, time, sum, scratch;
    int forward = 0;
    int inverse = 0;
};

TimeRowReader::TimeRowReader(const CommonSettings& c) : d_(new Impl(c))
{
    d_->file = passTraceFile(c.TraceFile, c.WorkFileSize);
    const int n = c.FftLength;
    // With a length outside this range, or one that differs from the trace length, the buffers
    // stay empty; ok() reads that from re, and row() then returns false.
    if (n >= 2 && n <= kMaxFftLength && n == c.SamplesPerTrace) {
        const size_t len = static_cast<size_t>(n) + 1;
        d_->re.assign(len, 0.0f);
        d_->im.assign(len, 0.0f);
        d_->time.assign(len, 0.0f);
        d_->sum.assign(len, 0.0f);
        d_->scratch.assign(len, 0.0f);
        if (c.WhiteningOn || c.BoxFilterOn) {
            d_->forward = EoFFTInit(n, kFftForward);
            d_->inverse = EoFFTInit(n, kFftInverse);
        }
    }
}

TimeRowReader::~TimeRowReader()
{
    if (d_->forward)
        EoFFTClose(d_->forward);
    if (d_->inverse)
        EoFFTClose(d_->inverse);
    delete d_;
}

bool TimeRowReader::ok() const
{
    return d_->file && d_->file->ok() && !d_->re.empty();
}

bool TimeRowReader::follows(const CommonSettings& c) const
{
    // The file test compares pointers, so a reader is given up once passTraceFile returns another
    // object, even with equal settings.
    return RowSettings(c) == d_->settings && d_->file == passTraceFile(c.TraceFile, c.WorkFileSize);
}

bool TimeRowReader::row(int64_t position, std::vector<uint8_t>& indices)
{
    const RowSettings& c = d_->settings;
    if (!ok() || position < 0 || position > c.TraceMax)
        return false;
    const int n = c.FftLength;
    float* frame = d_->re.data() + 1;
    if (c.FftMode == ModeAverage) {
        // A position in Average mode stands for a group of traces: with TraceStep 16, position 3
        // starts at trace 48.
        int64_t last = 0;
        const int64_t first = c.TraceStep * position;
        if (c.AverageCount < 1 ||
            !d_->file->readMean(first, static_cast<int>(tracesInGroup(c.TraceCount, c.AverageCount, first)),
                                c.SamplesPerTrace, c.FirstTracePos, frame, d_->sum.data() + 1,
                                d_->scratch.data() + 1, n, last))
            return false;
    } else if (!d_->file->read(c.StepBytes * position + c.FirstTracePos, frame, n)) {
        return false;
    }

    // The time row is the trace as read, or windowed when TimeWindowed asks;
    // the transforms always take the windowed frame.
    if (c.TimeWindowed != 1)
        std::copy_n(frame, n, d_->time.begin());
    // The window is applied to the frame in place, so the unwindowed copy has to be taken before
    // it and the windowed one after it. When the transforms run, their result replaces either
    // copy.
    applyWindow(frame, n, c.FftWindow, 1);
    if (c.TimeWindowed == 1)
        std::copy_n(frame, n, d_->time.begin());

    if (d_->forward && d_->inverse) {
        // The previous row left its imaginary part here, and the input is real.
        std::fill(d_->im.begin(), d_->im.end(), 0.0f);
        EoFFT(d_->forward, frame, d_->im.data() + 1);
        if (c.WhiteningOn) {
            // Bins are limited to 1..n, the part of the buffers in use: with n = 4096, a range of
            // 0 to 5000 writes bins 1 to 4096.
            for (int e = std::max(c.WhiteningLowBin, 1); e <= std::min(c.WhiteningHighBin, n); ++e) {
                d_->re[static_cast<size_t>(e)] = c.WhiteningRe;
                d_->im[static_cast<size_t>(e)] = c.WhiteningIm;
            }
            EoFFT(d_->inverse, frame, d_->im.data() + 1);
        } else {
            // The filter transforms back with the pipeline's inverse handle.
            PipelineState& st = pipelineState();
            // filterFrame works with the shared handle and FftLength, which may have changed since
            // this reader was made. Both are lent to it for this one call and put back at once, so
            // nothing else may use the pipeline state meanwhile.
            const int kept = st.InverseHandle;
            st.InverseHandle = d_->inverse;
            CommonSettings& shared = common();
            const int sharedLength = shared.FftLength;
            shared.FftLength = n;
            filterFrame(d_->re, d_->im);
            shared.FftLength = sharedLength;
            st.InverseHandle = kept;
        }
        std::copy_n(frame, n, d_->time.begin());
    }
    const float gain = c.GainOn ? c.GainFactor : 1.0f;
    timeRow(d_->time.data(), n, c.FullScale, c.WaveformFlipped, gain, indices);
    return !indices.empty();
}

// Row r takes position top - r, and the first row that fails ends the run. With top 2 and count 5,
// rows 0 to 2 are delivered and the result is 3. The sink gets the same vector each time, so it
// must copy what it wants to keep.
int64_t TimeRowReader::rows(int64_t top, int64_t count, const RowSink& sink)
{
    std::vector<uint8_t> indices;
    int64_t delivered = 0;
    for (int64_t r = 0; r < count && top - r >= 0; ++r) {
        if (!row(top - r, indices))
            break;
        sink(r, indices);
        ++delivered;
    }
    return delivered;
}

} // namespace vx::bscan
