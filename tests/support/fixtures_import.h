#pragma once
// Writers of small data files for the reader tests, one per format, built
// byte by byte from the documented layouts, and a harness that records what
// the readers show through the platform seams.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/work_file.h"
#include "model/common_settings.h"
#include "platform/seams.h"
#include "support/test_home.h"

namespace vx::test {

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte building.
struct ByteBuilder {
    Bytes bytes;
    template <class T>
    ByteBuilder& le(T value)
    {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T)); // the test hosts are little-endian
        bytes.insert(bytes.end(), b, b + sizeof(T));
        return *this;
    }
    ByteBuilder& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& zeros(std::size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // Overwrites a T at a fixed offset, growing the buffer when needed.
    template <class T>
    ByteBuilder& put(std::size_t offset, T value)
    {
        if (bytes.size() < offset + sizeof(T))
            bytes.resize(offset + sizeof(T), 0);
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
};

inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes readBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::vector<float> readFloats(const std::string& path)
{
    Bytes b = readBytes(path);
    std::vector<float> v(b.size() / 4);
    if (!v.empty())
        std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

// ---- WAV ---------------------------------------------------------------------------

struct WavSpec {
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    Bytes samples;             // the data chunk's bytes, interleaved
    Bytes chunksBeforeData;    // whole chunks placed between "fmt " and "data"
    Bytes chunksAfterData;     // whole chunks after "data"
    std::uint16_t tag = 1;     // format tag; 0xFFFE writes the extensible form
    std::uint16_t subFormat = 1; // the extensible form's sub-format tag
    std::string container = "RIFF"; // or "RIFX", "RF64"
};

// 16-bit samples as bytes.
inline Bytes pcm16(const std::vector<int>& values)
{
    ByteBuilder b;
    for (int v : values)
        b.le<std::int16_t>(static_cast<std::int16_t>(v));
    return b.bytes;
}

// A RIFF chunk with its pad byte.
inline Bytes riffChunk(const std::string& id, const Bytes& body)
{
    ByteBuilder b;
    b.text(id).le<std::uint32_t>(static_cast<std::uint32_t>(body.size()));
    b.bytes.insert(b.bytes.end(), body.begin(), body.end());
    if (body.size() % 2)
        b.zeros(1);
    return b.bytes;
}

// Canonical layout: with no extra chunks the samples start at byte 44.
inline Bytes wavFile(const WavSpec& s)
{
    ByteBuilder fmt;
    int blockAlign = s.channels * s.bits / 8;
    fmt.le<std::int16_t>(1).le<std::int16_t>(static_cast<std::int16_t>(s.channels)).le<std::int32_t>(s.rate);
    fmt.le<std::int32_t>(s.rate * blockAlign).le<std::int16_t>(static_cast<std::int16_t>(blockAlign));
    fmt.le<std::int16_t>(static_cast<std::int16_t>(s.bits));
    if (s.tag == 0xFFFE) {
        // cbSize, valid bits, channel mask, then the sub-format GUID.
        fmt.le<std::uint16_t>(22).le<std::uint16_t>(static_cast<std::uint16_t>(s.bits)).le<std::uint32_t>(3);
        fmt.le<std::uint16_t>(s.subFormat).le<std::uint16_t>(0).le<std::uint32_t>(0x00100000).le<std::uint32_t>(0xAA000080);
        fmt.le<std::uint32_t>(0x719B3800);
    }
    std::memcpy(fmt.bytes.data(), &s.tag, 2);
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& part : {riffChunk("fmt ", fmt.bytes), s.chunksBeforeData, riffChunk("data", s.samples),
                              s.chunksAfterData})
        body.insert(body.end(), part.begin(), part.end());
    ByteBuilder file;
    file.text(s.container).le<std::uint32_t>(static_cast<std::uint32_t>(body.size()));
    file.bytes.insert(file.bytes.end(), body.begin(), body.end());
    return file.bytes;
}

// ---- DZT ---------------------------------------------------------------------------

struct DztSpec {
    int samplesPerScan = 512;
    int bits = 16;
    float rangeNs = 50;
    float scansPerSecond = 100;
    int channels = 1;
    int headerBytes = 1024;     // the header's length in the file
    int offsetField = 1024;     // the data-offset field at byte 2
    Bytes data;                 // the scans, from the header's end
};

inline Bytes dztFile(const DztSpec& s)
{
    ByteBuilder b;
    b.put<std::int16_t>(0, 255)
        .put<std::int16_t>(2, static_cast<std::int16_t>(s.offsetField))
        .put<std::int16_t>(4, static_cast<std::int16_t>(s.samplesPerScan))
        .put<std::int16_t>(6, static_cast<std::int16_t>(s.bits))
        .put<float>(10, s.scansPerSecond)
        .put<float>(26, s.rangeNs)
        .put<std::int16_t>(52, static_cast<std::int16_t>(s.channels));
    b.bytes.resize(static_cast<std::size_t>(s.headerBytes), 0);
    b.bytes.insert(b.bytes.end(), s.data.begin(), s.data.end());
    return b.bytes;
}

// ---- own data file -----------------------------------------------------------------

struct VdxSpec {
    std::int32_t samplesPerTrace = 4;
    std::int32_t traceCount = 2;
    std::int16_t bits = 16;
    double sampleRate = 1000;
    float fullScale = 32767;
    std::vector<float> samples; // traceCount x samplesPerTrace
};

inline Bytes vdxFile(const VdxSpec& s)
{
    ByteBuilder b;
    b.le<std::int16_t>(8).le<std::int16_t>(13).text("Vornadexalis").le<std::uint8_t>(0xAE);
    b.put<std::int32_t>(19, s.samplesPerTrace).put<std::int32_t>(29, s.traceCount);
    b.put<std::int16_t>(39, s.bits).put<double>(41, s.sampleRate).put<float>(49, s.fullScale);
    b.bytes.resize(59, 0);
    for (float v : s.samples)
        b.le<float>(v);
    return b.bytes;
}

// ---- harness -----------------------------------------------------------------------

// Fresh record, recording seams, work-file paths set as the import sets them.
class ImportHarness : public ::testing::Test {
protected:
    std::vector<std::string> messages;
    std::vector<std::int64_t> progressValues;
    std::int64_t progressMaximum = -1;
    int progressEnds = 0;

    void SetUp() override
    {
        resetCommon();
        platform::resetSeams();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages.push_back(m.text);
            EXPECT_EQ(m.title, platform::kMessageTitle);
            return platform::MsgResult::Ok;
        });
        platform::setProgressHandler({[this](std::int64_t max) { progressMaximum = max; },
                                      [this](std::int64_t v) { progressValues.push_back(v); },
                                      [this] { ++progressEnds; }});
        CommonSettings& c = common();
        import::prepareWorkFiles(c);
        c.DownsampleStep = 1;
        c.PadToPow2 = true;
        c.SamplesPerTrace = 1024;
        c.FirstTracePos = 1;
        c.TracePos = 1;
    }

    void TearDown() override
    {
        platform::resetSeams();
        resetCommon();
    }

    // Writes the bytes to a file in this test's own folder and names it as
    // the import would.
    std::string importFile(const std::string& name, const Bytes& bytes)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string folder = freshFolder(std::string(info->test_suite_name()) + "." + info->name());
        std::string path = folder + "/" + name;
        writeBytes(path, bytes);
        common().ImportPath = common().LastImportPath = common().FilePath = path;
        common().FileTitle = name;
        return path;
    }
};

} // namespace vx::test
