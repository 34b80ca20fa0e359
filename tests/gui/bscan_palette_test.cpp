// Palette files, colour tables and the checked copies of "Load Palette".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bscan/palette_files.h"
#include "support/test_home.h"

namespace vx::bscan {
namespace {

// Entry i has red i, green 255 - i and the low byte of i * seed as blue, so ramps of different
// seeds differ in blue alone: entry 100 has blue 44 for seed 3 (300 - 256).
Palette ramp(int seed)
{
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = rgbOf(uint8_t(i), uint8_t(255 - i), uint8_t(i * seed));
    return p;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller reads it back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(PaletteFiles, EntriesAreReadFromOffset24WhateverTheHeaderAndFlagsSay)
{
    const Palette p = ramp(3);
    std::vector<uint8_t> bytes = riffPaletteBytes(p);
    // 24 header bytes and 256 entries of 4 bytes: 24 + 1024 = 1048.
    ASSERT_EQ(bytes.size(), 1048u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(paletteFromBytes(bytes), p);
    // A damaged header, flags bytes and a declared count of 16 change nothing.
    bytes[0] = 'X';
    bytes[22] = 16;
    // Entry i starts at 24 + 4 * i, so its flags byte is at 27 + 4 * i; the last one is byte 1047.
    for (size_t i = 0; i < 256; ++i)
        bytes[27 + 4 * i] = 0x55;
    EXPECT_EQ(paletteFromBytes(bytes), p);
    // Only the last entry's flags byte goes; all the colours are still there, yet the table is
    // refused.
    bytes.resize(1047); // one byte short of 256 entries
    EXPECT_FALSE(paletteFromBytes(bytes));
}

TEST(PaletteFiles, MissingOrShortPaletteFallsBackToGrey)
{
    const std::string dir = test::freshFolder("palette-fallback");
    bool fellBack = false;
    EXPECT_EQ(paletteOrGrey(dir + "/none.pal", fellBack), greyPalette());
    EXPECT_TRUE(fellBack);
    writeBytes(dir + "/short.pal", std::vector<uint8_t>(100, 7));
    EXPECT_EQ(paletteOrGrey(dir + "/short.pal", fellBack), greyPalette());
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(paletteOrGrey(dir, fellBack), greyPalette()); // an empty slot names the folder
    EXPECT_TRUE(fellBack);
    writeBytes(dir + "/good.pal", riffPaletteBytes(ramp(5)));
    EXPECT_EQ(paletteOrGrey(dir + "/good.pal", fellBack), ramp(5));
    // The flag was still true from the call before, so a good file must clear it.
    EXPECT_FALSE(fellBack);
    EXPECT_NE(paletteFallbackMessage(dir + "/none.pal").find("none.pal"), std::string::npos);
}

TEST(PaletteFiles, LegendStripShowsIndex255AtTheTopAndKeepsFourthBytes)
{
    const Palette p = ramp(1);
    const std::vector<uint8_t> strip = legendStripBytes(p);
    // 54 header bytes, a colour table of 1024 and 256 rows of 48 bytes: 1078 + 12288 = 13366. The
    // pixels therefore start at 1078.
    ASSERT_EQ(strip.size(), 13366u);
    EXPECT_EQ(strip[1078], 0);           // first stored row: the bottom one
    EXPECT_EQ(strip[1078 + 255 * 48], 255);
    EXPECT_EQ(strip[54 + 4 * 10], 10);    // blue of entry 10 = 10 * seed 1
    EXPECT_EQ(strip[56 + 4 * 10], 10);    // red

    const std::string dir = test::freshFolder("palette-table");
    std::vector<uint8_t> bmp = strip;
    bmp[57] = 0x77; // a fourth byte and a byte past the strip stay
    bmp.push_back(0x42);
    writeBytes(dir + "/pal.bmp", bmp);
    const auto back = recolouredBitmap(dir + "/pal.bmp", ramp(2));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[57], 0x77);
    EXPECT_EQ(back->back(), 0x42);
    // Blue of entry 10 was 10 and is now 10 * seed 2, so the table did change around the bytes
    // that stayed.
    EXPECT_EQ((*back)[54 + 4 * 10], 20);
    writeBytes(dir + "/notbmp.bmp", std::vector<uint8_t>(2000, 1));
    EXPECT_FALSE(recolouredBitmap(dir + "/notbmp.bmp", ramp(2)));
    // The refused file is unchanged on disk.
    EXPECT_EQ(readWholeFile(dir + "/notbmp.bmp"), std::vector<uint8_t>(2000, 1));
}

TEST(PaletteFiles, CheckedCopyReplacesOnlyWithACompleteCopy)
{
    const std::string dir = test::freshFolder("palette-copy");
    writeBytes(dir + "/a.pal", riffPaletteBytes(ramp(1)));
    // The target starts with another ramp, so finding ramp(1) in it later proves the replacement.
    writeBytes(dir + "/b.pal", riffPaletteBytes(ramp(2)));
    EXPECT_TRUE(copyFileChecked(dir + "/a.pal", dir + "/b.pal"));
    EXPECT_EQ(readPalette(dir + "/b.pal"), ramp(1));
    EXPECT_TRUE(copyFileChecked(dir + "/a.pal", dir + "/a.pal")); // the same file stays intact
    EXPECT_EQ(readPalette(dir + "/a.pal"), ramp(1));
    EXPECT_FALSE(copyFileChecked(dir + "/missing.pal", dir + "/b.pal"));
    // A copy that fails for want of a source leaves the target's earlier contents.
    EXPECT_EQ(readPalette(dir + "/b.pal"), ramp(1));
    EXPECT_FALSE(copyFileChecked(dir + "/a.pal", dir + "/no-such-folder/c.pal"));
    // rfind with position 0 matches only at the start of the name, so this looks for the prefix
    // after good and failed copies alike.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind(".vx-", 0), std::string::npos) << "left a temporary file";
}

TEST(PaletteFiles, ShippedPalettesAreFullAndDistinct)
{
    std::vector<Palette> seen;
    for (int k = 1; k <= 8; ++k) {
        const auto p = readPalette(std::string(VX_SOURCE_RESOURCES) + "/pal/pal" + std::to_string(k) + ".pal");
        ASSERT_TRUE(p) << k;
        for (const Palette& q : seen)
            EXPECT_NE(*p, q) << k;
        // Added after the comparisons, so no palette meets itself; palette k ends up at index k -
        // 1.
        seen.push_back(*p);
    }
    EXPECT_EQ(seen[0], greyPalette());
    // Blue-white-red is white at the middle index.
    EXPECT_EQ(seen[2][127], rgbOf(255, 255, 255));
    // 256 entries have no single middle, so both 127 and 128 must be white.
    EXPECT_EQ(seen[2][128], rgbOf(255, 255, 255));
}

} // namespace
} // namespace vx::bscan
