#pragma once
// Small loaded states that several window tests start from, written straight
// into the data model.

#include <fstream>
#include <string>

#include "model/common_settings.h"

namespace vx::test {

// A loaded data set of 3 traces of 4 samples (-600, -500, ... 500), its work
// file in `folder`.
inline void loadSmallDataSet(const std::string& folder)
{
    CommonSettings& c = common();
    c.SamplesPerTrace = 4;
    c.TraceCount = 3;
    c.SampleRate = 1000;
    c.FullScale = 32767;
    c.BitsPerWord = 16;
    c.DownsampleStep = 1;
    c.WorkFile = c.TraceFile = folder + "/work.vx";
    std::ofstream out(c.TraceFile, std::ios::binary);
    for (int i = 0; i < 12; ++i) {
        const float v = static_cast<float>(i * 100 - 600);
        out.write(reinterpret_cast<const char*>(&v), 4);
    }
}

// The curves of a current trace of 1024 samples at 44.1 kHz that the
// reference dialogs save: magnitudes 1, 2, ..., phases running through a
// turn, samples 0, 3, 6, ...
inline void setCurrentCurves()
{
    CommonSettings& c = common();
    c.SamplesPerTrace = c.FftLength = 1024;
    c.PhaseCount = 512;
    c.FreqMax = 22050;
    c.BinWidth = 21.533203f;
    c.FullScale = 32767;
    c.FftWindow = 7;
    c.PeakDb = -6.5;
    c.TimeRange = 0.0232;
    c.VertHalfRange = 16000;
    c.SpectrumMag.clear();
    c.PhaseDeg.clear();
    c.TimeSamples.clear();
    for (int i = 0; i <= 2048; ++i)
        c.SpectrumMag.push_back(static_cast<float>(i + 1));
    for (int i = 0; i <= 1024; ++i) {
        c.PhaseDeg.push_back(static_cast<float>(i % 360 - 180));
        c.TimeSamples.push_back(static_cast<float>(i) * 3.0f);
    }
}

} // namespace vx::test
