#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "import/csv_reader.h"
#include "import/dat_reader.h"
#include "import/tek_reader.h"
#include "support/fixtures_text.h"
#include "support/user_settings_scope.h"

namespace vx::import {
namespace {

using test::Bytes;

// The Tektronix, CSV and DAT readers, given bytes that are not their format
// (empty, text, noise, noise behind the format's own markers, and every real
// instrument file of the other formats), refuse with one message or write a
// work file of exactly the size they report; they never crash.
struct TextReaderEntry {
    const char* name;
    const char* extension;
    std::function<ReadResult()> read;
};

const TextReaderEntry kTextReaders[] = {
    {"Tek", ".SHT", [] { return ReadTekFile(); }},
    {"Csv", ".csv", [] { return ReadCsvFile(); }},
    {"Dat", ".dat", [] { return ReadDatFile(); }},
};

class TextBogusFiles : public test::ImportHarness, public ::testing::WithParamInterface<TextReaderEntry> {
protected:
    void SetUp() override
    {
        test::ImportHarness::SetUp();
        settings = std::make_unique<test::UserSettingsScope>(test::freshFolder(std::string("bogus-config-") +
                                                                               GetParam().name));
    }
    void TearDown() override
    {
        settings.reset();
        test::ImportHarness::TearDown();
    }

    // Reads the bytes as this reader's kind; a DAT file gets the same bytes
    // as its header when `withHeader` is set.
    void check(const Bytes& bytes, bool withHeader)
    {
        messages.clear();
        prepareWorkFiles(common());
        std::string workPath = common().WorkFile;
        std::string path = importFile(std::string("f") + GetParam().extension, bytes);
        if (withHeader)
            test::writeBytes(std::filesystem::path(path).replace_extension(".hdr").string(), bytes);
        ReadResult r = GetParam().read();
        if (r.ok()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(std::filesystem::file_size(workPath), static_cast<std::uintmax_t>(common().WorkFileSize));
            EXPECT_EQ(common().WorkFileSize, std::int64_t{4} * common().SamplesPerTrace * common().TraceCount);
            EXPECT_EQ(common().TraceCount, 1);
        } else {
            EXPECT_EQ(common().WorkFile, "");
            EXPECT_EQ(messages.size(), 1u);
            EXPECT_FALSE(std::filesystem::exists(workPath));
        }
    }

    std::unique_ptr<test::UserSettingsScope> settings;
};

TEST_P(TextBogusFiles, AreRefusedOrReadWithinBounds)
{
    std::mt19937 rng(77);
    std::vector<Bytes> files = {{}, test::textBytes("hello\n"), test::textBytes("\n\n\n\n\n\n\n\n")};
    for (int size : {3, 60, 1030, 2100, 5000}) {
        Bytes noise(static_cast<std::size_t>(size));
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(rng());
        files.push_back(noise);
    }
    // The markers of a capture with noise between them.
    test::TekSpec tek;
    tek.samples = test::rampSamples(8);
    Bytes marked = test::tekFile(tek);
    for (std::size_t i = 40; i < 1990; ++i)
        marked[i] = static_cast<std::uint8_t>(rng());
    files.push_back(marked);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        for (bool withHeader : {false, true})
            check(files[i], withHeader);
    }
}

TEST_P(TextBogusFiles, RealFilesOfOtherFormatsAreHandled)
{
    std::filesystem::path root(VX_REALDATA_DIR);
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "no real data folder at " << root;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() == ".md")
            continue;
        SCOPED_TRACE(e.path().string());
        check(test::readBytes(e.path().string()), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, TextBogusFiles, ::testing::ValuesIn(kTextReaders),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::import
