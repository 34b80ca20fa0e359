/*
 * Saves the loaded data set as the program's own file and reads such a file back into the work
 * file. Both directions share one fixed header layout, so an offset changed in the writer must
 * change in the reader as well. The reader checks the whole header and the exact file size first,
 * then fills the shared settings record, and then copies the traces in groups. Samples are stored
 * as the work file holds them, so no scaling takes place either way.
 */
#include "import/own_data_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "import/export_writer.h"
#include "import/import_kinds.h"
#include "import/work_file.h"
#include "import/sample_decode.h"
#include "platform/seams.h"

namespace vx::import {

namespace {

// 08 00 0D 00 and "Vornadexalis" followed by the registered sign 0xAE.
constexpr std::array<std::uint8_t, 17> kMarker{0x08, 0x00, 0x0D, 0x00, 'V', 'o', 'r', 'n', 'a', 'd',
                                               'e',  'x',  'a',  'l',  'i', 's', 0xAE};

// Traces copied with one read of the data file: about 256 KiB, whole traces.
std::int64_t tracesPerRead(std::int64_t traceBytes)
{
    // With 512 samples a trace takes 2048 bytes and 128 go in one read; at the limit of 65536
    // samples exactly one fits. The lower bound of 1 keeps the copy loop advancing.
    return std::max<std::int64_t>(1, (std::int64_t{256} << 10) / traceBytes);
}

} // namespace

WriteResult SaveDataFile(const std::string& path)
{
    const CommonSettings& c = common();
    const int n = c.SamplesPerTrace;
    const std::int64_t traces = c.TraceCount;
    // Keeps the sample count within what ReadOwnDataFrom accepts and the trace count within its
    // int32 header field, so the cast below cannot truncate.
    if (n < 2 || n > 65536 || traces < 0 || traces > std::numeric_limits<std::int32_t>::max())
        return reportFailure(kFormatNotSupported);
    // Zero-initialised, so the gaps between the fields are written as zeros.
    std::array<std::uint8_t, kOwnHeaderBytes> header{};
    std::copy(kMarker.begin(), kMarker.end(), header.begin());
    encodeLE<std::int32_t>(&header[19], n);
    encodeLE<std::int32_t>(&header[29], static_cast<std::int32_t>(traces));
    encodeLE<std::int16_t>(&header[39], static_cast<std::int16_t>(c.BitsPerWord));
    encodeLE<double>(&header[41], effectiveSampleRate(c));
    encodeLE<float>(&header[49], c.FullScale);

    return writeTracesAfterHeader(path, header, [](std::span<const std::uint8_t> raw, BlockWriter& out) {
        return out.writeBytes(raw);
    });
}

ReadResult ReadOwnDataFile(const std::string& path)
{
    auto src = ByteSource::openFile(path);
    if (!src)
        return failRead(kFileCorrupted);
    return ReadOwnDataFrom(*src, path);
}

ReadResult ReadOwnDataFrom(const ByteSource& src, const std::string& path)
{
    std::array<std::uint8_t, kMarker.size()> marker{};
    // The size test comes before the fields are read, because the le results below are
    // dereferenced without a check of their own.
    if (!src.read(0, marker) || marker != kMarker || !src.contains(0, kOwnHeaderBytes))
        return failRead(kFileCorrupted);
    const std::int32_t n = *src.le<std::int32_t>(19);
    const std::int32_t traces = *src.le<std::int32_t>(29);
    // The product is formed in 64 bits, since a large file would overflow int. For 512 samples and
    // 100 traces the size must be 59 + 204800 = 204859 bytes.
    if (n < 2 || n > 65536 || traces < 1 ||
        src.size() != kOwnHeaderBytes + std::int64_t{4} * n * traces)
        return failRead(kFileCorrupted);
    // The writer only ever stores a positive rate and full scale; anything
    // else is a damaged header, and would make every frequency and dB level
    // of the data set meaningless (or a division by zero).
    const double sampleRate = *src.le<double>(41);
    const float fullScale = *src.le<float>(49);
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused too.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || !(fullScale > 0) || !std::isfinite(fullScale))
        return failRead(kFileCorrupted);

    // Nothing in the record is changed and no work file deleted until the checks above have
    // passed, so a refused header leaves both as they were.
    CommonSettings& c = common();
    clearFileKindFlags(c);
    c.FileIsOwnFormat = true;
    KillTempFile(workFilePath());
    c.WorkFile = workFilePath();
    c.FilePath = path;
    c.FileTitle = fileTitleOf(path);
    c.TraceFile = c.WorkFile;
    c.SamplesPerTrace = n;
    c.TraceCount = traces;
    c.BitsPerWord = *src.le<std::int16_t>(39);
    c.DataBits = c.BitsPerWord;
    c.SampleRate = sampleRate;
    c.FullScale = fullScale;
    c.FileSamplesPerTrace = n;
    c.FileSize = std::int64_t{4} * n * traces;

    BlockWriter work(c.WorkFile);
    ImportProgress progress(traces);
    const std::int64_t traceBytes = std::int64_t{4} * n;
    const std::int64_t group = tracesPerRead(traceBytes);
    for (std::int64_t t = 0; t < traces; t += group) {
        const std::int64_t count = std::min<std::int64_t>(group, traces - t);
        // Progress still advances trace by trace although the copy goes by groups. A cancel
        // therefore returns before any trace of the current group is written.
        for (std::int64_t k = t; k < t + count; ++k)
            if (!progress.next(k))
                return cancelRead();
        // Read straight into the work file's buffer: the traces are stored
        // exactly as the work file holds them.
        const bool copied = work.appendBytes(static_cast<std::size_t>(count * traceBytes), [&](std::span<std::uint8_t> to) {
            if (!src.readZeroFill(kOwnHeaderBytes + traceBytes * t, to))
                return false;
            // The group is checked one trace at a time, so noteNonFinite receives a separate
            // result for each trace.
            for (std::int64_t k = 0; k < count; ++k)
                work.noteNonFinite(zeroNonFiniteStored(to.subspan(static_cast<std::size_t>(k * traceBytes),
                                                                  static_cast<std::size_t>(traceBytes))));
            return true;
        });
        // The copy fails either in the source or in the work file; a work file that is still ok
        // means the source could not be read.
        if (!copied)
            return work.ok() ? failRead(kFileCorrupted) : failWrite(work);
    }
    return finishWorkFile(work);
}

} // namespace vx::import
