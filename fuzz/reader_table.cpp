// The readers of the fuzz targets, each fed from the input's bytes: readers
// that have an in-memory variant get the bytes directly, the others read a
// file written from them.

#include "reader_table.h"

#include <cstdint>
#include <vector>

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
#include "model/common_settings.h"

namespace vx::fuzz {
namespace {

using import::ByteSource;
using import::FileKind;
using import::ReadResult;

// The span only borrows the caller's buffer, so its bytes are copied into a vector here and the
// source is built from that copy. An empty input gives an empty vector.
ByteSource source(Bytes bytes)
{
    return ByteSource::fromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The input as the file ImportPath names, as the import would set it.
void importFrom(FileKind kind, const std::string& name, Bytes bytes)
{
    // This is the shared record. The file readers take no arguments, so the input reaches them
    // only through these fields, which must be set before the read.
    CommonSettings& c = common();
    // The assignments run from right to left: the file is written first, then its full path goes
    // into all three fields, while FileTitle gets the bare name.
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
    // Assigned for both variants, so a true left by an earlier read cannot carry over into a plain
    // seg2 run.
    common().Seg2Era = era;
    return inMemory(FileKind::Sg2, in, [](const ByteSource& s) { return import::ReadSeg2From(s); });
}

ReadResult readSegy(Bytes in, import::SegyVariant variant)
{
    return inMemory(FileKind::Sgy, in, [variant](const ByteSource& s) { return import::ReadSegyFrom(s, variant); });
}

// The names are lookup keys: VX_FUZZ_TARGET and kExportReaders must spell them exactly as here.
// Each lambda captures nothing, because read is a plain function pointer, so a variant such as the
// era flag is written into the entry's own body.
const ReaderTarget kTargets[] = {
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
         // For example, the seed header "4\n0.001\n" is 8 bytes long, so its input starts with the
         // bytes 8 and 0, and everything from offset 10 on is data.
         SplitInput parts = splitInput(in);
         // Written before the read under the same stem as input.dat. Its path is not recorded;
         // only the data file's path goes into the record.
         writeInputFile("input.hdr", parts.header);
         importFrom(FileKind::Dat, "input.dat", parts.data);
         return import::ReadDatFile();
     }},
};

} // namespace

std::span<const ReaderTarget> readerTargets()
{
    return kTargets;
}

// A linear search with an exact, case-sensitive match. The pointer refers to the static table, so
// callers may keep it.
const ReaderTarget* findReaderTarget(std::string_view name)
{
    for (const ReaderTarget& t : kTargets)
        if (t.name == name)
            return &t;
    return nullptr;
}

} // namespace vx::fuzz
