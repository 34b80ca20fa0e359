#pragma once
// A catalogue of sample files in every format the import reads: small files
// made by the fixture writers, and the real instrument files when their folder
// is present. The damaged-file tests cut and corrupt each of them; the fuzz
// seed writer (fuzz/) turns them into seed corpora.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::test {

struct SampleFile {
    std::string name;                    // with the extension the import dispatches on
    std::vector<std::uint8_t> bytes;
    std::string companionExtension;      // ".rad", ".hd", ".hdr", or "" when none
    std::vector<std::uint8_t> companion; // the header file beside it
    std::int64_t headerBytes = 0;        // the leading bytes that describe the rest
    // The reader that reads it, as the fuzz targets are named: "wav", "dzt",
    // "rd3", "tek", "segy", "radsys", "seg2", "seg2era", "dt1", "zon", "csv",
    // "dat", "vdx".
    std::string reader;
    bool loads = true; // the whole file loads (false: a coding the program refuses)
};

// Files from the fixture writers (binary and radar formats; text formats).
std::vector<SampleFile> binarySampleFiles();
std::vector<SampleFile> textSampleFiles();

// The real instrument files in `folder` (../shared/realdata); none when the
// folder is absent.
std::vector<SampleFile> realSampleFiles(const std::string& folder);

// All of the above.
std::vector<SampleFile> allSampleFiles(const std::string& realFolder);

} // namespace vx::test
