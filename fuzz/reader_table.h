#pragma once
// The readers the fuzz targets drive, by name: each takes the input's bytes,
// with the kind's flags set as the import sets them, and leaves a data set or
// its message. The reader targets run one of them; the export round trip
// picks one by the input's first byte.

#include <span>
#include <string_view>

#include "fuzz_support.h"

namespace vx::fuzz {

struct ReaderTarget {
    std::string_view name;
    import::ReadResult (*read)(Bytes);
};

std::span<const ReaderTarget> readerTargets();

// The readers an export round trip starts from, chosen by the input's first
// byte (the text formats read a file and reach nothing new there).
inline constexpr std::string_view kExportReaders[] = {"wav",  "dzt",     "zon", "segy", "radsys",
                                                      "seg2", "seg2era", "rd3", "dt1",  "vdx"};
// Null when no reader has that name.
const ReaderTarget* findReaderTarget(std::string_view name);

} // namespace vx::fuzz
