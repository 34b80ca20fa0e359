#pragma once
// Forward reading of a source through one cached block, for the readers that
// search a file for text markers (Tektronix) or read it as lines of text
// (CSV, DAT). A forward scan with short look-aheads costs one read per block,
// never one per byte, and nothing here holds more than a block of the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/byte_source.h"

namespace vx::import {

class ByteCursor {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

    explicit ByteCursor(const ByteSource& source, std::size_t blockBytes = kBlockBytes);

    std::int64_t size() const { return source_.size(); }
    // The byte at pos (0..255), or -1 outside the source or when it cannot be read.
    // Inline for a byte of the block held, as nearly every byte of a scan is.
    int at(std::int64_t pos)
    {
        if (pos >= blockStart_ && pos - blockStart_ < static_cast<std::int64_t>(block_.size()))
            return block_[static_cast<std::size_t>(pos - blockStart_)];
        return atOutsideBlock(pos);
    }
    // The bytes of the block held from pos to its end; empty when pos is
    // outside it.
    std::string_view heldFrom(std::int64_t pos) const
    {
        if (pos < blockStart_ || pos - blockStart_ >= static_cast<std::int64_t>(block_.size()))
            return {};
        const auto offset = static_cast<std::size_t>(pos - blockStart_);
        return {reinterpret_cast<const char*>(block_.data()) + offset, block_.size() - offset};
    }
    // True when the bytes from pos on are exactly `text` (all inside the source).
    bool matches(std::int64_t pos, std::string_view text);
    // True once a read of the file failed (an I/O error, not the end).
    bool failed() const { return failed_; }

private:
    // at() for a byte the block does not hold: reads the block that starts there.
    int atOutsideBlock(std::int64_t pos);
    const ByteSource& source_;
    std::size_t blockBytes_;
    std::vector<std::uint8_t> block_;
    std::int64_t blockStart_ = 0;
    bool failed_ = false;
};

// Lines of text. A line ends at LF, CR or CR LF; the last line of a file may
// lack its end, and a file that ends with a line end has no empty line after it.
class TextLines {
public:
    explicit TextLines(const ByteSource& source) : cursor_(source) {}

    // Opens the next line (skipping what is left of the current one); false
    // at the end of the file.
    bool beginLine();
    // The next character of the open line, or -1 at its end. Inline for a
    // character inside the line, as nearly every one is.
    int next()
    {
        const int c = lineOpen_ ? cursor_.at(pos_) : -1;
        if (c >= 0 && c != '\n' && c != '\r') {
            ++pos_;
            return c;
        }
        return endLine(c);
    }
    // The rest of the open line, taken at once and the line closed, when the
    // block held has all of it and its end; nothing (and nothing taken)
    // otherwise. The view lasts until the next character is read.
    std::optional<std::string_view> takeLineHeld();
    // The bytes the block holds from the open line's next character to the
    // block's end (nothing with no line open): the line's end may be among
    // them or not. For a reader that scans a line where it stands.
    std::string_view held() const { return lineOpen_ ? cursor_.heldFrom(pos_) : std::string_view(); }
    // Closes the open line at held()[k], its end (LF or CR), which must not
    // be the last byte held: closing a line looks at the byte after it.
    void closeHeldLine(std::size_t k)
    {
        pos_ += static_cast<std::int64_t>(k);
        endLine(cursor_.at(pos_));
    }
    // Closes the open line without taking its characters one at a time.
    void skipLine();
    // The character next() would give, without taking it.
    int peek();

    // The open line's characters with blanks, tabs and line ends left out,
    // at most as many as `buffer` holds, put there; the rest of the line is
    // skipped. Lenient number reading ignores those blanks wherever they
    // stand, so the number a line begins with reads the same from this text.
    std::string_view restWithoutBlanks(std::span<char> buffer);
    // The open line's characters, at most maxChars of them (the rest is
    // skipped); `cut` tells whether there were more.
    std::string rest(std::size_t maxChars, bool& cut);

    bool failed() const { return cursor_.failed(); }

private:
    // next() at the line's end, whose character c (-1 at the end of the file
    // or with no line open) it takes: the line is closed.
    int endLine(int c);
    ByteCursor cursor_;
    std::int64_t pos_ = 0;
    bool lineOpen_ = false;
};

} // namespace vx::import
