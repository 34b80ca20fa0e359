#include "import/csv_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "import/single_trace.h"
#include "import/text_scan.h"
#include "platform/numbers.h"
#include "platform/user_settings.h"

namespace vx::import {

namespace {

// A field longer than this is no number; only this much of it is kept, so a
// line without commas cannot make the reader hold the whole file.
constexpr std::size_t kMaxFieldChars = 4096;

// A field that is not a number; strict reading never yields NaN.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// One field's characters, in a buffer made once per line rather than a
// string grown character by character.
struct CsvField {
    std::array<char, kMaxFieldChars> chars;
    std::size_t size = 0;
    bool cut = false;
    std::string_view text() const { return {chars.data(), size}; }
};

// The state machine of one line over a character source with one character
// of look-ahead (next() and peek() give -1 at the line's end). Calls
// onField(field) for every field; returns the number of fields.
template <class Chars, class OnField>
std::size_t splitFields(Chars& chars, OnField onField)
{
    CsvField field; // only chars [0, size) are ever read
    bool quoted = false;
    std::size_t k = 0;
    auto append = [&](char ch) {
        if (field.size < kMaxFieldChars)
            field.chars[field.size++] = ch;
        else
            field.cut = true;
    };
    auto finish = [&]() {
        ++k;
        onField(static_cast<const CsvField&>(field));
        field.size = 0;
        field.cut = false;
    };
    for (int c = chars.next(); c >= 0; c = chars.next()) {
        if (c == ',') {
            if (quoted)
                append(',');
            else
                finish();
        } else if (c == '"') {
            if (!quoted) {
                quoted = true;
            } else if (chars.peek() == '"') {
                append('"');
                chars.next();
            } else {
                finish();
                quoted = false;
                chars.next(); // normally the separating comma
            }
        } else {
            append(static_cast<char>(c));
        }
    }
    if (field.size > 0 || field.cut)
        finish();
    return k;
}

// Characters of a line held in memory.
struct StringChars {
    std::string_view line;
    std::size_t pos = 0;
    int next() { return pos < line.size() ? static_cast<unsigned char>(line[pos++]) : -1; }
    int peek() const { return pos < line.size() ? static_cast<unsigned char>(line[pos]) : -1; }
};

double fieldNumber(const CsvField& field)
{
    if (field.cut)
        return kNotANumber;
    return num::strict(field.text()).value_or(kNotANumber);
}

// Splits the open line straight out of the block read, each field read as a
// number where it stands, when the line holds no double quote and the block
// holds all of it: onNumber gets what splitFields and fieldNumber would give.
// Otherwise false, with the line left open as it was; onNumber may have been
// called for some fields, which the caller then drops.
template <class OnNumber>
bool splitHeldPlainLine(TextLines& lines, OnNumber onNumber)
{
    const std::string_view held = lines.held();
    if (held.empty())
        return false;
    // The byte after the line's end must be held too (TextLines looks at it).
    const char* const end = held.data() + held.size() - 1;
    auto isFieldEnd = [](char c) { return c == ',' || c == '\n' || c == '\r'; };
    for (const char* p = held.data();;) {
        const char* const field = p;
        double value = kNotANumber;
        const char* stop = num::strictPlainPrefix(field, end, value);
        if (stop == nullptr || stop == end || !isFieldEnd(*stop)) {
            stop = field;
            while (stop != end && !isFieldEnd(*stop) && *stop != '"')
                ++stop;
            if (stop == end || *stop == '"')
                return false;
            value = num::strict(std::string_view(field, static_cast<std::size_t>(stop - field))).value_or(kNotANumber);
        }
        // Only the first kMaxFieldChars characters of a field are kept: a
        // longer one is no number, whatever it reads as.
        if (static_cast<std::size_t>(stop - field) > kMaxFieldChars)
            value = kNotANumber;
        if (*stop == ',') {
            onNumber(value);
            p = stop + 1;
            continue;
        }
        // A trailing comma adds no empty last field.
        if (stop != field)
            onNumber(value);
        lines.closeHeldLine(static_cast<std::size_t>(stop - held.data()));
        return true;
    }
}

// Entries of a column from index 1 on (the titles' entry 0 is never
// converted) must be numbers up to the last row read: the count of entries
// and where the first that is not one lies.
class NumberTally {
public:
    std::size_t size() const { return size_; }
    void add(double v)
    {
        if (size_ >= 1 && std::isnan(v) && firstNotANumber_ > size_)
            firstNotANumber_ = size_;
        ++size_;
    }
    // Whether entries 1 to R - 1 all exist and are numbers.
    bool numbersOfRows(std::int64_t rows) const
    {
        if (rows < 2)
            return true;
        const auto last = static_cast<std::size_t>(rows - 1);
        return last < size_ && last < firstNotANumber_;
    }

private:
    std::size_t size_ = 0;
    std::size_t firstNotANumber_ = std::numeric_limits<std::size_t>::max(); // index 1 on
};

// The text arrays of the design, kept as the numbers their entries convert
// to (NaN for an entry that is not a number). Of the times only entries 4
// and 5 are used as numbers; the others are only checked to be numbers, so
// they are counted rather than kept.
class TimeColumn {
public:
    std::size_t size() const { return tally_.size(); }
    void push_back(double v)
    {
        if (size() < first_.size())
            first_[size()] = v;
        tally_.add(v);
    }
    bool numbersOfRows(std::int64_t rows) const { return tally_.numbersOfRows(rows); }
    // Entry 4 or 5, when it is a number.
    std::optional<double> numberAt(std::size_t index) const
    {
        if (index >= size() || index >= first_.size() || std::isnan(first_[index]))
            return std::nullopt;
        return first_[index];
    }

private:
    std::array<double, 6> first_{};
    NumberTally tally_;
};

// The longest trace the length rule gives: no more samples are ever taken.
constexpr std::size_t kMostSamples = std::size_t{1} << 16;

// The values (from entry 1 on) kept as the samples the trace takes them as:
// 32-bit floats, and with down-sampling one for every group of `step`
// values, their mean (summed in doubles, in order) or the first of them.
// Made as the values arrive, so that the values themselves are never kept.
class ValueColumn {
public:
    ValueColumn(int step, int mode, std::size_t room) : step_(step), thinning_(mode, step)
    {
        samples_.reserve(std::min(room / static_cast<std::size_t>(step) + 1, kMostSamples));
    }
    std::size_t size() const { return tally_.size(); }
    void push_back(double v)
    {
        if (size() >= 1 && samples_.size() < kMostSamples) {
            if (step_ == 1)
                samples_.push_back(static_cast<float>(v));
            else if (const auto thinned = thinning_.push(v))
                samples_.push_back(static_cast<float>(*thinned));
        }
        tally_.add(v);
    }
    bool numbersOfRows(std::int64_t rows) const { return tally_.numbersOfRows(rows); }
    const std::vector<float>& samples() const { return samples_; }

private:
    int step_;
    RunningDecimate<double> thinning_;
    std::vector<float> samples_;
    NumberTally tally_;
};

struct CsvColumns {
    CsvColumns(int step, int mode, std::size_t room) : values(step, mode, room) {}
    TimeColumn times;   // fields 1, 3, 5, ... of every row
    ValueColumn values; // fields 2, 4, 6, ...
    std::int64_t rows = 0; // R
    // The file's lines, the title line included: R, and when the line limit
    // stopped the reading, R and the lines it left unread.
    std::int64_t linesInFile = 0;
    // The first row after the titles that is not numbers only, at least a
    // time and a value (the header block oscilloscopes write before their
    // table); -1 when there is none. It names the cause when the columns
    // are refused.
    std::int64_t firstRowNotNumbers = -1;
};

// Reads at most `lineLimit` rows. Entries past `keep` in either array can
// never be used (the reader looks at indices below R, R <= lineLimit, and at
// times 4 and 5) and are not kept.
std::optional<CsvColumns> loadCsvRows(const ByteSource& source, int lineLimit, int step, int mode)
{
    std::size_t keep = std::max<std::size_t>(static_cast<std::size_t>(lineLimit) + 1, 6);
    // A row takes a byte at least, so no column grows past the file's size:
    // room for every entry it can keep, made once rather than grown.
    const std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(keep), source.size() + 1));
    CsvColumns cols(step, mode, room);
    TextLines lines(source);
    std::vector<double> row, previous;
    auto onNumber = [&](double v) {
        if (row.size() < 2 * keep)
            row.push_back(v);
    };
    while (cols.rows < lineLimit && lines.beginLine()) {
        row.clear();
        // Nearly every line lies inside the block read and has no quotes:
        // split it there, reading its numbers where they stand.
        if (!splitHeldPlainLine(lines, onNumber)) {
            row.clear();
            auto onField = [&](const CsvField& f) { onNumber(fieldNumber(f)); };
            if (auto held = lines.takeLineHeld()) {
                StringChars chars{*held};
                splitFields(chars, onField);
            } else {
                splitFields(lines, onField);
            }
        }
        // An empty line leaves the previous line's fields in place: that row repeats.
        if (!row.empty())
            row.swap(previous);
        if (cols.rows >= 1 && cols.firstRowNotNumbers < 0 &&
            (previous.size() < 2 || std::any_of(previous.begin(), previous.end(), [](double v) { return std::isnan(v); })))
            cols.firstRowNotNumbers = cols.rows;
        for (std::size_t i = 0; i < previous.size(); ++i) {
            if (i % 2 == 0) {
                if (cols.times.size() < keep)
                    cols.times.push_back(previous[i]);
            } else if (cols.values.size() < keep) {
                cols.values.push_back(previous[i]);
            }
        }
        ++cols.rows;
    }
    // The lines the limit left are counted, not kept, so that the user can be
    // told what was cut.
    cols.linesInFile = cols.rows;
    if (cols.rows >= lineLimit)
        for (; lines.beginLine(); lines.skipLine())
            ++cols.linesInFile;
    if (lines.failed())
        return std::nullopt;
    return cols;
}

// Line `row` + 1 of the file as the message shows it: its first characters.
std::string lineText(const ByteSource& source, std::int64_t row)
{
    constexpr std::size_t kShownChars = 60;
    TextLines lines(source);
    for (std::int64_t r = 0; r <= row; ++r)
        if (!lines.beginLine())
            return {};
    bool cut = false;
    std::string text = lines.rest(kShownChars, cut);
    // Control characters would only garble the message box.
    std::replace_if(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }, ' ');
    return cut ? text + "..." : text;
}

// The refusal of columns that are not all numbers, naming the line that
// shows why; "File corrupted!" when no single line does.
ReadResult refuseColumns(const ByteSource& source, const CsvColumns& cols)
{
    if (cols.firstRowNotNumbers < 1)
        return failRead(kFileCorrupted);
    return failReadShowing({csvLineMessage(fileTitleOf(common().ImportPath), cols.firstRowNotNumbers + 1,
                                           lineText(source, cols.firstRowNotNumbers)),
                            platform::MsgIcon::Information});
}

} // namespace

std::string csvLineMessage(const std::string& fileTitle, std::int64_t line, const std::string& text)
{
    return "Line " + std::to_string(line) + " of " + fileTitle + " is not a time and a value: \"" + text + "\"";
}

std::string csvCutMessage(const std::string& fileTitle, std::int64_t rowsInFile, std::int64_t rowsRead, int lineLimit)
{
    const std::string settings = platform::userSettingsPath();
    return fileTitle + " holds " + std::to_string(rowsInFile) + " data rows; only the first " +
           std::to_string(rowsRead) + " were read. To read more, raise MaximumLinesToRead (now " +
           std::to_string(lineLimit) + " lines, the title line included) in the [Settings] section of " +
           (settings.empty() ? std::string("the per-user settings file") : settings) + ".";
}

void reportCsvCut()
{
    const CommonSettings& c = common();
    if (c.FileIsCsv && c.CsvRowsInFile > c.CsvRowsRead)
        platform::showMessage({csvCutMessage(c.FileTitle, c.CsvRowsInFile, c.CsvRowsRead, platform::maximumLinesToRead()),
                               platform::MsgIcon::Exclamation});
}

std::vector<std::string> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    StringChars chars{line};
    splitFields(chars, [&](const CsvField& f) { fields.emplace_back(f.text()); });
    return fields;
}

ReadResult ReadCsvFile()
{
    CommonSettings& c = common();
    auto source = ByteSource::openFile(c.ImportPath);
    if (!source)
        return failRead(kFileCorrupted);
    const int step = downsampleStep();
    auto cols = loadCsvRows(*source, platform::maximumLinesToRead(), step, c.DownsampleMode);
    if (!cols)
        return failRead(kFileCorrupted);
    const std::int64_t r = cols->rows;

    // Every time of the rows read must be a number, although only the fifth
    // and sixth lines' times give the rate.
    const auto time4 = cols->times.numberAt(4);
    const auto time5 = cols->times.numberAt(5);
    if (!cols->times.numbersOfRows(r) || !cols->values.numbersOfRows(r))
        return refuseColumns(*source, *cols);
    if (!time4 || !time5)
        return failRead(kFileCorrupted);

    // The length rules count R - 2 values (the titles and the last row read
    // are left out), divided by the down-sampling step. Without down-sampling
    // the samples are the values of rows 1 to R - 1; with it, one for each
    // whole group of the R - 2 values.
    const std::int64_t x = r - 2;
    const double s = static_cast<double>(x) / step;
    const std::int64_t available = step > 1 ? std::max<std::int64_t>(x, 0) / step : std::max<std::int64_t>(r - 1, 0);
    auto n = traceLengthRule(s, c.PadToPow2);
    if (!n)
        return failRead(kFileCorrupted);

    float timeStep = static_cast<float>(*time5 - *time4);
    if (!(timeStep > 0.0f) || !std::isfinite(timeStep))
        return failRead(kFileCorrupted);

    // With padding the values up to index S - 1 (rounded) are taken, else N.
    const std::vector<float>& samples = cols->values.samples();
    std::int64_t take = c.PadToPow2 ? num::roundHalfEven(s - 1) + 1 : *n;
    take = std::clamp<std::int64_t>(
        take, 0, std::min({static_cast<std::int64_t>(*n), available, static_cast<std::int64_t>(samples.size())}));
    const auto trace = std::span(samples).first(static_cast<std::size_t>(take));
    const float fullScale = textTraceFullScale(trace);
    if (!writeSingleTrace(trace, *n))
        return failRead(writeFailedMessage(c.WorkFile, lastWriteError()));

    // The file information shows this file's size, not the one loaded before.
    c.FileSize = source->size();
    c.SampleRate = 1.0 / static_cast<double>(timeStep);
    c.SamplesPerTrace = *n;
    // The file information lists the sweep as the file holds it: its values
    // and its length in seconds (kept in TimeWindowNs, as for Zon files).
    c.FileSamplesPerTrace = static_cast<int>(std::max<std::int64_t>(x, 0));
    c.TimeWindowNs = static_cast<float>(static_cast<double>(std::max<std::int64_t>(x, 0)) * timeStep);
    c.CsvRowsInFile = std::max<std::int64_t>(cols->linesInFile - 1, 0);
    c.CsvRowsRead = std::max<std::int64_t>(r - 1, 0);
    c.FullScale = fullScale;
    c.VertHalfRange = fullScale;
    return readOk();
}

} // namespace vx::import
