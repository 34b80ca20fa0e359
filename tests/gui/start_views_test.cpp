// The views an import opens, for every combination of the start keys: each
// one opened shows its whole picture (scale, labels and curve), whichever of
// the others opened with it, and no other view is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/install_waterfalls.h"
#include "gui/frame_fixture.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "phase/frm_fasa.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

constexpr int kSamples = 64;
constexpr int kTraces = 6;

// Radar scans of a tone whose amplitude grows from scan to scan (16-bit words
// around the offset 32768).
Bytes radarScans()
{
    std::vector<int> words;
    for (int t = 0; t < kTraces; ++t)
        for (int i = 0; i < kSamples; ++i)
            words.push_back(32768 + static_cast<int>((6000 + 2000 * t) * std::sin(2 * M_PI * 5 * i / kSamples)));
    ByteBuilder b;
    for (int w : words)
        b.le<std::uint16_t>(static_cast<std::uint16_t>(w));
    // The reader takes 16-bit scans two bytes past the header.
    Bytes data(2, 0);
    data.insert(data.end(), b.bytes.begin(), b.bytes.end());
    return dztFile({.samplesPerScan = kSamples, .data = data});
}

int pixelsOf(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

int distinctColours(const QImage& image)
{
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end())
                seen.push_back(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// The four start keys (StSp, StOs, StPh, StWat) as the bits 0 to 3 of the
// parameter's first part; the second is BscanShow.
class StartViews : public FrameTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    int keys() const { return std::get<0>(GetParam()); }
    bool key(int bit) const { return (keys() >> bit & 1) != 0; }
    int bscanShow() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        FrameTest::SetUp();
        const std::string data = freshFolder("start_views_" + std::to_string(keys()) + "_" + std::to_string(bscanShow()));
        vx::platform::programFolder();
        const std::string ini = vx::platform::iniPath();
        const char* names[4] = {"StSp", "StOs", "StPh", "StWat"};
        for (int bit = 0; bit < 4; ++bit)
            vx::platform::WriteIni("Gen", names[bit], key(bit) ? "1" : "0", ini);
        vx::platform::WriteIni("Gen", "BscanShow", std::to_string(bscanShow()), ini);
        makeFrame();
        frame().resize(1200, 900);
        gui::installImportCommands(frame());
        gui::installSpectrumView(frame());
        gui::installPhaseView(frame());
        gui::installTimeView(frame());
        gui::installWaterfallViews(frame());
        const std::string path = data + "/scans.dzt";
        writeBytes(path, radarScans());
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
        // A second import over the first: the keys hold for every import,
        // not only the first after start-up.
        frame().TB_ButtonClick(1);
        frame().TB_ButtonClick(1);
        QApplication::processEvents();
    }
};

TEST_P(StartViews, EveryOpenedViewShowsItsWholePicture)
{
    const CommonSettings& c = common();
    ASSERT_FALSE(c.WorkFile.empty());
    ASSERT_EQ(c.TraceCount, kTraces);
    // With no key set the spectrum view opens all the same.
    const bool spectrumOpen = key(0) || keys() == 0;
    const bool waterfallOpen = key(3);
    EXPECT_EQ(gui::frmFFT_A() != nullptr, spectrumOpen);
    EXPECT_EQ(gui::frmTime() != nullptr, key(1));
    EXPECT_EQ(gui::frmFasa() != nullptr, key(2));
    EXPECT_EQ(gui::frmBscan() != nullptr, waterfallOpen && bscanShow() == 0);
    EXPECT_EQ(gui::frmBscan_Time() != nullptr, waterfallOpen && bscanShow() == 1);
    // The time views' vertical scale is the data's full scale, whichever view opened.
    EXPECT_EQ(c.VertHalfRange, c.FullScale);

    if (auto* spectrum = dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A())) {
        EXPECT_GT(pixelsOf(spectrum->plotImage(), gui::colorFromSetting(c.FftLineColor)), 0) << "spectrum curve";
    }
    if (auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime())) {
        // 16-bit words: 32767 over four rows.
        EXPECT_EQ(time->unitCaption(), "8191 Bits /Div");
        int nonZeroLabels = 0;
        for (const auto& label : time->valueLabels())
            nonZeroLabels += label.text != "0" && !label.text.empty();
        EXPECT_GE(nonZeroLabels, 8) << "value labels";
        // The tone swings over a good part of the plot's height.
        int top = INT32_MAX;
        int bottom = INT32_MIN;
        for (const auto& p : time->tracePoints()) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        ASSERT_FALSE(time->tracePoints().empty());
        EXPECT_GT(bottom - top, time->plotRect().height() / 8) << "trace amplitude in pixels";
        EXPECT_GT(pixelsOf(time->plotImage(), gui::colorFromSetting(c.TimeLineColor)), 20) << "time trace";
    }
    if (auto* phase = dynamic_cast<gui::FrmFasa*>(gui::frmFasa())) {
        EXPECT_FALSE(phase->curvePoints().empty());
        EXPECT_GT(distinctColours(phase->plotImage()), 2) << "phase plot";
    }
    if (auto* w = dynamic_cast<gui::FrmBscanTime*>(gui::frmBscan_Time())) {
        EXPECT_EQ(w->amplitudeLegend().values[0], "32767") << "waterfall legend";
    }
    // A waterfall gathers its rows as the traces play.
    if (auto* w = dynamic_cast<gui::WaterfallWindow*>(bscanShow() == 0 ? gui::frmBscan() : gui::frmBscan_Time())) {
        frame().commandFwd();
        ASSERT_EQ(c.CurrentTrace, c.TraceMax);
        EXPECT_GT(distinctColours(w->image()), 2) << "waterfall rows";
    }
}

// Every combination of the keys with the spectral waterfall; those that open
// a waterfall once more with the time waterfall.
std::vector<std::tuple<int, int>> keyCombinations()
{
    std::vector<std::tuple<int, int>> all;
    for (int k = 0; k < 16; ++k)
        all.emplace_back(k, 0);
    for (int k = 8; k < 16; ++k)
        all.emplace_back(k, 1);
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllKeyCombinations, StartViews, ::testing::ValuesIn(keyCombinations()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             const int k = std::get<0>(info.param);
                             std::string name;
                             for (int bit = 0; bit < 4; ++bit)
                                 name += (k >> bit & 1) ? '1' : '0';
                             return "keys" + name + "_bscan" + std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace vx::test
