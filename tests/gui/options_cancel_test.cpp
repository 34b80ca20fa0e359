// Options picks that Cancel takes back, or leaves in effect, with or without
// an Apply before it. What the user then reaches is checked against the work
// file itself: the positions reach its last trace (or averaged group), and
// End shows that trace's samples. The screen is compared with a fresh start
// of the program with the settings then in force, which never saw the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bscan/install_waterfalls.h"
#include "gui/frame_fixture.h"
#include "gui/screen_pixels.h"
#include "mainwindow/import_command.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "options/dlg_settings.h"
#include "options/options_host.h"
#include "phase/frm_fasa.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "spectrum/frm_fft_a.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

using namespace vx::gui;

constexpr int kTraces = 40;
constexpr int kEnd = 13; // the toolbar's End button

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

void pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// ---- the files: every trace a tone of its own, so a peak names its trace -----

// A GSSI file of 40 scans of 128 samples; scan k is a tone on bin 4 + k
// (20 MHz bins: 128 samples over 50 ns).
Bytes toneDzt()
{
    ByteBuilder data;
    for (int k = 0; k < kTraces; ++k)
        for (int i = 0; i < 128; ++i)
            data.le<std::uint16_t>(
                static_cast<std::uint16_t>(32768 + std::lround(12000 * std::sin(2 * M_PI * (4 + k) * i / 128.0))));
    return dztFile({.samplesPerScan = 128, .bits = 16, .rangeNs = 50, .data = data.bytes});
}

// A mono 44.1 kHz WAV of 40 blocks of 1024 samples; block k is a sine on bin
// 20 + 10k of 1024.
Bytes toneWav()
{
    std::vector<int> v;
    for (int k = 0; k < kTraces; ++k)
        for (int i = 0; i < 1024; ++i)
            v.push_back(static_cast<int>(std::lround(9000 * std::sin(2 * M_PI * (20 + 10 * k) * i / 1024.0))));
    return wavFile({.channels = 1, .rate = 44100, .samples = pcm16(v)});
}

// ---- what the test computes itself from the work file ------------------------------

struct FileGeometry {
    int64_t traces = 0;
    int64_t lastPosition = 0;
    int64_t step = 1;
};

// Whole traces of N floats; in average mode whole groups of `average` traces.
FileGeometry geometryOf(const std::string& workFile, int n, bool averaged, int average)
{
    FileGeometry g;
    g.traces = static_cast<int64_t>(std::filesystem::file_size(workFile)) / (4 * int64_t{n});
    g.step = averaged ? average : 1;
    g.lastPosition = g.traces / g.step - 1;
    return g;
}

// The last trace of the work file, or the mean of its last whole group.
std::vector<float> lastShown(const std::string& workFile, int n, const FileGeometry& g)
{
    const std::vector<float> all = readFloats(workFile);
    std::vector<double> sum(static_cast<size_t>(n), 0.0);
    const int64_t first = g.lastPosition * g.step;
    for (int64_t t = first; t < first + g.step; ++t)
        for (int i = 0; i < n; ++i)
            sum[static_cast<size_t>(i)] += all[static_cast<size_t>(t * n + i)];
    std::vector<float> mean(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        mean[static_cast<size_t>(i)] = static_cast<float>(sum[static_cast<size_t>(i)] / static_cast<double>(g.step));
    return mean;
}

// The strongest bin of a plain DFT of the samples, the DC bin left out.
int strongestBin(const std::vector<float>& x)
{
    const size_t n = x.size();
    int best = 1;
    double bestPower = -1;
    for (size_t k = 1; k < n / 2; ++k) {
        std::complex<double> sum;
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<double>(x[i]) * std::polar(1.0, -2 * M_PI * double(k * i % n) / double(n));
        if (std::norm(sum) > bestPower) {
            bestPower = std::norm(sum);
            best = static_cast<int>(k);
        }
    }
    return best;
}

// ---- the settings the dialog edits, as a copy the test takes ------------------------

struct Settings {
    int N, Padding, Window, Mode, Average, XScale, PlotRange, OffsetLog, ThdInDb, BscanShow, FileType;
    int DsStep, DsMode, VerticalUnit, TimeWindowed, TimeGrid, PhaseGrid, FftGrid, CurveStyle;
    bool YLinear, Dbfs;
    std::string FftLine;
    bool operator==(const Settings&) const = default;
};

Settings settingsNow()
{
    const CommonSettings& c = common();
    return {c.SamplesPerTrace, c.PaddingMode,  c.FftWindow,    c.FftMode,      c.AverageCount, c.XScale,
            c.PlotRange,       c.OffsetLog,    c.ThdInDb,      c.BscanShow,    c.DefaultFileType,
            c.DownsampleStep,  c.DownsampleMode, c.VerticalUnit, c.TimeWindowed, c.TimeShowGrid,
            c.PhaseShowGrid,   c.FftShowGrid,  c.CurveStyle,   c.YScaleLinear, c.ShowAsDbfs,
            c.FftLineColor};
}

std::ostream& operator<<(std::ostream& os, const Settings& s)
{
    return os << "N " << s.N << " window " << s.Window << " mode " << s.Mode << " average " << s.Average
              << " x " << s.XScale << " range " << s.PlotRange << " thd " << s.ThdInDb << " bscan "
              << s.BscanShow << " unit " << s.VerticalUnit << " y-linear " << s.YLinear << " dbfs " << s.Dbfs
              << " phase grid " << s.PhaseGrid;
}

// ---- the table ----------------------------------------------------------------------

struct Case {
    const char* name;
    bool dzt;
    int mode;    // ModeFFT in VX.ini at start
    int average; // AverVal
    std::function<void(options::DlgSettings&)> picks;
    bool apply; // Apply between the picks and Cancel
    // The settings after Cancel: the copy taken at opening with what Cancel
    // leaves in effect laid over it.
    std::function<void(Settings&)> kept;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"samples 1024 applied", true, 1, 4, [](auto& d) { pick(d.cmbFFT, "1024"); }, true, {}},
    {"samples 1024 applied, average", true, 4, 4, [](auto& d) { pick(d.cmbFFT, "1024"); }, true, {}},
    {"bins 512 applied", true, 1, 4, [](auto& d) { pick(d.cmbBins, "512"); }, true, {}},
    {"samples 2048 not applied", false, 1, 4, [](auto& d) { pick(d.cmbFFT, "2048"); }, false, {}},
    {"average count 4 of 8 not applied", false, 4, 8, [](auto& d) { pick(d.cmbAvBlock, "4"); }, false,
     [](Settings& s) { s.Average = 4; }},
    {"average count 4 of 8 applied", false, 4, 8, [](auto& d) { pick(d.cmbAvBlock, "4"); }, true,
     [](Settings& s) { s.Average = 4; }},
    {"average mode applied", false, 1, 4, [](auto& d) { pick(d.cmbViewMode, "Average"); }, true, {}},
    {"average mode not applied", false, 1, 4, [](auto& d) { pick(d.cmbViewMode, "Average"); }, false, {}},
    {"average mode and count applied", false, 1, 4,
     [](auto& d) {
         pick(d.cmbViewMode, "Average");
         pick(d.cmbAvBlock, "8");
     },
     true, [](Settings& s) { s.Average = 8; }},
    {"window applied", false, 1, 4, [](auto& d) { pick(d.cmbWindow, "Hann"); }, true, {}},
    {"THD unit applied", false, 1, 4, [](auto& d) { pick(d.cmbTHD, "%"); }, true, [](Settings& s) { s.ThdInDb = 0; }},
    {"dB reference applied", false, 1, 4, [](auto& d) { d.optdBc->click(); }, true, [](Settings& s) { s.Dbfs = false; }},
    {"X scale applied", false, 1, 4, [](auto& d) { pick(d.XSc, "Logarithmic"); }, true, {}},
    // Apply renews the Y scale Cancel compares with: an applied one stays.
    {"Y scale applied", false, 1, 4, [](auto& d) { pick(d.YSc, "Linear"); }, true,
     [](Settings& s) { s.YLinear = true; }},
    {"Y scale not applied", false, 1, 4, [](auto& d) { pick(d.YSc, "Linear"); }, false, {}},
    // Putting the X scale back must not renew the Y scale Cancel compares with.
    {"X and Y scale not applied", false, 1, 4,
     [](auto& d) {
         pick(d.XSc, "Logarithmic");
         pick(d.YSc, "Linear");
     },
     false, {}},
    {"range applied", false, 1, 4, [](auto& d) { pick(d.cmbPlotRange, "150"); }, true, {}},
    {"bar graph applied", false, 1, 4, [](auto& d) { d.Option2->click(); }, true, {}},
    {"waterfall domain applied", false, 1, 4, [](auto& d) { d.optTime->click(); }, true,
     [](Settings& s) { s.BscanShow = 1; }},
    {"oscilloscope unit applied", false, 1, 4, [](auto& d) { pick(d.cmbShowVertical, "Bits"); }, true, {}},
    {"oscilloscope windowed applied", false, 1, 4, [](auto& d) { pick(d.Combo1, "Windowed"); }, true, {}},
    {"phase grid applied", false, 1, 4, [](auto& d) { d.chFasa->click(); }, true, {}},
};

// What a user sees of the program after End with the O-scope in front.
struct Screen {
    std::vector<std::string> panels;
    int64_t spectrumBar = -1, timeBar = -1;
    QImage spectrum, time;
};

class OptionsProgram : public FrameTest {
protected:
    // Starts the program on VX.ini as it stands, with the spectrum, O-scope
    // and phase views side by side, and imports the file.
    void startAndImport()
    {
        makeFrame();
        frame().resize(1400, 1000);
        installImportCommands(frame());
        installSpectrumView(frame());
        installPhaseView(frame());
        installTimeView(frame());
        installWaterfallViews(frame());
        const std::string path = path_;
        platform::setOpenFileHandler(
            [path](const platform::FileDialogRequest&) { return std::optional<platform::FileChoice>({path, 0}); });
        frame().TB_ButtonClick(1);
        settle();
        ASSERT_FALSE(common().WorkFile.empty());
        const QRect places[] = {{0, 0, 600, 420}, {600, 0, 600, 420}, {0, 420, 600, 420}};
        int k = 0;
        for (ViewKind kind : {ViewSpectrum, ViewPhase, ViewTime})
            frame().viewWindow(kind)->setGeometry(places[k++]);
        settle();
    }

    void writeStartSettings(bool dzt, int mode, int average)
    {
        platform::programFolder();
        const std::string ini = platform::iniPath();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Sp_Samples", dzt ? "128" : "1024"},
                 {"StSp", "1"},
                 {"StOs", "1"},
                 {"StPh", "1"},
                 {"StWat", "0"},
                 {"BscanShow", "0"}})
            platform::WriteIni("Gen", key, value, ini);
        platform::WriteIni("FFT", "ModeFFT", std::to_string(mode), ini);
        platform::WriteIni("FFT", "AverVal", std::to_string(average), ini);
        platform::WriteIni("TimeWindow", "TimeWindowed", "0", ini);
        // No window: the test's plain DFT is then the spectrum shown.
        platform::WriteIni("FFT", "FFT_Window", "10", ini);
    }

    // End with the view `front` in front, and what the screen then shows
    // of the views that are open.
    Screen atEnd(ViewKind front)
    {
        frame().activateView(front);
        settle();
        frame().TB_ButtonClick(kEnd);
        settle();
        Screen s;
        for (int p = 1; p <= 9; ++p)
            s.panels.push_back(frame().panelText(p));
        if (View* v = openView(ViewSpectrum)) {
            s.spectrumBar = v->widget()->findChildren<QScrollBar*>().front()->maximum();
            s.spectrum = shownPixels(v->widget());
        }
        if (View* v = openView(ViewTime)) {
            s.timeBar = v->widget()->findChildren<QScrollBar*>().front()->maximum();
            s.time = shownPixels(v->widget());
        }
        return s;
    }

    std::string path_;
};

class OptionsCancel : public OptionsProgram, public ::testing::WithParamInterface<Case> {};

TEST_P(OptionsCancel, LeavesTheTracesOfTheSettingsInForceInReach)
{
    const Case& k = GetParam();
    path_ = programFolder() + (k.dzt ? "/tones.dzt" : "/tones.wav");
    writeBytes(path_, k.dzt ? toneDzt() : toneWav());
    writeStartSettings(k.dzt, k.mode, k.average);
    startAndImport();

    const Settings before = settingsNow();
    {
        auto host = options::makeFrameOptionsHost();
        options::DlgSettings dialog(*host, &frame());
        k.picks(dialog);
        if (k.apply) {
            dialog.Command2_Click();
            settle();
        }
        dialog.Command1_Click();
    }
    settle();

    Settings expected = before;
    if (k.kept)
        k.kept(expected);
    EXPECT_EQ(settingsNow(), expected);

    // The positions and what End shows, from the work file.
    const CommonSettings& c = common();
    const int n = c.SamplesPerTrace;
    const FileGeometry g = geometryOf(c.TraceFile, n, c.FftMode == ModeAverage, c.AverageCount);
    ASSERT_EQ(g.traces, kTraces);
    EXPECT_EQ(c.TraceCount, g.traces);
    EXPECT_EQ(c.TraceStep, g.step);
    EXPECT_EQ(c.TraceMax, g.lastPosition);
    const Screen seen = atEnd(ViewTime);
    EXPECT_EQ(seen.spectrumBar, g.lastPosition);
    EXPECT_EQ(seen.timeBar, g.lastPosition);
    EXPECT_EQ(c.CurrentTrace, g.lastPosition);
    const std::vector<float> last = lastShown(c.TraceFile, n, g);
    ASSERT_GE(c.TimeSamples.size(), last.size());
    if (c.TimeWindowed == 0) {
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(c.TimeSamples[static_cast<size_t>(i)], last[static_cast<size_t>(i)],
                        1e-4 * (1 + std::fabs(last[static_cast<size_t>(i)])))
                << "sample " << i;
    }
    if (g.step == 1) {
        // The tone of the last trace: bin 4 + 39 of the scan, 20 + 390 of the block.
        EXPECT_EQ(strongestBin(last), k.dzt ? 43 : 410);
        EXPECT_NEAR(c.PeakFreq, strongestBin(last) * c.SampleRate / n, c.SampleRate / n / 2);
    }
    EXPECT_EQ(seen.panels[2], "FFT Bins: " + std::to_string(n / 2));

    // The same program started afresh with these settings, never opening
    // the dialog, shows the same.
    ASSERT_TRUE(SaveOptions());
    dropFrame();
    resetCommon();
    resetViewHooks();
    startAndImport();
    EXPECT_EQ(settingsNow(), expected);
    const Screen fresh = atEnd(ViewTime);
    EXPECT_EQ(seen.panels, fresh.panels);
    EXPECT_EQ(seen.spectrumBar, fresh.spectrumBar);
    EXPECT_EQ(seen.timeBar, fresh.timeBar);
    EXPECT_TRUE(seen.spectrum == fresh.spectrum) << "the spectrum view differs";
    EXPECT_TRUE(seen.time == fresh.time) << "the O-scope differs";
}

INSTANTIATE_TEST_SUITE_P(Picks, OptionsCancel, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// A down-sampling step is taken when the file is read again. A step picked
// and cancelled waits for the next read: until then the data keep the step
// they were read with, and so do the frequencies of everything shown.
class OptionsDownsampling : public OptionsProgram {
protected:
    // Runs the dialog; the file is read again once it is gone, as the
    // Options command does.
    void options(const std::function<void(options::DlgSettings&)>& use)
    {
        auto host = options::makeFrameOptionsHost();
        bool reread = false;
        {
            options::DlgSettings dialog(*host, &frame());
            use(dialog);
            reread = dialog.reimportRequested();
        }
        if (reread)
            host->reimport();
        settle();
        if (QMdiSubWindow* w = frame().viewWindow(ViewSpectrum))
            w->setGeometry(0, 0, 700, 450);
        settle();
    }

    // The strongest bin of the work file's last trace, in Hz at the rate the
    // file was read with (44.1 kHz thinned by `step`).
    static double lastTracePeak(int step)
    {
        const CommonSettings& c = common();
        const FileGeometry g = geometryOf(c.TraceFile, c.SamplesPerTrace, false, 1);
        return strongestBin(lastShown(c.TraceFile, c.SamplesPerTrace, g)) * (44100.0 / step) / c.SamplesPerTrace;
    }
};

TEST_F(OptionsDownsampling, AStepPickedAndCancelledWaitsForTheNextRead)
{
    path_ = programFolder() + "/tones.wav";
    writeBytes(path_, toneWav());
    writeStartSettings(false, 1, 4);
    startAndImport();

    options([](options::DlgSettings& d) {
        pick(d.cmbDS_Step, "4");
        d.Command2_Click();
    });
    ASSERT_FALSE(common().WorkFile.empty());
    // The panels after the read are those a step to the same trace shows.
    std::vector<std::string> afterRead;
    for (int p = 1; p <= 9; ++p)
        afterRead.push_back(frame().panelText(p));
    const Screen atFour = atEnd(ViewSpectrum);
    frame().TB_ButtonClick(9); // First
    settle();
    std::vector<std::string> stepped;
    for (int p = 1; p <= 9; ++p)
        stepped.push_back(frame().panelText(p));
    EXPECT_EQ(afterRead, stepped);
    EXPECT_EQ(atEnd(ViewSpectrum).panels, atFour.panels);
    const double peakAtFour = lastTracePeak(4);
    EXPECT_NEAR(common().PeakFreq, peakAtFour, 44100.0 / 4 / 1024 / 2);
    const float binWidth = common().BinWidth;

    options([](options::DlgSettings& d) {
        pick(d.cmbDS_Step, "2");
        d.Command1_Click();
    });
    EXPECT_EQ(common().DownsampleStep, 2); // kept for the next read
    const Screen cancelled = atEnd(ViewSpectrum);
    EXPECT_EQ(cancelled.panels, atFour.panels);
    EXPECT_TRUE(cancelled.spectrum == atFour.spectrum) << "the spectrum view changed";
    EXPECT_EQ(common().BinWidth, binWidth);
    frame().TB_ButtonClick(9);
    settle();
    EXPECT_EQ(atEnd(ViewSpectrum).panels, atFour.panels);
    EXPECT_NEAR(common().PeakFreq, peakAtFour, 44100.0 / 4 / 1024 / 2);
    // The settings file still names the step the data were read with.
    EXPECT_EQ(platform::GetIni("Gen", "NewDS", "", platform::iniPath()), "4");

    // An OK with nothing changed reads the file with the step in force, so
    // the settings written and the data agree again.
    options([](options::DlgSettings& d) { d.Command3_Click(); });
    EXPECT_EQ(platform::GetIni("Gen", "NewDS", "", platform::iniPath()), "2");
    atEnd(ViewSpectrum);
    EXPECT_NEAR(common().PeakFreq, lastTracePeak(2), 44100.0 / 2 / 1024 / 2);
}

// A display mode picked, then a scale, then Cancel: the scale's redraw runs
// the spectrum pass, which must compute the views in the mode Cancel puts
// back, or they would go on showing a group's mean in the single-trace mode.
// What they show is read against the work file's trace at the position.
TEST_F(OptionsProgram, CancelAfterAModeAndAScaleShowsTheTraceOfTheModePutBack)
{
    path_ = programFolder() + "/tones.wav";
    writeBytes(path_, toneWav());
    writeStartSettings(false, 1, 4);
    startAndImport();
    QScrollBar* bar = openView(ViewTime)->widget()->findChildren<QScrollBar*>().front();
    for (int i = 0; i < 5; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    ASSERT_EQ(common().CurrentTrace, 5);
    {
        auto host = options::makeFrameOptionsHost();
        options::DlgSettings dialog(*host, &frame());
        pick(dialog.cmbViewMode, "Average");
        pick(dialog.XSc, "Logarithmic");
        dialog.Command1_Click();
    }
    settle();
    const CommonSettings& c = common();
    ASSERT_EQ(c.FftMode, 1);
    EXPECT_EQ(c.XScale, 1);
    EXPECT_EQ(c.CurrentTrace, 5);
    const int n = c.SamplesPerTrace;
    const std::vector<float> all = readFloats(c.TraceFile);
    const std::vector<float> trace(all.begin() + 5 * n, all.begin() + 6 * n);
    ASSERT_GE(c.TimeSamples.size(), trace.size());
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(c.TimeSamples[static_cast<size_t>(i)], trace[static_cast<size_t>(i)],
                    1e-4 * (1 + std::fabs(trace[static_cast<size_t>(i)])))
            << "sample " << i;
    // Block 5 is the tone on bin 20 + 50.
    EXPECT_EQ(strongestBin(trace), 70);
    EXPECT_NEAR(c.PeakFreq, 70 * c.SampleRate / n, c.SampleRate / n / 2);
}

} // namespace
} // namespace vx::test
