#pragma once
// Writers of small SEG-Y and SEG-2 files for the reader tests, built byte by
// byte from the layouts in either byte order, and the checks the two reader
// tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "import/reader_toolkit.h"
#include "import/work_file.h"
#include "support/fixtures_import.h"

namespace vx::test {

// Stores value at offset in byte order `order`, growing the buffer as needed.
template <class T>
void putOrdered(Bytes& bytes, std::size_t offset, T value, std::endian order)
{
    if (bytes.size() < offset + sizeof(T))
        bytes.resize(offset + sizeof(T), 0);
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    if (order != std::endian::native)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(bytes.data() + offset, b, sizeof(T));
}

// A value as IBM hexadecimal floating point, written independently of the
// reader: the fraction is shifted until its top hex digit is not 0.
inline std::uint32_t ibmBits(double value)
{
    if (value == 0)
        return 0;
    std::uint32_t sign = value < 0 ? 0x80000000u : 0u;
    double m = std::fabs(value);
    int exponent = 64;
    while (m >= 1.0) {
        m /= 16.0;
        ++exponent;
    }
    while (m < 1.0 / 16.0) {
        m *= 16.0;
        --exponent;
    }
    auto fraction = static_cast<std::uint32_t>(std::llround(m * 16777216.0));
    return sign | (static_cast<std::uint32_t>(exponent) << 24) | fraction;
}

// How a sample is written.
enum class Stored { Int16, Int32, Ieee32, Ieee64, Ibm32 };

inline std::size_t storedBytes(Stored s)
{
    return s == Stored::Int16 ? 2 : s == Stored::Ieee64 ? 8 : 4;
}

inline void putSample(Bytes& bytes, std::size_t offset, double v, Stored s, std::endian order)
{
    switch (s) {
    case Stored::Int16:
        putOrdered(bytes, offset, static_cast<std::int16_t>(v), order);
        break;
    case Stored::Int32:
        putOrdered(bytes, offset, static_cast<std::int32_t>(v), order);
        break;
    case Stored::Ieee32:
        putOrdered(bytes, offset, static_cast<float>(v), order);
        break;
    case Stored::Ieee64:
        putOrdered(bytes, offset, v, order);
        break;
    case Stored::Ibm32:
        putOrdered(bytes, offset, ibmBits(v), order);
        break;
    }
}

// ---- SEG-Y ---------------------------------------------------------------------------

struct SegySpec {
    std::endian order = std::endian::big;
    std::uint16_t code = 1;           // binary header 3224
    Stored stored = Stored::Ibm32;    // how the samples are written
    std::uint16_t samples = 4;        // S, binary header 3220 and first trace header 3714
    std::uint16_t interval = 1000;    // microseconds, binary header 3216
    std::uint16_t originalInterval = 0; // binary header 3218
    std::uint16_t traceInterval = 0;  // first trace header 3716
    std::vector<std::vector<double>> traces;
    std::int16_t extendedTextBlocks = 0;  // 3504: further 3200-byte text blocks (written full of text)
    std::uint8_t revision = 0;            // 3500: major revision
    std::uint32_t additionalHeaders = 0;  // 3506: additional 240-byte trace headers per trace
    // Each trace's own count in its first additional header (156); 0 leaves it unset.
    std::uint16_t traceOwnHeaderCount = 0;
    // The count written in two bytes at 3506, as some writers do, followed
    // by this value at 3508.
    bool additionalCountInTwoBytes = false;
    std::uint16_t afterTwoByteCount = 0;
};

inline Bytes segyFile(const SegySpec& s)
{
    Bytes b(3600, 0x40); // EBCDIC blanks in the text header
    std::fill(b.begin() + 3200, b.end(), 0);
    putOrdered(b, 3216, s.interval, s.order);
    putOrdered(b, 3218, s.originalInterval, s.order);
    putOrdered(b, 3220, s.samples, s.order);
    putOrdered(b, 3224, s.code, s.order);
    b[3500] = s.revision;
    putOrdered(b, 3504, s.extendedTextBlocks, s.order);
    if (s.additionalCountInTwoBytes) {
        putOrdered(b, 3506, static_cast<std::uint16_t>(s.additionalHeaders), s.order);
        putOrdered(b, 3508, s.afterTwoByteCount, s.order);
    } else {
        putOrdered(b, 3506, s.additionalHeaders, s.order);
    }
    // Text blocks that would read as large samples if taken for data.
    b.resize(3600 + 3200 * static_cast<std::size_t>(std::max<int>(s.extendedTextBlocks, 0)), 0x7F);
    const std::size_t bytes = storedBytes(s.stored);
    const std::size_t headers = 240 * (1 + std::size_t{s.additionalHeaders});
    std::size_t at = b.size();
    for (const auto& trace : s.traces) {
        b.resize(at + headers + bytes * s.samples, 0);
        // Additional headers full of bytes that would read as large samples.
        std::fill(b.begin() + static_cast<std::ptrdiff_t>(at + 240), b.begin() + static_cast<std::ptrdiff_t>(at + headers),
                  0x7F);
        if (s.additionalHeaders > 0)
            putOrdered(b, at + 240 + 156, s.traceOwnHeaderCount, s.order);
        putOrdered(b, at + 114, s.samples, s.order);
        putOrdered(b, at + 116, s.traceInterval, s.order);
        for (std::size_t i = 0; i < trace.size() && i < s.samples; ++i)
            putSample(b, at + headers + i * bytes, trace[i], s.stored, s.order);
        at = b.size();
    }
    return b;
}

// ---- SEG-2 ---------------------------------------------------------------------------

struct Seg2Spec {
    std::endian order = std::endian::little;
    std::uint8_t code = 4;
    Stored stored = Stored::Ieee32;
    std::uint32_t samples = 4;              // S of every trace descriptor
    std::string keyword = "SAMPLE_INTERVAL 0.001"; // the interval string of trace 0
    std::uint16_t traceCountField = 0;      // 0: the number of traces given
    std::vector<std::vector<double>> traces;
    // From this trace on, each descriptor holds one string more (a larger D).
    std::size_t longerDescriptorsFrom = SIZE_MAX;
    // Traces written in another code: (trace, code, how stored, S).
    struct OtherTrace {
        std::size_t trace;
        std::uint8_t code;
        Stored stored;
        std::uint32_t samples;
    };
    std::vector<OtherTrace> others{}; // none unless set
};

// File descriptor, pointer table, then per trace a descriptor (block id 4422,
// size D, data bytes, S, code, strings from byte 32) and its samples.
inline Bytes seg2File(const Seg2Spec& s)
{
    const auto count = static_cast<std::uint16_t>(s.traces.size());
    Bytes b;
    putOrdered<std::uint16_t>(b, 0, 0x3A55, s.order);
    putOrdered<std::uint16_t>(b, 2, 1, s.order);
    putOrdered<std::uint16_t>(b, 4, static_cast<std::uint16_t>(4 * count), s.order);
    putOrdered<std::uint16_t>(b, 6, s.traceCountField ? s.traceCountField : count, s.order);
    b.resize(32 + 4 * std::size_t{count}, 0);
    const std::string extra = "NOTE 3.4E15 IS NOT A SAMPLE";
    for (std::size_t k = 0; k < count; ++k) {
        std::uint8_t code = s.code;
        Stored stored = s.stored;
        std::uint32_t samples = s.samples;
        for (const auto& o : s.others)
            if (o.trace == k)
                code = o.code, stored = o.stored, samples = o.samples;
        // Every descriptor is sized for the interval string; only trace 0 holds it.
        const std::string keyword = k == 0 ? s.keyword : "";
        std::size_t stringBytes = 2 + s.keyword.size() + 1;
        if (k >= s.longerDescriptorsFrom)
            stringBytes += 2 + extra.size() + 1;
        const std::size_t d = (32 + stringBytes + 3) / 4 * 4;
        const std::size_t dataBytes = storedBytes(stored) * samples;
        const std::size_t at = b.size();
        b.resize(at + d + dataBytes, 0);
        putOrdered(b, 32 + 4 * k, static_cast<std::uint32_t>(at), s.order);
        putOrdered<std::uint16_t>(b, at, 0x4422, s.order);
        putOrdered(b, at + 2, static_cast<std::uint16_t>(d), s.order);
        putOrdered(b, at + 4, static_cast<std::uint32_t>(dataBytes), s.order);
        putOrdered(b, at + 8, samples, s.order);
        putOrdered(b, at + 12, code, s.order);
        if (!keyword.empty()) {
            putOrdered(b, at + 32, static_cast<std::uint16_t>(2 + keyword.size() + 1), s.order);
            std::memcpy(b.data() + at + 34, keyword.data(), keyword.size());
        }
        if (k >= s.longerDescriptorsFrom) {
            const std::size_t next = at + 34 + s.keyword.size() + 1;
            putOrdered(b, next, static_cast<std::uint16_t>(2 + extra.size() + 1), s.order);
            std::memcpy(b.data() + next + 2, extra.data(), extra.size());
        }
        for (std::size_t i = 0; i < s.traces[k].size() && i < samples; ++i)
            putSample(b, at + d + i * storedBytes(stored), s.traces[k][i], stored, s.order);
    }
    return b;
}

// ---- shared checks -------------------------------------------------------------------

// Files in the work folder named like the work file (temp.vx, or a partly
// written temp.vx.part-...).
inline int workFilesLeft()
{
    namespace fs = std::filesystem;
    const fs::path work(import::workFilePath());
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(work.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind(work.filename().string(), 0) == 0)
            ++n;
    return n;
}

// The traces as the work file should hold them: each fitted to n samples.
inline std::vector<float> fittedTraces(const std::vector<std::vector<double>>& traces, std::size_t n)
{
    std::vector<float> out;
    for (const auto& t : traces)
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(i < t.size() ? static_cast<float>(t[i]) : 0.0f);
    return out;
}

// The import harness that also records the icon of every message, and the
// check that a read left no data set behind.
class SeismicHarness : public ImportHarness {
protected:
    std::vector<platform::MsgIcon> icons;

    void SetUp() override
    {
        ImportHarness::SetUp();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages.push_back(m.text);
            icons.push_back(m.icon);
            EXPECT_EQ(m.title, platform::kMessageTitle);
            return platform::MsgResult::Ok;
        });
    }

    void expectNoDataSet(const import::ReadResult& r, const std::string& message, platform::MsgIcon icon)
    {
        EXPECT_EQ(r.status, import::ReadStatus::Failed);
        EXPECT_EQ(messages, std::vector<std::string>{message});
        EXPECT_EQ(icons, std::vector<platform::MsgIcon>{icon});
        EXPECT_EQ(common().WorkFile, "");
        EXPECT_EQ(workFilesLeft(), 0);
    }
};

} // namespace vx::test
