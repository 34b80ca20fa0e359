#pragma once
// The reference-curve files of the spectrum, time and phase views, and their
// working copies in the ref folder of the program folder. Fixed layouts,
// little-endian, every byte between the fields 0, the array last:
//
//   *.pns   0 "Vornad"   11 float32 FreqMax      20 int32 full scale (rounded)
//           26 float32 BinWidth   39 int32 UB = N/2   49 int16 window code
//           51 float64 PeakDb     79 float32 magnitudes (UB + 1 of them are read)
//   *.pno   0 "pno"      9 int32 N     19 float32 scale     29 float64 time range
//           39 float32 samples (N + 1 are read)
//   *.pnp   0 "pnf"      9 float32 FreqMax    20 int32 count    29 float32 BinWidth
//           49 float32 degrees (count + 1 are read)
//
// Files from other installations must keep loading, so the layouts never
// change. Decoding checks the header and the array against what any writer
// can produce; a file that fails gets "Wrong File Format!" from the caller and changes
// nothing. Every write goes through a temporary file renamed into place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/byte_source.h"

namespace vx::import {

inline constexpr const char* kWrongFileFormat = "Wrong File Format!";
inline constexpr const char* kOutOfRange = "Out of range!";

enum class RefKind { Spectrum, Time, Phase };

inline constexpr std::int64_t kSpectrumRefHeaderBytes = 79;
inline constexpr std::int64_t kTimeRefHeaderBytes = 39;
inline constexpr std::int64_t kPhaseRefHeaderBytes = 49;
// Half of the largest trace length: the most bins a spectrum or phase curve has.
inline constexpr std::int32_t kMaxRefBins = 32768;
inline constexpr std::int32_t kMaxRefSamples = 65536;

struct SpectrumRefFile {
    float freqMax = 0;
    std::int32_t fullScale = 0;
    float binWidth = 0;
    std::int32_t bins = 0; // UB, the highest bin index in use
    std::int16_t window = 0;
    double peakDb = 0;
    // Written: every element given. Decoded: elements 0..bins.
    std::vector<float> amplitudes;
};

struct TimeRefFile {
    std::int32_t count = 0; // N
    float scale = 0;
    double timeRange = 0;
    // Written: every element given. Decoded: elements 0..count.
    std::vector<float> samples;
};

struct PhaseRefFile {
    float freqMax = 0;
    std::int32_t count = 0;
    float binWidth = 0;
    // Written: every element given. Decoded: elements 0..count.
    std::vector<float> degrees;
};

std::vector<std::uint8_t> encodeSpectrumRef(const SpectrumRefFile& ref);
std::vector<std::uint8_t> encodeTimeRef(const TimeRefFile& ref);
std::vector<std::uint8_t> encodePhaseRef(const PhaseRefFile& ref);

// Empty when the file is not one a writer produces: a wrong tag, a count
// outside 1..32768 (1..65536 samples for a time reference), a window code
// outside 1..10, a full scale of 0 or less, a frequency, bin width or time
// scale that is not a positive finite number, a time range below 0, a time
// range or peak level that is no finite number, a file too short for its
// array, or an array
// value that no curve holds: a magnitude below 0, a phase beyond a half turn,
// anything not finite.
std::optional<SpectrumRefFile> decodeSpectrumRef(const ByteSource& src);
std::optional<TimeRefFile> decodeTimeRef(const ByteSource& src);
std::optional<PhaseRefFile> decodePhaseRef(const ByteSource& src);

// FullScale as the spectrum file stores it: the nearest integer, halves to even.
std::int32_t storedFullScale(float fullScale);

// A spectrum or phase reference does not fit the current data set when its
// highest frequency is not above the current bin width or its bin width is
// not below the current highest frequency.
bool refOutOfRange(float refFreqMax, float refBinWidth, float binWidth, float freqMax);

// ---- files -----------------------------------------------------------------------

// <program folder>/ref.
std::string refFolder();
// The working copy of a slot (1 or 2): ref/ref1.pns, ref/ref2.pno, ...
std::string refWorkingCopy(RefKind kind, int slot);
// "pns", "pno" or "pnp".
const char* refExtension(RefKind kind);

enum class RefFileStatus { Ok, Missing, Unreadable, WrongFormat };

template <class T>
struct RefRead {
    RefFileStatus status = RefFileStatus::Missing;
    std::optional<T> ref;
};

RefRead<SpectrumRefFile> readSpectrumRefFile(const std::string& path);
RefRead<TimeRefFile> readTimeRefFile(const std::string& path);
RefRead<PhaseRefFile> readPhaseRefFile(const std::string& path);

// Writes bytes to path through a temporary file in the same folder; the ref
// folder is created when the path lies in it and it is missing. False when
// anything failed (errno then tells why); an older file at path is then left
// as it was.
bool writeRefFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Copies a whole file the same way. False, errno telling why, when the source
// cannot be read or the target cannot be written.
bool copyRefFile(const std::string& from, const std::string& to);
// Removes a working copy. True when it is gone afterwards (also when it was
// never there); false when it exists and could not be removed.
bool deleteRefFile(const std::string& path);

// The message for a file that could not be read or removed (a failed write
// gets the toolkit's writeFailedMessage).
std::string refReadFailedMessage(const std::string& path);
std::string refDeleteFailedMessage(const std::string& path);

} // namespace vx::import
