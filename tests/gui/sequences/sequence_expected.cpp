/*
 * Derives expected values by plain arithmetic and direct file reads, with no state kept between
 * calls. Trace geometry, trace means and zoom windows each come back as an optional, so "no
 * answer" stays distinct from a result of zero. The settings check has two inputs that meet at the
 * end: parseIni turns the file's text into a map with lower-case names, expectedIni turns the
 * settings into a list of keys and texts, and iniDifferences looks each listed key up in the map.
 * Keys that are only in the file are not reported, since the comparison walks the expected list.
 */
#include "gui/sequences/sequence_expected.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vx::test::seq {
namespace {

// The largest last position a trace scroll bar takes.
constexpr int64_t kLastPosition = 32767;

// Nearest integer, a half to the even neighbour.
int64_t nearestEven(double v)
{
    // Only an exact half looks at the parity of the floor: 2.5 stays at 2, 3.5 goes up to 4. The
    // fmod test is against 0 rather than 1 because it yields -1 for a negative odd floor.
    const double f = std::floor(v), rest = v - f;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0))
        return static_cast<int64_t>(f) + 1;
    return static_cast<int64_t>(f);
}

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a signed char above 127 would give.
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string trimmed(const std::string& s)
{
    // The carriage return counts as a blank, so a line ending in CR LF loses its CR here. Once a
    // first non-blank is found, the search for the last one cannot fail.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The shortest decimal text that reads back as the same float.
std::string floatText(float v)
{
    char buf[64];
    // Nine significant digits are enough to restore any finite float, so the loop ends with a
    // faithful text at the latest there. 0.1f already stops at one digit, as "0.1", where a fixed
    // nine would print 0.100000001.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v)
            break;
    }
    return buf;
}

} // namespace

std::optional<TraceGeometry> traceGeometry(int64_t fileBytes, int n, bool averaged, int averageCount, std::string* why)
{
    if (n <= 0) {
        if (why)
            *why = "no trace length";
        return std::nullopt;
    }
    TraceGeometry g;
    // The division drops an incomplete trace at the end of the file. The 64-bit factor comes first
    // so that the product with n cannot overflow an int.
    g.traces = fileBytes / (int64_t{4} * n);
    const int64_t t = g.traces;
    if (averaged && averageCount >= 1) {
        // What the user expects of Average mode: every whole group of the
        // file in reach, End on the last; with more groups than a scroll bar
        // has positions, positions a whole number of groups apart that still
        // span the file. With fewer traces than a group, one position.
        int64_t step = averageCount;
        // Positions are numbered from 0, so kLastPosition + 1 of them fit. With 100000 traces in
        // groups of 2 there are 50000 groups, too many; the step grows to 4, which gives 25000
        // positions and a last one of 24999.
        while (t / step > kLastPosition + 1)
            step += averageCount;
        g.step = step;
        // With fewer traces than one step the quotient is 0, and the lower bound turns the
        // resulting -1 into position 0.
        g.last = std::max<int64_t>(t / step - 1, 0);
    } else if (t > kLastPosition) {
        // Each of 2..10 that divides the count; the largest decides.
        int64_t step = 0;
        // The loop runs upwards and overwrites, so the largest divisor remains: 40000 traces
        // divide by 2, 4, 5, 8 and 10, giving step 10 and last position 3999.
        for (int64_t k = 2; k <= 10; ++k)
            if (t % k == 0)
                step = k;
        // The test for 0 must come first, as it also guards the division. 400000 traces fail on
        // the second part: even step 10 leaves 40000 positions.
        if (step == 0 || t / step - 1 > kLastPosition) {
            if (why)
                *why = std::to_string(t) + " traces have no step from 2 to 10 that fits a scroll bar";
            return std::nullopt;
        }
        g.step = step;
        g.last = t / step - 1;
    } else {
        // The step stays at its default of 1 here, one position per trace; an empty file and a
        // single trace both give position 0.
        g.last = t > 1 ? t - 1 : 0;
    }
    g.stepBytes = g.step * n * 4;
    return g;
}

std::optional<std::vector<double>> meanOfTraces(const std::string& workFile, int n, int64_t first, int64_t count)
{
    if (n <= 0 || count <= 0 || first < 0)
        return std::nullopt;
    std::ifstream in(workFile, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<double> sum(static_cast<size_t>(n), 0.0);
    std::vector<float> trace(static_cast<size_t>(n));
    // `first` is 64 bits wide and leads the product, so offsets beyond 2 GB are computed without
    // overflow.
    in.seekg(static_cast<std::streamoff>(first * n * 4));
    for (int64_t j = 0; j < count; ++j) {
        // A short read fails the whole call, so a mean over fewer than `count` traces is never
        // returned. A start beyond the end of the file also ends here.
        if (!in.read(reinterpret_cast<char*>(trace.data()), static_cast<std::streamsize>(n * 4)))
            return std::nullopt;
        // The sums are kept in double, so adding many float traces loses little precision before
        // the division.
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += trace[i];
    }
    for (double& v : sum)
        v /= static_cast<double>(count);
    return sum;
}

std::optional<ZoomWindow> zoomWindowOfDrag(int first, int count, int width, int n, double x0, double x1)
{
    if (width <= 0)
        return std::nullopt;
    // Scales a plot column to a sample offset within the window, with columns left of the plot
    // taken as 0. For 256 samples on 512 pixels, column 5 gives 2.5 and so 2, column 7 gives 3.5
    // and so 4; with `first` at 100 that drag selects 102 up to, not including, 104.
    const auto sampleAt = [&](double x) { return nearestEven(std::max(0.0, count / static_cast<double>(width) * x)); };
    const int64_t from = sampleAt(x0), to = sampleAt(x1);
    if (to - from < 1)
        return std::nullopt;
    // The end is limited by the trace length, not by the window shown, so a drag past the plot's
    // right edge can reach samples beyond the window. The length is checked again below because
    // this limit can leave nothing.
    const int64_t start = first + from, end = std::min<int64_t>(first + to, n);
    if (end - start < 1)
        return std::nullopt;
    return ZoomWindow{static_cast<int>(start), static_cast<int>(end)};
}

IniKeys parseIni(const std::string& text)
{
    IniKeys keys;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        // Both characters must match, so the line has at least two and the length passed to substr
        // cannot wrap. A heading that occurs twice continues the same section.
        if (line.front() == '[' && line.back() == ']') {
            section = lower(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first equals sign splits the line, so a value may itself contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The first of two keys of the same name is the one a read finds.
        keys[section].emplace(lower(trimmed(line.substr(0, eq))), trimmed(line.substr(eq + 1)));
    }
    return keys;
}

std::vector<ExpectedKey> expectedIni(const CommonSettings& c)
{
    using K = ExpectedKey::Kind;
    std::vector<ExpectedKey> out;
    // The three helpers fix the kind along with the text, and the kind later decides how leniently
    // the file's value is compared.
    const auto integer = [&](const char* s, const char* k, int64_t v) {
        out.push_back({s, k, std::to_string(v), K::Integer});
    };
    const auto real = [&](const char* s, const char* k, float v) { out.push_back({s, k, floatText(v), K::Float}); };
    const auto text = [&](const char* s, const char* k, const std::string& v) { out.push_back({s, k, v, K::Text}); };
    // The FFT size the user chose, not the trace length of the file loaded.
    integer("Gen", "Sp_Samples", c.FftSizeSetting > 0 ? c.FftSizeSetting : c.SamplesPerTrace);
    integer("Gen", "Fil", c.DefaultFileType);
    integer("Gen", "NewDS", c.DownsampleStep);
    integer("Gen", "Padding_Int", c.PaddingMode);
    integer("Gen", "BscanShow", c.BscanShow);
    integer("Gen", "StSp", c.StartSpectrum);
    integer("Gen", "StPh", c.StartPhase);
    integer("Gen", "StOs", c.StartOscope);
    integer("Gen", "StWat", c.StartWaterfall);
    text("TimeWindow", "Time_LineColor", c.TimeLineColor);
    text("TimeWindow", "Time_BackColor", c.TimeBackColor);
    text("TimeWindow", "Time_GridColor", c.TimeGridColor);
    integer("TimeWindow", "ShowGrid", c.TimeShowGrid);
    // A loaded data set's own vertical scale stands in the fields while the
    // settings' one is held aside: the file keeps the settings'.
    const bool held = c.HeldScaleSetting.has_value();
    // Reference, ShowVertical and RefDel must come from the same source; mixing the held scale
    // with the fields' one would describe a scale that was never set.
    real("TimeWindow", "Reference", held ? c.HeldScaleSetting->ReferenceVolts : c.ReferenceVolts);
    integer("TimeWindow", "ShowVertical", held ? c.HeldScaleSetting->VerticalUnit : c.VerticalUnit);
    real("TimeWindow", "RefDel", held ? c.HeldScaleSetting->RefDel : c.RefDel);
    integer("TimeWindow", "TimeWindowed", c.TimeWindowed);
    text("TimeWindow", "Osc1Color", c.TimeRef1Color);
    text("TimeWindow", "Osc2Color", c.TimeRef2Color);
    integer("FFT", "DrSet", c.XScale);
    text("FFT", "FFT_LineColor", c.FftLineColor);
    text("FFT", "FFT_BackColor", c.FftBackColor);
    text("FFT", "FFT_GridColor", c.FftGridColor);
    integer("FFT", "FFT_ShowGrid", c.FftShowGrid);
    // A window number outside 1 to 10 is expected in the file as 10.
    integer("FFT", "FFT_Window", c.FftWindow >= 1 && c.FftWindow <= 10 ? c.FftWindow : 10);
    integer("FFT", "YScale", c.YScaleLinear ? 1 : 2);
    integer("FFT", "AverVal", c.AverageCount);
    integer("FFT", "Offset_Log", c.OffsetLog);
    real("FFT", "Offset_Lin", c.OffsetLin);
    integer("FFT", "PlotRange", c.PlotRange);
    integer("FFT", "ModeFFT", c.FftMode);
    integer("FFT", "dBFS", c.ShowAsDbfs ? 1 : 0);
    text("FFT", "Line1Color", c.FftRef1Color);
    text("FFT", "Line2Color", c.FftRef2Color);
    integer("FFT", "As_Bar", c.CurveStyle);
    text("Fasa", "F_LineColor", c.PhaseLineColor);
    text("Fasa", "F_BackColor", c.PhaseBackColor);
    text("Fasa", "F_GridColor", c.PhaseGridColor);
    integer("Fasa", "F_ShowGrid", c.PhaseShowGrid);
    text("Fasa", "Ph1Color", c.PhaseRef1Color);
    text("Fasa", "Ph2Color", c.PhaseRef2Color);
    integer("AnFFT", "THDdB", c.ThdInDb);
    integer("AnFFT", "Bred", c.BandwidthDb);
    text("BScan", "PalAd", c.PaletteName);
    integer("BScan", "IndP", c.PaletteSlotIndex);
    // The array's order ties slot i to the key pal_(i+1), so the first entry belongs to pal_1.
    const std::string* const slots[] = {&c.PaletteSlot1, &c.PaletteSlot2, &c.PaletteSlot3, &c.PaletteSlot4,
                                        &c.PaletteSlot5, &c.PaletteSlot6, &c.PaletteSlot7, &c.PaletteSlot8};
    for (int i = 0; i < 8; ++i)
        out.push_back({"BScan", "pal_" + std::to_string(i + 1), *slots[i], K::Text});
    return out;
}

std::string iniDifferences(const IniKeys& file, const std::vector<ExpectedKey>& expected)
{
    std::string out;
    for (const ExpectedKey& e : expected) {
        // Names are folded here just as parseIni folds them, while the messages keep the spelling
        // of the expected key.
        const auto section = file.find(lower(e.section));
        const std::string* found = nullptr;
        if (section != file.end())
            if (const auto key = section->second.find(lower(e.key)); key != section->second.end())
                found = &key->second;
        if (!found) {
            out += "    [" + e.section + "] " + e.key + " missing, expected \"" + e.text + "\"\n";
            continue;
        }
        const std::string& held = *found;
        bool same = held == e.text;
        // Numbers that differ as text get a second comparison by value, so "0.50" matches "0.5".
        // An empty value is kept out because it would convert to 0 and pass for a setting of 0.
        if (!same && e.kind != ExpectedKey::Kind::Text && !held.empty()) {
            char* endHeld = nullptr;
            if (e.kind == ExpectedKey::Kind::Integer) {
                const long long v = std::strtoll(held.c_str(), &endHeld, 10);
                // The conversion must reach the end of the text, otherwise "7x" would count as 7.
                same = *endHeld == '\0' && v == std::strtoll(e.text.c_str(), nullptr, 10);
            } else {
                // Both texts are read as float, not double, so two spellings that round to the
                // same float are equal, such as "0.1" and "0.100000001".
                const float v = std::strtof(held.c_str(), &endHeld);
                same = *endHeld == '\0' && v == std::strtof(e.text.c_str(), nullptr);
            }
        }
        if (!same)
            out += "    [" + e.section + "] " + e.key + "=" + held + ", the setting in force is \"" + e.text + "\"\n";
    }
    return out;
}

} // namespace vx::test::seq
