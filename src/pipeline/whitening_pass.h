#pragma once
// The whitening level: one pass over every trace of the work file that finds
// the largest real part the forward transform takes inside the band, with the
// imaginary part beside it. The pass only reads: the work file and the data
// model stay as they were until the caller takes the result.

#include <cstdint>
#include <functional>
#include <string>

namespace vx {

struct WhiteningPassRequest {
    std::string traceFile;
    int64_t workFileSize = 0; // the size the import wrote (0: the size at open)
    int fftLength = 0;
    int64_t samplesPerTrace = 0;
    int64_t traceCount = 0;
    int64_t firstTracePos = 1;
    int fftWindow = 0;
    // Frame elements searched (1-based: element 1 is the zero-frequency bin).
    int32_t lowBin = 0;
    int32_t highBin = 0;
};

// The request for the data set in the data model and the given band.
WhiteningPassRequest whiteningRequest(int32_t lowBin, int32_t highBin);

// WorkFileLost: the work file was found cut short or could not be read; its
// cut handler has told the user and closes the data set.
enum class WhiteningPassEnd { Done, Cancelled, Failed, WorkFileLost };

struct WhiteningLevel {
    WhiteningPassEnd end = WhiteningPassEnd::Failed;
    float re = 0; // the largest real part found; 0 when none is above 0
    float im = 0; // its imaginary part; 0 when none was found
};

// Reads, windows and transforms every trace in order through one transform
// set-up, reporting progress (the trace count) and yielding to the event queue
// after each trace; `cancelled` is asked after each yield. Failed when the
// length is unusable or the file cannot be read, or when the data set in the
// data model is no longer the one asked for when the pass ends (a new import
// while the queue ran).
WhiteningLevel ComputeWhitening(const WhiteningPassRequest& request, const std::function<bool()>& cancelled = {});

} // namespace vx
