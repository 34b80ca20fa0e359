// A spectrum reference is an overlay to compare with: its curve stands at
// the frequencies of its own bins, where the live curve puts them. One taken
// from the spectrum on screen lies on the live curve on either frequency
// scale; one of other bins lies on the live points of the same frequencies.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <fstream>

#include "gui/frame_fixture.h"
#include "import/reference_files.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "references/dlg_ref.h"
#include "references/reference_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using gui::FrmFftA;

constexpr int kSamples = 256; // 128 bins a spectrum

class ReferenceOnLiveCurve : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        const std::string path = freshFolder("reference_on_live") + "/tones.wav";
        // Two traces of three tones each, on bins and between them, over a
        // little noise, so that every bin has a level of its own.
        std::vector<int> samples;
        unsigned r = 11;
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < kSamples; ++i) {
                r = r * 1103515245u + 12345u;
                const double x = 6000 * std::sin(2 * M_PI * (9 + t) * i / kSamples) +
                                 2000 * std::sin(2 * M_PI * 40.5 * i / kSamples) +
                                 800 * std::sin(2 * M_PI * (101 - t) * i / kSamples) + double((r >> 16) % 64);
                samples.push_back(static_cast<int>(x));
            }
        writeBytes(path, wavFile({.samples = pcm16(samples)}));
        importWithEveryView(path, kSamples, 0);
        gui::installReferenceDialogs(frame());
        settle();
        view_ = dynamic_cast<FrmFftA*>(gui::openView(ViewSpectrum));
        ASSERT_NE(view_, nullptr);
        ASSERT_EQ(common().FftLength, kSamples);
    }

    static void settle() { QApplication::processEvents(); }
    static void click(const char* name) { gui::dlgRef().findChild<QPushButton*>(name)->click(); }
    static void choose(int slot)
    {
        gui::dlgRef().findChild<QRadioButton*>(QString("optLine%1").arg(slot - 1))->setChecked(true);
    }

    // A reference file of the test's own: `bins` bins of `binWidth`, each
    // magnitude a level of its own, loaded into `slot` and shown.
    void loadReference(int slot, float binWidth, int bins)
    {
        const auto& c = common();
        import::SpectrumRefFile ref;
        ref.binWidth = binWidth;
        ref.bins = bins;
        ref.freqMax = binWidth * static_cast<float>(bins);
        ref.fullScale = import::storedFullScale(c.FullScale);
        ref.window = static_cast<std::int16_t>(c.FftWindow);
        for (int i = 0; i <= bins; ++i)
            ref.amplitudes.push_back(static_cast<float>(ref.fullScale) * (0.001f + 0.2f * float(i % 7) / 7));
        const std::string path = programFolder() + "/other_bins.pns";
        const auto bytes = import::encodeSpectrumRef(ref);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        platform::setOpenFileHandler([path](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>({path, 0});
        });
        frame().clickMenu("mnuRef");
        choose(slot);
        click("cmdLoad");
        click("OKButton");
        settle();
    }

    // The plot's pixels in a reference's colour.
    int pixelsOf(const std::string& color) const
    {
        const QImage img = view_->plotImage();
        const QRgb want = gui::colorFromSetting(color).rgb() | 0xFF000000u;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) | 0xFF000000u) == want;
        return n;
    }

    FrmFftA* view_ = nullptr;
};

// Taken by Set from the spectrum on screen, the reference holds the live
// curve's bins at their frequencies: every point lies on the live point of
// the same bin, and the live curve drawn over it hides it.
TEST_F(ReferenceOnLiveCurve, ASetReferenceLiesOnTheLiveCurveOnBothScales)
{
    auto& c = common();
    ASSERT_EQ(c.CurveStyle, 0) << "the shipped line style";
    frame().clickMenu("mnuRef");
    click("cmdSet");
    click("OKButton");
    settle();
    ASSERT_TRUE(c.FftRef1Shown);
    for (const char* axis : {"mnuxl", "mnuxlog"}) {
        SCOPED_TRACE(axis);
        frame().clickMenu(axis);
        settle();
        const std::vector<plot::Point>& live = view_->storedCurve();
        const std::vector<plot::Point>& ref = view_->Ref1Points;
        ASSERT_GE(ref.size(), static_cast<size_t>(kSamples / 2 - 2));
        ASSERT_GE(live.size(), ref.size());
        // On the log axis in dB the reference's bin 0 lies on the bottom edge.
        for (size_t j = c.XScale == 2 ? 1 : 0; j < ref.size(); ++j) {
            EXPECT_EQ(ref[j].x, live[j].x) << "point " << j;
            EXPECT_EQ(ref[j].y, live[j].y) << "point " << j;
        }
        EXPECT_EQ(pixelsOf(c.FftRef1Color), 0);
    }
    // A second event: the window made narrower maps both anew.
    QMdiSubWindow* window = frame().viewWindow(ViewSpectrum);
    window->resize(window->size() - QSize(137, 0));
    settle();
    const std::vector<plot::Point>& live = view_->storedCurve();
    for (size_t j = 1; j < view_->Ref1Points.size(); ++j)
        ASSERT_EQ(view_->Ref1Points[j], live[j]) << "point " << j << " after the resize";
}

// Bins twice as wide and half as wide as the spectrum's: reference bin k of
// width d stands at frequency k * d, which is live bin k * d / b. Every
// reference point lands on the live point of that bin where there is one,
// and elsewhere where the test puts that frequency on the axis.
TEST_F(ReferenceOnLiveCurve, AReferenceOfOtherBinsStandsAtItsBinsFrequencies)
{
    auto& c = common();
    const float b = c.BinWidth;
    struct Case {
        const char* what;
        float ratio; // reference bin width / live bin width
        int bins;
        int firstBin; // the first bin at or above one live bin
    };
    const Case cases[] = {{"bins twice as wide", 2.0f, kSamples / 4, 0}, {"bins half as wide", 0.5f, kSamples, 2}};
    for (const Case& k : cases) {
        for (const char* axis : {"mnuxl", "mnuxlog"}) {
            SCOPED_TRACE(std::string(k.what) + ", " + axis);
            frame().clickMenu(axis);
            loadReference(2, b * k.ratio, k.bins);
            ASSERT_TRUE(c.FftRef2Shown);
            ASSERT_EQ(c.FftRef2BinsPerPoint, 1) << "fewer bins than columns: a point a bin";
            const std::vector<plot::Point>& live = view_->storedCurve();
            const std::vector<plot::Point>& ref = view_->Ref2Points;
            ASSERT_GT(ref.size(), 20u);
            const double width = view_->PlotWidth;
            const bool log = c.XScale == 2;
            // The log axis in dB draws from point 0; the linear level axis from 1.
            for (size_t j = log ? 1 : 0; j < ref.size(); ++j) {
                const int refBin = static_cast<int>(j) + k.firstBin;
                const double liveBin = refBin * static_cast<double>(k.ratio);
                const double x = log ? width * std::log10(liveBin) / std::log10(kSamples / 2.0)
                                     : width * liveBin / (kSamples / 2.0);
                EXPECT_LE(std::fabs(ref[j].x - x), 0.5 + 1e-6) << "point " << j << ", reference bin " << refBin;
                if (liveBin == std::floor(liveBin) && liveBin < static_cast<double>(live.size())) {
                    EXPECT_EQ(ref[j].x, live[static_cast<size_t>(liveBin)].x) << "point " << j;
                }
            }
        }
    }
}

} // namespace
} // namespace vx::test
