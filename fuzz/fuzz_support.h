#pragma once
// What every fuzz target shares: a private program folder, quiet seams, the
// read rules taken from the input, and the checks that turn a reader's broken
// promise into a crash libFuzzer reports.
//
// A reader given any bytes must either load a data set (a work file of exactly
// 4 x N x TraceCount bytes) or fail with its message and leave no work file,
// not even a partly written one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "import/block_writer.h"
#include "import/reader_toolkit.h"

namespace vx::fuzz {

using Bytes = std::span<const std::uint8_t>;

// Once per process: $VX_HOME and $XDG_CONFIG_HOME point at a fresh folder
// (on /dev/shm when there is one), and the files the writers make (work files,
// exports) are kept in memoryFiles() instead of on disk.
void setUpProcess();

// What the writers made, by path.
import::MemoryFiles& memoryFiles();

// The folder set up by setUpProcess(), for input files.
const std::string& scratchFolder();

// Before each input: a fresh record, work-file paths set as the import sets
// them, and the read rules (padding, down-sampling) chosen by the input's
// length, so every rule is exercised and an input always replays the same.
void beginInput(std::size_t inputSize);

// Writes bytes to the file `path` (aborts when it cannot).
void writeFile(const std::string& path, Bytes bytes);
// Writes bytes to `name` in the scratch folder and returns its path.
std::string writeInputFile(const std::string& name, Bytes bytes);

// A companion-file format's input: the first two bytes (little-endian) give
// the length of the header part, the rest is the data part.
struct SplitInput {
    Bytes header;
    Bytes data;
};
SplitInput splitInput(Bytes input);
// The inverse, for the seed writer.
std::string joinInput(Bytes header, Bytes data);

// Checks the reader's promise (aborts when broken).
void checkResult(const import::ReadResult& result);
// Removes the work files and everything else the writers made.
void removeWorkFiles();
// Both.
void endInput(const import::ReadResult& result);

// The whole round for one input.
int runInput(Bytes input, const std::function<import::ReadResult(Bytes)>& read);

} // namespace vx::fuzz
