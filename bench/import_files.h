#pragma once
// The files the import benchmark reads, written by the benchmark itself: one
// writer per format, each making a valid file of about the size asked for
// (the text formats, whose one trace has a bounded length, of a number of
// values instead). Samples vary along and across traces, so that no decoder
// sees a constant.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace vx::bench {

// Writes a file in blocks of 1 MiB.
class Out {
public:
    explicit Out(const std::string& path)
        : fd_(::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644)), buffer_(kBlock)
    {
        if (fd_ < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    ~Out()
    {
        flush();
        ::close(fd_);
    }
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        while (n > 0) {
            const std::size_t take = std::min(n, kBlock - used_);
            std::memcpy(buffer_.data() + used_, b, take);
            used_ += take;
            b += take;
            n -= take;
            if (used_ == kBlock)
                flush();
        }
    }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
    void zeros(std::size_t n)
    {
        static const std::uint8_t kZeros[4096] = {};
        for (; n > sizeof kZeros; n -= sizeof kZeros)
            bytes(kZeros, sizeof kZeros);
        bytes(kZeros, n);
    }
    template <class T>
    void le(T v)
    {
        bytes(&v, sizeof v); // the benchmark hosts are little-endian
    }
    template <class T>
    void be(T v)
    {
        std::uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        std::reverse(b, b + sizeof v);
        bytes(b, sizeof v);
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    void flush()
    {
        if (used_ > 0 && ::write(fd_, buffer_.data(), used_) != static_cast<ssize_t>(used_)) {
            std::perror("write");
            std::exit(1);
        }
        used_ = 0;
    }
    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// A sample that varies along and across traces.
inline std::int16_t sample(std::int64_t trace, int k)
{
    return static_cast<std::int16_t>(8000.0 * std::sin(0.05 * k + 0.001 * static_cast<double>(trace)));
}

inline std::uint32_t ibmBits(double value)
{
    if (value == 0)
        return 0;
    std::uint32_t sign = value < 0 ? 0x80000000u : 0u;
    double m = std::fabs(value);
    int exponent = 64;
    for (; m >= 1.0; m /= 16.0)
        ++exponent;
    for (; m < 1.0 / 16.0; m *= 16.0)
        --exponent;
    return sign | static_cast<std::uint32_t>(exponent) << 24 | static_cast<std::uint32_t>(m * 16777216.0);
}

// SEG-Y, big-endian, S = 1024: code 3 (16-bit integers), 1 (IBM floats) or
// 5 (IEEE floats).
inline void writeSegy(const std::string& path, std::int64_t bytes, int code)
{
    const int s = 1024;
    const int sampleBytes = code == 3 ? 2 : 4;
    const std::int64_t traces = (bytes - 3600) / (240 + std::int64_t{sampleBytes} * s);
    Out out(path);
    out.zeros(3216);
    out.be<std::uint16_t>(1000); // 3216 interval, us
    out.be<std::uint16_t>(0);
    out.be<std::uint16_t>(s); // 3220
    out.be<std::uint16_t>(0);
    out.be<std::uint16_t>(static_cast<std::uint16_t>(code)); // 3224
    out.zeros(3600 - 3226);
    for (std::int64_t t = 0; t < traces; ++t) {
        out.zeros(114);
        out.be<std::uint16_t>(s);
        out.be<std::uint16_t>(1000);
        out.zeros(240 - 118);
        for (int k = 0; k < s; ++k) {
            if (code == 1)
                out.be<std::uint32_t>(ibmBits(sample(t, k) / 1000.0));
            else if (code == 5)
                out.be<float>(static_cast<float>(sample(t, k) / 1000.0));
            else
                out.be<std::int16_t>(sample(t, k));
        }
    }
}

// GSSI DZT, 16-bit, 512 samples per scan, one channel.
inline void writeDzt(const std::string& path, std::int64_t bytes)
{
    const int n = 512;
    const std::int64_t scans = (bytes - 1024) / (2 * n);
    Out out(path);
    std::vector<std::uint8_t> header(1024, 0);
    auto put16 = [&](int at, std::int16_t v) { std::memcpy(&header[at], &v, 2); };
    auto putF = [&](int at, float v) { std::memcpy(&header[at], &v, 4); };
    put16(0, 255);
    put16(2, 1024);
    put16(4, n);
    put16(6, 16);
    putF(10, 100.0f);
    putF(26, 50.0f);
    put16(52, 1);
    out.bytes(header.data(), header.size());
    for (std::int64_t t = 0; t < scans; ++t)
        for (int k = 0; k < n; ++k)
            out.le<std::uint16_t>(static_cast<std::uint16_t>(sample(t, k) + 32768));
}

// Sensors & Software DT1 with its .hd: 512 points per trace.
inline void writeDt1(const std::string& path, std::int64_t bytes)
{
    const int p = 512;
    const std::int64_t traces = bytes / (128 + 2 * p);
    {
        const std::string eol = "\r\r\n";
        Out hd(std::filesystem::path(path).replace_extension(".hd").string());
        hd.text("1234" + eol + "Data Collected with pE PRO" + eol + "2017-04-11 " + eol + "NUMBER OF TRACES   = " +
                std::to_string(traces) + " " + eol + "NUMBER OF PTS/TRC  = " + std::to_string(p) + " " + eol +
                "TIMEZERO AT POINT  = 34.07 " + eol + "TOTAL TIME WINDOW  = 100.000 " + eol);
    }
    Out out(path);
    for (std::int64_t t = 0; t < traces; ++t) {
        out.zeros(128);
        for (int k = 0; k < p; ++k)
            out.le<std::int16_t>(sample(t, k));
    }
}

// RIFF WAVE, 16-bit stereo, 44.1 kHz.
inline void writeWav(const std::string& path, std::int64_t bytes)
{
    const std::int64_t frames = (bytes - 44) / 4;
    const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
    Out out(path);
    out.text("RIFF");
    out.le<std::uint32_t>(36 + dataBytes);
    out.text("WAVEfmt ");
    out.le<std::uint32_t>(16);
    out.le<std::int16_t>(1);
    out.le<std::int16_t>(2);
    out.le<std::int32_t>(44100);
    out.le<std::int32_t>(44100 * 4);
    out.le<std::int16_t>(4);
    out.le<std::int16_t>(16);
    out.text("data");
    out.le<std::uint32_t>(dataBytes);
    for (std::int64_t f = 0; f < frames; ++f) {
        out.le<std::int16_t>(sample(f / 1024, static_cast<int>(f % 1024)));
        out.le<std::int16_t>(sample(f / 1024 + 7, static_cast<int>(f % 1024)));
    }
}

// MALÅ RD3 with its .rad: 512 samples per trace, the traces back to back.
inline void writeRd3(const std::string& path, std::int64_t bytes)
{
    const int s = 512;
    const std::int64_t traces = bytes / (2 * s);
    {
        const std::string eol = "\r\n";
        Out rad(std::filesystem::path(path).replace_extension(".rad").string());
        rad.text("SAMPLES:" + std::to_string(s) + eol + "FREQUENCY:2426.187744" + eol + "FREQUENCY STEPS:17" +
                 eol + "TIME FLAG:1" + eol + "TIME INTERVAL: 0.100000" + eol + "ANTENNAS:500_shielded" + eol +
                 "TIMEWINDOW:100.0" + eol + "STACKS:4" + eol + "LAST TRACE:" + std::to_string(traces) + eol);
    }
    Out out(path);
    for (std::int64_t t = 0; t < traces; ++t)
        for (int k = 0; k < s; ++k)
            out.le<std::int16_t>(sample(t, k));
}

// SEG-2, little-endian, code 1 (16-bit), 2 (32-bit integers) or 4 (IEEE
// floats): the file descriptor, the pointer table, then per trace a
// descriptor of 64 bytes (the first holding the sample interval) and its
// samples. At most 65535 traces: longer traces for larger files.
inline void writeSeg2(const std::string& path, std::int64_t bytes, int code)
{
    const int width = code == 1 ? 2 : 4;
    const int descriptor = 64;
    int s = 1024;
    while ((bytes - 32) / (4 + descriptor + std::int64_t{width} * s) > 60000)
        s *= 2;
    const std::int64_t traces = (bytes - 32) / (4 + descriptor + std::int64_t{width} * s);
    Out out(path);
    out.le<std::uint16_t>(0x3A55);
    out.le<std::uint16_t>(1);
    out.le<std::uint16_t>(static_cast<std::uint16_t>(4 * traces));
    out.le<std::uint16_t>(static_cast<std::uint16_t>(traces));
    out.zeros(32 - 8);
    const std::int64_t first = 32 + 4 * traces;
    for (std::int64_t t = 0; t < traces; ++t)
        out.le<std::uint32_t>(static_cast<std::uint32_t>(first + t * (descriptor + std::int64_t{width} * s)));
    const std::string interval = "SAMPLE_INTERVAL 0.00025";
    for (std::int64_t t = 0; t < traces; ++t) {
        out.le<std::uint16_t>(0x4422);
        out.le<std::uint16_t>(descriptor);
        out.le<std::uint32_t>(static_cast<std::uint32_t>(width * s));
        out.le<std::uint32_t>(static_cast<std::uint32_t>(s));
        out.le<std::uint8_t>(static_cast<std::uint8_t>(code));
        out.zeros(32 - 13);
        if (t == 0) {
            out.le<std::uint16_t>(static_cast<std::uint16_t>(2 + interval.size() + 1));
            out.text(interval);
            out.zeros(descriptor - 34 - interval.size());
        } else {
            out.zeros(descriptor - 32);
        }
        for (int k = 0; k < s; ++k) {
            if (code == 1)
                out.le<std::int16_t>(sample(t, k));
            else if (code == 2)
                out.le<std::int32_t>(sample(t, k) * 1000);
            else
                out.le<float>(static_cast<float>(sample(t, k) / 1000.0));
        }
    }
}

// Zon DT: the marker, S at 13 bytes after it, the time window text from 35
// bytes after it, then traces of a 4-byte tag and 512 samples.
inline void writeZon(const std::string& path, std::int64_t bytes)
{
    const int s = 512;
    const int markerAt = 120;
    const std::string timeText = "V1.1 K2.5 50.0000E-09";
    const std::int64_t traces = (bytes - markerAt - 64) / (4 + 2 * s);
    Out out(path);
    out.zeros(markerAt);
    out.text(std::string("\x20\x48\x15\x04", 4));
    out.zeros(13 - 4);
    out.le<std::int16_t>(s);
    out.zeros(35 - 15);
    out.text(timeText);
    out.zeros(6);
    for (std::int64_t t = 0; t < traces; ++t) {
        out.text(std::string("\x52\x00\x00\x00", 4));
        for (int k = 0; k < s; ++k)
            out.le<std::int16_t>(sample(t, k));
    }
}

// The program's own .vdx: the 59-byte header, then traces of N = 1024 floats.
inline void writeVdx(const std::string& path, std::int64_t bytes)
{
    const int n = 1024;
    const std::int64_t traces = (bytes - 59) / (4 * n);
    Out out(path);
    out.le<std::int16_t>(8);
    out.le<std::int16_t>(13);
    out.text("Vornadexalis\xAE");
    out.zeros(2);
    out.le<std::int32_t>(n);
    out.zeros(6);
    out.le<std::int32_t>(static_cast<std::int32_t>(traces));
    out.zeros(6);
    out.le<std::int16_t>(16);
    out.le<double>(44100.0);
    out.le<float>(32767.0f);
    out.zeros(6);
    for (std::int64_t t = 0; t < traces; ++t)
        for (int k = 0; k < n; ++k)
            out.le<float>(static_cast<float>(sample(t, k)));
}

// ---- the single-trace formats: `values` samples in one trace ---------------------

// A number as C-locale text, as oscilloscopes and spreadsheets write them.
inline std::string decimal(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Tektronix Wavestar tabular document: the header text, the document marker
// at 2000, and the samples as floats after the sample marker.
inline void writeTek(const std::string& path, std::int64_t values)
{
    Out out(path);
    std::string head = "Wavestar export\r\nTEKTRONIX TDSCh1,TDS 210,0.5,0.01," + std::to_string(values) +
                       "Samples per division, units ...";
    head.resize(2000, '.');
    out.text(head + "Waveform Tabular Document version 2.0 ...usecuv......");
    for (std::int64_t i = 0; i < values; ++i)
        out.le<float>(static_cast<float>(sample(i / 1024, static_cast<int>(i % 1024)) / 8000.0));
}

// CSV of a title line and (time, value) rows.
inline void writeCsv(const std::string& path, std::int64_t values)
{
    Out out(path);
    out.text("Time,Volts\n");
    for (std::int64_t i = 0; i < values; ++i)
        out.text(decimal(static_cast<double>(i) * 1e-6) + "," +
                 decimal(sample(i / 1024, static_cast<int>(i % 1024)) / 8000.0) + "\n");
}

// DAT of one value per line, with its .hdr (count and interval).
inline void writeDat(const std::string& path, std::int64_t values)
{
    {
        Out hdr(std::filesystem::path(path).replace_extension(".hdr").string());
        hdr.text(std::to_string(values) + "\r\n1e-6\r\n");
    }
    Out out(path);
    for (std::int64_t i = 0; i < values; ++i)
        out.text(decimal(sample(i / 1024, static_cast<int>(i % 1024)) / 8000.0) + "\r\n");
}

} // namespace vx::bench
