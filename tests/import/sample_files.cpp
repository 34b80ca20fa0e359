/*
 * Builds sample files in memory, each as a record of its bytes, an optional companion header, the
 * length of its leading description and the reader meant for it. Generated files come from the
 * fixture writers, while real recordings are loaded from a folder and passed over when absent.
 * Both kinds go through the same two helpers, one for a lone file and one for a file with a
 * companion. An entry counts as loadable unless its flag is cleared right after it is added. The
 * combined catalogue keeps a fixed order: binary, text, then real files.
 */
#include "sample_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "import/own_data_file.h"
#include "support/fixtures_import.h"
#include "support/fixtures_radar.h"
#include "support/fixtures_seismic.h"

namespace vx::test {

namespace {

namespace fs = std::filesystem;

// Fills every trace with a repeating pattern of whole numbers from -100 to 99, which the 16-bit,
// 32-bit and floating codings below can all hold exactly. Trace 1, sample 15 gives (37 + 165) %
// 200 - 100 = -98.
std::vector<std::vector<double>> rampTraces(int count, int samples)
{
    std::vector<std::vector<double>> traces(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < samples; ++k)
            traces[static_cast<std::size_t>(t)].push_back((t * 37 + k * 11) % 200 - 100);
    return traces;
}

// Unsigned scans with the middle value for 0, as a DZT file holds them.
Bytes dztScans(int bits, int scans, int samples)
{
    ByteBuilder b;
    for (const Trace16& t : radarTraces(scans, samples))
        for (std::int16_t v : t) {
            // The sum is taken as int, so it cannot overflow: -32768 becomes 0, 0 becomes 32768
            // and 32767 becomes 65535. The 8-bit form keeps the high byte, which puts its middle
            // value at 128.
            const auto word = static_cast<std::uint16_t>(v + 32768);
            if (bits == 16)
                b.le<std::uint16_t>(word);
            else
                b.le<std::uint8_t>(static_cast<std::uint8_t>(word >> 8));
        }
    return b.bytes;
}

Bytes fileBytes(const fs::path& path)
{
    // Binary mode keeps line ends and control bytes as they are. A file that cannot be opened
    // gives an empty result and no error, so the callers check that the path exists first.
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

SampleFile single(std::string name, Bytes bytes, std::int64_t headerBytes, std::string reader)
{
    // The loads member is not listed and so keeps its default of true; callers clear it afterwards
    // for files that must be refused.
    return {std::move(name), std::move(bytes), "", {}, headerBytes, std::move(reader)};
}

// Here headerBytes counts only bytes of the main file, never of the companion. It is therefore 0
// for an .rd3 file, whose description lies wholly in the .rad file.
SampleFile paired(std::string name, Bytes bytes, std::string extension, Bytes companion, std::int64_t headerBytes,
                  std::string reader)
{
    return {std::move(name), std::move(bytes), std::move(extension), std::move(companion), headerBytes,
            std::move(reader)};
}

} // namespace

std::vector<SampleFile> binarySampleFiles()
{
    std::vector<SampleFile> files;
    std::vector<int> wave;
    // The 600 values run from -1000 to 999, starting -1000, -903, -806, so they need 16 bits.
    for (int k = 0; k < 600; ++k)
        wave.push_back((k * 97) % 2000 - 1000);
    files.push_back(single("mono16.wav", wavFile({1, 8000, 16, pcm16(wave), {}, {}}), 44, "wav"));
    Bytes bytes8;
    // Only the low byte of each value is kept: -1000 becomes 24 and -903 becomes 121.
    for (int v : wave)
        bytes8.push_back(static_cast<std::uint8_t>(v));
    files.push_back(single("stereo8.wav",
                           wavFile({2, 11025, 8, bytes8, riffChunk("LIST", textBytes("INFOtest")), {}}), 56, "wav"));

    // Containers and codings the reader refuses, and the extensible form it reads.
    WavSpec extensible{2, 8000, 16, pcm16(wave), {}, {}};
    extensible.tag = 0xFFFE;
    files.push_back(single("extensible16.wav", wavFile(extensible), 80, "wav"));
    WavSpec muLaw{1, 8000, 8, bytes8, {}, {}};
    muLaw.tag = 7;
    files.push_back(single("mulaw.wav", wavFile(muLaw), 44, "wav"));
    // This changes the entry pushed last, so it must directly follow its push_back, before another
    // file is added.
    files.back().loads = false;
    for (const char* container : {"RIFX", "RF64"}) {
        WavSpec other{1, 8000, 16, pcm16(wave), {}, {}};
        other.container = container;
        files.push_back(single(std::string(container) + ".wav", wavFile(other), 44, "wav"));
        files.back().loads = false;
    }

    DztSpec dzt;
    dzt.samplesPerScan = 64;
    dzt.data = dztScans(16, 6, 64);
    files.push_back(single("scans16.dzt", dztFile(dzt), 1024, "dzt"));
    // The same spec is changed and written again, so samplesPerScan stays 64. The data must be
    // made anew, because bits and the width of the stored samples have to agree.
    dzt.bits = 8;
    dzt.headerBytes = 2048; // one header per channel
    dzt.channels = 2;
    dzt.data = dztScans(8, 6, 64);
    files.push_back(single("scans8.dzt", dztFile(dzt), 2048, "dzt"));

    ZonSpec zon;
    zon.traces = radarTraces(5, zon.samples);
    // The header length is computed from the spec that made the file, so the two stay in step if
    // the spec changes.
    files.push_back(single("five.dt", zonFile(zon), zonFirstTag(zon) + 4, "zon"));

    // Both readers get files built from the same specs; the reader's name in front keeps the file
    // names distinct. The 3840 bytes are the 3600 bytes of text and binary header plus the first
    // 240-byte trace header.
    for (const char* reader : {"segy", "radsys"}) {
        const std::string r = reader;
        files.push_back(single(r + "-ibm-be.sgy",
                               segyFile({std::endian::big, 1, Stored::Ibm32, 32, 1000, 0, 1000, rampTraces(4, 32)}),
                               3840, r));
        files.push_back(single(r + "-int16-le.sgy",
                               segyFile({std::endian::little, 3, Stored::Int16, 32, 250, 0, 250, rampTraces(4, 32)}),
                               3840, r));
        files.push_back(single(r + "-ieee-be.sgy",
                               segyFile({std::endian::big, 5, Stored::Ieee32, 16, 500, 0, 500, rampTraces(3, 16)}),
                               3840, r));
    }
    SegySpec placed{std::endian::big, 3, Stored::Int16, 32, 1000, 0, 1000, rampTraces(4, 32)};
    placed.extendedTextBlocks = 1;
    placed.revision = 2;
    placed.additionalHeaders = 1;
    // One extended text block adds 3200 bytes, and one additional header doubles the 240 bytes
    // before the samples to 480.
    files.push_back(single("text-and-headers.sgy", segyFile(placed), 3600 + 3200 + 480, "segy"));
    // The spec is reused, so revision 2 carries over. The stored type and the code describe the
    // same coding and must change together.
    placed.stored = Stored::Ibm32;
    placed.code = 1;
    placed.order = std::endian::little;
    placed.extendedTextBlocks = 2;
    placed.additionalHeaders = 0;
    files.push_back(single("two-text-blocks.sgy", segyFile(placed), 3600 + 6400 + 240, "segy"));

    // The ramp has 40 values per trace although the file's own count is 32, because trace 1 below
    // is stored with 40 samples.
    Seg2Spec mixed{std::endian::little, 1, Stored::Int16, 32, "SAMPLE_INTERVAL 0.001", 0, rampTraces(4, 40)};
    mixed.longerDescriptorsFrom = 2;
    // Each entry gives trace, code, stored type and sample count: trace 1 holds more samples than
    // the common 32, trace 3 only 16.
    mixed.others = {{1, 5, Stored::Ieee64, 40}, {3, 2, Stored::Int32, 16}};
    files.push_back(single("mixed-descriptors.sg2", seg2File(mixed), 100, "seg2"));

    files.push_back(single("ieee-le.sg2",
                           seg2File({std::endian::little, 4, Stored::Ieee32, 32, "SAMPLE_INTERVAL 0.001", 0,
                                     rampTraces(3, 32)}),
                           100, "seg2"));
    files.push_back(single("int16-be.sg2",
                           seg2File({std::endian::big, 1, Stored::Int16, 32, "SAMPLE_INTERVAL 0.0005", 0,
                                     rampTraces(2, 32)}),
                           96, "seg2"));
    files.push_back(single("double-le.sg2",
                           seg2File({std::endian::little, 5, Stored::Ieee64, 16, "SAMPLE_INTERVAL 2E-3", 0,
                                     rampTraces(2, 16)}),
                           96, "seg2"));
    // Interval 100 is meant for the era reading, which takes it as picoseconds, not seconds.
    files.push_back(single("era-int32.sg2",
                           seg2File({std::endian::little, 2, Stored::Int32, 32, "SAMPLING_INTERVAL 100", 0,
                                     rampTraces(3, 32)}),
                           100, "seg2era"));

    files.push_back(paired("ten.rd3", rd3Data(radarTraces(10, 64)), ".rad", textBytes(radHeader("64", "100.000000")),
                           0, "rd3"));
    files.push_back(paired("fraction.rd3", rd3Data(radarTraces(3, 50)), ".rad",
                           textBytes(radHeader("50.5", "42.5", "\n")), 0, "rd3"));
    files.push_back(paired("four.dt1", dt1Data(radarTraces(4, 64)), ".hd", textBytes(hdHeader("4", "64", "50.000")),
                           128, "dt1"));
    // The header announces 99 traces while the data hold two; the file is still expected to load.
    files.push_back(paired("capped.dt1", dt1Data(radarTraces(2, 32)), ".hd",
                           textBytes(hdHeader("99", "32", "12.5", "\n")), 128, "dt1"));

    VdxSpec vdx;
    vdx.samples = {1, -2, 3, -4, 0.5f, 0.25f, -0.125f, 8};
    files.push_back(single("two.vdx", vdxFile(vdx), import::kOwnHeaderBytes, "vdx"));
    return files;
}

std::vector<SampleFile> realSampleFiles(const std::string& folder)
{
    std::vector<SampleFile> files;
    const fs::path real(folder);
    // With an error code the filesystem queries report failure by returning false instead of
    // throwing, so a missing folder simply gives an empty list.
    std::error_code ec;
    if (!fs::is_directory(real, ec))
        return files;
    struct Entry {
        const char* path;
        std::int64_t headerBytes;
        std::vector<const char*> readers;
        bool loads = true;
    };
    // The loads flag belongs to an entry and covers all its readers. A file that one reader takes
    // and another refuses, such as segyio_small.sgy, therefore needs two entries.
    const Entry entries[] = {
        {"wav/scipy_test-8000Hz-le-2ch-1byteu.wav", 44, {"wav"}},
        {"wav/cpython_pluck-pcm16.wav", 142, {"wav"}},
        {"wav/pysoundfile_mono.wav", 44, {"wav"}},
        {"dzt/gprpy_FILE____032.DZT", 1024, {"dzt"}},
        {"segy/segyio_small.sgy", 3840, {"segy"}},
        {"segy/segyio_small-lsb.sgy", 3840, {"segy"}},
        // Not Radsys files: their trace headers give no sample interval.
        {"segy/segyio_small.sgy", 3840, {"radsys"}, false},
        {"seg2/20130107_103041000.CET.3c.cont.0.seg2", 1024, {"seg2", "seg2era"}},
        {"seg2/20180307_031245000.0.seg2", 1024, {"seg2"}, false}, // 20-bit packed samples
    };
    for (const Entry& e : entries) {
        const fs::path path = real / e.path;
        if (!fs::exists(path, ec))
            continue;
        // Only the last suffix is replaced, so a name ending in .cont.0.seg2 becomes .cont.0.sg2
        // and keeps its inner dots.
        std::string name = path.filename().string();
        // The import dispatches on the extension; a .seg2 file is an SG2 file.
        if (path.extension() == ".seg2")
            name = path.stem().string() + ".sg2";
        // One file becomes one entry per reader, with names such as seg2-... and seg2era-... so
        // that they do not collide.
        for (const char* reader : e.readers) {
            files.push_back(single(std::string(reader) + "-" + name, fileBytes(path), e.headerBytes, reader));
            files.back().loads = e.loads;
        }
    }
    const fs::path rd3 = real / "rd3/impdar_ten_col";
    // Both halves must exist; a data file without its header is left out rather than listed with
    // an empty companion.
    if (fs::exists(rd3.string() + ".rd3", ec) && fs::exists(rd3.string() + ".rad", ec))
        files.push_back(paired("impdar_ten_col.rd3", fileBytes(rd3.string() + ".rd3"), ".rad",
                               fileBytes(rd3.string() + ".rad"), 0, "rd3"));
    const fs::path dt1 = real / "dt1/gprpy_WARR_XLINE00";
    if (fs::exists(dt1.string() + ".DT1", ec) && fs::exists(dt1.string() + ".HD", ec))
        files.push_back(paired("gprpy_WARR_XLINE00.DT1", fileBytes(dt1.string() + ".DT1"), ".HD",
                               fileBytes(dt1.string() + ".HD"), 128, "dt1"));
    return files;
}

std::vector<SampleFile> allSampleFiles(const std::string& realFolder)
{
    std::vector<SampleFile> files = binarySampleFiles();
    // The lists are returned by value and live until their loop ends, so their entries can be
    // moved out without copying the file bytes.
    for (auto& f : textSampleFiles())
        files.push_back(std::move(f));
    for (auto& f : realSampleFiles(realFolder))
        files.push_back(std::move(f));
    return files;
}

} // namespace vx::test
