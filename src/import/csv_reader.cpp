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

// The text arrays of the design, kept as the numbers their entries convert
// to (NaN for an entry that is not a number). Index 0 is never converted.
// Of the times only entries 4 and 5 are used as numbers; the others are only
// checked to be numbers, so they are counted rather than kept.
class TimeColumn {
public:
    std::size_t size() const { return size_; }
    void push_back(double v)
    {
        if (size_ < first_.size())
            first_[size_] = v;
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
    // Entry 4 or 5, when it is a number.
    std::optional<double> numberAt(std::size_t index) const
    {
        if (index >= size_ || index >= first_.size() || std::isnan(first_[index]))
            return std::nullopt;
        return first_[index];
    }

private:
    std::array<double, 6> first_{};
    std::size_t size_ = 0;
    std::size_t firstNotANumber_ = std::numeric_limits<std::size_t>::max(); // index 1 on
};

struct CsvColumns {
    TimeColumn times;           // fields 1, 3, 5, ... of every row
    std::vector<double> values; // fields 2, 4, 6, ...
    std::int64_t rows = 0;      // R
};

// Reads at most `lineLimit` rows. Entries past `keep` in either array can
// never be used (the reader looks at indices below R, R <= lineLimit, and at
// times 4 and 5) and are not kept.
std::optional<CsvColumns> loadCsvRows(const ByteSource& source, int lineLimit)
{
    CsvColumns cols;
    std::size_t keep = std::max<std::size_t>(static_cast<std::size_t>(lineLimit) + 1, 6);
    // A row takes a byte at least, so no column grows past the file's size:
    // room for every entry it can keep, made once rather than grown.
    const std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(keep), source.size() + 1));
    cols.values.reserve(room);
    TextLines lines(source);
    std::vector<double> row, previous;
    while (cols.rows < lineLimit && lines.beginLine()) {
        row.clear();
        auto onField = [&](const CsvField& f) {
            if (row.size() < 2 * keep)
                row.push_back(fieldNumber(f));
        };
        // Nearly every line lies inside the block read: split it there.
        if (auto held = lines.takeLineHeld()) {
            StringChars chars{*held};
            splitFields(chars, onField);
        } else {
            splitFields(lines, onField);
        }
        // An empty line leaves the previous line's fields in place: that row repeats.
        if (row.empty())
            row = previous;
        else
            previous = row;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i % 2 == 0) {
                if (cols.times.size() < keep)
                    cols.times.push_back(row[i]);
            } else if (cols.values.size() < keep) {
                cols.values.push_back(row[i]);
            }
        }
        ++cols.rows;
    }
    if (lines.failed())
        return std::nullopt;
    return cols;
}

bool isNumberAt(const std::vector<double>& column, std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(column.size()) &&
           !std::isnan(column[static_cast<std::size_t>(index)]);
}

// Entries 1 to R - 1 of a column, all of which must be numbers (a view of
// the column).
std::optional<std::span<const double>> numbersOfRows(const std::vector<double>& column, std::int64_t rows)
{
    for (std::int64_t i = 1; i <= rows - 1; ++i)
        if (!isNumberAt(column, i))
            return std::nullopt;
    if (rows < 2)
        return std::span<const double>();
    return std::span<const double>(column).subspan(1, static_cast<std::size_t>(rows - 1));
}

} // namespace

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
    auto cols = loadCsvRows(*source, platform::maximumLinesToRead());
    if (!cols)
        return failRead(kFileCorrupted);
    const std::int64_t r = cols->rows;

    // Every time of the rows read must be a number, although only the fifth
    // and sixth lines' times give the rate.
    const auto time4 = cols->times.numberAt(4);
    const auto time5 = cols->times.numberAt(5);
    if (!cols->times.numbersOfRows(r) || !time4 || !time5)
        return failRead(kFileCorrupted);
    auto rowValues = numbersOfRows(cols->values, r);
    if (!rowValues)
        return failRead(kFileCorrupted);
    std::span<const double> values = *rowValues;

    // The length rules count R - 2 values (the titles and the last row read
    // are left out), divided by the down-sampling step.
    const std::int64_t x = r - 2;
    const int step = downsampleStep();
    const double s = static_cast<double>(x) / step;
    std::vector<double> thinned;
    if (step > 1) {
        std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(x, 0));
        thinned.resize(count / static_cast<std::size_t>(step));
        thinned.resize(Decimate<double>(c.DownsampleMode, values.first(count), step, std::span(thinned)));
        values = thinned;
    }
    auto n = traceLengthRule(s, c.PadToPow2);
    if (!n)
        return failRead(kFileCorrupted);

    float timeStep = static_cast<float>(*time5 - *time4);
    if (!(timeStep > 0.0f) || !std::isfinite(timeStep))
        return failRead(kFileCorrupted);

    // With padding the values up to index S - 1 (rounded) are taken, else N.
    std::int64_t take = c.PadToPow2 ? num::roundHalfEven(s - 1) + 1 : *n;
    take = std::clamp<std::int64_t>(take, 0, std::min<std::int64_t>(*n, static_cast<std::int64_t>(values.size())));
    std::vector<float> trace;
    float fullScale = textTraceFullScale(values.first(static_cast<std::size_t>(take)), trace);
    if (!writeSingleTrace(trace, *n))
        return failRead(writeFailedMessage(c.WorkFile));

    // The file information shows this file's size, not the one loaded before.
    c.FileSize = source->size();
    c.SampleRate = 1.0 / static_cast<double>(timeStep);
    c.SamplesPerTrace = *n;
    // The file information lists the sweep as the file holds it: its values
    // and its length in seconds (kept in TimeWindowNs, as for Zon files).
    c.FileSamplesPerTrace = static_cast<int>(std::max<std::int64_t>(x, 0));
    c.TimeWindowNs = static_cast<float>(static_cast<double>(std::max<std::int64_t>(x, 0)) * timeStep);
    c.FullScale = fullScale;
    c.VertHalfRange = fullScale;
    return readOk();
}

} // namespace vx::import
