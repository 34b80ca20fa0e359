#include "import/dat_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "import/seg2_reader.h"
#include "import/single_trace.h"
#include "import/text_scan.h"
#include "platform/numbers.h"

namespace vx::import {

namespace {

// Enough of a line for any number it can begin with (blanks are left out
// before counting).
constexpr std::size_t kMaxLineChars = 4096;
// A line's characters, kept in one buffer for every line read.
using LineBuffer = std::array<char, kMaxLineChars>;

ReadResult headerNotFound()
{
    return failReadShowing({kHeaderNotFound, platform::MsgIcon::None, platform::MsgButtons::OkCancel});
}

struct DatHeader {
    double sampleCount = 0; // C
    double sampleRate = 0;
};

std::optional<DatHeader> readHeader(const std::string& path)
{
    auto source = ByteSource::openFile(path);
    if (!source)
        return std::nullopt;
    TextLines lines(*source);
    bool cut = false;
    if (!lines.beginLine())
        return std::nullopt;
    std::string countText = lines.rest(kMaxLineChars, cut);
    if (cut || !lines.beginLine())
        return std::nullopt;
    LineBuffer buffer;
    double interval = num::lenient(lines.restWithoutBlanks(buffer));
    if (lines.failed())
        return std::nullopt;

    auto count = num::strict(countText);
    // A count of no samples (or fewer) describes no waveform.
    if (!count || !(*count > 0))
        return std::nullopt;
    double rate = 1.0 / interval;
    // A zero interval has no rate; a negative one is no sampling at all.
    if (!(interval > 0) || !std::isfinite(rate))
        return std::nullopt;
    return DatHeader{*count, rate};
}

// The mean of a group, as the decimal text (15 significant digits, a point)
// it is kept as and read back from.
double throughText(double mean)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mean, std::chars_format::general, 15);
    return ec == std::errc() ? num::lenient(std::string_view(buf, static_cast<std::size_t>(end - buf))) : mean;
}

// The first `take` samples after down-sampling by `step`, read from the data
// lines; empty when the file holds fewer lines than the samples need.
std::optional<std::vector<double>> readSamples(TextLines& lines, double sampleCount, int step, int mode,
                                               std::int64_t take)
{
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(take));
    LineBuffer buffer;
    auto nextValue = [&]() -> std::optional<double> {
        if (!lines.beginLine())
            return std::nullopt;
        // Lenient reading skips blanks itself, so a line short enough that
        // leaving them out could cut nothing reads the same as it stands.
        if (auto held = lines.takeLineHeld()) {
            if (held->size() <= buffer.size())
                return num::lenient(*held);
            std::size_t size = 0;
            for (char ch : *held)
                if (ch != ' ' && ch != '\t' && size < buffer.size())
                    buffer[size++] = ch;
            return num::lenient(std::string_view(buffer.data(), size));
        }
        return num::lenient(lines.restWithoutBlanks(buffer));
    };
    if (step == 1) {
        while (static_cast<std::int64_t>(samples.size()) < take) {
            auto v = nextValue();
            if (!v)
                return std::nullopt;
            samples.push_back(*v);
        }
        return samples;
    }
    // Groups start at j = 0, M, 2M, ... up to C - M (rounded); every group
    // must be in the file, whether or not its sample is taken.
    std::int64_t last = num::roundHalfEven(sampleCount - step);
    for (std::int64_t j = 0; j <= last; j += step) {
        double sum = 0, first = 0;
        int need = (mode == DownsampleAverage) ? step : 1;
        for (int i = 0; i < need; ++i) {
            auto v = nextValue();
            if (!v)
                return std::nullopt;
            sum += *v;
            if (i == 0)
                first = *v;
        }
        // Pick copies the group's first line; the lines between are skipped.
        for (int i = need; i < step && j + step <= last; ++i)
            if (!lines.beginLine())
                return std::nullopt;
        double value = (mode == DownsampleAverage) ? throughText(sum / step) : first;
        if ((mode == DownsampleAverage || mode == DownsamplePick) && static_cast<std::int64_t>(samples.size()) < take)
            samples.push_back(value);
    }
    if (static_cast<std::int64_t>(samples.size()) < take)
        return std::nullopt;
    return samples;
}

} // namespace

std::string seg2RecordMessage(const std::string& fileTitle)
{
    return fileTitle + " is a SEG-2 seismic record, not a DAT text file. Rename it to end in .sg2 and import it "
                       "as a SEG-2 file.";
}

ReadResult ReadDatFile()
{
    CommonSettings& c = common();
    // Seismographs name their SEG-2 records NNNN.DAT; read as text, such a
    // record would only miss its header file.
    if (auto source = ByteSource::openFile(c.ImportPath); source && isSeg2Record(*source))
        return failReadShowing({seg2RecordMessage(fileTitleOf(c.ImportPath)), platform::MsgIcon::Information});
    c.DataBits = 16;
    auto headerPath = findCompanionFile(c.ImportPath, ".hdr");
    if (!headerPath)
        return headerNotFound();
    auto header = readHeader(*headerPath);
    if (!header)
        return headerNotFound();

    const int step = downsampleStep();
    const double s = header->sampleCount / step;
    auto n = traceLengthRule(s, c.PadToPow2);
    if (!n)
        return headerNotFound();
    // With padding the samples i <= S - 1 are taken (S <= N then), else N.
    std::int64_t take = c.PadToPow2 ? static_cast<std::int64_t>(std::floor(s)) : *n;
    take = std::clamp<std::int64_t>(take, 0, *n);

    auto source = ByteSource::openFile(c.ImportPath);
    if (!source)
        return headerNotFound();
    TextLines lines(*source);
    auto samples = readSamples(lines, header->sampleCount, step, c.DownsampleMode, take);
    if (!samples || lines.failed())
        return headerNotFound();

    std::vector<float> trace;
    float fullScale = textTraceFullScale(*samples, trace);
    if (!writeSingleTrace(trace, *n))
        return headerNotFound();

    // The file information shows this file's size, not the one loaded before.
    c.FileSize = source->size();
    c.SampleRate = header->sampleRate;
    c.SamplesPerTrace = *n;
    c.FullScale = fullScale;
    c.ReferenceVolts = fullScale;
    return readOk();
}

} // namespace vx::import
