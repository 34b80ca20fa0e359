#pragma once
// The shared toolkit of the format readers (and of the two writers).
//
// How a reader uses it:
//
//   ReadResult ReadXyzFile()
//   {
//       auto src = ByteSource::openFile(common().ImportPath);
//       if (!src) return failRead(kFileCorrupted);
//       // 1. Decode the header into a local struct with src->le<T>() / be<T>();
//       //    every field read is bounded. Check every count, size and offset
//       //    against src->size() before allocating or looping: a damaged file
//       //    gets failRead(its message) and no data set.
//       // 2. Derive N with TraceLength(S) (or the format's own rule), the trace
//       //    count with roundedBlockCount() where the format counts blocks.
//       // 3. Only now write the data-set fields into common().
//       // 4. Write the traces:
//       BlockWriter work(common().WorkFile);
//       ImportProgress progress(common().TraceCount);
//       for (int64_t t = 0; t < common().TraceCount; ++t) {
//           if (!progress.next(t)) return cancelRead();     // Stop pressed
//           src->readZeroFill(offset(t), block);             // past the end reads 0
//           ... convert, Decimate<Sum>(...) when downsampleStep() > 1 ...
//           fitTrace(converted, N);                          // ImportSamples = N floats
//           if (!work.writeFloats(common().ImportSamples)) return failWrite(work);
//       }
//       return finishWorkFile(work);   // commit, WorkFileSize
//   }
//
// A reader returns on every path; the BlockWriter removes a partly written
// work file by itself. Messages are the program's own texts, shown through
// the message seam by failRead(); the caller does not show them again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/block_writer.h"
#include "import/byte_source.h"
#include "model/common_settings.h"
#include "platform/seams.h"

namespace vx::import {

// ---- messages and results ------------------------------------------------------------

inline constexpr const char* kFileCorrupted = "File corrupted!";
inline constexpr const char* kFormatNotSupported = "Data format not supported by Vornadexalis!";
inline constexpr const char* kNoTraces = "This file holds no traces!";

// The text shown when a file cannot be written (work file, export): which
// file (a work file by its name) and the system's reason for `error`.
std::string writeFailedMessage(const std::string& path, int error);

enum class ReadStatus { Ok, Cancelled, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string message; // the text that was shown, "" when none
    bool ok() const { return status == ReadStatus::Ok; }
};

// Writers (DZT export, own data file) report the same way.
using WriteResult = ReadResult;

// A read that succeeded.
ReadResult readOk();
// Shows message (when not empty) with the stop icon and returns a failure;
// nothing else changes (the writers' failures leave the data set loaded).
ReadResult reportFailure(const std::string& message);
// Ends a read that failed: shows message (when not empty) with the stop icon
// through the message seam and empties WorkFile, so the caller takes its
// error path and no data set counts as loaded.
ReadResult failRead(const std::string& message);
// failRead() for a message shown in its own form (another icon, other
// buttons) instead of with the stop icon; the result keeps its text.
ReadResult failReadShowing(const platform::Message& message);
// A file in a layout or sample format the program does not read:
// kFormatNotSupported with the information icon, and no data set.
ReadResult refuseDataFormat();
// An intact file whose headers describe no trace: kNoTraces with the
// information icon, and no data set.
ReadResult refuseNoTraces();
// The user pressed Stop; the caller closes the views (which empties WorkFile).
ReadResult cancelRead();
// A work file could not be written: failRead(writeFailedMessage(path)).
ReadResult failWrite(const BlockWriter& writer);
// Commits the work file and sets WorkFileSize; failWrite() when that fails.
// Then shows reportNonFinite() of the writer.
ReadResult finishWorkFile(BlockWriter& writer);

// The warning that samples which were not numbers were stored as 0.
std::string nonFiniteMessage(std::int64_t samples, std::int64_t traces);
// Shows nonFiniteMessage() (exclamation icon) when the work file's writer
// stored any such sample; the data set stays loaded.
void reportNonFinite(const BlockWriter& writer);

// ---- progress and Stop -----------------------------------------------------------

// The import progress of one trace loop: begins the bar at construction
// (maximum traceCount) and ends it at destruction, whatever path is taken.
class ImportProgress {
public:
    explicit ImportProgress(std::int64_t traceCount);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // Before trace t: lets the event queue run (the Stop button is handled
    // then); false when ImportCancelled is set; otherwise sets the bar to t.
    bool next(std::int64_t t);
};

// ---- trace length, down-sampling, trace fitting ------------------------------------

// The trace-length rule: with padding the smallest 2^k (k 1..16) not below S,
// with truncation the largest not above it; empty when none qualifies.
std::optional<int> traceLengthRule(double samplesInFile, bool padToPow2);

// Applies the rule with common().PadToPow2 to common().SamplesPerTrace, which
// keeps its value when no length qualifies. Returns SamplesPerTrace.
int TraceLength(double samplesInFile);

// M: common().DownsampleStep held to 1..20 (a damaged VX.ini cannot make a
// reader divide by 0 or allocate blocks of absurd length).
int downsampleStep();

// sampleThinning() and effectiveSampleRate() live with the record (model/common_settings.h).

enum DownsampleModeKind : int { DownsampleAverage = 0, DownsamplePick = 1 };

// Stores a mean into the destination type as a plain conversion.
template <class Out>
struct CastStore {
    template <class Sum>
    Out operator()(Sum mean) const
    {
        return static_cast<Out>(mean);
    }
};

// Stores a mean as a 16-bit integer, rounded half to even (the RD3 reader).
struct RoundInt16Store {
    std::int16_t operator()(float mean) const;
    std::int16_t operator()(double mean) const;
};

// The mean of each group of `step` source samples, summed in Sum from 0 for
// every group: destination[n] = (source[nM] + ... + source[nM + M - 1]) / M.
// floor(C / M) samples are produced (never more than destination holds); the
// last C mod M source samples are dropped. Returns the count produced.
// Precision: WAV Sum = float; Tektronix Sum = double into float; RD3 Sum =
// float with RoundInt16Store; CSV Sum = double (RunningDecimate).
template <class Sum, class In, class Out, class Store = CastStore<Out>>
std::size_t DecimateAverage(std::span<const In> source, int step, std::span<Out> destination, Store store = {})
{
    if (step < 1)
        return 0;
    std::size_t m = static_cast<std::size_t>(step);
    std::size_t n = 0;
    for (std::size_t j = 0; j + m <= source.size() && n < destination.size(); j += m, ++n) {
        Sum sum = 0;
        for (std::size_t i = 0; i < m; ++i)
            sum += static_cast<Sum>(source[j + i]);
        destination[n] = store(sum / static_cast<Sum>(m));
    }
    return n;
}

// Every step-th source sample, starting with the first.
template <class In, class Out>
std::size_t DecimatePick(std::span<const In> source, int step, std::span<Out> destination)
{
    if (step < 1)
        return 0;
    std::size_t m = static_cast<std::size_t>(step);
    std::size_t n = 0;
    for (std::size_t j = 0; j + m <= source.size() && n < destination.size(); j += m, ++n)
        destination[n] = static_cast<Out>(source[j]);
    return n;
}

// Dispatches on the mode: 0 average, 1 pick, any other value neither (0 samples).
template <class Sum, class In, class Out, class Store = CastStore<Out>>
std::size_t Decimate(int mode, std::span<const In> source, int step, std::span<Out> destination, Store store = {})
{
    if (mode == DownsampleAverage)
        return DecimateAverage<Sum>(source, step, destination, store);
    if (mode == DownsamplePick)
        return DecimatePick(source, step, destination);
    return 0;
}

// Decimate for a reader whose samples arrive one at a time and are never
// held together: the same groups of `step` (>= 1), the mean summed in Sum from
// 0 for every group, or the group's first sample. push gives the group's
// sample once its last member has arrived; a mode that is neither gives none.
template <class Sum>
class RunningDecimate {
public:
    RunningDecimate(int mode, int step) : mode_(mode), step_(step) {}
    template <class In>
    std::optional<Sum> push(In v)
    {
        if (inGroup_ == 0)
            group_ = mode_ == DownsampleAverage ? Sum(0) : static_cast<Sum>(v);
        if (mode_ == DownsampleAverage)
            group_ += static_cast<Sum>(v);
        if (++inGroup_ < step_)
            return std::nullopt;
        inGroup_ = 0;
        if (mode_ == DownsampleAverage)
            return group_ / static_cast<Sum>(step_);
        if (mode_ == DownsamplePick)
            return group_;
        return std::nullopt;
    }

private:
    int mode_;
    int step_;
    int inGroup_ = 0;
    Sum group_ = 0; // the running sum, or the sample picked
};

// common().ImportSamples = N floats: the first min(N, trace.size()) of the
// trace, the rest 0 (padding or truncation to the trace length).
void fitTrace(std::span<const float> trace, int samplesPerTrace);

// Number of blocks in `available` bytes, a block that is at least half there
// counting as one (halves to even). 0 when nothing or a block of 0 bytes.
std::int64_t roundedBlockCount(std::int64_t availableBytes, std::int64_t blockBytes);

// ---- traces at a fixed stride ------------------------------------------------------

// Traces of traceBytes bytes each at first + stride x t, read in groups of
// about 256 KiB (never less than one trace): one system call per group rather
// than per trace, and a group small enough to stay in the processor's cache
// while its traces are decoded. Bytes past the end of the source read as 0.
class StridedTraces {
public:
    StridedTraces(const ByteSource& src, std::int64_t first, std::int64_t stride, std::int64_t traceBytes,
                  std::int64_t count);
    // The bytes of trace t, asked for t = 0, 1, 2, ... in turn; valid until
    // the next call. nullptr when the file fails to read.
    const std::uint8_t* trace(std::int64_t t);

private:
    const ByteSource& src_;
    std::int64_t first_, stride_, traceBytes_, count_, group_;
    std::vector<std::uint8_t> block_;
};

// Ranges of a source read through one window that moves forward: a range
// inside the window comes without a read; one a little ahead of it moves the
// window to its start and reads `span` bytes (never less than the range).
// Ranges asked for in increasing order (the descriptors and samples of a
// SEG-2 file, one trace after another) cost a read per window rather than per
// range; a range behind the window or far ahead of it is read alone, so any
// other order costs a read per range. Bytes past the end read as 0.
class ByteWindow {
public:
    explicit ByteWindow(const ByteSource& src, std::int64_t span = std::int64_t{256} << 10);
    // The `count` bytes at offset, valid until the next call; nullptr when the
    // file fails to read.
    const std::uint8_t* bytes(std::int64_t offset, std::int64_t count);

private:
    const ByteSource& src_;
    std::int64_t span_;
    std::int64_t start_ = 0;
    std::int64_t held_ = 0;
    std::vector<std::uint8_t> block_;
};

// ---- searching a source ------------------------------------------------------------
// Headers whose items are found by keywords and markers rather than at fixed
// offsets (RD3, DT1, Zon DT, SEG-2). The search reads the source in large
// blocks and counts positions in 64 bits, so neither a long header nor a large
// damaged file can make a reader look outside the file or read single bytes.

// The first offset p in [from, last] at which match(bytes from p) holds. The
// matcher sees `width` bytes; bytes past the end of the source read as 0.
// Empty when no offset matches, the range is empty, or the file fails to read.
// Offsets are visited in increasing order, once each, so a matcher may count.
std::optional<std::int64_t> findFirst(const ByteSource& src, std::int64_t from, std::int64_t last,
                                      std::size_t width, const std::function<bool(const std::uint8_t*)>& match);

// One letter of a keyword tested at an offset from the match position.
struct LetterAt {
    int offset = 0;
    char letter = 0;
};

// True when every letter is found at its offset. With ignoreCase the byte is
// compared after conversion to upper case (the letters are given in upper case).
bool lettersMatch(const std::uint8_t* bytes, std::span<const LetterAt> letters, bool ignoreCase);

// The width a matcher of these letters needs: one past the largest offset.
std::size_t lettersWidth(std::span<const LetterAt> letters);

// ---- files -------------------------------------------------------------------------

// The file named dataPath with its extension replaced by `extension`
// (".rad", ".hd", ".hdr"), matched case-insensitively in the same folder
// only; an exact-case match wins. Empty when there is none.
std::optional<std::string> findCompanionFile(const std::string& dataPath, std::string_view extension);

// The name without its folder.
std::string fileTitleOf(const std::string& path);

} // namespace vx::import
