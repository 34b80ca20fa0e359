/*
 * Carries out the steps that format readers share: deriving the trace length and trace count,
 * fetching file bytes, thinning and fitting samples, and ending the read with a result. Functions
 * here work on the record returned by common(): a failed read empties its WorkFile, fitTrace fills
 * its ImportSamples for the writer, and finishWorkFile sets its WorkFileSize after the commit.
 * Source bytes come through StridedTraces for evenly spaced traces, ByteWindow for scattered
 * ranges and findFirst for keywords. StridedTraces depends on being asked for traces in order,
 * because it reads only at the start of a group.
 */
#include "import/reader_toolkit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/seams.h"

namespace vx::import {

std::string writeFailedMessage(const std::string& path, int error)
{
    // A work file lives in a hidden private folder whose path tells the user
    // nothing; its name and the system's reason (a full disk, say) do.
    const std::filesystem::path target(path);
    std::string what = "the file " + path;
    // With an error code, equivalent() returns false instead of throwing when a folder cannot be
    // examined, so the message then falls back to the full path.
    std::error_code ec;
    const std::string work = platform::workFolder();
    if (!work.empty() && std::filesystem::equivalent(target.parent_path(), work, ec))
        what = "the work file " + target.filename().string();
    if (error == 0)
        return "Cannot write " + what + "!";
    return "Cannot write " + what + ": " + platform::fileErrorText(error) + ".";
}

ReadResult readOk()
{
    return {};
}

ReadResult reportFailure(const std::string& message)
{
    // The refusal of an intact file in a variant the program does not read
    // is information, not an error, whichever path reports it.
    if (message == kFormatNotSupported)
        platform::showMessage({message, platform::MsgIcon::Information});
    else if (!message.empty())
        platform::showError(message);
    return ReadResult{ReadStatus::Failed, message};
}

ReadResult failRead(const std::string& message)
{
    common().WorkFile.clear();
    return reportFailure(message);
}

ReadResult failReadShowing(const platform::Message& message)
{
    platform::showMessage(message);
    // The empty text keeps failRead() from showing a second message; the text already shown is put
    // back into the result afterwards.
    ReadResult result = failRead({});
    result.message = message.text;
    return result;
}

ReadResult refuseDataFormat()
{
    return failReadShowing({kFormatNotSupported, platform::MsgIcon::Information});
}

ReadResult refuseNoTraces()
{
    return failReadShowing({kNoTraces, platform::MsgIcon::Information});
}

ReadResult cancelRead()
{
    return ReadResult{ReadStatus::Cancelled, {}};
}

ReadResult failWrite(const BlockWriter& writer)
{
    // The message is complete before failRead() runs and empties WorkFile.
    return failRead(writeFailedMessage(writer.targetPath(), writer.error()));
}

ReadResult finishWorkFile(BlockWriter& writer)
{
    // The commit comes first, so a failed one leaves WorkFileSize as it was, and the warning about
    // non-finite samples appears only for a work file that is in place.
    if (!writer.commit())
        return failWrite(writer);
    common().WorkFileSize = writer.size();
    reportNonFinite(writer);
    return readOk();
}

std::string nonFiniteMessage(std::int64_t samples, std::int64_t traces)
{
    // Samples and traces take their plurals separately: 3 samples in 1 trace gives "3 samples in 1
    // trace are not numbers".
    const bool one = samples == 1;
    return std::to_string(samples) + (one ? " sample" : " samples") + " in " + std::to_string(traces) +
           (traces == 1 ? " trace " : " traces ") + (one ? "is not a number" : "are not numbers") +
           " (NaN or infinite); " + (one ? "it is" : "they are") + " stored as 0.";
}

void reportNonFinite(const BlockWriter& writer)
{
    if (writer.nonFiniteSamples() > 0)
        platform::showMessage(
            {nonFiniteMessage(writer.nonFiniteSamples(), writer.nonFiniteTraces()), platform::MsgIcon::Exclamation});
}

ImportProgress::ImportProgress(std::int64_t traceCount)
{
    platform::progressBegin(traceCount);
}

ImportProgress::~ImportProgress()
{
    platform::progressEnd();
}

bool ImportProgress::next(std::int64_t t)
{
    // Events run before the flag is tested, so a Stop handled here ends the loop before trace t is
    // read rather than one trace later.
    platform::yieldEvents();
    if (common().ImportCancelled)
        return false;
    platform::progressSet(t);
    return true;
}

std::optional<int> traceLengthRule(double samplesInFile, bool padToPow2)
{
    // For 500 samples padding gives 512 and truncation 256. Padding finds nothing above 65536,
    // truncation nothing below 2, and a NaN fails both comparisons, so it gives no length either.
    if (padToPow2) {
        for (int k = 1; k <= 16; ++k)
            if (static_cast<double>(1 << k) >= samplesInFile)
                return 1 << k;
    } else {
        for (int k = 16; k >= 1; --k)
            if (static_cast<double>(1 << k) <= samplesInFile)
                return 1 << k;
    }
    return std::nullopt;
}

int TraceLength(double samplesInFile)
{
    CommonSettings& c = common();
    if (auto n = traceLengthRule(samplesInFile, c.PadToPow2))
        c.SamplesPerTrace = *n;
    return c.SamplesPerTrace;
}

int downsampleStep()
{
    return std::clamp(common().DownsampleStep, 1, 20);
}

namespace {
std::int16_t toInt16(double mean)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Clamping happens while the
    // value is still 64 bits wide, so 40000 would be stored as 32767 instead of wrapping to a
    // negative sample.
    std::int64_t r = num::roundHalfEven(mean);
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(r, std::numeric_limits<std::int16_t>::min(),
                                                               std::numeric_limits<std::int16_t>::max()));
}
} // namespace

std::int16_t RoundInt16Store::operator()(float mean) const
{
    return toInt16(mean);
}

std::int16_t RoundInt16Store::operator()(double mean) const
{
    return toInt16(mean);
}

void fitTrace(std::span<const float> trace, int samplesPerTrace)
{
    auto& out = common().ImportSamples;
    // The buffer is zeroed before the copy, so no samples of the previous trace remain: 500
    // samples fitted to 512 leave the last 12 at 0. A negative length is held to 0, since
    // converted to size_t it would ask for an enormous buffer.
    out.assign(static_cast<std::size_t>(std::max(samplesPerTrace, 0)), 0.0f);
    std::size_t n = std::min(out.size(), trace.size());
    std::copy_n(trace.begin(), n, out.begin());
}

std::int64_t roundedBlockCount(std::int64_t availableBytes, std::int64_t blockBytes)
{
    if (availableBytes <= 0 || blockBytes <= 0)
        return 0;
    // With blocks of 1000 bytes, 2600 bytes count as 3 and 2500 as 2. A last block that was
    // rounded up extends past the end of the source, so its reader must zero-fill.
    return num::roundHalfEven(static_cast<double>(availableBytes) / static_cast<double>(blockBytes));
}

// The group is 262144 bytes divided by the stride: 256 traces at a stride of 1024, and one trace
// when the stride is larger than the whole group. A stride below 1 is raised to 1 for this
// division only.
StridedTraces::StridedTraces(const ByteSource& src, std::int64_t first, std::int64_t stride, std::int64_t traceBytes,
                             std::int64_t count)
    : src_(src), first_(first), stride_(stride), traceBytes_(traceBytes), count_(count),
      group_(std::max<std::int64_t>(1, (std::int64_t{256} << 10) / std::max<std::int64_t>(stride, 1)))
{
}

const std::uint8_t* StridedTraces::trace(std::int64_t t)
{
    // Only a multiple of group_ triggers a read; other traces are taken from the block that call
    // loaded, which is why t may not skip or go back between groups.
    const std::int64_t inGroup = t % group_;
    if (inGroup == 0) {
        const std::int64_t traces = std::min(group_, count_ - t);
        // The last trace needs only its own bytes, not a full stride: 256 traces of 1000 bytes at
        // stride 1024 take 255 x 1024 + 1000 = 262120 bytes.
        block_.resize(static_cast<std::size_t>((traces - 1) * stride_ + traceBytes_));
        if (!src_.readZeroFill(first_ + stride_ * t, block_))
            return nullptr;
    }
    return block_.data() + inGroup * stride_;
}

ByteWindow::ByteWindow(const ByteSource& src, std::int64_t span) : src_(src), span_(std::max<std::int64_t>(span, 1))
{
}

const std::uint8_t* ByteWindow::bytes(std::int64_t offset, std::int64_t count)
{
    // Comparing against the bytes left in the window avoids forming offset + count, which could
    // overflow for a damaged offset.
    if (count >= 0 && offset >= start_ && count <= held_ - (offset - start_))
        return block_.data() + (offset - start_);
    // A range a little ahead of the window starts a new one of a whole span
    // (no further than the end of the source, unless the range itself goes
    // past it). One behind it or far ahead gets just its own bytes: a table
    // of places that jumps back and forth costs a read per range, as reading
    // each range alone would, rather than a span per range.
    const bool ahead = offset >= start_ && offset - start_ <= span_;
    // This is negative for an offset past the end; the maximum with count and 1 below still gives
    // a usable length.
    const std::int64_t left = src_.size() - offset;
    const std::int64_t length = std::max<std::int64_t>({count, ahead ? std::min(span_, left) : 0, 1});
    // Grown only, so that a window read again is not zero-filled again first.
    if (static_cast<std::int64_t>(block_.size()) < length)
        block_.resize(static_cast<std::size_t>(length));
    // The window is marked empty before the read, so after a failure a later call cannot be served
    // bytes that belong to another offset.
    start_ = offset;
    held_ = 0;
    if (!src_.readZeroFill(offset, std::span(block_.data(), static_cast<std::size_t>(length))))
        return nullptr;
    // Holds the length just read, not block_.size(): the buffer may be larger and still carry old
    // bytes behind it.
    held_ = length;
    return block_.data();
}

namespace {
constexpr std::int64_t kScanBlockBytes = std::int64_t{64} << 10;
} // namespace

std::optional<std::int64_t> findFirst(const ByteSource& src, std::int64_t from, std::int64_t last,
                                      std::size_t width, const std::function<bool(const std::uint8_t*)>& match)
{
    from = std::max<std::int64_t>(from, 0);
    // A caller may pass size minus a keyword length; for a source shorter than that, last is
    // negative and the search ends as an empty range.
    last = std::min<std::int64_t>(last, src.size() - 1);
    if (from > last || width == 0)
        return std::nullopt;
    // Each block carries width - 1 extra bytes so a keyword across a block boundary is seen whole.
    // At width 10, a block tests 65536 positions but reads 65545 bytes; the 9 extra positions are
    // tested by the next block.
    const auto overlap = static_cast<std::int64_t>(width) - 1;
    std::vector<std::uint8_t> block;
    for (std::int64_t start = from; start <= last; start += kScanBlockBytes) {
        const std::int64_t positions = std::min(kScanBlockBytes, last - start + 1);
        block.resize(static_cast<std::size_t>(positions + overlap));
        if (!src.readZeroFill(start, block))
            return std::nullopt;
        for (std::int64_t i = 0; i < positions; ++i)
            if (match(block.data() + i))
                return start + i;
    }
    return std::nullopt;
}

bool lettersMatch(const std::uint8_t* bytes, std::span<const LetterAt> letters, bool ignoreCase)
{
    return std::all_of(letters.begin(), letters.end(), [&](const LetterAt& l) {
        int b = bytes[l.offset];
        if (ignoreCase)
            b = std::toupper(b);
        // The letter is made unsigned because the byte is 0 to 255, while a plain char above 127
        // may be negative and would never match.
        return b == static_cast<unsigned char>(l.letter);
    });
}

std::size_t lettersWidth(std::span<const LetterAt> letters)
{
    int width = 0;
    for (const LetterAt& l : letters)
        width = std::max(width, l.offset + 1);
    return static_cast<std::size_t>(width);
}

namespace {
bool equalNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first, since std::equal with three iterators would otherwise read past a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::optional<std::string> findCompanionFile(const std::string& dataPath, std::string_view extension)
{
    namespace fs = std::filesystem;
    fs::path data(dataPath);
    fs::path folder = data.parent_path();
    // A bare file name has no parent path, and an empty path cannot be listed.
    if (folder.empty())
        folder = ".";
    // Only the last extension is replaced: "line.1.rd3" looks for "line.1.rad".
    std::string wanted = data.stem().string() + std::string(extension);
    std::error_code ec;
    fs::path exact = folder / wanted;
    if (fs::is_regular_file(exact, ec))
        return exact.string();
    std::optional<std::string> found;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code lets an entry that cannot be examined be skipped without ending
        // the loop, which stops on ec.
        std::error_code e2;
        if (!it->is_regular_file(e2))
            continue;
        std::string name = it->path().filename().string();
        // The first match in name order, so the choice does not depend on
        // the order the folder happens to list its files in.
        if (equalNoCase(name, wanted) && (!found || it->path().string() < *found))
            found = it->path().string();
    }
    return found;
}

std::string fileTitleOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace vx::import
