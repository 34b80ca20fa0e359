#pragma once
// Bytes of a data file, or of a buffer built in memory, read at fixed offsets.
//
// Every read is bounded: a field that does not lie wholly inside the source
// comes back empty (std::nullopt / false), so a damaged header can never make
// a reader look outside the file. Readers whose format relies on reading past
// the end (a last, partly present trace) use readZeroFill, which delivers 0
// for the missing bytes. Files are read with pread in whole blocks; nothing
// here reads one sample per system call.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace vx::import {

// ---- byte order ------------------------------------------------------------------

template <class T>
T byteSwapped(T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
        unsigned char t = b[i];
        b[i] = b[sizeof(T) - 1 - i];
        b[sizeof(T) - 1 - i] = t;
    }
    std::memcpy(&value, b, sizeof(T));
    return value;
}

// Decodes a T stored in byte order `order` at p.
template <class T>
T decodeAs(const std::uint8_t* p, std::endian order)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    if (order != std::endian::native)
        v = byteSwapped(v);
    return v;
}

template <class T>
T decodeLE(const std::uint8_t* p)
{
    return decodeAs<T>(p, std::endian::little);
}

template <class T>
T decodeBE(const std::uint8_t* p)
{
    return decodeAs<T>(p, std::endian::big);
}

// Stores a T little-endian at p (the writers' header fields).
template <class T>
void encodeLE(std::uint8_t* p, T value)
{
    if constexpr (std::endian::native == std::endian::big)
        value = byteSwapped(value);
    std::memcpy(p, &value, sizeof(T));
}

// ---- the source --------------------------------------------------------------------

class ByteSource {
public:
    // A source over a regular file, or nothing when it cannot be opened or is
    // something else (a folder, a named pipe, a device); opening never blocks.
    static std::optional<ByteSource> openFile(const std::string& path);
    // A source over bytes held in memory (tests, or a decoded companion file).
    static ByteSource fromBytes(std::vector<std::uint8_t> bytes);

    // Length in bytes (of the window, for a window).
    std::int64_t size() const { return length_; }

    // True when [offset, offset + count) lies inside the source.
    bool contains(std::int64_t offset, std::int64_t count) const;

    // Reads out.size() bytes at offset; false (out untouched in meaning) when
    // any of them lies outside the source or the file cannot be read.
    bool read(std::int64_t offset, std::span<std::uint8_t> out) const;

    // Reads out.size() bytes at offset; bytes outside the source read as 0.
    // False only when the file itself fails to read (an I/O error).
    bool readZeroFill(std::int64_t offset, std::span<std::uint8_t> out) const;

    // A view of [offset, offset + length), clamped to this source. Offsets of
    // the view count from its own start, and reads past its end zero-fill or
    // fail exactly as at the end of a file (a WAV data chunk followed by more
    // chunks, for instance).
    ByteSource window(std::int64_t offset, std::int64_t length) const;

    // Bounded field reads: empty when the field is not wholly inside.
    template <class T>
    std::optional<T> field(std::int64_t offset, std::endian order) const
    {
        std::uint8_t b[sizeof(T)];
        if (!read(offset, b))
            return std::nullopt;
        return decodeAs<T>(b, order);
    }
    template <class T>
    std::optional<T> le(std::int64_t offset) const
    {
        return field<T>(offset, std::endian::little);
    }
    template <class T>
    std::optional<T> be(std::int64_t offset) const
    {
        return field<T>(offset, std::endian::big);
    }

    // count bytes as characters, or empty when they are not all inside.
    std::optional<std::string> text(std::int64_t offset, std::size_t count) const;

private:
    struct Storage;
    ByteSource(std::shared_ptr<const Storage> storage, std::int64_t base, std::int64_t length)
        : storage_(std::move(storage)), base_(base), length_(length)
    {
    }
    std::shared_ptr<const Storage> storage_;
    std::int64_t base_ = 0;
    std::int64_t length_ = 0;
};

} // namespace vx::import
