// The fuzz targets of the files besides the imports: the three reference-curve
// files, the palette files with the colour tables of the legend bitmaps, and
// the export round trip. One executable each, VX_FUZZ_TARGET naming it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bscan/palette_files.h"
#include "fuzz_support.h"
#include "import/block_writer.h"
#include "import/dzt_file.h"
#include "import/own_data_file.h"
#include "import/reference_files.h"
#include "import/work_file.h"
#include "model/common_settings.h"
#include "platform/seams.h"
#include "reader_table.h"

#ifndef VX_FUZZ_TARGET
#error "VX_FUZZ_TARGET names the file this target exercises"
#endif

namespace vx::fuzz {
namespace {

using import::ByteSource;

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "promise broken: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what)
{
    if (!holds)
        broken(what);
}

std::vector<std::uint8_t> copyOf(Bytes bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Bit for bit, so that a NaN equals itself.
template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void quietSeams()
{
    platform::resetSeams();
    platform::setMessageHandler([](const platform::Message&) { return platform::MsgResult::Ok; });
}

// ---- reference-curve files ------------------------------------------------------------

bool sameRef(const import::SpectrumRefFile& a, const import::SpectrumRefFile& b)
{
    return sameBits(a.freqMax, b.freqMax) && a.fullScale == b.fullScale && sameBits(a.binWidth, b.binWidth) &&
           a.bins == b.bins && a.window == b.window && sameBits(a.peakDb, b.peakDb) &&
           sameBits(a.amplitudes, b.amplitudes);
}

bool sameRef(const import::TimeRefFile& a, const import::TimeRefFile& b)
{
    return a.count == b.count && sameBits(a.scale, b.scale) && sameBits(a.timeRange, b.timeRange) &&
           sameBits(a.samples, b.samples);
}

bool sameRef(const import::PhaseRefFile& a, const import::PhaseRefFile& b)
{
    return sameBits(a.freqMax, b.freqMax) && a.count == b.count && sameBits(a.binWidth, b.binWidth) &&
           sameBits(a.degrees, b.degrees);
}

std::int32_t countOf(const import::SpectrumRefFile& r) { return r.bins; }
std::int32_t countOf(const import::TimeRefFile& r) { return r.count; }
std::int32_t countOf(const import::PhaseRefFile& r) { return r.count; }
std::size_t curveSize(const import::SpectrumRefFile& r) { return r.amplitudes.size(); }
std::size_t curveSize(const import::TimeRefFile& r) { return r.samples.size(); }
std::size_t curveSize(const import::PhaseRefFile& r) { return r.degrees.size(); }

// Read from a file and from memory, the file's reader and the decoder agree;
// a curve taken holds count + 1 values with the count in its range, and
// written again it reads back the same.
template <class Ref, class ReadFile, class Decode, class Encode>
int runReference(Bytes in, const char* name, std::int32_t maxCount, ReadFile readFile, Decode decode,
                 Encode encode)
{
    setUpProcess();
    quietSeams();
    const std::string path = writeInputFile(name, in);
    const import::RefRead<Ref> fromFile = readFile(path);
    const std::optional<Ref> decoded = decode(ByteSource::fromBytes(copyOf(in)));
    require(fromFile.status == import::RefFileStatus::Ok || fromFile.status == import::RefFileStatus::WrongFormat,
            "an existing, readable file read as missing or unreadable");
    require((fromFile.status == import::RefFileStatus::Ok) == fromFile.ref.has_value(), "status and curve disagree");
    require(fromFile.ref.has_value() == decoded.has_value(), "the file's reader and the decoder disagree");
    if (!decoded)
        return 0;
    require(sameRef(*fromFile.ref, *decoded), "the file's reader and the decoder read different curves");
    const std::int32_t count = countOf(*decoded);
    require(count >= 1 && count <= maxCount, "a count outside its range was taken");
    require(curveSize(*decoded) == static_cast<std::size_t>(count) + 1, "the curve does not hold count + 1 values");
    const std::optional<Ref> again = decode(ByteSource::fromBytes(encode(*decoded)));
    require(again && sameRef(*again, *decoded), "a curve written again reads back differently");
    return 0;
}

// ---- palettes ---------------------------------------------------------------------------

// The palette of a file: its colours from byte 24 on, or none when too short;
// the same read from the file. A bitmap recoloured with a palette differs in
// its colour table's red, green and blue bytes alone, and the file on disk is
// left as it was.
int runPalette(Bytes in)
{
    setUpProcess();
    quietSeams();
    const std::vector<std::uint8_t> bytes = copyOf(in);
    const std::optional<bscan::Palette> fromBytes = bscan::paletteFromBytes(bytes);
    const std::optional<bscan::Palette> fromFile = bscan::readPalette(writeInputFile("input.pal", in));
    require(fromBytes.has_value() == (bytes.size() >= 24 + 256 * 4), "a palette taken from too few bytes");
    if (bytes.size() <= (std::size_t{1} << 20))
        require(fromFile == fromBytes, "the file and its bytes give different palettes");
    if (fromBytes)
        for (std::size_t i = 0; i < 256; ++i)
            require((*fromBytes)[i] == bscan::rgbOf(bytes[24 + 4 * i], bytes[25 + 4 * i], bytes[26 + 4 * i]),
                    "a palette entry is not the file's red, green and blue");

    const bscan::Palette palette = fromBytes ? *fromBytes : bscan::greyPalette();
    const std::string bmp = writeInputFile("input.bmp", in);
    const std::optional<std::vector<std::uint8_t>> recoloured = bscan::recolouredBitmap(bmp, palette);
    const std::optional<std::vector<std::uint8_t>> after = bscan::readWholeFile(bmp);
    require(after.has_value(), "the bitmap cannot be read back");
    require(*after == bytes, "recolouring changed the file on disk");
    if (!recoloured)
        return 0;
    require(recoloured->size() == bytes.size(), "the recoloured bitmap changed its size");
    constexpr std::size_t kTable = 54;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t entry = (i - kTable) / 4;
        const std::size_t part = (i - kTable) % 4;
        if (i < kTable || entry >= 256 || part == 3) {
            require((*recoloured)[i] == bytes[i], "a byte outside the colour table's colours changed");
        } else {
            // Blue, green, red.
            const auto want = static_cast<std::uint8_t>(palette[entry] >> (8 * part));
            require((*recoloured)[i] == want, "a colour table entry is not the palette's colour");
        }
    }
    return 0;
}

// ---- export round trip -----------------------------------------------------------------

const std::vector<std::uint8_t>& storedFile(const std::string& path)
{
    const auto it = memoryFiles().files.find(path);
    if (it == memoryFiles().files.end())
        broken("a file that was written is not there");
    return it->second;
}

float sampleAt(const std::vector<std::uint8_t>& work, std::size_t i)
{
    return import::decodeLE<float>(&work[4 * i]);
}

// A fresh record for reading an exported file back, as an open of it sets it.
void beginReadBack()
{
    resetCommon();
    quietSeams();
    CommonSettings& c = common();
    import::prepareWorkFiles(c);
    c.DownsampleStep = 1;
    c.FirstTracePos = c.TracePos = 1;
}

// The .vdx holds the data set exactly: the same traces bit for bit, the same
// trace length, count, full scale, word size and the rate of the samples.
void checkVdx(const CommonSettings& before, const std::vector<std::uint8_t>& work)
{
    const std::string path = scratchFolder() + "/export.vdx";
    require(import::SaveDataFile(path).ok(), "the .vdx export failed");
    const std::vector<std::uint8_t> file = storedFile(path);
    beginReadBack();
    if (!import::ReadOwnDataFrom(ByteSource::fromBytes(file), path).ok()) {
        std::fprintf(stderr, "N %d, traces %lld, rate %.9g, full scale %.9g\n", before.SamplesPerTrace,
                     static_cast<long long>(before.TraceCount), effectiveSampleRate(before),
                     static_cast<double>(before.FullScale));
        broken("the exported .vdx does not read back");
    }
    const CommonSettings& c = common();
    require(c.SamplesPerTrace == before.SamplesPerTrace && c.TraceCount == before.TraceCount,
            "the .vdx read back has another shape");
    require(sameBits(c.FullScale, before.FullScale) && c.BitsPerWord == before.BitsPerWord,
            "the .vdx read back has another full scale or word size");
    require(c.SampleRate == effectiveSampleRate(before), "the .vdx read back has another sample rate");
    require(storedFile(c.WorkFile) == work, "the .vdx read back holds other samples");
    memoryFiles().files.erase(path);
}

// The .dzt holds every sample within one step of its 16-bit words, on a scale
// that takes in the data's largest magnitude: nothing is clipped. Its last
// sample of each scan reads back as 0 (the reader's rule), and what the header
// cannot hold is refused.
void checkDzt(const CommonSettings& before, const std::vector<std::uint8_t>& work)
{
    const std::string path = scratchFolder() + "/export.dzt";
    const int n = before.SamplesPerTrace;
    const import::WriteResult written = import::WriteDztFile(path);
    // Refused: a trace longer than the header's 16-bit field, or a rate
    // whose time range its float cannot hold.
    const double rate = effectiveSampleRate(before);
    const float rangeNs = rate > 0 ? static_cast<float>(1e9 * n / rate) : 0.0f;
    if (n > 32767 || !import::dztRangeHolds(rangeNs, n)) {
        require(!written.ok(), "a data set the header cannot hold was exported");
        return;
    }
    require(written.ok(), "the .dzt export failed");
    const std::vector<std::uint8_t> file = storedFile(path);
    const std::size_t samples = work.size() / 4;
    double scale = before.FullScale;
    for (std::size_t i = 0; i < samples; ++i)
        if (const float x = sampleAt(work, i); std::isfinite(x))
            scale = std::max(scale, std::fabs(static_cast<double>(x)));

    beginReadBack();
    if (!import::ReadDztFrom(ByteSource::fromBytes(file)).ok()) {
        std::fprintf(stderr, "N %d, traces %lld, rate %.9g, full scale %.9g\n", n,
                     static_cast<long long>(before.TraceCount), effectiveSampleRate(before),
                     static_cast<double>(before.FullScale));
        broken("the exported .dzt does not read back");
    }
    const CommonSettings& c = common();
    require(c.SamplesPerTrace == n && c.TraceCount == before.TraceCount, "the .dzt read back has another shape");
    const std::vector<std::uint8_t>& back = storedFile(c.WorkFile);
    require(back.size() == work.size(), "the .dzt read back has another size");
    const double step = scale / 32768.0;
    for (std::size_t i = 0; i < samples; ++i) {
        const double r = sampleAt(back, i);
        if (i % static_cast<std::size_t>(n) == static_cast<std::size_t>(n) - 1) {
            require(r == 0.0, "the last sample of a scan did not read back as 0");
            continue;
        }
        const float x = sampleAt(work, i);
        if (!std::isfinite(x))
            continue;
        // A word per step of the scale; 16-bit data (a scale of 32767) may
        // also keep its own values, a word per unit.
        const double off = std::fabs(static_cast<double>(x) - r * step);
        const bool ownValues = scale == 32767.0 && std::fabs(static_cast<double>(x) - r) <= 0.5;
        if (off > step * (1 + 1e-4) && !ownValues) {
            std::fprintf(stderr, "sample %zu: %.9g exported as %.9g (full scale %.9g, scale %.9g)\n", i,
                         static_cast<double>(x), r * step, static_cast<double>(before.FullScale), scale);
            broken("a sample of the .dzt is off by more than one step");
        }
    }
    memoryFiles().files.erase(path);
}

// The most a reader may write for the round trip. A header can ask for a
// large file of zeros from a few bytes (a trace count far beyond the data);
// a round trip copies and converts the work file six times, so one such
// input cost seconds and hundreds of MB. Past this the reader meets a full
// disk, which is a path of its own worth trying; every size and group of
// the writers and the export loops is reached below it.
constexpr std::size_t kMostWorkFileBytes = std::size_t{1} << 20;

int runExport(Bytes in)
{
    if (in.empty())
        return 0;
    setUpProcess();
    const ReaderTarget* reader = findReaderTarget(kExportReaders[in[0] % std::size(kExportReaders)]);
    if (!reader)
        broken("an export reader is missing from the table");
    const Bytes rest = in.subspan(1);
    beginInput(rest.size());
    memoryFiles().limitBytes = kMostWorkFileBytes;
    const import::ReadResult result = reader->read(rest);
    memoryFiles().limitBytes = 0;
    checkResult(result);
    CommonSettings before = common();
    // The import loads nothing without a trace.
    if (result.ok() && before.TraceCount > 0) {
        // The writers read the traces from the file TraceFile names, as the
        // import sets it: here a copy on disk, beside the work files that
        // reading back replaces.
        const bool twoFiles = before.FileIsWav && before.ChannelCount > 1;
        const std::vector<std::uint8_t> work = storedFile(twoFiles ? before.WorkFileLeft : before.WorkFile);
        before.TraceFile = scratchFolder() + "/traces.vx";
        writeFile(before.TraceFile, work);
        common() = before;
        checkVdx(before, work);
        common() = before;
        checkDzt(before, work);
    }
    removeWorkFiles();
    return 0;
}

} // namespace
} // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vx;
    const fuzz::Bytes in(data, size);
    const std::string_view target = VX_FUZZ_TARGET;
    if (target == "pns")
        return fuzz::runReference<import::SpectrumRefFile>(in, "input.pns", import::kMaxRefBins,
                                                           import::readSpectrumRefFile, import::decodeSpectrumRef,
                                                           import::encodeSpectrumRef);
    if (target == "pno")
        return fuzz::runReference<import::TimeRefFile>(in, "input.pno", import::kMaxRefSamples,
                                                       import::readTimeRefFile, import::decodeTimeRef,
                                                       import::encodeTimeRef);
    if (target == "pnp")
        return fuzz::runReference<import::PhaseRefFile>(in, "input.pnp", import::kMaxRefBins, import::readPhaseRefFile,
                                                        import::decodePhaseRef, import::encodePhaseRef);
    if (target == "pal")
        return fuzz::runPalette(in);
    if (target == "export")
        return fuzz::runExport(in);
    std::fprintf(stderr, "no fuzz target named %s\n", VX_FUZZ_TARGET);
    std::abort();
}
