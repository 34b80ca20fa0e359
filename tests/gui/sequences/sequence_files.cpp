/*
 * Builds synthetic recordings from sine formulas, writes them to a folder and returns their paths
 * with a short description. Amplitude and frequency depend on the trace number, so a view showing
 * the wrong trace can be told apart by its content. The formulas have no outside input, which
 * makes each run produce the same samples.
 */
#include "gui/sequences/sequence_files.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>

#include "support/fixtures_import.h"

namespace vx::test::seq {
namespace {

namespace fs = std::filesystem;

// A tone that drifts from trace to trace, with a little noise.
Bytes generatedWav(int traces, int samples, int rate)
{
    std::vector<int> v;
    // The fixed seed, with the generator's raw output used directly, gives the same noise on every
    // platform; the standard's distributions may differ between libraries.
    std::mt19937 noise(7);
    for (int t = 0; t < traces; ++t)
        for (int i = 0; i < samples; ++i)
            v.push_back(static_cast<int>((3000 + 900 * t) * std::sin(2 * M_PI * (5 + 2 * t) * i / samples) +
                                         1200 * std::sin(2 * M_PI * 41 * i / samples) +
                                         static_cast<int>(noise() % 200) - 100));
    // The loudest trace of a 12-trace file peaks near 3000 + 900 * 11 + 1200 + 100 = 14200, well
    // within 16 bits. More traces raise the peak by 900 each.
    return wavFile({.channels = 1, .rate = rate, .samples = pcm16(v)});
}

// Radar scans (16-bit words around 32768), amplitude growing scan by scan.
Bytes generatedDzt(int scans, int samples)
{
    // With 9 scans the swing reaches 5000 + 700 * 8 = 10600, so the words stay between 22168 and
    // 43368 and the narrowing cast does not wrap.
    ByteBuilder b;
    for (int t = 0; t < scans; ++t)
        for (int i = 0; i < samples; ++i)
            b.le<std::uint16_t>(static_cast<std::uint16_t>(
                32768 + static_cast<int>((5000 + 700 * t) * std::sin(2 * M_PI * (3 + t % 5) * i / samples))));
    Bytes data(2, 0);
    data.insert(data.end(), b.bytes.begin(), b.bytes.end());
    return dztFile({.samplesPerScan = samples, .data = data});
}

} // namespace

DataFile manyTracesFile(const std::string& folder)
{
    // Amplitude repeats after 40 traces and frequency after 23, so the pair would repeat only
    // after 920: no two of the 320 traces are alike.
    std::vector<int> v;
    for (int t = 0; t < 320; ++t)
        for (int i = 0; i < 128; ++i)
            v.push_back(static_cast<int>((2000 + 150 * (t % 40)) * std::sin(2 * M_PI * (3 + t % 23) * i / 128) +
                                         500 * std::sin(2 * M_PI * 41 * i / 128)));
    writeBytes(folder + "/many.wav", wavFile({.channels = 1, .rate = 8000, .samples = pcm16(v)}));
    return {folder + "/many.wav", "generated WAV, many traces"};
}

std::vector<DataFile> dataFiles(const std::string& folder)
{
    std::vector<DataFile> files;
    writeBytes(folder + "/drift.wav", generatedWav(12, 256, 8000));
    files.push_back({folder + "/drift.wav", "generated WAV"});
    writeBytes(folder + "/scans.dzt", generatedDzt(9, 128));
    files.push_back({folder + "/scans.dzt", "generated DZT"});
#ifdef VX_REALDATA_DIR
    const std::string real = VX_REALDATA_DIR;
    // Files that do not exist are skipped silently, so the list holds from two to six entries and
    // its length depends on the machine.
    for (const char* name : {"/rd3/impdar_ten_col.rd3", "/segy/segyio_small.sgy",
                             "/seg2/20130107_103041000.CET.3c.cont.0.seg2", "/wav/cpython_pluck-pcm16.wav"})
        if (fs::exists(real + name))
            files.push_back({real + name, std::string("real ") + name});
#endif
    return files;
}

} // namespace vx::test::seq
