/*
 * Runs one fuzz input through a reader and aborts the process when the outcome breaks what a
 * reader promises. Set-up takes effect once per process: it makes a scratch folder, points the
 * environment at it and installs an in-memory file store. Each input then resets the shared
 * settings and the message count, calls the reader, compares the settings with the files it left,
 * and clears those files for the next input. The scratch path, the store and the message count
 * live in function-local statics, so they outlast a single input.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "import/work_file.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "platform/user_settings.h"

namespace vx::fuzz {

namespace fs = std::filesystem;

namespace {

// Empty until setUpProcess has made the scratch folder; that function and removeFolder both test
// for this.
std::string& folder()
{
    static std::string f;
    return f;
}

int& messagesShown()
{
    static int n = 0;
    return n;
}

// The fuzzer records an abort as a crash of the current input. Exit handlers do not run on abort,
// so the scratch folder stays on disk.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "reader promise broken: %s\n", what);
    std::abort();
}

// Files named like a work file (temp.vx, temp_l.vx, temp_r.vx, or a partly
// written temp*.vx.part-...) in the work folder or in memory.
int workFilesLeft()
{
    int n = 0;
    for (const auto& [path, bytes] : memoryFiles().files)
        n += fs::path(path).filename().string().rfind("temp", 0) == 0;
    std::error_code ec;
    const fs::path work = fs::path(import::workFilePath()).parent_path();
    for (auto it = fs::directory_iterator(work, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind("temp", 0) == 0)
            ++n;
    return n;
}

// Looks in memory first, then on disk. A missing file gives -1, which no existing file's size can
// equal.
std::int64_t sizeOf(const std::string& path)
{
    if (auto it = memoryFiles().files.find(path); it != memoryFiles().files.end())
        return static_cast<std::int64_t>(it->second.size());
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

void removeFolder()
{
    std::error_code ec;
    if (!folder().empty())
        fs::remove_all(folder(), ec);
}

} // namespace

import::MemoryFiles& memoryFiles()
{
    static import::MemoryFiles files;
    return files;
}

void setUpProcess()
{
    if (!folder().empty())
        return;
    import::setMemoryFiles(&memoryFiles());
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    // mkdtemp replaces the X's in this buffer, so afterwards it holds the real path.
    std::string pattern = (base / "vxfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        broken("cannot create the scratch folder");
    folder() = pattern;
    ::setenv("VX_HOME", pattern.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    platform::resetFolders();
    platform::resetUserSettings();
    // The string in folder() was constructed before this registration, so it is destroyed after
    // removeFolder has used it.
    std::atexit(removeFolder);
}

const std::string& scratchFolder()
{
    return folder();
}

void beginInput(std::size_t inputSize)
{
    resetCommon();
    platform::resetSeams();
    messagesShown() = 0;
    platform::setMessageHandler([](const platform::Message&) {
        ++messagesShown();
        return platform::MsgResult::Ok;
    });
    CommonSettings& c = common();
    import::prepareWorkFiles(c);
    // The options come from the input's size, so the same input replays alike. Size 13 gives no
    // padding (odd), step 2 (13 / 2 = 6, 6 % 4 = 2) and mode 1 (13 / 8 = 1).
    static constexpr int kSteps[] = {1, 1, 2, 3};
    c.PadToPow2 = inputSize % 2 == 0;
    c.DownsampleStep = kSteps[(inputSize / 2) % 4];
    c.DownsampleMode = static_cast<int>((inputSize / 8) % 2);
    c.SamplesPerTrace = 1024;
    c.FirstTracePos = 1;
    c.TracePos = 1;
}

void writeFile(const std::string& path, Bytes bytes)
{
    // Truncating matters because successive inputs reuse a name: a shorter one must not keep the
    // tail of the last.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        broken("cannot write an input file");
}

std::string writeInputFile(const std::string& name, Bytes bytes)
{
    const std::string path = folder() + "/" + name;
    writeFile(path, bytes);
    return path;
}

// The first two bytes are the header's length, low byte first: 05 00 makes the next five bytes the
// header and the rest data. A length beyond the input is cut to what is there. Both parts are
// views into the input, which must outlive them.
SplitInput splitInput(Bytes input)
{
    if (input.size() < 2)
        return {{}, input};
    std::size_t headerBytes = input[0] | std::size_t{input[1]} << 8;
    Bytes rest = input.subspan(2);
    if (headerBytes > rest.size())
        headerBytes = rest.size();
    return {rest.first(headerBytes), rest.subspan(headerBytes)};
}

// The inverse of splitInput, for headers up to 65535 bytes; a longer one loses its tail. A
// 300-byte header starts with 2C 01.
std::string joinInput(Bytes header, Bytes data)
{
    const std::size_t n = header.size() < 0xFFFF ? header.size() : 0xFFFF;
    std::string out;
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>(n >> 8));
    out.append(reinterpret_cast<const char*>(header.data()), n);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    return out;
}

// Must run before removeWorkFiles, as it measures the files that one removes.
void checkResult(const import::ReadResult& result)
{
    CommonSettings& c = common();
    switch (result.status) {
    case import::ReadStatus::Ok: {
        const bool twoFiles = c.FileIsWav && c.ChannelCount > 1;
        // Starting with a 64-bit 4 keeps the whole product in 64 bits.
        const std::int64_t expected = std::int64_t{4} * c.SamplesPerTrace * c.TraceCount;
        if (c.WorkFileSize != expected)
            broken("WorkFileSize is not 4 x N x TraceCount");
        if (sizeOf(twoFiles ? c.WorkFileLeft : c.WorkFile) != expected)
            broken("the work file's size differs from WorkFileSize");
        if (twoFiles && sizeOf(c.WorkFileRight) != expected)
            broken("the right channel's work file differs from the left one's");
        break;
    }
    case import::ReadStatus::Failed:
        if (!c.WorkFile.empty())
            broken("a failed read left WorkFile set");
        if (workFilesLeft() != 0)
            broken("a failed read left a work file behind");
        if (messagesShown() != 1)
            broken("a failed read did not show exactly one message");
        break;
    case import::ReadStatus::Cancelled:
        broken("a read was cancelled although nobody pressed Stop");
    }
}

void removeWorkFiles()
{
    import::KillTempFile(import::workFilePath());
    import::KillTempFile(import::workFileLeftPath());
    import::KillTempFile(import::workFileRightPath());
    // Their buffers serve the next input's writers.
    import::MemoryFiles& m = memoryFiles();
    for (auto& [path, bytes] : m.files)
        m.spare.push_back(std::move(bytes));
    // The entries still carry their paths; left here, workFilesLeft would count them against a
    // later failed read.
    m.files.clear();
}

void endInput(const import::ReadResult& result)
{
    checkResult(result);
    removeWorkFiles();
}

int runInput(Bytes input, const std::function<import::ReadResult(Bytes)>& read)
{
    setUpProcess();
    beginInput(input.size());
    endInput(read(input));
    return 0;
}

} // namespace vx::fuzz
