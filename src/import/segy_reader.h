#pragma once
// The SEG-Y reader, standard and Radsys.
//
// Layout: a 3200-byte text header, a 400-byte binary header, as many further
// 3200-byte text blocks as the binary header counts at 3504, then traces of a
// 240-byte header (and, in revision 2 files, the additional 240-byte headers
// counted at 3506, in four bytes or, by some writers, in two) and S samples each; every trace is taken to have the first
// trace's S. The byte order is the one in which the data format code at 3224
// is one the standard defines (1 to 16).
//
//   standard: code 1 IBM hexadecimal float, code 3 16-bit integer, code 5 IEEE
//             single, in either byte order; any other code is refused, and so
//             is a layout the reader cannot place (a variable count of text
//             blocks, traces carrying different numbers of headers).
//             The interval is the binary header's (3216), else the first trace
//             header's, else the original recording's at 3218, in either byte
//             order; the fields are signed and only a positive one counts.
//             Headers that end the file make a file of no traces.
//   Radsys:   16-bit integers in the file's byte order, whatever the code; S
//             and the interval come from the first trace header.
//
// Also here: what the SEG-2 reader shares: the sample codings, the trace
// length rule, the conversion of each trace into the work file, and the full
// scale from the largest magnitude.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "import/reader_toolkit.h"
#include "import/sample_decode.h"

namespace vx::import {

// ---- reader entries ------------------------------------------------------------------

enum class SegyVariant { Standard, Radsys };

// Reads ImportPath into WorkFile.
ReadResult ReadSegyFile();
ReadResult ReadRadsysFile();
// The same over any byte source (tests build files in memory).
ReadResult ReadSegyFrom(const ByteSource& src, SegyVariant variant);

// ibmToFloat() and the other sample kernels live in import/sample_decode.h.

// ---- the seismic trace loop (SEG-Y and SEG-2) ----------------------------------------

enum class SampleKind { Int16, Int32, Ieee32, Ieee64, Ibm32 };

struct SampleCoding {
    SampleKind kind = SampleKind::Int16;
    std::endian order = std::endian::little;
    int bytes() const;
};

// Where the traces lie in the file and how they are stored.
struct SeismicTraces {
    std::int64_t firstSamples = 0;    // byte offset of trace 0's samples
    std::int64_t stride = 0;          // bytes from one trace's samples to the next
    std::int64_t samplesInFile = 0;   // S, checked >= 1 by the caller
    std::int64_t traceCount = 0;      // checked >= 1 by the caller
    SampleCoding coding;
};

// The trace length N for S samples after down-sampling by M: the trace-length
// rule on S / M. Empty when no power of two qualifies.
std::optional<int> seismicTraceLength(std::int64_t samplesInFile, int step);

// FullScale from the running maximum and minimum (both start at 0): the
// larger of the maximum and minus the minimum, and 1 when every sample was 0,
// so that a dB level never divides by zero. Whatever the sample width, the
// data's own largest magnitude: float and 32-bit samples may lie far above
// 32767, and float samples between whole numbers.
float seismicFullScale(float maximum, float minimum);

// Converts count samples stored at `bytes` to floats.
void decodeSamples(const std::uint8_t* bytes, std::size_t count, SampleCoding coding, float* out);

// Turns one stored trace after another into the work file's traces:
// converted, down-sampled when M > 1, fitted to N = SamplesPerTrace (N, M and
// the down-sampling mode as they are when the sink is made), with the running
// extremes of what was written.
class SeismicTraceSink {
public:
    explicit SeismicTraceSink(BlockWriter& work);
    // The samples of a trace of S that can reach the work file: with
    // truncation that bounds what is read whatever S a header gives.
    std::int64_t reach(std::int64_t samples) const { return samples < reach_ ? samples : reach_; }
    // Writes the trace of `count` samples stored at `bytes`; false when the
    // work file could not be written.
    bool write(const std::uint8_t* bytes, std::size_t count, SampleCoding coding);
    // seismicFullScale() of the samples written so far.
    float fullScale() const { return seismicFullScale(maximum_, minimum_); }

private:
    BlockWriter& work_;
    int n_;
    std::size_t nSamples_;
    int m_;
    int mode_;
    std::int64_t reach_;
    float maximum_ = 0.0f;
    float minimum_ = 0.0f;
    std::vector<float> samples_;
    std::vector<float> thinned_;
};

// Writes every trace of a layout at a fixed stride (SEG-Y) to WorkFile: its S
// samples read (past the end as 0),
// converted, down-sampled when M > 1, fitted to N = SamplesPerTrace (set by
// the caller), with the progress bar and Stop. Sets FullScale (also after a
// Stop) and WorkFileSize.
ReadResult writeSeismicTraces(const ByteSource& src, const SeismicTraces& layout);

} // namespace vx::import
