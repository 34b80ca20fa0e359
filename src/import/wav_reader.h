#pragma once
// The WAV reader: a RIFF WAVE file of 8-bit or 16-bit samples, cut into
// consecutive blocks of N = SamplesPerTrace samples per channel (M x N when
// down-sampling), one trace per block. One channel gives temp.vx (WorkFile);
// two or more give temp_l.vx (channel 0) and temp_r.vx (channel 1).

#include <cstdint>
#include <optional>

#include "import/reader_toolkit.h"

namespace vx::import {

// Where the samples are and what they are, from the "fmt " and "data" chunks.
struct WavLayout {
    int channels = 0;       // ChannelCount as stored (int16)
    double sampleRate = 0;  // samples per second (int32 as stored)
    int bits = 0;           // bits per sample (int16 as stored)
    bool pcm = false;       // integer PCM: tag 1, or the extensible tag with the PCM sub-format
    std::int64_t dataOffset = 0; // byte offset of the first sample
    std::int64_t dataBytes = 0;  // sample bytes present in the file
};

// True when the file starts "RIFF" .... "WAVE".
bool CheckRiff(const ByteSource& src);
// True for the wave files of other containers the reader does not read:
// big-endian "RIFX" and 64-bit "RF64".
bool isOtherWaveContainer(const ByteSource& src);

// Walks the RIFF chunks to "fmt " and "data". Empty when the file is not a
// RIFF WAVE file or either chunk is missing or damaged.
std::optional<WavLayout> readWavLayout(const ByteSource& src);

// The whole read of ImportPath (check, header, data) into the work file(s).
// A reload passes reload = true: its message for a damaged file is
// "Corrupted file!" instead of the import's "File corrupted!".
ReadResult ReadWavFile(bool reload = false);
// The same over any byte source (tests build files in memory).
ReadResult ReadWavFrom(const ByteSource& src, bool reload = false);

} // namespace vx::import
