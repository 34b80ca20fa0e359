#include "import/text_scan.h"

#include <algorithm>
#include <span>

namespace vx::import {

ByteCursor::ByteCursor(const ByteSource& source, std::size_t blockBytes)
    : source_(source), blockBytes_(std::max<std::size_t>(blockBytes, 64))
{
}

int ByteCursor::atOutsideBlock(std::int64_t pos)
{
    if (pos < 0 || pos >= source_.size())
        return -1;
    // The block starts where it was first needed, so the look-ahead of a
    // forward scan stays inside it.
    std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(blockBytes_), source_.size() - pos);
    block_.resize(static_cast<std::size_t>(n));
    blockStart_ = pos;
    if (!source_.read(pos, std::span(block_))) {
        block_.clear();
        failed_ = true;
        return -1;
    }
    return block_[0];
}

bool ByteCursor::matches(std::int64_t pos, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (at(pos + static_cast<std::int64_t>(i)) != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

bool TextLines::beginLine()
{
    while (lineOpen_)
        next();
    if (cursor_.at(pos_) < 0)
        return false;
    lineOpen_ = true;
    return true;
}

int TextLines::endLine(int c)
{
    if (!lineOpen_)
        return -1;
    lineOpen_ = false;
    if (c < 0)
        return -1;
    ++pos_;
    if (c == '\r' && cursor_.at(pos_) == '\n')
        ++pos_;
    return -1;
}

std::optional<std::string_view> TextLines::takeLineHeld()
{
    const std::string_view line = held();
    // The byte after the line's end must be held too: closing a line looks
    // at it (for CR LF), and reading it from the next block would replace the
    // bytes the view shows.
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        if (line[k] == '\n' || line[k] == '\r') {
            closeHeldLine(k);
            return line.substr(0, k);
        }
    }
    return std::nullopt;
}

void TextLines::skipLine()
{
    while (lineOpen_) {
        const std::string_view line = held();
        const std::size_t end = line.find_first_of("\r\n");
        // closeHeldLine() needs the byte after the line's end held too.
        if (end != std::string_view::npos && end + 1 < line.size()) {
            closeHeldLine(end);
            return;
        }
        if (end == std::string_view::npos && line.size() > 1)
            pos_ += static_cast<std::int64_t>(line.size() - 1); // the block's last byte is read with the next block
        else
            next();
    }
}

int TextLines::peek()
{
    if (!lineOpen_)
        return -1;
    int c = cursor_.at(pos_);
    return (c == '\n' || c == '\r') ? -1 : c;
}

std::string_view TextLines::restWithoutBlanks(std::span<char> buffer)
{
    std::size_t size = 0;
    for (int c = next(); c >= 0; c = next())
        if (c != ' ' && c != '\t' && size < buffer.size())
            buffer[size++] = static_cast<char>(c);
    return {buffer.data(), size};
}

std::string TextLines::rest(std::size_t maxChars, bool& cut)
{
    std::string out;
    cut = false;
    for (int c = next(); c >= 0; c = next()) {
        if (out.size() < maxChars)
            out += static_cast<char>(c);
        else
            cut = true;
    }
    return out;
}

} // namespace vx::import
