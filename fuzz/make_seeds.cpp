// Writes the seed corpora of the fuzz targets: the sample files of the
// damaged-file tests (fixture writers, and the real instrument files when
// their folder is present), the shipped VX.ini, reference curves made by the
// program's own writers, the shipped palettes and legend bitmaps, and for the
// export round trip the readers' samples behind their reader's number. Nothing large is kept in
// the repository; the corpora are made at fuzz time.
//
//   make_seeds <output folder> <real data folder> <shipped VX.ini>
//
// Every target gets <output folder>/<target>/. Companion-file formats (RD3,
// DT1, DAT) get their header and data joined as the targets split them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "import/reference_files.h"
#include "import/sample_files.h"
#include "reader_table.h"

namespace fs = std::filesystem;

namespace {

void writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Small and large curves of each kind, as the views save them.
void writeReferenceSeeds(const fs::path& out)
{
    using namespace vx::import;
    for (std::int32_t bins : {4, 512}) {
        SpectrumRefFile s{22050.0f, 32767, 22050.0f / static_cast<float>(bins), bins, 3, -6.5,
                          std::vector<float>(static_cast<std::size_t>(bins) + 1, 0.25f)};
        writeSeed(out / "pns", "curve" + std::to_string(bins) + ".pns", asText(encodeSpectrumRef(s)));
        PhaseRefFile p{22050.0f, bins, 22050.0f / static_cast<float>(bins),
                       std::vector<float>(static_cast<std::size_t>(bins) + 1, -45.0f)};
        writeSeed(out / "pnp", "curve" + std::to_string(bins) + ".pnp", asText(encodePhaseRef(p)));
    }
    for (std::int32_t n : {8, 1024}) {
        std::vector<float> samples;
        for (std::int32_t i = 0; i <= n; ++i)
            samples.push_back(static_cast<float>((i % 16) * 1000 - 8000));
        TimeRefFile t{n, 32767.0f, 0.02, samples};
        writeSeed(out / "pno", "trace" + std::to_string(n) + ".pno", asText(encodeTimeRef(t)));
    }
}

// The shipped palettes and the legend bitmaps whose colour tables they fill.
int writePaletteSeeds(const fs::path& out, const fs::path& palettes)
{
    int written = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(palettes, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".pal" && ext != ".bmp")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string name = it->path().parent_path().filename().string() + "_" + it->path().filename().string();
        writeSeed(out / "pal", name, std::string(std::istreambuf_iterator<char>(in), {}));
        ++written;
    }
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_seeds <output folder> <real data folder> <shipped VX.ini>\n");
        return 2;
    }
    const fs::path out = argv[1];
    int written = 0;
    for (const vx::test::SampleFile& f : vx::test::allSampleFiles(argv[2])) {
        const std::string bytes =
            f.companionExtension.empty() ? asText(f.bytes) : vx::fuzz::joinInput(f.companion, f.bytes);
        writeSeed(out / f.reader, f.name, bytes);
        ++written;
        for (std::size_t r = 0; r < std::size(vx::fuzz::kExportReaders); ++r)
            if (vx::fuzz::kExportReaders[r] == f.reader) {
                writeSeed(out / "export", f.reader + "_" + f.name, std::string(1, static_cast<char>(r)) + bytes);
                ++written;
            }
        // Recorders name their SEG-2 records NNNN.DAT: the DAT reader meets them too.
        if (f.reader == "seg2") {
            const std::string header = "4\n0.001\n";
            const auto* text = reinterpret_cast<const std::uint8_t*>(header.data());
            writeSeed(out / "dat", "record_" + f.name, vx::fuzz::joinInput({text, header.size()}, f.bytes));
            ++written;
        }
    }
    writeReferenceSeeds(out);
    written += 6;
    written += writePaletteSeeds(out, fs::path(argv[3]).parent_path() / "pal");
    std::ifstream ini(argv[3], std::ios::binary);
    writeSeed(out / "ini", "shipped.ini", std::string(std::istreambuf_iterator<char>(ini), {}));
    writeSeed(out / "ini", "damaged.ini",
              "[Gen]\nSp_Samples=0\nNewDS = 99\n[FFT]\nAverVal=x\nModeFFT =3\n[gen]\nFil=12\n[Gen\nStSp=-");
    std::printf("%d seed files written to %s\n", written + 2, out.c_str());
    return 0;
}
