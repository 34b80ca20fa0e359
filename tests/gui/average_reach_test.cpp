// Average mode as a user reaches it: after an import or an open, and after a
// count picked on the options dialog, End stands on the last whole group of
// the work file and shows its mean; no group reads traces the file does not
// hold. Every expectation is computed here from the work file itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bscan/install_waterfalls.h"
#include "gui/frame_fixture.h"
#include "mainwindow/import_command.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "options/dlg_settings.h"
#include "options/options_host.h"
#include "pipeline/levels.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"
#include "support/fixtures_import.h"

namespace vx::test {
namespace {

using namespace vx::gui;

constexpr int kOpen = 2; // the toolbar's Open (own file) button
constexpr int kEnd = 13; // the toolbar's End button
constexpr int64_t kPositions = 32768;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

// GSSI scans of 128 samples; scan k a tone on bin 4 + k % 40.
Bytes toneDzt(int scans)
{
    ByteBuilder data;
    for (int k = 0; k < scans; ++k)
        for (int i = 0; i < 128; ++i)
            data.le<std::uint16_t>(static_cast<std::uint16_t>(
                32768 + std::lround(12000 * std::sin(2 * M_PI * (4 + k % 40) * i / 128.0))));
    return dztFile({.samplesPerScan = 128, .bits = 16, .rangeNs = 50, .data = data.bytes});
}

// A mono WAV at 12800 Hz of blocks of 128 samples: a 1 kHz tone, and from
// block `change` on a 4 kHz one.
Bytes blocksWav(int blocks, int change)
{
    std::vector<int> v;
    v.reserve(static_cast<size_t>(blocks) * 128);
    for (int b = 0; b < blocks; ++b) {
        const double hz = b < change ? 1000 : 4000;
        for (int i = 0; i < 128; ++i)
            v.push_back(static_cast<int>(std::lround(9000 * std::sin(2 * M_PI * hz * (b * 128 + i) / 12800.0))));
    }
    return wavFile({.channels = 1, .rate = 12800, .samples = pcm16(v)});
}

// The position End must reach and the traces it averages, from the work
// file's size: the last whole group, or beyond a scroll bar's range the group
// at the last of the positions a whole number of groups apart; with fewer
// traces than a group, all of them.
struct LastGroup {
    int64_t traces = 0, position = 0, first = 0, count = 0;
};

LastGroup lastGroupOf(const std::string& workFile, int n, int average)
{
    LastGroup g;
    g.traces = static_cast<int64_t>(std::filesystem::file_size(workFile)) / (4 * int64_t{n});
    int64_t step = average;
    while (g.traces / step > kPositions)
        step += average;
    g.position = std::max<int64_t>(g.traces / step - 1, 0);
    g.first = g.position * step;
    g.count = std::min<int64_t>(average, g.traces - g.first);
    return g;
}

std::vector<double> meanOf(const std::string& workFile, int n, int64_t first, int64_t count)
{
    const std::vector<float> all = readFloats(workFile);
    std::vector<double> mean(static_cast<size_t>(n), 0.0);
    for (int64_t t = first; t < first + count; ++t)
        for (int i = 0; i < n; ++i)
            mean[static_cast<size_t>(i)] += all.at(static_cast<size_t>(t * n + i)) / static_cast<double>(count);
    return mean;
}

class AverageReach : public FrameTest {
protected:
    // Starts the program in display mode `mode` with the count `average`,
    // the spectrum and the O-scope open, unwindowed, and the FFT size `n`.
    void start(int n, int average, int mode = ModeAverage)
    {
        platform::programFolder();
        const std::string ini = platform::iniPath();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Sp_Samples", std::to_string(n)}, {"StSp", "1"}, {"StOs", "1"}, {"StPh", "0"}, {"StWat", "0"}})
            platform::WriteIni("Gen", key, value, ini);
        platform::WriteIni("FFT", "ModeFFT", std::to_string(mode), ini);
        platform::WriteIni("FFT", "AverVal", std::to_string(average), ini);
        platform::WriteIni("FFT", "FFT_Window", "10", ini);
        platform::WriteIni("TimeWindow", "TimeWindowed", "0", ini);
        makeFrame();
        frame().resize(1200, 800);
        installImportCommands(frame());
        installSpectrumView(frame());
        installTimeView(frame());
        installWaterfallViews(frame());
    }

    void load(const std::string& path, int button)
    {
        platform::setOpenFileHandler(
            [path](const platform::FileDialogRequest&) { return std::optional<platform::FileChoice>({path, 0}); });
        frame().TB_ButtonClick(button);
        settle();
        ASSERT_FALSE(common().WorkFile.empty());
    }

    // The options dialog as the user ends it after `picks`: OK.
    template <class Picks>
    void options(Picks picks)
    {
        auto host = options::makeFrameOptionsHost();
        options::DlgSettings dialog(*host, &frame());
        picks(dialog);
        dialog.Command3_Click();
        settle();
    }

    // End, then the position, both scroll bars and the samples shown against
    // the work file's last whole group.
    void expectEndOnTheLastGroup()
    {
        frame().TB_ButtonClick(kEnd);
        settle();
        const CommonSettings& c = common();
        const int n = c.SamplesPerTrace;
        const LastGroup g = lastGroupOf(c.TraceFile, n, c.AverageCount);
        SCOPED_TRACE(testing::Message() << g.traces << " traces, groups of " << c.AverageCount);
        EXPECT_EQ(c.CurrentTrace, g.position);
        for (ViewKind k : {ViewSpectrum, ViewTime}) {
            View* v = openView(k);
            ASSERT_TRUE(v);
            EXPECT_EQ(v->widget()->findChildren<QScrollBar*>().front()->maximum(), g.position) << "view " << k;
        }
        const std::vector<double> mean = meanOf(c.TraceFile, n, g.first, g.count);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(c.TimeSamples[static_cast<size_t>(i)], mean[static_cast<size_t>(i)], 1e-2)
                << "sample " << i << ", the mean of traces " << g.first << ".." << g.first + g.count - 1;
    }
};

void pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Every count the list offers, on files of whole groups and of a remainder,
// and on a file of more groups than a scroll bar has positions; a count
// VX.ini holds outside the list (3) on the first.
TEST_F(AverageReach, EndReachesTheLastWholeGroupForEveryCount)
{
    struct File {
        const char* name;
        Bytes bytes;
        int averageAtStart;
    };
    const File files[] = {
        {"scans40.dzt", toneDzt(40), 3},
        {"scans41.dzt", toneDzt(41), 2},
        {"blocks.wav", blocksWav(70001, 70001), 2}, // 35000 groups of 2
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = programFolder() + "/" + f.name;
        writeBytes(path, f.bytes);
        start(128, f.averageAtStart);
        load(path, 1);
        expectEndOnTheLastGroup();
        for (int count = 2; count <= 20; count += 2) {
            options([count](options::DlgSettings& d) { pick(d.cmbAvBlock, QString::number(count)); });
            ASSERT_EQ(common().AverageCount, count);
            expectEndOnTheLastGroup();
        }
        dropFrame();
    }
}

// A long file averaged in groups of 4: End reaches the last block's tone
// (4 kHz), not the tenth of the file the first positions cover.
TEST_F(AverageReach, EndOfALongFileShowsItsLastTone)
{
    const std::string path = programFolder() + "/long.wav";
    writeBytes(path, blocksWav(40000, 36000));
    start(128, 4);
    load(path, 1);
    expectEndOnTheLastGroup();
    EXPECT_NEAR(common().PeakFreq, 4000.0, 100.0);
}

// Fewer traces than the count (an own file of three opened averaging four,
// and one whole trace left by a larger FFT size with the count refused): the
// mean is of the whole traces there are.
TEST_F(AverageReach, AGroupNeverReadsPastTheLastWholeTrace)
{
    // Three traces, tones on bins 10, 20 and 30 of amplitude 0.5.
    std::vector<float> samples;
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 128; ++i)
            samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 10 * (t + 1) * i / 128.0)));
    const std::string vdx = programFolder() + "/three.vdx";
    writeBytes(vdx, vdxFile({.samplesPerTrace = 128, .traceCount = 3, .bits = 16, .sampleRate = 12800,
                             .fullScale = 1.0f, .samples = samples}));
    start(128, 4);
    load(vdx, kOpen);
    ASSERT_EQ(common().AverageCount, 4);
    expectEndOnTheLastGroup();
    // Each tone at a third of its amplitude: the level of the test's own DFT.
    const CommonSettings& c = common();
    const std::vector<double> mean = meanOf(c.TraceFile, 128, 0, 3);
    for (int bin : {10, 20, 30}) {
        std::complex<double> sum;
        for (int i = 0; i < 128; ++i)
            sum += mean[static_cast<size_t>(i)] * std::polar(1.0, -2 * M_PI * bin * i / 128.0);
        const double db = 20 * std::log10(2 * std::abs(sum) / 128 / 1.0);
        EXPECT_NEAR(db, -15.56, 0.01);
        EXPECT_NEAR(spectrumLevels()[static_cast<size_t>(bin)], db, 0.05) << "bin " << bin;
    }
    dropFrame();

    // Ten scans of 512 samples read at an FFT size of 4096: one whole trace
    // and a part; the average of 4 is refused but stays picked.
    const std::string dzt = programFolder() + "/ten.dzt";
    ByteBuilder data;
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 512; ++i)
            data.le<std::uint16_t>(static_cast<std::uint16_t>(32768 + 1000 * k + (i % 7) * 100));
    writeBytes(dzt, dztFile({.samplesPerScan = 512, .bits = 16, .rangeNs = 50, .data = data.bytes}));
    start(512, 4, ModeSingle);
    load(dzt, 1);
    options([](options::DlgSettings& d) {
        pick(d.cmbFFT, "4096");
        pick(d.cmbViewMode, "Average");
        pick(d.cmbAvBlock, "4");
    });
    ASSERT_EQ(common().SamplesPerTrace, 4096);
    ASSERT_EQ(common().FftMode, ModeAverage);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().text, "Change Averege value!");
    expectEndOnTheLastGroup();
}

} // namespace
} // namespace vx::test
