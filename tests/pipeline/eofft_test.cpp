#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "pipeline/eofft.h"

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

} // namespace
} // namespace vx
