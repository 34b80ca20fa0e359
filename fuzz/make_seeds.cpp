// Writes the seed corpora of the fuzz targets: the sample files of the
// damaged-file tests (fixture writers, and the real instrument files when
// their folder is present) and the shipped VX.ini. Nothing large is kept in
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
#include "import/sample_files.h"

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
    }
    std::ifstream ini(argv[3], std::ios::binary);
    writeSeed(out / "ini", "shipped.ini", std::string(std::istreambuf_iterator<char>(ini), {}));
    writeSeed(out / "ini", "damaged.ini",
              "[Gen]\nSp_Samples=0\nNewDS = 99\n[FFT]\nAverVal=x\nModeFFT =3\n[gen]\nFil=12\n[Gen\nStSp=-");
    std::printf("%d seed files written to %s\n", written + 2, out.c_str());
    return 0;
}
