// The fuzz targets: one executable per reader, all built from this file with
// VX_FUZZ_TARGET naming the entry of the table below. Readers that have an
// in-memory variant are fed the bytes directly; the others read a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "import/csv_reader.h"
#include "import/dat_reader.h"
#include "import/dt1_reader.h"
#include "import/dzt_file.h"
#include "import/import_kinds.h"
#include "import/own_data_file.h"
#include "import/rd3_reader.h"
#include "import/seg2_reader.h"
#include "import/segy_reader.h"
#include "import/tek_reader.h"
#include "import/wav_reader.h"
#include "import/zon_reader.h"
#include "model/settings_file.h"
#include "platform/folders.h"

#ifndef VX_FUZZ_TARGET
#error "VX_FUZZ_TARGET names the reader this target exercises"
#endif

namespace vx::fuzz {
namespace {

using import::ByteSource;
using import::FileKind;
using import::ReadResult;

ByteSource source(Bytes bytes)
{
    return ByteSource::fromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The input as the file ImportPath names, as the import would set it.
void importFrom(FileKind kind, const std::string& name, Bytes bytes)
{
    CommonSettings& c = common();
    c.ImportPath = c.LastImportPath = c.FilePath = writeInputFile(name, bytes);
    c.FileTitle = name;
    import::setFileKindFlags(c, kind);
}

// A reader over the bytes in memory, with the kind's flags set.
template <class Read>
ReadResult inMemory(FileKind kind, Bytes bytes, Read read)
{
    import::setFileKindFlags(common(), kind);
    return read(source(bytes));
}

ReadResult readSeg2(Bytes in, bool era)
{
    common().Seg2Era = era;
    return inMemory(FileKind::Sg2, in, [](const ByteSource& s) { return import::ReadSeg2From(s); });
}

ReadResult readSegy(Bytes in, import::SegyVariant variant)
{
    return inMemory(FileKind::Sgy, in, [variant](const ByteSource& s) { return import::ReadSegyFrom(s, variant); });
}

struct Target {
    std::string_view name;
    ReadResult (*read)(Bytes);
};

const Target kTargets[] = {
    {"wav", [](Bytes in) { return inMemory(FileKind::Wav, in, [](const ByteSource& s) { return import::ReadWavFrom(s); }); }},
    {"dzt", [](Bytes in) { return inMemory(FileKind::Dzt, in, [](const ByteSource& s) { return import::ReadDztFrom(s); }); }},
    {"zon", [](Bytes in) { return inMemory(FileKind::Dt, in, [](const ByteSource& s) { return import::ReadZonFrom(s); }); }},
    {"segy", [](Bytes in) { return readSegy(in, import::SegyVariant::Standard); }},
    {"radsys", [](Bytes in) { return readSegy(in, import::SegyVariant::Radsys); }},
    {"seg2", [](Bytes in) { return readSeg2(in, false); }},
    {"seg2era", [](Bytes in) { return readSeg2(in, true); }},
    {"rd3",
     [](Bytes in) {
         SplitInput parts = splitInput(in);
         import::setFileKindFlags(common(), FileKind::Rd3);
         return import::ReadMalaFrom(source(parts.header), source(parts.data));
     }},
    {"dt1",
     [](Bytes in) {
         SplitInput parts = splitInput(in);
         import::setFileKindFlags(common(), FileKind::Dt1);
         return import::ReadDt1From(source(parts.header), source(parts.data));
     }},
    {"vdx", [](Bytes in) { return import::ReadOwnDataFrom(source(in), scratchFolder() + "/input.vdx"); }},
    {"tek",
     [](Bytes in) {
         importFrom(FileKind::Sht, "input.sht", in);
         return import::ReadTekFile();
     }},
    {"csv",
     [](Bytes in) {
         importFrom(FileKind::Csv, "input.csv", in);
         return import::ReadCsvFile();
     }},
    {"dat",
     [](Bytes in) {
         SplitInput parts = splitInput(in);
         writeInputFile("input.hdr", parts.header);
         importFrom(FileKind::Dat, "input.dat", parts.data);
         return import::ReadDatFile();
     }},
};

const Target& target()
{
    static const Target* chosen = [] {
        for (const Target& t : kTargets)
            if (t.name == VX_FUZZ_TARGET)
                return &t;
        std::fprintf(stderr, "no fuzz target named %s\n", VX_FUZZ_TARGET);
        std::abort();
    }();
    return *chosen;
}

// VX.ini: whatever the file holds, ReadINI fills the record and tells the
// user at most once; it never fails.
int readIni(Bytes in)
{
    setUpProcess();
    resetCommon();
    platform::resetSeams();
    int shown = 0;
    platform::setMessageHandler([&shown](const platform::Message&) {
        ++shown;
        return platform::MsgResult::Ok;
    });
    writeFile(platform::iniPath(), in);
    ReadINI();
    if (shown > 1)
        std::abort();
    return 0;
}

} // namespace
} // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vx::fuzz::Bytes input(data, size);
    if (std::string_view(VX_FUZZ_TARGET) == "ini")
        return vx::fuzz::readIni(input);
    return vx::fuzz::runInput(input, vx::fuzz::target().read);
}
