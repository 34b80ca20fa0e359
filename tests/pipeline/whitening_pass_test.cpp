// The whitening pass over a small work file: the largest real part inside
// the band over every trace, its imaginary part, the window, progress and
// yielding, a cancel and a data set that changed while the queue ran.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "pipeline/fft_frame.h"
#include "pipeline/whitening_pass.h"
#include "pipeline_support.h"
#include "platform/seams.h"

namespace vx::test {
namespace {

constexpr int kN = 64;
constexpr int kCycle = 5; // the tones' bin; frame element 6

Trace sum(const Trace& a, const Trace& b)
{
    Trace t(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        t[i] = a[i] + b[i];
    return t;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WhiteningPass : public PipelineTest {
protected:
    void TearDown() override
    {
        platform::resetSeams();
        PipelineTest::TearDown();
    }

    // A cosine of amplitude A at bin c has the real part A / 2 there (the
    // forward transform scales by 1 / N); a sine of amplitude B the imaginary
    // part -B / 2.
    void loadTones()
    {
        load({tone(kN, kCycle, 2.0, true),                                   // re 1
              sum(tone(kN, kCycle, 6.0, true), tone(kN, kCycle, 4.0)),       // re 3, im -2
              tone(kN, kCycle, 4.0, true),                                   // re 2
              sum(tone(kN, 9, 10.0, true), tone(kN, kCycle, 1.0, true))});   // re 5 at bin 9
    }

    WhiteningLevel run(int lowBin, int highBin, const std::function<bool()>& cancelled = {})
    {
        return ComputeWhitening(whiteningRequest(lowBin, highBin), cancelled);
    }
};

TEST_F(WhiteningPass, LargestRealPartInTheBandOverEveryTraceWithItsImaginaryPart)
{
    loadTones();
    struct Case {
        int low, high;
        float re, im;
    };
    const Case cases[] = {
        {kCycle + 1, kCycle + 1, 3.0f, -2.0f}, // trace 1
        {1, kN / 2, 5.0f, 0.0f},               // trace 3's bin 9
        {kCycle + 2, 9, 0.0f, 0.0f},           // nothing in the band: 0, and no imaginary part left over
        {kCycle + 1, kCycle},                  // higher below lower finds nothing
        {-5, 0},                               // elements below 1 do not exist
        {kN + 1, kN + 40},                     // nor above N
    };
    for (const Case& t : cases) {
        const WhiteningLevel level = run(t.low, t.high);
        EXPECT_EQ(level.end, WhiteningPassEnd::Done);
        EXPECT_NEAR(level.re, t.re, 1e-5) << t.low << ".." << t.high;
        EXPECT_NEAR(level.im, t.im, 1e-5) << t.low << ".." << t.high;
    }
}

TEST_F(WhiteningPass, ComparesTheSignedRealPartNotTheMagnitude)
{
    // re -4; then re -1 with im -4: the larger magnitude, but no part above 0.
    load({tone(kN, kCycle, -8.0, true), sum(tone(kN, kCycle, -2.0, true), tone(kN, kCycle, 8.0))});
    const WhiteningLevel level = run(kCycle + 1, kCycle + 1);
    EXPECT_EQ(level.end, WhiteningPassEnd::Done);
    EXPECT_EQ(level.re, 0.0f);
    EXPECT_EQ(level.im, 0.0f);
}

TEST_F(WhiteningPass, EachTraceIsWindowedWithTheSelectedWindow)
{
    load({constant(kN, 1.0f)});
    common().FftWindow = 7; // Hann
    const std::vector<double>& w = windowWeights(7, kN, 1);
    const double mean = std::accumulate(w.begin(), w.end(), 0.0) / kN;
    const WhiteningLevel level = run(1, 1);
    EXPECT_NEAR(level.re, mean, 1e-5);
    EXPECT_LT(level.re, 0.6f);
}

TEST_F(WhiteningPass, ReportsProgressPerTraceAndYieldsAfterEach)
{
    loadTones();
    std::vector<std::string> log;
    platform::setProgressHandler({[&](int64_t m) { log.push_back("begin " + std::to_string(m)); },
                                  [&](int64_t v) { log.push_back("set " + std::to_string(v)); },
                                  [&] { log.push_back("end"); }});
    platform::setYieldHandler([&] { log.push_back("yield"); });
    run(1, kN / 2);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 4", "set 1", "yield", "set 2", "yield", "set 3", "yield",
                                             "set 4", "yield", "end"}));
}

TEST_F(WhiteningPass, NoTracesFindNothing)
{
    loadTones();
    common().TraceCount = 0;
    const WhiteningLevel level = run(1, kN / 2);
    EXPECT_EQ(level.end, WhiteningPassEnd::Done);
    EXPECT_EQ(level.re, 0.0f);
    EXPECT_EQ(level.im, 0.0f);
}

TEST_F(WhiteningPass, ACancelEndsThePassAndTheWorkFileStaysAsItWas)
{
    loadTones();
    const std::string before = bytesOf(common().TraceFile);
    int yields = 0;
    bool ended = false;
    platform::setYieldHandler([&] { ++yields; });
    platform::setProgressHandler({[](int64_t) {}, [](int64_t) {}, [&] { ended = true; }});
    const WhiteningLevel level = run(1, kN / 2, [&] { return yields == 2; });
    EXPECT_EQ(level.end, WhiteningPassEnd::Cancelled);
    EXPECT_EQ(yields, 2);
    EXPECT_TRUE(ended);
    EXPECT_EQ(bytesOf(common().TraceFile), before);
}

TEST_F(WhiteningPass, FailsWithoutItsFileOrWhenTheDataSetChangedMeanwhile)
{
    loadTones();
    const WhiteningPassRequest request = whiteningRequest(1, kN / 2);

    WhiteningPassRequest missing = request;
    missing.traceFile += ".gone";
    EXPECT_EQ(ComputeWhitening(missing).end, WhiteningPassEnd::Failed);
    WhiteningPassRequest badLength = request;
    badLength.fftLength = 1;
    EXPECT_EQ(ComputeWhitening(badLength).end, WhiteningPassEnd::Failed);

    // Another data set loaded while the queue runs: other fields, or a new
    // work file renamed over the old one.
    platform::setYieldHandler([] { common().TraceCount = 2; });
    EXPECT_EQ(ComputeWhitening(request).end, WhiteningPassEnd::Failed);
    common().TraceCount = 4;
    bool replaced = false;
    platform::setYieldHandler([&] {
        if (replaced)
            return;
        replaced = true;
        const std::string path = common().TraceFile;
        std::ofstream(path + ".new", std::ios::binary) << std::string(kN * 4 * 4, '\0');
        std::filesystem::rename(path + ".new", path);
    });
    EXPECT_EQ(ComputeWhitening(request).end, WhiteningPassEnd::Failed);
    platform::setYieldHandler({});
    EXPECT_EQ(ComputeWhitening(request).end, WhiteningPassEnd::Done);
}

} // namespace
} // namespace vx::test
