/*
 * Turns palette files into 256 packed colours and back, and puts such colours into 8-bit bitmaps
 * held in memory as byte vectors. Reading checks lengths before it indexes, and failure comes back
 * as an empty optional, which paletteOrGrey turns into grey. Bitmaps are handled at fixed offsets,
 * and setColourTable serves both the new legend strip and a bitmap read from disk. The slot
 * functions read and write file names in the common settings, and copyFileChecked builds on the
 * whole-file read and write.
 */
#include "bscan/palette_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "model/common_settings.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace vx::bscan {

namespace fs = std::filesystem;

namespace {

// Twelve bytes of RIFF header, eight of chunk header, then version and entry count of two bytes
// each: 12 + 8 + 4 = 24.
constexpr size_t kPaletteEntriesAt = 24;
// A 14-byte file header and a 40-byte info header: 14 + 40 = 54. The table's 256 four-byte entries
// then put the pixels at 54 + 1024 = 1078.
constexpr size_t kColourTableAt = 54;
constexpr size_t kPixelsAt = 1078;
constexpr size_t kMaxPaletteFile = 1 << 20; // a palette file is about 1 KB

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Least significant byte first, whatever the host's byte order: 1078 (0x436) is stored as 36 04 00
// 00.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

} // namespace

Palette greyPalette()
{
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = rgbOf(uint8_t(i), uint8_t(i), uint8_t(i));
    return p;
}

std::optional<Palette> paletteFromBytes(const std::vector<uint8_t>& bytes)
{
    // The minimum is 24 + 1024 = 1048 bytes, so the last entry, at 24 + 4 * 255 = 1044, can be
    // read in full. Extra bytes are ignored.
    if (bytes.size() < kPaletteEntriesAt + 256 * 4)
        return std::nullopt;
    Palette p{};
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = kPaletteEntriesAt + 4 * i;
        p[i] = rgbOf(bytes[at], bytes[at + 1], bytes[at + 2]);
    }
    return p;
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    std::error_code ec;
    // With ec the check does not throw: a missing file just counts as not regular.
    if (path.empty() || !fs::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = fs::file_size(path, ec);
    // The limit here is 64 MiB, since bitmaps come through as well as palettes; it is tested
    // before the buffer is allocated.
    if (ec || size > kMaxPaletteFile * 64)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives a short read and is refused.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return std::nullopt;
    return bytes;
}

std::optional<Palette> readPalette(const std::string& path, std::string* why)
{
    std::string text;
    if (!platform::readRegularFile(path, text, kMaxPaletteFile)) {
        if (why)
            *why = platform::fileErrorText(errno);
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    auto p = paletteFromBytes(bytes);
    if (!p && why)
        *why = "it holds " + std::to_string(bytes.size()) + " bytes, too few for the 256 colours of a palette (" +
               std::to_string(kPaletteEntriesAt + 256 * 4) + " bytes)";
    return p;
}

Palette paletteOrGrey(const std::string& path, bool& fellBack)
{
    if (auto p = readPalette(path)) {
        fellBack = false;
        return *p;
    }
    fellBack = true;
    return greyPalette();
}

std::string paletteFallbackMessage(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    return "Palette file " + (name.empty() ? std::string("(none)") : name) +
           " is missing or unreadable. The waterfall uses grey instead.";
}

std::vector<uint8_t> riffPaletteBytes(const Palette& p)
{
    std::vector<uint8_t> b(kPaletteEntriesAt + 256 * 4, 0);
    const char* tags = "RIFF....PAL data";
    for (int i = 0; i < 16; ++i)
        b[i] = uint8_t(tags[i]);
    // The RIFF size leaves out its own tag and size field: 1048 - 8 = 1040. The data chunk's 1028
    // covers version, count and 1024 bytes of entries.
    put32(b, 4, uint32_t(b.size() - 8));
    put32(b, 16, 4 + 256 * 4);
    put16(b, 20, 0x0300);
    put16(b, 22, 256);
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = kPaletteEntriesAt + 4 * i;
        b[at] = uint8_t(p[i] >> 16);
        b[at + 1] = uint8_t(p[i] >> 8);
        b[at + 2] = uint8_t(p[i]);
    }
    return b;
}

std::vector<uint8_t> bitmapHeader(int width, int height)
{
    std::vector<uint8_t> b(kColourTableAt, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, uint32_t(kPixelsAt));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, 8);
    // 2835 pixels per metre is about 72 dots per inch.
    put32(b, 38, 2835);
    put32(b, 42, 2835);
    return b;
}

void setColourTable(std::vector<uint8_t>& bmp, const Palette& p)
{
    // A shorter buffer, such as the bare 54-byte header, grows to hold the full table; a longer
    // one keeps its pixels.
    if (bmp.size() < kPixelsAt)
        bmp.resize(kPixelsAt, 0);
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = kColourTableAt + 4 * i;
        bmp[at] = uint8_t(p[i]);
        bmp[at + 1] = uint8_t(p[i] >> 8);
        bmp[at + 2] = uint8_t(p[i] >> 16);
    }
}

std::vector<uint8_t> legendStripBytes(const Palette& p)
{
    std::vector<uint8_t> b = bitmapHeader(48, 256);
    setColourTable(b, p);
    // Bitmap rows are padded to multiples of four bytes; 48 is one already, so row k starts at
    // exactly 1078 + 48 * k.
    b.resize(kPixelsAt + 48 * 256);
    for (size_t k = 0; k < 256; ++k)
        std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(kPixelsAt + 48 * k), 48, uint8_t(k));
    return b;
}

std::optional<std::vector<uint8_t>> recolouredBitmap(const std::string& bmpPath, const Palette& p)
{
    auto bytes = readWholeFile(bmpPath);
    // The size test comes first so that the fixed offsets after it exist. An info header of 40
    // bytes puts the colour table at 54, where setColourTable writes.
    if (!bytes || bytes->size() < kPixelsAt || (*bytes)[0] != 'B' || (*bytes)[1] != 'M' ||
        get32(*bytes, 14) != 40 || ((*bytes)[28] | (*bytes)[29] << 8) != 8)
        return std::nullopt;
    setColourTable(*bytes, p);
    return bytes;
}

std::string paletteFolder()
{
    return platform::joinPath(platform::programFolder(), "pal");
}

std::string templateFolder()
{
    return platform::joinPath(paletteFolder(), "Lum");
}

std::string palettePathOf(const std::string& fileName)
{
    return platform::joinPath(paletteFolder(), fileName);
}

namespace {
// Points into the shared settings, so a write through it changes the stored name; null outside 1
// to 8.
std::string* slotField(int slot)
{
    CommonSettings& c = common();
    std::string* slots[8] = {&c.PaletteSlot1, &c.PaletteSlot2, &c.PaletteSlot3, &c.PaletteSlot4,
                             &c.PaletteSlot5, &c.PaletteSlot6, &c.PaletteSlot7, &c.PaletteSlot8};
    return slot >= 1 && slot <= 8 ? slots[slot - 1] : nullptr;
}
} // namespace

std::string slotFileName(int slot)
{
    const std::string* s = slotField(slot);
    return s ? *s : std::string();
}

void setSlotFileName(int slot, const std::string& name)
{
    if (std::string* s = slotField(slot))
        *s = name;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return platform::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool copyFileChecked(const std::string& src, const std::string& dst)
{
    std::error_code ec;
    // A missing dst sets ec and yields false instead of throwing, so the copy goes ahead.
    if (fs::equivalent(src, dst, ec))
        return true; // already the same file: nothing to copy
    const auto bytes = readWholeFile(src);
    if (!bytes) {
        errno = errno != 0 ? errno : EIO;
        return false;
    }
    if (!writeWholeFile(dst, *bytes))
        return false; // errno says why
    const auto back = readWholeFile(dst);
    if (back && *back == *bytes)
        return true;
    errno = EIO;
    return false;
}

} // namespace vx::bscan
