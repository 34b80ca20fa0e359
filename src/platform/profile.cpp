/*
 * Reads and updates settings text while keeping the bytes it has no reason to change. The text is
 * split into lines, each stored apart from its ending; nothing is indexed, so lookups and updates
 * walk the lines and parse them as they go. A file update runs loadForUpdate, set and save in that
 * order and stops before saving when an existing file could not be read. File reading accepts
 * regular files only and reports failure through errno.
 */
#include "platform/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::platform {

namespace {

std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Folds only A to Z, whatever the locale; bytes of non-ASCII letters must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    std::string_view t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    // The first closing bracket ends the name and the rest is ignored: "[ Main ] x" gives "Main".
    // Without one the line is no section, and keyOf refuses it too for its leading bracket.
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line)
{
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    // Splits at the first equals sign, so "a=b=c" is key "a" with value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // Trimmed before the quotes are removed and not again after, so blanks inside them survive.
    std::string_view value = trim(t.substr(eq + 1));
    // Profile values may be quoted to keep surrounding blanks out.
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return KeyLine{trim(t.substr(0, eq)), value};
}

bool readWhole(const std::string& path, std::string& text)
{
    return readRegularFile(path, text);
}

} // namespace

int openRegularFile(const std::string& path)
{
    // Without O_NONBLOCK a named pipe would hold the program in open() until
    // some writer came; a device or a pipe is no settings file anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // Asking the descriptor, not the path, judges the very file that will be read, even if the
    // name is replaced meanwhile.
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        const int error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Plain system calls rather than a stream: the first stream of a process sets
// up its locale, which cost the first import of a session (the per-user
// settings are read then) about half a millisecond.
bool readRegularFile(const std::string& path, std::string& text, std::size_t maxBytes)
{
    text.clear();
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    int error = 0;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so on failure the text may exceed the limit by up to 8192
        // bytes; exactly maxBytes is accepted.
        if (text.size() > maxBytes) {
            error = EFBIG;
            break;
        }
    }
    ::close(fd);
    // Set after close, which may itself change errno; success leaves it at 0.
    errno = error;
    return error == 0;
}

ProfileFile ProfileFile::fromText(std::string_view text)
{
    ProfileFile f;
    // Windows editors begin a UTF-8 file with a byte-order mark: it belongs
    // to no line (else the first section's name would not be found), and
    // the file keeps it when written back.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        f.byteOrderMark_ = kByteOrderMark;
        text.remove_prefix(kByteOrderMark.size());
    }
    // "[A]\r\nk=1" becomes "[A]" ending in CR LF and "k=1" with an empty ending. Text that ends in
    // a line feed yields no extra empty line, so text() gives back the same bytes.
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string_view end;
        if (nl != std::string_view::npos) {
            const bool crlf = !line.empty() && line.back() == '\r';
            if (crlf)
                line.remove_suffix(1);
            end = crlf ? "\r\n" : "\n";
            // Only the first line decides the ending of added lines; text without a line feed
            // keeps the default LF.
            if (f.lines_.empty())
                f.newline_ = end;
        }
        f.lines_.push_back({std::string(line), std::string(end)});
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return f;
}

ProfileFile ProfileFile::load(const std::string& path)
{
    std::string text;
    readWhole(path, text);
    return fromText(text);
}

std::optional<ProfileFile> ProfileFile::loadForUpdate(const std::string& path)
{
    std::error_code ec;
    // A missing file leaves ec clear and gives an empty document to fill; if its existence cannot
    // be determined, ec is set and there is no value.
    if (!std::filesystem::exists(path, ec))
        return ec ? std::nullopt : std::optional<ProfileFile>(ProfileFile{});
    std::string text;
    if (!readWhole(path, text))
        return std::nullopt;
    return fromText(text);
}

// The first match wins; later sections of the same name are searched when an earlier one lacks the
// key.
std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const Line& line : lines_) {
        if (auto s = sectionOf(line.text)) {
            inSection = sameName(*s, section);
            continue;
        }
        if (!inSection)
            continue;
        if (auto k = keyOf(line.text); k && sameName(k->key, key))
            return std::string(k->value);
    }
    return std::nullopt;
}

// Sections of the same name are gathered together and repeated keys stay, in file order.
std::vector<std::pair<std::string, std::string>> ProfileFile::entries(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (auto s = sectionOf(line.text)) {
            inSection = sameName(*s, section);
            continue;
        }
        if (inSection)
            if (auto k = keyOf(line.text))
                out.emplace_back(std::string(k->key), std::string(k->value));
    }
    return out;
}

// With lines "[A]", "x=1", "" and "[B]", setting y in A leaves lastContentInSection at 1 and
// inserts at 2, before the blank line that parts the sections. Only the first section of that name
// is searched; a line added there precedes the same key in a later one, so value() finds the new
// line.
void ProfileFile::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string newLine(trim(key));
    newLine += '=';
    newLine += value;
    bool inSection = false;
    bool sectionFound = false;
    size_t lastContentInSection = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto s = sectionOf(lines_[i].text)) {
            if (inSection)
                break; // the key was not in the (first) matching section
            inSection = sameName(*s, section);
            if (inSection) {
                sectionFound = true;
                lastContentInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (auto k = keyOf(lines_[i].text); k && sameName(k->key, key)) {
            lines_[i].text = newLine; // its ending stays
            return;
        }
        if (!trim(lines_[i].text).empty())
            lastContentInSection = i;
    }
    if (sectionFound) {
        insert(lastContentInSection + 1, std::move(newLine));
        return;
    }
    // Blank lines at the end are dropped, so the new header directly follows the last content.
    while (!lines_.empty() && trim(lines_.back().text).empty())
        lines_.pop_back();
    std::string header = "[";
    header += trim(section);
    header += ']';
    insert(lines_.size(), std::move(header));
    insert(lines_.size(), std::move(newLine));
}

void ProfileFile::insert(std::size_t at, std::string text)
{
    // Without this, adding "y=2" after an unended "k=1" would give the single line "k=1y=2".
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

std::string ProfileFile::text() const
{
    std::string out = byteOrderMark_;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

bool ProfileFile::save(const std::string& path) const
{
    return writeFileAtomically(path, text());
}

// Loads the file anew on each call; a missing key and an empty value both give "".
std::string GetIni(std::string_view section, std::string_view key, std::string_view /*defaultValue*/,
                   const std::string& file)
{
    auto v = ProfileFile::load(file).value(section, key);
    if (!v)
        return {};
    std::string s = *v;
    // A NUL byte ends the value as in a C string; of what is left at most 254 bytes are kept.
    if (size_t nul = s.find('\0'); nul != std::string::npos)
        s.resize(nul);
    if (s.size() > 254)
        s.resize(254);
    return s;
}

bool WriteIni(std::string_view section, std::string_view key, std::string_view value, const std::string& file)
{
    auto f = ProfileFile::loadForUpdate(file);
    // Stopping here keeps an unreadable file from being replaced by one holding this key alone.
    if (!f)
        return false;
    f->set(section, key, value);
    return f->save(file);
}

} // namespace vx::platform
