/*
 * Runs three import readers over small files that are not valid data and checks the state each
 * read leaves behind. A table pairs each reader with its opening bytes, and the parameterised test
 * builds the same kinds of files for each entry. The reads share one set of common settings and
 * one message list, so both are prepared again before each file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "import/dzt_file.h"
#include "import/own_data_file.h"
#include "import/wav_reader.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

using test::Bytes;

// Every reader, given bytes that are not its format (empty, text, noise, or
// noise behind its own magic), refuses with its message or reads whatever is
// there into a work file of exactly the size it reports; it never crashes.
struct ReaderEntry {
    const char* name;
    std::string magic;
    // Only the Vdx entry uses the path; the other two readers take no argument.
    std::function<ReadResult(const std::string& path)> read;
};

std::vector<ReaderEntry> readers()
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes: as a plain C string the Wav magic would end after 5 of
    // its 16 bytes.
    return {
        {"Wav", "RIFF\x10\x00\x00\x00WAVEfmt "s, [](const std::string&) { return ReadWavFile(); }},
        {"Dzt", "\xFF\x00\x00\x04"s, [](const std::string&) { return ReadDztFile(); }},
        {"Vdx", "\x08\x00\x0D\x00Vornadexalis\xAE"s, [](const std::string& p) { return ReadOwnDataFile(p); }},
    };
}

class BogusFiles : public test::ImportHarness, public ::testing::WithParamInterface<ReaderEntry> {};

TEST_P(BogusFiles, AreRefusedOrReadWithinBounds)
{
    // The fixed seed gives the same noise on each run, so a failing index can be reproduced.
    std::mt19937 rng(1234);
    std::vector<Bytes> files = {{}, Bytes{'h', 'e', 'l', 'l', 'o', '\n'}};
    for (int size : {3, 17, 60, 1030, 5000}) {
        Bytes noise(static_cast<std::size_t>(size));
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(rng());
        files.push_back(noise);
        const std::string& magic = GetParam().magic;
        // At size 3 no magic fits; at 17 the Vdx magic fills the whole file.
        if (noise.size() >= magic.size()) {
            std::copy(magic.begin(), magic.end(), noise.begin());
            files.push_back(noise);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        messages.clear();
        // A refused read leaves WorkFile empty, so it cannot serve the next file.
        prepareWorkFiles(common());
        common().SamplesPerTrace = 64;
        std::string path = importFile("f" + std::to_string(i), files[i]);
        ReadResult r = GetParam().read(path);
        if (r.ok()) {
            const std::string& work = common().TraceFile;
            EXPECT_EQ(std::filesystem::file_size(work), static_cast<std::uintmax_t>(common().WorkFileSize));
            // Four bytes per sample: 2 traces of 64 samples make 512 bytes.
            EXPECT_EQ(common().WorkFileSize, std::int64_t{4} * common().SamplesPerTrace * common().TraceCount);
        } else {
            EXPECT_EQ(common().WorkFile, "");
            EXPECT_EQ(messages.size(), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, BogusFiles, ::testing::ValuesIn(readers()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::import
