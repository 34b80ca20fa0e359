// Every sample file, cut short and with bytes of its header changed, goes
// through the import as a user's damaged file would: each variant ends either
// with a complete data set or with the reader's one message and no data set,
// and a failure never leaves a work file (or a partly written one) behind.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "import/import_flow.h"
#include "import/work_file.h"
#include "sample_files.h"
#include "support/fixtures_import.h"

namespace vx::import {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::SampleFile;

struct Variant {
    std::string what;
    Bytes bytes;
    Bytes companion;
};

constexpr int kCuts = 64;
constexpr int kFlips = 64;

// The file cut at kCuts evenly spaced lengths, from empty to just short of whole.
void addCuts(const std::string& label, const Bytes& whole, const std::function<Variant(Bytes)>& make,
             std::vector<Variant>& out)
{
    for (int i = 0; i < kCuts; ++i) {
        const std::size_t length = whole.size() * static_cast<std::size_t>(i) / kCuts;
        Variant v = make(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        v.what = label + " cut to " + std::to_string(length) + " bytes";
        out.push_back(std::move(v));
    }
}

// One byte changed at each of kFlips evenly spaced offsets of the first
// `region` bytes: its low bit, its high bit or all of its bits, in turn, so
// that counts grow by one as well as turn absurd.
void addFlips(const std::string& label, const Bytes& whole, std::int64_t region,
              const std::function<Variant(Bytes)>& make, std::vector<Variant>& out)
{
    const std::size_t n = std::min(whole.size(), static_cast<std::size_t>(std::max<std::int64_t>(region, 0)));
    if (n == 0)
        return;
    static constexpr std::uint8_t kMasks[] = {0x01, 0x80, 0xFF};
    for (int i = 0; i < kFlips; ++i) {
        const std::size_t at = n * static_cast<std::size_t>(i) / kFlips;
        Bytes changed = whole;
        changed[at] ^= kMasks[i % 3];
        Variant v = make(std::move(changed));
        v.what = label + " byte " + std::to_string(at) + " xor " + std::to_string(kMasks[i % 3]);
        out.push_back(std::move(v));
    }
}

std::vector<Variant> damagedVariants(const SampleFile& f)
{
    std::vector<Variant> out;
    auto withData = [&f](Bytes b) { return Variant{"", std::move(b), f.companion}; };
    auto withCompanion = [&f](Bytes b) { return Variant{"", f.bytes, std::move(b)}; };
    addCuts("data", f.bytes, withData, out);
    addFlips("data", f.bytes, f.headerBytes, withData, out);
    if (!f.companionExtension.empty()) {
        addCuts("header file", f.companion, withCompanion, out);
        addFlips("header file", f.companion, static_cast<std::int64_t>(f.companion.size()), withCompanion, out);
    }
    return out;
}

// Files in the work folder named like a work file: temp.vx, temp_l.vx,
// temp_r.vx, or one of them partly written (temp.vx.part-...).
std::vector<std::string> workFilesLeft()
{
    std::vector<std::string> left;
    std::error_code ec;
    const fs::path folder = fs::path(workFilePath()).parent_path();
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind("temp", 0) == 0)
            left.push_back(it->path().filename().string());
    return left;
}

std::int64_t fileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

class DamagedFiles : public test::ImportHarness, public ::testing::WithParamInterface<SampleFile> {
protected:
    // Writes the variant where the import finds it and imports it as the
    // user would, with the filter that picks the sample's reader.
    LoadOutcome importVariant(const std::string& folder, const Variant& v)
    {
        const SampleFile& f = GetParam();
        const std::string path = folder + "/" + f.name;
        test::writeBytes(path, v.bytes);
        if (!f.companionExtension.empty())
            test::writeBytes(fs::path(path).replace_extension(f.companionExtension).string(), v.companion);
        const ImportFilterList filters = importFilters(1);
        int position = 1;
        if (f.reader == "radsys")
            position = filters.radsysPosition;
        else if (f.reader == "seg2era")
            position = filters.eraPosition;
        common().SamplesPerTrace = 256;
        common().PadToPow2 = true;
        if (f.reader == "vdx")
            return openOwnFile(path);
        return import::importFile(path, position, filters);
    }

    // A loaded data set is whole: a work file of exactly 4 x N x TraceCount
    // bytes (two of them for a WAV file of two channels) and usable numbers.
    void expectDataSet()
    {
        const CommonSettings& c = common();
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_GE(c.TraceCount, 1);
        EXPECT_GE(c.SamplesPerTrace, 2);
        const std::int64_t bytes = std::int64_t{4} * c.SamplesPerTrace * c.TraceCount;
        EXPECT_EQ(c.WorkFileSize, bytes);
        EXPECT_EQ(fileSize(c.TraceFile), bytes);
        if (c.FileIsWav && c.ChannelCount > 1) {
            EXPECT_EQ(fileSize(c.WorkFileRight), bytes);
        }
        EXPECT_TRUE(std::isfinite(c.SampleRate) && c.SampleRate > 0) << c.SampleRate;
        EXPECT_TRUE(std::isfinite(c.FullScale) && c.FullScale > 0) << c.FullScale;
    }

    // A refused file: its one message, no data set, nothing left behind.
    void expectRefused()
    {
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_EQ(workFilesLeft(), std::vector<std::string>{});
    }

    void importEveryVariant()
    {
        const SampleFile& f = GetParam();
        const std::string folder = test::freshFolder("damaged-" + f.name);
        int loaded = 0;
        for (const Variant& v : damagedVariants(f)) {
            SCOPED_TRACE(f.name + ": " + v.what);
            messages.clear();
            const LoadOutcome outcome = importVariant(folder, v);
            ASSERT_NE(outcome, LoadOutcome::Cancelled);
            if (outcome == LoadOutcome::Loaded) {
                ++loaded;
                expectDataSet();
            } else {
                expectRefused();
            }
            discardLoad();
            if (HasFailure())
                return; // the first variant that breaks the rule is enough to see why
        }
        // The whole file itself still reads, so the variants tested the reader, not a refusal.
        messages.clear();
        ASSERT_EQ(importVariant(folder, {"whole", f.bytes, f.companion}),
                  f.loads ? LoadOutcome::Loaded : LoadOutcome::Failed)
            << (messages.empty() ? "" : messages.front());
        discardLoad();
        if (f.loads) {
            EXPECT_GT(loaded, 0);
        }
    }
};

TEST_P(DamagedFiles, LoadWholeOrRefuseWithoutLeavingAWorkFile)
{
    importEveryVariant();
}

} // namespace
} // namespace vx::import

namespace vx::test {
// Parameters print as their file name.
void PrintTo(const SampleFile& f, std::ostream* os)
{
    *os << f.name;
}
} // namespace vx::test

namespace vx::import {
namespace {

std::string sampleName(const ::testing::TestParamInfo<SampleFile>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedFiles, ::testing::ValuesIn([] {
                             std::vector<SampleFile> files = test::binarySampleFiles();
                             for (auto& f : test::textSampleFiles())
                                 files.push_back(std::move(f));
                             return files;
                         }()),
                         sampleName);

// The real instrument files; one placeholder that skips when their folder is absent.
class DamagedRealFiles : public DamagedFiles {};

TEST_P(DamagedRealFiles, LoadWholeOrRefuseWithoutLeavingAWorkFile)
{
    if (GetParam().reader.empty())
        GTEST_SKIP() << "no real data folder at " << VX_REALDATA_DIR;
    importEveryVariant();
}

INSTANTIATE_TEST_SUITE_P(RealData, DamagedRealFiles, ::testing::ValuesIn([] {
                             std::vector<SampleFile> files = test::realSampleFiles(VX_REALDATA_DIR);
                             if (files.empty())
                                 files.push_back({"absent", {}, "", {}, 0, ""});
                             return files;
                         }()),
                         sampleName);

} // namespace
} // namespace vx::import
