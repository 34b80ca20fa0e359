#pragma once
// A mono 16-bit 48 kHz WAV file for the benchmarks that drive the whole
// program through its Import button.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace vx::bench {

// Writes `samples` samples, sample i being sampleAt(i), to `path`.
inline void writeMonoWav16(const std::string& path, uint32_t samples, const std::function<int(uint32_t)>& sampleAt)
{
    std::string b;
    auto put16 = [&b](int v) {
        b.push_back(static_cast<char>(v & 0xff));
        b.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    b += "RIFF";
    put32(36 + 2 * samples);
    b += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    b += "data";
    put32(2 * samples);
    for (uint32_t i = 0; i < samples; ++i)
        put16(sampleAt(i));
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

} // namespace vx::bench
