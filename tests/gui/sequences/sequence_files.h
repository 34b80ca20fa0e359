#pragma once
// The data files the sequences import: two generated ones, and the real
// instrument files where they are present.

#include <string>
#include <vector>

namespace vx::test::seq {

struct DataFile {
    std::string path;
    std::string kind;
};

// Writes the generated files into `folder` and lists them first, then the
// real files found.
std::vector<DataFile> dataFiles(const std::string& folder);

// A generated WAV of 320 traces of 128 samples, enough positions to fill a
// waterfall's image (the files above hold 48 at most).
DataFile manyTracesFile(const std::string& folder);

} // namespace vx::test::seq
