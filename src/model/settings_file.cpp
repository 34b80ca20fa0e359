#include "model/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <variant>

#include "model/common_settings.h"
#include "model/default_ini.h"
#include "model/scale_setting.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/seams.h"

namespace vx {

namespace {

using IntField = int CommonSettings::*;
using FloatField = float CommonSettings::*;
using TextField = std::string CommonSettings::*;

enum class Check {
    Range,       // an integer within [min, max]
    PowerOfTwo,  // a power of two within [min, max]
    Positive,    // a float above 0
    AnyFloat,    // any finite float
    Colour,      // decimal colour value 0..0xFFFFFF, kept as text
    Name,        // a non-empty text
    Bandwidth,   // 3 or 10
};

struct Key {
    const char* section;
    const char* name;      // as ReadINI asks for it
    const char* writeName; // as SaveOptions writes it
    std::variant<IntField, FloatField, TextField> field;
    Check check;
    long min = 0;
    long max = 0;
};

constexpr long kI16Min = -32768;
constexpr long kI16Max = 32767;

// Every key, in the order ReadINI reads it.
const Key kKeys[] = {
    {"Gen", "Sp_Samples", "Sp_Samples", &CommonSettings::FftSizeSetting, Check::PowerOfTwo, 2, 65536},
    {"Gen", "Fil", "Fil", &CommonSettings::DefaultFileType, Check::Range, 1, 12},
    {"Gen", "NewDS", "NewDS", &CommonSettings::DownsampleStep, Check::Range, 1, 20},
    {"Gen", "Padding_Int", "Padding_Int", &CommonSettings::PaddingMode, Check::Range, 0, 1},
    {"Gen", "BscanShow", "BscanShow", &CommonSettings::BscanShow, Check::Range, 0, 1},
    {"Gen", "StSp", "StSp", &CommonSettings::StartSpectrum, Check::Range, kI16Min, kI16Max},
    {"Gen", "StPh", "StPh", &CommonSettings::StartPhase, Check::Range, kI16Min, kI16Max},
    {"Gen", "StOs", "StOs", &CommonSettings::StartOscope, Check::Range, kI16Min, kI16Max},
    {"Gen", "StWat", "StWat", &CommonSettings::StartWaterfall, Check::Range, kI16Min, kI16Max},
    {"TimeWindow", "Time_LineColor", "Time_LineColor", &CommonSettings::TimeLineColor, Check::Colour},
    {"TimeWindow", "Time_BackColor", "Time_BackColor", &CommonSettings::TimeBackColor, Check::Colour},
    {"TimeWindow", "Time_GridColor", "Time_GridColor", &CommonSettings::TimeGridColor, Check::Colour},
    {"TimeWindow", "ShowGrid", "ShowGrid", &CommonSettings::TimeShowGrid, Check::Range, 0, 1},
    {"TimeWindow", "Reference", "Reference", &CommonSettings::ReferenceVolts, Check::Positive},
    {"TimeWindow", "ShowVertical", "ShowVertical", &CommonSettings::VerticalUnit, Check::Range, 1, 2},
    {"TimeWindow", "RefDel", "RefDel", &CommonSettings::RefDel, Check::Positive},
    {"TimeWindow", "TimeWindowed", "TimeWindowed", &CommonSettings::TimeWindowed, Check::Range, 0, 1},
    {"TimeWindow", "Osc1Color", "Osc1Color", &CommonSettings::TimeRef1Color, Check::Colour},
    {"TimeWindow", "Osc2Color", "Osc2Color", &CommonSettings::TimeRef2Color, Check::Colour},
    {"FFT", "DrSet", "DrSet", &CommonSettings::XScale, Check::Range, 1, 2},
    {"FFT", "FFT_LineColor", "FFT_LineColor", &CommonSettings::FftLineColor, Check::Colour},
    {"FFT", "FFT_BackColor", "FFT_BackColor", &CommonSettings::FftBackColor, Check::Colour},
    {"FFT", "FFT_GridColor", "FFT_GridColor", &CommonSettings::FftGridColor, Check::Colour},
    {"FFT", "FFT_ShowGrid", "FFT_ShowGrid", &CommonSettings::FftShowGrid, Check::Range, 0, 1},
    // Any window code is accepted here; codes outside 1..10 mean Uniform.
    {"FFT", "FFT_Window", "FFT_Window", &CommonSettings::FftWindow, Check::Range, kI16Min, kI16Max},
    {"FFT", "AverVal", "AverVal", &CommonSettings::AverageCount, Check::Range, 1, 20},
    {"FFT", "YScale", "YScale", &CommonSettings::YScale, Check::Range, 1, 2},
    {"FFT", "AS_Bar", "As_Bar", &CommonSettings::CurveStyle, Check::Range, 0, 1},
    {"FFT", "PlotRange", "PlotRange", &CommonSettings::PlotRange, Check::Range, 1, 100000},
    {"FFT", "Offset_Log", "Offset_Log", &CommonSettings::OffsetLog, Check::Range, -100000, 100000},
    {"FFT", "Offset_Lin", "Offset_Lin", &CommonSettings::OffsetLin, Check::Positive},
    {"FFT", "ModeFFT ", "ModeFFT", &CommonSettings::FftMode, Check::Range, 1, 4},
    {"FFT", "dBFS", "dBFS", &CommonSettings::DbfsRaw, Check::Range, 0, 1},
    {"FFT", "Line1Color", "Line1Color", &CommonSettings::FftRef1Color, Check::Colour},
    {"FFT", "Line2Color", "Line2Color", &CommonSettings::FftRef2Color, Check::Colour},
    {"Fasa", "F_LineColor", "F_LineColor", &CommonSettings::PhaseLineColor, Check::Colour},
    {"Fasa", "F_BackColor", "F_BackColor", &CommonSettings::PhaseBackColor, Check::Colour},
    {"Fasa", "F_GridColor", "F_GridColor", &CommonSettings::PhaseGridColor, Check::Colour},
    {"Fasa", "F_ShowGrid", "F_ShowGrid", &CommonSettings::PhaseShowGrid, Check::Range, 0, 1},
    {"Fasa", "Ph1Color", "Ph1Color", &CommonSettings::PhaseRef1Color, Check::Colour},
    {"Fasa", "Ph2Color", "Ph2Color", &CommonSettings::PhaseRef2Color, Check::Colour},
    {"AnFFT", "THDdB", "THDdB", &CommonSettings::ThdInDb, Check::Range, 0, 1},
    {"AnFFT", "Bred", "Bred", &CommonSettings::BandwidthDb, Check::Bandwidth, 3, 10},
    {"BScan", "PalAd", "PalAd", &CommonSettings::PaletteName, Check::Name},
    {"BScan", "IndP", "IndP", &CommonSettings::PaletteSlotIndex, Check::Range, 0, 7},
    {"BScan", "pal_1", "pal_1", &CommonSettings::PaletteSlot1, Check::Name},
    {"BScan", "pal_2", "pal_2", &CommonSettings::PaletteSlot2, Check::Name},
    {"BScan", "pal_3", "pal_3", &CommonSettings::PaletteSlot3, Check::Name},
    {"BScan", "pal_4", "pal_4", &CommonSettings::PaletteSlot4, Check::Name},
    {"BScan", "pal_5", "pal_5", &CommonSettings::PaletteSlot5, Check::Name},
    {"BScan", "pal_6", "pal_6", &CommonSettings::PaletteSlot6, Check::Name},
    {"BScan", "pal_7", "pal_7", &CommonSettings::PaletteSlot7, Check::Name},
    {"BScan", "pal_8", "pal_8", &CommonSettings::PaletteSlot8, Check::Name},
};

// The order in which SaveOptions writes the keys (a new file gets this layout).
const char* const kWriteOrder[] = {
    "Sp_Samples", "Fil", "NewDS", "Padding_Int", "BscanShow", "StSp", "StPh", "StOs", "StWat",
    "Time_LineColor", "Time_BackColor", "Time_GridColor", "ShowGrid", "Reference", "ShowVertical", "RefDel",
    "TimeWindowed", "Osc1Color", "Osc2Color",
    "DrSet", "FFT_LineColor", "FFT_BackColor", "FFT_GridColor", "FFT_ShowGrid", "FFT_Window", "YScale", "AverVal",
    "Offset_Log", "Offset_Lin", "PlotRange", "ModeFFT", "dBFS", "Line1Color", "Line2Color", "As_Bar",
    "F_LineColor", "F_BackColor", "F_GridColor", "F_ShowGrid", "Ph1Color", "Ph2Color",
    "THDdB", "Bred",
    "PalAd", "IndP", "pal_1", "pal_2", "pal_3", "pal_4", "pal_5", "pal_6", "pal_7", "pal_8",
};

const Key* keyByWriteName(const char* name)
{
    for (const Key& k : kKeys)
        if (std::string_view(k.writeName) == name)
            return &k;
    return nullptr;
}

// Applies one key's text to the record; false when the text is not valid.
bool apply(const Key& key, const std::string& text, CommonSettings& c)
{
    if (auto f = std::get_if<IntField>(&key.field)) {
        auto v = num::strictInt(text, key.min, key.max);
        if (!v)
            return false;
        if (key.check == Check::Bandwidth && *v != 3 && *v != 10)
            return false;
        // The FFT size: every transform and trace length assumes a power of two.
        if (key.check == Check::PowerOfTwo && (*v & (*v - 1)) != 0)
            return false;
        c.*(*f) = static_cast<int>(*v);
        return true;
    }
    if (auto f = std::get_if<FloatField>(&key.field)) {
        auto v = num::strict(text);
        if (!v)
            return false;
        float value = static_cast<float>(*v);
        if (!std::isfinite(value) || (key.check == Check::Positive && !(value > 0)))
            return false;
        c.*(*f) = value;
        return true;
    }
    auto f = std::get<TextField>(key.field);
    if (text.empty())
        return false;
    if (key.check == Check::Colour && !num::strictInt(text, 0, 0xFFFFFF))
        return false;
    c.*f = text;
    return true;
}

std::string textOf(const Key& key, const CommonSettings& c)
{
    if (auto f = std::get_if<IntField>(&key.field))
        return std::to_string(c.*(*f));
    if (auto f = std::get_if<FloatField>(&key.field))
        return num::shortest(c.*(*f));
    return c.*std::get<TextField>(key.field);
}

std::string cutLikeProfileBuffer(std::string s)
{
    if (s.size() > 254)
        s.resize(254);
    return s;
}

// Whether the key stands in the file as the program writes it: any key read
// under the name it is written with (its case and the blanks around it
// aside), and a key read under another spelling ("AS_Bar") where the file
// spells it the program's way.
bool spelledAsWritten(const platform::ProfileFile& file, const Key& key)
{
    std::string_view asked = key.name;
    while (!asked.empty() && asked.back() == ' ')
        asked.remove_suffix(1);
    if (asked == key.writeName)
        return true;
    for (const auto& [name, value] : file.entries(key.section))
        if (name == key.writeName)
            return true;
    return false;
}

// The set of replaced keys last reported, so that every reload does not show
// the same message again.
std::set<std::string>& reportedKeys()
{
    static std::set<std::string> keys;
    return keys;
}

std::function<void(bool)>& allOpenMarkHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

// Why VX.ini could not be read at all, or "" when it could.
std::string unreadableReason(const std::string& path)
{
    const int fd = platform::openRegularFile(path);
    if (fd < 0)
        return platform::fileErrorText(errno);
    ::close(fd);
    return {};
}

// One short message whatever the number of keys: a message of a line per key
// would grow taller than the screen for an empty file.
std::string replacedKeysMessage(const std::vector<std::string>& replaced, const std::string& unwritable,
                                const std::string& unreadable)
{
    if (!unwritable.empty())
        return "VX.ini could not be written (" + unwritable + "); every setting has its default value.";
    if (!unreadable.empty())
        return "VX.ini could not be read (" + unreadable + "); every setting has its default value.";
    if (replaced.size() == std::size(kKeys))
        return "VX.ini holds none of its settings; every setting has its default value.";
    constexpr std::size_t kNamed = 6;
    const bool one = replaced.size() == 1;
    std::string text = std::to_string(replaced.size()) + (one ? " setting in VX.ini was" : " settings in VX.ini were") +
                       " missing or not valid and now " + (one ? "has its default value: " : "have their default values: ");
    for (std::size_t i = 0; i < replaced.size() && i < kNamed; ++i)
        text += (i ? ", " : "") + replaced[i];
    if (replaced.size() > kNamed)
        text += " and " + std::to_string(replaced.size() - kNamed) + " more";
    return text + ".";
}

} // namespace

void setAllOpenMarkHandler(std::function<void(bool marked)> handler)
{
    allOpenMarkHandler() = std::move(handler);
}

std::vector<std::string> ReadINI()
{
    CommonSettings& c = common();
    const std::string path = platform::iniPath();
    std::error_code ec;
    // Why a first start could not write the shipped settings (a full disk, a
    // read-only folder or file system): the reason the message gives, not the
    // missing file's, nor the missing program folder's.
    std::string writeError;
    if (!std::filesystem::exists(path, ec) &&
        (!platform::ensureFolderOf(path) || !platform::writeFileAtomically(path, shippedIniText())))
        writeError = platform::fileErrorText(errno);

    const platform::ProfileFile file = platform::ProfileFile::load(path);
    const platform::ProfileFile shipped = platform::ProfileFile::fromText(shippedIniText());

    std::vector<std::string> replaced;
    for (const Key& key : kKeys) {
        std::string text = cutLikeProfileBuffer(file.value(key.section, key.name).value_or(""));
        if (apply(key, text, c))
            continue;
        replaced.emplace_back(std::string(key.section) + "/" + key.writeName);
        apply(key, cutLikeProfileBuffer(shipped.value(key.section, key.name).value_or("")), c);
    }

    c.SamplesPerTrace = c.FftSizeSetting;
    // The vertical scale in the fields is the settings' now.
    c.HeldScaleSetting.reset();
    if (allOpenMarkHandler())
        allOpenMarkHandler()(allStartViewsOn());
    if (c.DbfsRaw == 0)
        c.ShowAsDbfs = false;
    else if (c.DbfsRaw == 1)
        c.ShowAsDbfs = true;
    if (c.YScale == 1)
        c.YScaleLinear = true;
    else if (c.YScale == 2)
        c.YScaleLinear = false;
    if (c.PaddingMode == 0)
        c.PadToPow2 = false;
    else if (c.PaddingMode == 1)
        c.PadToPow2 = true;
    if (c.FftWindow < 1 || c.FftWindow > 10)
        c.FftWindow = WindowUniform;
    // Every start and reload begins with the raw time trace; the key keeps the
    // user's last choice for the options dialog.
    c.TimeWindowed = 0;

    if (!replaced.empty()) {
        std::set<std::string> now(replaced.begin(), replaced.end());
        if (now != reportedKeys()) {
            reportedKeys() = now;
            platform::showMessage(
                {replacedKeysMessage(replaced, writeError, unreadableReason(path)), platform::MsgIcon::Exclamation,
                 platform::MsgButtons::Ok});
        }
    } else {
        reportedKeys().clear();
    }
    return replaced;
}

bool SaveOptions()
{
    CommonSettings& c = common();
    // Sp_Samples is the FFT size the user chose, not the trace length of the
    // file that happens to be loaded.
    if (c.FftSizeSetting <= 0)
        c.FftSizeSetting = c.SamplesPerTrace;
    c.YScale = c.YScaleLinear ? 1 : 2;
    c.DbfsRaw = c.ShowAsDbfs ? 1 : 0;
    if (c.FftWindow < 1 || c.FftWindow > 10)
        c.FftWindow = WindowUniform;

    // The vertical scale as the settings hold it, not a loaded data set's own.
    CommonSettings stored;
    const VerticalScale scale = scaleSetting(c);
    const auto textFor = [&](const Key& key) {
        if (auto f = std::get_if<FloatField>(&key.field); f && *f == &CommonSettings::ReferenceVolts)
            return num::shortest(scale.ReferenceVolts);
        if (auto f = std::get_if<FloatField>(&key.field); f && *f == &CommonSettings::RefDel)
            return num::shortest(scale.RefDel);
        if (auto f = std::get_if<IntField>(&key.field); f && *f == &CommonSettings::VerticalUnit)
            return std::to_string(scale.VerticalUnit);
        return textOf(key, c);
    };

    const std::string path = platform::iniPath();
    int error = 0;
    {
        auto file = platform::ProfileFile::loadForUpdate(path);
        if (!file) {
            error = errno != 0 ? errno : EIO;
        } else {
            for (const char* name : kWriteOrder) {
                const Key* key = keyByWriteName(name);
                if (!key)
                    continue;
                const std::string text = textFor(*key);
                // A value the file holds already keeps the text it is held
                // in ("5.0" stays "5.0"): a setting the user did not change
                // is not written again. (A key the file spells otherwise,
                // "AS_Bar", is written in the program's own spelling.)
                if (auto held = file->value(key->section, key->name);
                    held && spelledAsWritten(*file, *key) &&
                    apply(*key, cutLikeProfileBuffer(*held), stored) && textOf(*key, stored) == text)
                    continue;
                file->set(key->section, key->writeName, text);
            }
            // A program folder that is not there (it could not be made at
            // start-up) is made now, or its reason given.
            if (!platform::ensureFolderOf(path) || !file->save(path))
                error = errno;
        }
    }
    // The caller names the reason; nothing above may replace it.
    errno = error;
    return error == 0;
}

bool SaveReferColors_toINI()
{
    const CommonSettings& c = common();
    const std::string path = platform::iniPath();
    auto file = platform::ProfileFile::loadForUpdate(path);
    if (!file)
        return false;
    file->set("TimeWindow", "Osc1Color", c.TimeRef1Color);
    file->set("TimeWindow", "Osc2Color", c.TimeRef2Color);
    file->set("FFT", "Line1Color", c.FftRef1Color);
    file->set("FFT", "Line2Color", c.FftRef2Color);
    file->set("Fasa", "Ph1Color", c.PhaseRef1Color);
    file->set("Fasa", "Ph2Color", c.PhaseRef2Color);
    return file->save(path);
}

bool allStartViewsOn()
{
    const CommonSettings& c = common();
    return c.StartSpectrum == 1 && c.StartPhase == 1 && c.StartOscope == 1 && c.StartWaterfall == 1;
}

} // namespace vx
