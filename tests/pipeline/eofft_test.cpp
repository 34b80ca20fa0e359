#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pipeline/eofft.h"
#include "platform/seams.h"
#include "support/fifo_guard.h"
#include "support/test_home.h"

namespace vx {
namespace {

std::vector<float> pseudoRandom(int n, unsigned seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    unsigned x = seed;
    for (float& f : v) {
        x = x * 1103515245u + 12345u;
        f = static_cast<float>(static_cast<int>((x >> 16) & 0x7FFF) - 16384) / 1000.0f;
    }
    return v;
}

class EoFftSizes : public ::testing::TestWithParam<int> {};

// Natural order, scaled by 1/N, the full conjugate-symmetric spectrum, and
// the imaginary input ignored: checked against a plain DFT.
TEST_P(EoFftSizes, ForwardMatchesScaledDft)
{
    const int n = GetParam();
    std::vector<float> re = pseudoRandom(n, 7u + static_cast<unsigned>(n));
    const std::vector<float> x = re;
    std::vector<float> im(static_cast<size_t>(n), 123.0f); // left over from an earlier transform

    const int h = EoFFTInit(n, kFftForward);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(EoFFT(h, re.data(), im.data()));
    EoFFTClose(h);

    double largest = 0;
    for (float v : x)
        largest = std::max(largest, std::fabs(static_cast<double>(v)));
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (int t = 0; t < n; ++t)
            sum += static_cast<double>(x[static_cast<size_t>(t)]) * std::polar(1.0, -2.0 * M_PI * k * t / n);
        sum /= n;
        EXPECT_NEAR(re[static_cast<size_t>(k)], sum.real(), 1e-5 * largest) << "bin " << k;
        EXPECT_NEAR(im[static_cast<size_t>(k)], sum.imag(), 1e-5 * largest) << "bin " << k;
    }
}

// Inverse then forward gives bins 0..N/2 back; the inverse is unscaled and
// leaves a real signal (zero imaginary parts).
TEST_P(EoFftSizes, InverseThenForwardReturnsLowerHalf)
{
    const int n = GetParam();
    std::vector<float> re = pseudoRandom(n, 99u);
    std::vector<float> im = pseudoRandom(n, 5u);
    // A real signal's DC (and, for even N, Nyquist) bin is real.
    im[0] = 0;
    if (n % 2 == 0)
        im[static_cast<size_t>(n / 2)] = 0;
    const std::vector<float> wantRe = re;
    const std::vector<float> wantIm = im;

    const int inv = EoFFTInit(n, kFftInverse);
    const int fwd = EoFFTInit(n, kFftForward);
    ASSERT_TRUE(EoFFT(inv, re.data(), im.data()));
    for (float v : im)
        ASSERT_EQ(v, 0.0f);
    // Unscaled: x(0) is the plain sum over all N bins.
    double x0 = wantRe[0];
    for (int k = 1; k < (n + 1) / 2; ++k)
        x0 += 2.0 * wantRe[static_cast<size_t>(k)];
    if (n % 2 == 0)
        x0 += wantRe[static_cast<size_t>(n / 2)];
    EXPECT_NEAR(re[0], x0, 1e-3 * n);

    ASSERT_TRUE(EoFFT(fwd, re.data(), im.data()));
    for (int k = 0; k <= n / 2; ++k) {
        EXPECT_NEAR(re[static_cast<size_t>(k)], wantRe[static_cast<size_t>(k)], 1e-4) << "bin " << k;
        EXPECT_NEAR(im[static_cast<size_t>(k)], wantIm[static_cast<size_t>(k)], 1e-4) << "bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, EoFftSizes, ::testing::Values(2, 8, 9, 12, 1024));

TEST(EoFft, PlansAreReusedPerSizeAndDirection)
{
    const int a = EoFFTInit(64, kFftForward);
    const int b = EoFFTInit(64, kFftForward);
    const int c = EoFFTInit(64, kFftInverse);
    const int d = EoFFTInit(128, kFftForward);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EoFFTClose(a);
    // A closed handle's plan stays usable for the next pass.
    EXPECT_EQ(EoFFTInit(64, kFftForward), a);
}

TEST(EoFft, RefusesBadRequests)
{
    EXPECT_EQ(EoFFTInit(1, kFftForward), 0);
    EXPECT_EQ(EoFFTInit(0, kFftForward), 0);
    EXPECT_EQ(EoFFTInit(kMaxFftLength + 1, kFftForward), 0);
    EXPECT_EQ(EoFFTInit(16, 0), 0);

    std::vector<float> re{1, 2, 3, 4};
    std::vector<float> im(4, 0.0f);
    EXPECT_FALSE(EoFFT(0, re.data(), im.data()));
    EXPECT_FALSE(EoFFT(100000, re.data(), im.data()));
    EXPECT_FALSE(EoFFT(EoFFTInit(4, kFftForward), nullptr, im.data()));
    EXPECT_EQ(re, (std::vector<float>{1, 2, 3, 4}));
}

// ---- planning in the background, with the wisdom kept between runs ----------------

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The forward spectrum of a fixed signal through the current plan of size n.
std::vector<float> spectrumOf(int n)
{
    std::vector<float> re = pseudoRandom(n, 3u);
    std::vector<float> im(static_cast<size_t>(n), 0.0f);
    EXPECT_TRUE(EoFFT(EoFFTInit(n, kFftForward), re.data(), im.data()));
    re.insert(re.end(), im.begin(), im.end());
    return re;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class FftWisdom : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetFftPlans();
        folder_ = test::freshFolder("wisdom");
        wisdom_ = folder_ + "/fftw.wisdom";
    }
    void TearDown() override { forgetFftPlans(); }

    // A fresh start of the program's planner.
    void startAfresh()
    {
        forgetFftPlans();
        startFftPlanner(wisdom_);
    }

    // A fresh start that finds `text` in the wisdom file.
    void startWith(const std::string& text)
    {
        forgetFftPlans();
        writeText(wisdom_, text);
        startFftPlanner(wisdom_);
    }

    // The wisdom a first run of the program leaves for size n.
    std::string genuineWisdom(int n)
    {
        startAfresh();
        EoFFTInit(n, kFftForward);
        waitForFftPlanner();
        return readText(wisdom_);
    }

    std::string folder_;
    std::string wisdom_;
};

constexpr int kWisdomSize = 256;

// First start: a quick plan at once, in both directions, measured behind it
// and put in place at a later set-up. Next start: the measured plans come from
// the file, nothing is measured again, and they give exactly the spectrum the
// measurement that stored them gave.
TEST_F(FftWisdom, MeasuredPlanIsKeptBetweenRunsAndGivesTheSameSpectrum)
{
    // Without the background planner a size is measured when first set up.
    EXPECT_TRUE(fftPlanMeasured(EoFFTInit(kWisdomSize, kFftForward)));

    startAfresh();
    const int forward = EoFFTInit(kWisdomSize, kFftForward);
    const int inverse = EoFFTInit(kWisdomSize, kFftInverse);
    ASSERT_GT(forward, 0);
    ASSERT_GT(inverse, 0);
    EXPECT_FALSE(fftPlanMeasured(forward));
    EXPECT_FALSE(fftPlanMeasured(inverse));
    const std::vector<float> quick = spectrumOf(kWisdomSize);

    waitForFftPlanner();
    ASSERT_TRUE(std::filesystem::exists(wisdom_));
    // The measured plans replace the quick ones at the next set-up, under
    // the same handles.
    EXPECT_EQ(EoFFTInit(kWisdomSize, kFftForward), forward);
    EXPECT_TRUE(fftPlanMeasured(forward));
    EXPECT_TRUE(fftPlanMeasured(inverse));
    const std::vector<float> measured = spectrumOf(kWisdomSize);
    for (size_t i = 0; i < quick.size(); ++i)
        ASSERT_NEAR(quick[i], measured[i], 1e-4f) << i;
    const std::string stored = readText(wisdom_);

    startAfresh();
    const int again = EoFFTInit(kWisdomSize, kFftForward);
    EXPECT_TRUE(fftPlanMeasured(again));
    EXPECT_TRUE(fftPlanMeasured(EoFFTInit(kWisdomSize, kFftInverse)));
    EXPECT_TRUE(sameBits(spectrumOf(kWisdomSize), measured));
    waitForFftPlanner();
    EXPECT_EQ(readText(wisdom_), stored) << "nothing was measured again";

    // Written through a temporary file that was renamed: nothing else is left.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// A length prepared at start-up comes from the wisdom as a set-up of it would,
// and gives the very same spectrum; a set-up that comes first (the
// preparation still under way, or asked for after it) or a length the wisdom
// does not hold works as without preparation.
TEST_F(FftWisdom, PreparedLengthGivesTheSpectrumOfItsWisdom)
{
    constexpr int kOther = 512;
    const std::string stored = genuineWisdom(kWisdomSize);
    startWith(stored);
    const std::vector<float> measured = spectrumOf(kWisdomSize);

    startWith(stored);
    prepareFftLength(kWisdomSize);
    prepareFftLength(kOther); // not in the wisdom: nothing to prepare
    waitForFftPlanner();
    const int forward = EoFFTInit(kWisdomSize, kFftForward);
    EXPECT_TRUE(fftPlanMeasured(forward));
    EXPECT_TRUE(sameBits(spectrumOf(kWisdomSize), measured));
    EXPECT_EQ(EoFFTInit(kWisdomSize, kFftForward), forward);
    EXPECT_FALSE(fftPlanMeasured(EoFFTInit(kOther, kFftForward)));
    waitForFftPlanner();
    EXPECT_TRUE(fftPlanMeasured(EoFFTInit(kOther, kFftForward)));
    EXPECT_TRUE(sameBits(spectrumOf(kWisdomSize), measured));

    startWith(stored);
    prepareFftLength(kWisdomSize);
    const std::vector<float> early = spectrumOf(kWisdomSize);
    waitForFftPlanner();
    prepareFftLength(kWisdomSize);
    waitForFftPlanner();
    EXPECT_TRUE(sameBits(early, measured));
    EXPECT_TRUE(sameBits(spectrumOf(kWisdomSize), measured));
}

// Work handed to the planner's thread runs there, after what is queued; with
// the planner stopped it is refused.
TEST_F(FftWisdom, WorkRunsOnThePlannersThreadOnlyWhileItRuns)
{
    startAfresh();
    int ran = 0;
    EXPECT_TRUE(runOnFftPlanner([&ran] { ++ran; }));
    waitForFftPlanner();
    EXPECT_EQ(ran, 1);
    stopFftPlanner();
    EXPECT_FALSE(runOnFftPlanner([&ran] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

// A wisdom file that is damaged or comes from another FFTW build is ignored
// without a message, the transform is right all the same, and the file is
// replaced by one the next start can use.
TEST_F(FftWisdom, DamagedOrForeignFileIsIgnoredAndReplaced)
{
    const std::string genuine = genuineWisdom(kWisdomSize);
    ASSERT_EQ(genuine.rfind("(fftw-", 0), 0u);
    std::string foreignVersion = genuine;
    foreignVersion.replace(1, foreignVersion.find(' ') - 1, "fftw-3.3.7");
    std::string foreignCodelets = genuine;
    const size_t hash = foreignCodelets.find("#x") + 2;
    foreignCodelets[hash] = foreignCodelets[hash] == '1' ? '2' : '1';
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut short", genuine.substr(0, genuine.size() / 2)},
        {"another version", foreignVersion},
        {"other codelets", foreignCodelets},
        {"not wisdom", std::string("\x7f" "ELF\x02\x01 (( ))) #x", 14) + std::string(300, '\xff')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageWatch messages;
        startWith(c.text);
        const int forward = EoFFTInit(kWisdomSize, kFftForward);
        ASSERT_GT(forward, 0);
        EXPECT_FALSE(fftPlanMeasured(forward)) << "nothing was taken from the file";
        std::vector<float> re(static_cast<size_t>(kWisdomSize), 0.0f);
        std::vector<float> im(re.size(), 0.0f);
        re[0] = 1.0f; // an impulse: every bin 1/N
        ASSERT_TRUE(EoFFT(forward, re.data(), im.data()));
        EXPECT_FLOAT_EQ(re[5], 1.0f / kWisdomSize);
        waitForFftPlanner();
        EXPECT_FALSE(messages.seen());

        const std::string replaced = readText(wisdom_);
        EXPECT_NE(replaced, c.text);
        startAfresh();
        EXPECT_TRUE(fftPlanMeasured(EoFFTInit(kWisdomSize, kFftForward))) << "the new file is usable";
    }
}

// A named pipe in the wisdom file's place is not read: the planner, which
// reads the wisdom holding its lock, would otherwise wait for a writer and
// every transform with it.
TEST_F(FftWisdom, ANamedPipeIsNotReadAndTransformsGoOn)
{
    forgetFftPlans();
    test::FifoGuard fifo(wisdom_);
    ASSERT_TRUE(fifo.made());
    startFftPlanner(wisdom_);
    const int forward = EoFFTInit(kWisdomSize, kFftForward);
    ASSERT_GT(forward, 0);
    std::vector<float> re(static_cast<size_t>(kWisdomSize), 0.0f);
    std::vector<float> im(re.size(), 0.0f);
    re[0] = 1.0f;
    ASSERT_TRUE(EoFFT(forward, re.data(), im.data()));
    EXPECT_FLOAT_EQ(re[5], 1.0f / kWisdomSize);
    EXPECT_FALSE(fifo.finish()) << "the planner waited for a writer";
    forgetFftPlans();
}

// A file too large to be wisdom is not read at all.
TEST_F(FftWisdom, OversizedFileIsNotRead)
{
    const std::string genuine = genuineWisdom(kWisdomSize);
    startWith(genuine + std::string(5 << 20, ' '));
    EXPECT_FALSE(fftPlanMeasured(EoFFTInit(kWisdomSize, kFftForward)));
}

} // namespace
} // namespace vx
