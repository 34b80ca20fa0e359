#pragma once
// Waterfall palettes: the 256 colours read from a RIFF palette file, the
// colour table of an 8-bit bitmap, the legend strip and the slot previews in
// pal/Lum/ of the program folder, and the checked copies that "Load Palette"
// makes. Plain code; the windows turn the colours into pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::bscan {

// 0xffRRGGBB, the same layout as a Qt colour value.
using Palette = std::array<uint32_t, 256>;

inline uint32_t rgbOf(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Index i is grey i.
Palette greyPalette();

// The colours of a palette file: entry i is red, green, blue at byte 24 + 4i;
// the header and the flags bytes play no part. None when the file cannot be
// read (not a regular file, larger than any palette) or is shorter than 256
// entries; `why`, when given, then tells which, as a message's reason.
std::optional<Palette> readPalette(const std::string& path, std::string* why = nullptr);
std::optional<Palette> paletteFromBytes(const std::vector<uint8_t>& bytes);

// The palette of a file, or grey when it cannot be read; `fellBack` tells
// which, so the caller can say so once.
Palette paletteOrGrey(const std::string& path, bool& fellBack);

// Text shown when a palette falls back to grey.
std::string paletteFallbackMessage(const std::string& path);

// A RIFF palette file holding the colours (1048 bytes).
std::vector<uint8_t> riffPaletteBytes(const Palette& p);

// ---- 8-bit bitmaps with a colour table at offset 54 ------------------------------

// The 54 header bytes of an uncompressed, bottom-up 8-bit bitmap.
std::vector<uint8_t> bitmapHeader(int width, int height);
// Writes the colours into the colour table of `bmp` (blue, green, red of each
// entry); the fourth bytes and everything else stay as they are.
void setColourTable(std::vector<uint8_t>& bmp, const Palette& p);
// The legend strip: 48 x 256, row k from the bottom holds index k.
std::vector<uint8_t> legendStripBytes(const Palette& p);

// The bytes of the bitmap file at `bmpPath` with its colour table taken from
// the palette; none when it is not an 8-bit bitmap with a full colour table.
std::optional<std::vector<uint8_t>> recolouredBitmap(const std::string& bmpPath, const Palette& p);

// ---- files in the program folder -------------------------------------------------

std::string paletteFolder();          // <program folder>/pal
std::string templateFolder();         // <program folder>/pal/Lum
std::string palettePathOf(const std::string& fileName);
// File name kept in slot 1..8, "" outside.
std::string slotFileName(int slot);
void setSlotFileName(int slot, const std::string& name);

// Copies src to dst through a temporary file in dst's folder, compares the
// copy with the source and only then renames it over dst. False leaves dst
// as it was, errno telling why.
bool copyFileChecked(const std::string& src, const std::string& dst);

// Reads a whole file; none when it cannot be read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);
// Writes a whole file through a temporary file and a rename.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace vx::bscan
