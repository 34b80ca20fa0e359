/*
 * Turns spectrum, time and phase reference curves into byte images of a fixed layout and back, and
 * stores those images as files. The encoders fill a zeroed buffer at fixed offsets; the decoders
 * test the tag, then the header, then the array, and give a value only when all of it passes.
 * Offsets and tags are shared knowledge of each encoder and its decoder, so the two must change
 * together. readRefFile puts opening the file in front of a decoder and tells the failures apart
 * by status. Copying ends in writeRefFile, so it replaces its target the same way as writing.
 */
#include "import/reference_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"

namespace vx::import {

namespace {

constexpr std::string_view kSpectrumTag = "Vornad";
constexpr std::string_view kTimeTag = "pno";
// Differs from the extension of phase files, pnp: the decoder goes by this tag and never sees the
// file name.
constexpr std::string_view kPhaseTag = "pnf";

// Builds one file image. The buffer gets its full size at construction and never grows, and put
// does not check bounds, so each offset plus the size of its value must stay within headerBytes +
// 4 * values. Bytes no call writes stay 0.
class Encoder {
public:
    Encoder(std::int64_t headerBytes, std::size_t values) : bytes_(headerBytes + 4 * values, 0) {}

    void tag(std::string_view text) { std::copy(text.begin(), text.end(), bytes_.begin()); }
    // The type of the value decides how wide the field is, so a member's type is part of the
    // layout: the int16 window at 49 ends just where peakDb begins at 51.
    template <class T>
    void put(std::int64_t offset, T value)
    {
        encodeLE(bytes_.data() + offset, value);
    }
    void array(std::int64_t offset, const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            put(offset + 4 * static_cast<std::int64_t>(i), values[i]);
    }
    // Moves the buffer out, so this must be the last call on an Encoder.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

bool allOf(const std::vector<float>& values, bool (*ok)(float))
{
    return std::all_of(values.begin(), values.end(), ok);
}

// A magnitude: a finite number, never below 0.
bool magnitude(float v) { return std::isfinite(v) && v >= 0; }
bool finite(float v) { return std::isfinite(v); }
// A phase in degrees as the phase pass gives it: a half turn either way, with
// room for the rounding of the conversion from radians.
bool phaseDegrees(float v) { return std::isfinite(v) && std::fabs(v) <= 180.01f; }

bool hasTag(const ByteSource& src, std::string_view tag) { return src.text(0, tag.size()) == std::string(tag); }

// count + 1 floats from offset, or empty when the file ends before them.
std::optional<std::vector<float>> readArray(const ByteSource& src, std::int64_t offset, std::int32_t count)
{
    // Widened before the addition. Callers have already held count to its limit, which bounds the
    // allocation below: 32768 bins give 32769 floats, 131076 bytes.
    const std::int64_t n = static_cast<std::int64_t>(count) + 1;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(4 * n));
    if (!src.read(offset, raw))
        return std::nullopt;
    std::vector<float> out(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = decodeLE<float>(raw.data() + 4 * i);
    return out;
}

template <class T, class Decode>
RefRead<T> readRefFile(const std::string& path, Decode decode)
{
    // With an error_code the query reports failure instead of throwing; a folder, or a path that
    // cannot be queried, also ends up as Missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {RefFileStatus::Missing, std::nullopt};
    auto src = ByteSource::openFile(path);
    if (!src)
        return {RefFileStatus::Unreadable, std::nullopt};
    auto ref = decode(*src);
    if (!ref)
        return {RefFileStatus::WrongFormat, std::nullopt};
    return {RefFileStatus::Ok, std::move(ref)};
}

} // namespace

// ---- layouts ---------------------------------------------------------------------

std::vector<std::uint8_t> encodeSpectrumRef(const SpectrumRefFile& ref)
{
    // The array is sized by the elements given, not by bins. Decoding reads bins + 1 of them, so
    // bins = 4 needs at least 5 amplitudes (79 + 20 = 99 bytes); with fewer the file is refused,
    // and further ones are ignored.
    Encoder e(kSpectrumRefHeaderBytes, ref.amplitudes.size());
    e.tag(kSpectrumTag);
    e.put(11, ref.freqMax);
    e.put(20, ref.fullScale);
    e.put(26, ref.binWidth);
    e.put(39, ref.bins);
    e.put(49, ref.window);
    e.put(51, ref.peakDb);
    e.array(kSpectrumRefHeaderBytes, ref.amplitudes);
    return e.take();
}

std::vector<std::uint8_t> encodeTimeRef(const TimeRefFile& ref)
{
    Encoder e(kTimeRefHeaderBytes, ref.samples.size());
    e.tag(kTimeTag);
    e.put(9, ref.count);
    e.put(19, ref.scale);
    e.put(29, ref.timeRange);
    e.array(kTimeRefHeaderBytes, ref.samples);
    return e.take();
}

std::vector<std::uint8_t> encodePhaseRef(const PhaseRefFile& ref)
{
    Encoder e(kPhaseRefHeaderBytes, ref.degrees.size());
    e.tag(kPhaseTag);
    e.put(9, ref.freqMax);
    e.put(20, ref.count);
    e.put(29, ref.binWidth);
    e.array(kPhaseRefHeaderBytes, ref.degrees);
    return e.take();
}

std::optional<SpectrumRefFile> decodeSpectrumRef(const ByteSource& src)
{
    if (!hasTag(src, kSpectrumTag))
        return std::nullopt;
    SpectrumRefFile ref;
    const auto freqMax = src.le<float>(11);
    const auto fullScale = src.le<std::int32_t>(20);
    const auto binWidth = src.le<float>(26);
    const auto bins = src.le<std::int32_t>(39);
    const auto window = src.le<std::int16_t>(49);
    const auto peakDb = src.le<double>(51);
    // Presence comes first, as the range test below dereferences all six.
    if (!freqMax || !fullScale || !binWidth || !bins || !window || !peakDb)
        return std::nullopt;
    // The limits on bins must hold before readArray turns it into a size. The peak level may be
    // negative and need only be finite.
    if (!positiveFinite(*freqMax) || !positiveFinite(*binWidth) || *fullScale <= 0 || *bins < 1 ||
        *bins > kMaxRefBins || *window < 1 || *window > 10 || !std::isfinite(*peakDb))
        return std::nullopt;
    auto amplitudes = readArray(src, kSpectrumRefHeaderBytes, *bins);
    if (!amplitudes || !allOf(*amplitudes, magnitude))
        return std::nullopt;
    ref.freqMax = *freqMax;
    ref.fullScale = *fullScale;
    ref.binWidth = *binWidth;
    ref.bins = *bins;
    ref.window = *window;
    ref.peakDb = *peakDb;
    ref.amplitudes = std::move(*amplitudes);
    return ref;
}

std::optional<TimeRefFile> decodeTimeRef(const ByteSource& src)
{
    if (!hasTag(src, kTimeTag))
        return std::nullopt;
    const auto count = src.le<std::int32_t>(9);
    const auto scale = src.le<float>(19);
    const auto timeRange = src.le<double>(29);
    // The order within the condition matters: the three presence tests short-circuit before
    // anything is dereferenced.
    if (!count || !scale || !timeRange || *count < 1 || *count > kMaxRefSamples || !positiveFinite(*scale) ||
        !positiveFinite(*timeRange))
        return std::nullopt;
    auto samples = readArray(src, kTimeRefHeaderBytes, *count);
    if (!samples || !allOf(*samples, finite))
        return std::nullopt;
    // Filled by position, so this list must follow the member order of TimeRefFile.
    return TimeRefFile{*count, *scale, *timeRange, std::move(*samples)};
}

std::optional<PhaseRefFile> decodePhaseRef(const ByteSource& src)
{
    if (!hasTag(src, kPhaseTag))
        return std::nullopt;
    const auto freqMax = src.le<float>(9);
    const auto count = src.le<std::int32_t>(20);
    const auto binWidth = src.le<float>(29);
    if (!freqMax || !count || !binWidth || !positiveFinite(*freqMax) || !positiveFinite(*binWidth) || *count < 1 ||
        *count > kMaxRefBins)
        return std::nullopt;
    auto degrees = readArray(src, kPhaseRefHeaderBytes, *count);
    if (!degrees || !allOf(*degrees, phaseDegrees))
        return std::nullopt;
    return PhaseRefFile{*freqMax, *count, *binWidth, std::move(*degrees)};
}

std::int32_t storedFullScale(float fullScale)
{
    // Clamped as a double, because a float cannot hold 2147483647 exactly. Infinities become the
    // nearest limit, while NaN passes through clamp and is turned into 0 below, so the cast always
    // gets a value that fits. 2.5 is stored as 2, 3.5 as 4.
    const double v = std::clamp<double>(fullScale, -2147483648.0, 2147483647.0);
    return static_cast<std::int32_t>(num::roundHalfEven(std::isfinite(v) ? v : 0.0));
}

bool refOutOfRange(float refFreqMax, float refBinWidth, float binWidth, float freqMax)
{
    // Equality already counts as out of range. With a current bin width of 10 and a highest
    // frequency of 5000, a reference reaching only 10, or one with bins 5000 wide, is refused.
    return refFreqMax <= binWidth || refBinWidth >= freqMax;
}

// ---- files -----------------------------------------------------------------------

std::string refFolder() { return platform::joinPath(platform::programFolder(), "ref"); }

const char* refExtension(RefKind kind)
{
    switch (kind) {
    case RefKind::Spectrum:
        return "pns";
    case RefKind::Time:
        return "pno";
    case RefKind::Phase:
        break;
    }
    return "pnp";
}

std::string refWorkingCopy(RefKind kind, int slot)
{
    // Any slot other than 2 falls back to 1, so slot 0 also names ref1.
    return platform::joinPath(refFolder(), "ref" + std::to_string(slot == 2 ? 2 : 1) + "." + refExtension(kind));
}

RefRead<SpectrumRefFile> readSpectrumRefFile(const std::string& path)
{
    return readRefFile<SpectrumRefFile>(path, decodeSpectrumRef);
}

RefRead<TimeRefFile> readTimeRefFile(const std::string& path)
{
    return readRefFile<TimeRefFile>(path, decodeTimeRef);
}

RefRead<PhaseRefFile> readPhaseRefFile(const std::string& path)
{
    return readRefFile<PhaseRefFile>(path, decodePhaseRef);
}

bool writeRefFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The folder has to exist first, since the temporary file is created in it.
    if (!platform::ensureFolderOf(path))
        return false;
    // The length is passed explicitly, so the many 0 bytes of the layouts do not cut the data
    // short.
    return platform::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool copyRefFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec)) {
        // When the query succeeded but the path is something else, such as a folder, ec is clear
        // and EINVAL supplies the reason.
        errno = ec ? ec.value() : EINVAL;
        return false;
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        errno = errno != 0 ? errno : EIO;
        return false;
    }
    // The bytes are copied without decoding, so the format is not checked here. The whole source
    // is in memory before the target is touched. The extra parentheses keep this from being parsed
    // as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        errno = EIO;
        return false;
    }
    return writeRefFile(to, bytes);
}

bool deleteRefFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // Judged by what is left rather than by the result of remove, which is false for a file that
    // was never there. symlink_status does not follow links, so a link left behind counts as
    // present even when its target is gone.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string refReadFailedMessage(const std::string& path) { return "Cannot read the file " + path + "!"; }
std::string refDeleteFailedMessage(const std::string& path) { return "Cannot delete the file " + path + "!"; }

} // namespace vx::import
