/*
 * Recognises a file's kind from its name, keeps the matching kind flags in CommonSettings, and
 * builds the filter list of the import dialog. Three tables drive this: the filter texts, one
 * dialog order per default type, and the pairing of kinds with flags. importFilters turns a
 * default type into an ordered list and records where the Radsys and ERA filters landed. Those
 * positions matter later, because two filters share *.sgy and two share *.sg2, so the pattern
 * alone cannot tell the variants apart.
 */
#include "import/import_kinds.h"

#include <array>
#include <cctype>
#include <utility>

namespace vx::import {

namespace {

// A name shorter than count is taken whole, so substr never starts out of range. toupper is given
// an unsigned char because a negative char, such as a byte of a non-ASCII name, would be undefined
// behaviour.
std::string upperTail(std::string_view name, std::size_t count)
{
    std::string_view tail = name.size() > count ? name.substr(name.size() - count) : name;
    std::string s(tail);
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

struct FilterText {
    const char* description;
    const char* pattern;
};

// Filters 1..12, the numbering of DefaultFileType.
constexpr std::array<FilterText, 12> kFilters{{
    {"WAVE Files(*.wav)", "*.wav"},
    {"Wavestar\xC2\xAE Files(*.SHT)", "*.SHT"},
    {"GSSI Files(*.dzt)", "*.dzt"},
    {"Mal\xC3\xA5 files(*.rd3)", "*.rd3"},
    {"Seismic files(*.sgy)", "*.sgy"},
    {"Radsys files(*.sgy)", "*.sgy"},
    {"Seismic files SEG-2(*sg2)", "*.sg2"},
    {"SensorsSoftware DT1(*dt1)", "*.dt1"},
    {"Zon Files(*.dt)", "*.dt"},
    {"Comma Separated Value (*.CSV)", "*.CSV"},
    {"Dat Files (*.dat)", "*.dat"},
    {"SPRScan ERA SEG-2(*sg2)", "*.sg2"},
}};

// The dialog order for each DefaultFileType 1..12.
constexpr std::array<std::array<int, 12>, 12> kOrders{{
    {1, 2, 3, 4, 5, 6, 7, 12, 8, 9, 10, 11},
    {2, 1, 3, 4, 5, 6, 7, 12, 8, 9, 10, 11},
    {3, 4, 5, 6, 7, 12, 8, 9, 10, 11, 1, 2},
    {4, 3, 5, 6, 7, 12, 8, 9, 10, 11, 1, 2},
    {5, 3, 4, 6, 7, 12, 8, 9, 10, 11, 1, 2},
    {6, 4, 5, 3, 7, 12, 8, 9, 10, 11, 1, 2},
    {7, 12, 4, 5, 3, 6, 8, 9, 10, 11, 1, 2},
    {8, 4, 5, 3, 6, 7, 12, 9, 10, 11, 1, 2},
    {9, 4, 5, 3, 6, 7, 12, 8, 10, 11, 1, 2},
    {10, 4, 5, 3, 6, 7, 12, 8, 9, 11, 1, 2},
    {11, 4, 5, 3, 6, 7, 12, 8, 9, 10, 1, 2},
    {12, 7, 4, 5, 3, 6, 8, 9, 10, 11, 1, 2},
}};

// Each kind's flag, in the order the flags are asked which kind is loaded.
constexpr std::pair<FileKind, bool CommonSettings::*> kKindFlags[] = {
    {FileKind::Wav, &CommonSettings::FileIsWav}, {FileKind::Sht, &CommonSettings::FileIsSht},
    {FileKind::Dzt, &CommonSettings::FileIsDzt}, {FileKind::Rd3, &CommonSettings::FileIsRd3},
    {FileKind::Sgy, &CommonSettings::FileIsSgy}, {FileKind::Sg2, &CommonSettings::FileIsSg2},
    {FileKind::Dt1, &CommonSettings::FileIsDt1}, {FileKind::Dt, &CommonSettings::FileIsDt},
    {FileKind::Csv, &CommonSettings::FileIsCsv}, {FileKind::Dat, &CommonSettings::FileIsDat},
};

} // namespace

FileKind fileKindFromName(std::string_view fileTitle)
{
    // The dot is not part of this comparison, so a bare name ending in the letters matches too.
    // "line.segy" yields "EGY" here, matches nothing, and is caught by the five-character test,
    // which does include the dot.
    const std::string three = upperTail(fileTitle, 3);
    static constexpr std::pair<const char*, FileKind> kFirst[] = {
        {"WAV", FileKind::Wav}, {"SHT", FileKind::Sht}, {"DZT", FileKind::Dzt}, {"RD3", FileKind::Rd3},
        {"SGY", FileKind::Sgy}, {"SG2", FileKind::Sg2}, {"DT1", FileKind::Dt1},
    };
    for (auto [ext, kind] : kFirst)
        if (three == ext)
            return kind;
    // Seismic recorders and processing tools also write the long extensions.
    const std::string five = upperTail(fileTitle, 5);
    if (five == ".SEGY")
        return FileKind::Sgy;
    if (five == ".SEG2")
        return FileKind::Sg2;
    // Cannot take a DT1 or DAT file by mistake: "a.dt1" ends in "T1" and "a.dat" in "AT".
    if (upperTail(fileTitle, 2) == "DT")
        return FileKind::Dt;
    if (three == "CSV")
        return FileKind::Csv;
    if (three == "DAT")
        return FileKind::Dat;
    return FileKind::None;
}

void setFileKindFlags(CommonSettings& c, FileKind kind)
{
    if (kind == FileKind::None)
        return;
    // One pass sets the match and clears the others, so no flag of the previous file survives. A
    // new kind needs a row in kKindFlags, or its flag is neither set nor cleared.
    for (auto [flagKind, flag] : kKindFlags)
        c.*flag = flagKind == kind;
    c.FileIsOwnFormat = false;
}

// Leaves FileIsOwnFormat alone; ReadOwnDataFrom sets it right after this call.
void clearFileKindFlags(CommonSettings& c)
{
    for (const auto& entry : kKindFlags)
        c.*entry.second = false;
}

FileKind fileKindOfFlags(const CommonSettings& c)
{
    for (auto [flagKind, flag] : kKindFlags)
        if (c.*flag)
            return flagKind;
    // Also the answer for an own data file, whose reader clears the ten flags.
    return FileKind::None;
}

std::string ImportFilter::text() const
{
    // The closing bar lets ImportFilterList::text join filters without adding a separator.
    return description + "|" + pattern + "|";
}

ImportFilter importFilter(int type)
{
    // Yields type 0 with empty texts instead of indexing outside kFilters.
    if (type < 1 || type > 12)
        return {};
    const FilterText& f = kFilters[static_cast<std::size_t>(type - 1)];
    return ImportFilter{type, f.description, f.pattern};
}

std::string ImportFilterList::text() const
{
    std::string s;
    for (const auto& f : filters)
        s += f.text();
    return s;
}

std::string bothCases(const std::string& pattern)
{
    std::string lower = pattern, upper = pattern;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A pattern without letters, such as "*.*", would otherwise be listed twice.
    if (lower == upper)
        return pattern;
    // Appended piece by piece: GCC 12 at -O3 takes `"x" + string` for an
    // overlapping copy (-Wrestrict), a false alarm that CI treats as an error.
    lower += ';';
    lower += upper;
    return lower;
}

std::vector<platform::FileFilter> ImportFilterList::dialogFilters() const
{
    // File names on Linux are case-sensitive, and instruments write both
    // MYFILE.DZT and myfile.dzt: every filter lists both spellings.
    std::vector<platform::FileFilter> out;
    for (const auto& f : filters) {
        std::string patterns = bothCases(f.pattern);
        // Compared exactly as spelled in kFilters, so changing the case of those entries would
        // drop the long extension. "*.sgy" becomes "*.sgy;*.SGY;*.segy;*.SEGY".
        const char* longer = f.pattern == "*.sgy" ? "*.segy" : f.pattern == "*.sg2" ? "*.seg2" : nullptr;
        if (longer) {
            patterns += ';';
            patterns += bothCases(longer);
        }
        out.push_back(platform::FileFilter{f.description, patterns});
    }
    return out;
}

ImportFilterList importFilters(int defaultFileType)
{
    ImportFilterList list;
    if (defaultFileType < 1 || defaultFileType > 12)
        return list;
    // The row must hold each type once, or a filter would be missing from the dialog or appear
    // twice.
    const auto& order = kOrders[static_cast<std::size_t>(defaultFileType - 1)];
    for (std::size_t i = 0; i < order.size(); ++i) {
        list.filters.push_back(importFilter(order[i]));
        // Positions count from 1 so that 0 can mean absent. For default type 3 the row starts 3,
        // 4, 5, 6, 7, 12, which puts Radsys at position 4 and ERA at 6.
        if (order[i] == TypeRadsysSegy)
            list.radsysPosition = static_cast<int>(i) + 1;
        if (order[i] == TypeEraSeg2)
            list.eraPosition = static_cast<int>(i) + 1;
    }
    return list;
}

bool isRadsysChoice(const ImportFilterList& list, int selectedPosition)
{
    // Without the zero test, a selected position of 0 would match a list that has no such filter.
    return list.radsysPosition != 0 && selectedPosition == list.radsysPosition;
}

bool isEraChoice(const ImportFilterList& list, int selectedPosition)
{
    return list.eraPosition != 0 && selectedPosition == list.eraPosition;
}

} // namespace vx::import
