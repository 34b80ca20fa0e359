#pragma once
// Profile files (VX.ini and friends): bracketed sections of key=value lines.
// Sections and keys match without regard to case and surrounding blanks.
// An update keeps every other line, comment and unknown key where it stands,
// and every line's own ending (CR LF or LF, none after a last line), and
// appends a new key at the end of its section (a new section at the end of
// the file) with the ending of the file's first line. A UTF-8 byte-order
// mark at the start is read past and written back. Saving writes a
// temporary file and renames it over the old one, so an interrupted write
// never leaves a half-written file.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace vx::platform {

class ProfileFile {
public:
    // An empty document.
    ProfileFile() = default;
    // Parses profile text.
    static ProfileFile fromText(std::string_view text);
    // Loads a file; a missing or unreadable file gives an empty document.
    static ProfileFile load(const std::string& path);
    // Like load, but nothing when the file exists and cannot be read, so that
    // an update never replaces a file it could not read.
    static std::optional<ProfileFile> loadForUpdate(const std::string& path);

    // The value of key in section, or nothing when either is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Sets a key, in place when it exists, else at the end of its section.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Every key=value line of a section, keys as written in the file.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    std::string text() const;
    // Writes atomically; false when the file could not be written.
    bool save(const std::string& path) const;

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", or "" after a last line without one
    };
    // Puts a line at `at`, the line before it ended first.
    void insert(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string newline_ = "\n"; // for the lines an update adds
    std::string byteOrderMark_; // the UTF-8 mark the file began with, if any
};

// Reads one key the way the original profile-string call did: the value cut to
// 254 characters, "" when the key or the file does not exist. The default is
// accepted and not used, as in the original.
std::string GetIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                   const std::string& file);

// Writes one key; false when the file could not be written.
bool WriteIni(std::string_view section, std::string_view key, std::string_view value, const std::string& file);

// Opens a file for reading only when it is a regular file, without blocking
// (a named pipe put where a settings file belongs would otherwise hold the
// program in open() for ever): the descriptor, or -1 with errno set, to
// kNotRegularFile for a pipe, a device or a socket and EISDIR for a folder.
int openRegularFile(const std::string& path);

// Reads a whole regular file (opened as above) into `text`; false, errno
// telling why, when it cannot be opened or read or holds more than maxBytes.
bool readRegularFile(const std::string& path, std::string& text, std::size_t maxBytes = SIZE_MAX);

} // namespace vx::platform
