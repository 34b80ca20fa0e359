#pragma once
// Shared set-up of the pipeline tests: a fresh record, a small work file
// written byte by byte, and the data-set fields the pass reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "support/test_home.h"

namespace vx::test {

inline constexpr double kTestPi = 3.14159265358979;

using Trace = std::vector<float>;

// Appends v as 4 little-endian bytes.
inline void putFloatLE(std::string& out, float v)
{
    uint32_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Writes the traces back to back as a headerless work file.
inline std::string writeWorkFile(const std::string& folder, const std::vector<Trace>& traces)
{
    std::string bytes;
    for (const Trace& t : traces)
        for (float v : t)
            putFloatLE(bytes, v);
    const std::string path = folder + "/temp.vx";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// amplitude * sin or cos over n samples, `cycles` whole periods.
inline Trace tone(int n, double cycles, double amplitude, bool cosine = false)
{
    Trace t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kTestPi * cycles * i / n;
        t[static_cast<size_t>(i)] = static_cast<float>(amplitude * (cosine ? std::cos(a) : std::sin(a)));
    }
    return t;
}

inline Trace constant(int n, float value)
{
    return Trace(static_cast<size_t>(n), value);
}

// count traces of n samples, trace t holding the value t throughout, so a
// trace's (or a group mean's) level names where it was read.
inline std::vector<Trace> numberedTraces(int n, int count)
{
    std::vector<Trace> traces;
    for (int t = 0; t < count; ++t)
        traces.push_back(constant(n, static_cast<float>(t)));
    return traces;
}

// A record as after an import of `traces` (N samples each) and the frame
// set-up, with the Uniform window and the dB display.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        resetPipelineState();
        resetViewHooks();
    }
    void TearDown() override
    {
        resetViewHooks();
        resetCommon();
        resetPipelineState();
    }

    void load(const std::vector<Trace>& traces, float fullScale = 1.0f, double sampleRate = 1024.0)
    {
        const std::string path =
            writeWorkFile(freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()), traces);
        useWorkFile(path, static_cast<int>(traces.front().size()), static_cast<int64_t>(traces.size()), fullScale,
                    sampleRate);
    }

    // The same over a work file already written: traceCount traces of n samples.
    void useWorkFile(const std::string& path, int n, int64_t traceCount, float fullScale, double sampleRate)
    {
        CommonSettings& c = common();
        c.Pi = kTestPi;
        // The passes compute the phase as for an open phase view; tests of the
        // pass without one close it themselves.
        c.PhaseViewOpen = true;
        c.TraceFile = path;
        // The size the import wrote, which the reads hold the file to.
        std::error_code ec;
        c.WorkFileSize = static_cast<int64_t>(std::filesystem::file_size(path, ec));
        c.SamplesPerTrace = n;
        c.FftLength = n;
        c.TraceCount = traceCount;
        c.SampleRate = sampleRate;
        c.DownsampleStep = 1;
        c.FullScale = fullScale;
        c.FirstTracePos = 1;
        c.TracePos = 1;
        c.TraceStep = 1;
        c.FftMode = ModeSingle;
        c.AverageCount = 1;
        c.FftWindow = WindowUniform;
        c.XScale = 1;
        c.PlotColumns = 400;
        c.TimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
        c.BottomTimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
        SetWindowType();
        ASSERT_TRUE(SetupFFTFrame());
    }

    // Moves to trace t and runs the pass.
    bool passAt(int64_t t)
    {
        CommonSettings& c = common();
        c.CurrentTrace = t;
        c.TracePos = c.TraceStep * t * c.SamplesPerTrace * 4 + c.FirstTracePos;
        return FyllSpData();
    }
};

} // namespace vx::test
