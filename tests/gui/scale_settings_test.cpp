// A file that brings its own vertical scale (an oscilloscope table's volts per
// division, a text column of volts) shows it while it is loaded; the next
// file reads with the scale the settings hold, and VX.ini keeps the settings
// as the user left them, whatever the options dialog's button.

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "options/dlg_settings.h"
#include "options/options_host.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "support/fixtures_import.h"
#include "support/fixtures_text.h"
#include "support/test_home.h"
#include "support/user_settings_scope.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

constexpr int kSamples = 1024;
// A tone whose crest is half the 16-bit full scale.
constexpr int kCrest = 16384;

Bytes toneWav()
{
    std::vector<int> v;
    for (int i = 0; i < 4 * kSamples; ++i)
        v.push_back(static_cast<int>(std::lround(kCrest * std::sin(2 * M_PI * 8 * i / kSamples))));
    return wavFile({.channels = 1, .samples = pcm16(v)});
}

// What the time view shows of the trace's scale.
struct Scale {
    std::string maxAmp;
    std::string top, bottom;
    std::string caption;
    bool operator==(const Scale&) const = default;
};

void PrintTo(const Scale& s, std::ostream* os)
{
    *os << "{" << s.maxAmp << ", " << s.top << " .. " << s.bottom << ", " << s.caption << "}";
}

enum class Button { None, Ok, Cancel };

struct Case {
    const char* name;
    const char* fileName;
    Bytes (*bytes)();
    Button button; // pressed in the options dialog while that file is loaded
};

Bytes tekCapture()
{
    TekSpec tek; // 0.5 V a division: its own Reference is 4 V
    for (int i = 0; i < 1000; ++i)
        tek.samples.push_back(static_cast<float>(1.5 * std::sin(2 * M_PI * 10 * i / 1000.0)));
    return tekFile(tek);
}

Bytes voltColumn()
{
    std::vector<double> v;
    for (int i = 0; i < 600; ++i)
        v.push_back(0.8 * std::sin(2 * M_PI * 6 * i / 600.0));
    return textBytes(csvText(v));
}

class ScaleSettings : public FrameTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        userSettings_ = std::make_unique<UserSettingsScope>(freshFolder("scale_settings_config"));
        wav_ = freshFolder("scale_settings_data") + "/tone.wav";
        writeBytes(wav_, toneWav());
    }
    void TearDown() override
    {
        dialogHost_.reset();
        FrameTest::TearDown();
        userSettings_.reset();
    }

    void importPath(const std::string& path)
    {
        platform::setOpenFileHandler([path](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>({path, 0});
        });
        frame().TB_ButtonClick(1);
        QApplication::processEvents();
        ASSERT_FALSE(common().WorkFile.empty()) << path;
    }

    // The time view's maximum-amplitude readout and value axis.
    static Scale shownScale()
    {
        auto* v = static_cast<gui::FrmTime*>(gui::frmTime());
        EXPECT_TRUE(v);
        if (!v)
            return {};
        auto& c = common();
        c.AmpAnalysisOn = c.MaxAmpOn = true;
        v->refresh();
        return {v->amplitudeLabels()[0].text, v->valueLabels()[0].text, v->valueLabels()[8].text,
                v->unitCaption()};
    }

    void options(Button button)
    {
        if (button == Button::None)
            return;
        if (!dialogHost_)
            dialogHost_ = options::makeFrameOptionsHost();
        options::DlgSettings dialog(*dialogHost_, &frame());
        if (button == Button::Ok)
            dialog.Command3_Click();
        else
            dialog.Command1_Click();
        QApplication::processEvents();
    }

    static Bytes ini() { return readBytes(platform::iniPath()); }

    std::string wav_;
    std::unique_ptr<options::OptionsHost> dialogHost_;
    std::unique_ptr<UserSettingsScope> userSettings_;
};

TEST_P(ScaleSettings, TheNextWavReadsWithTheSettingsAndVxIniKeepsThem)
{
    const Case& k = GetParam();
    importWithEveryView(wav_, kSamples, 0);
    ASSERT_FALSE(common().WorkFile.empty());
    // Volts from the file and the shipped settings (5 V over the full scale
    // of 32767, eight divisions): the crest reads 1.25 V on a +-2.5 V axis.
    char crest[32];
    std::snprintf(crest, sizeof crest, "%.2f", kCrest * 5.0 / 2 / 32767);
    const Scale expected{std::string("Max.Amp: ") + crest + " Volt", "2.50", "-2.50", "0.625 Volt /Div"};
    ASSERT_EQ(shownScale(), expected) << "before the file with a scale of its own";
    const Bytes before = ini();

    const std::string other = freshFolder("scale_settings_other") + "/" + k.fileName;
    writeBytes(other, k.bytes());
    importPath(other);
    ASSERT_NE(shownScale(), expected) << "the file's own scale is not shown";
    options(k.button);
    EXPECT_EQ(ini(), before) << "VX.ini changed while the file was loaded";

    importPath(wav_);
    EXPECT_EQ(shownScale(), expected) << "the WAV after it";
    options(Button::Cancel);
    EXPECT_EQ(ini(), before) << "after Cancel";
    EXPECT_EQ(shownScale(), expected) << "after Cancel";
    options(Button::Ok);
    EXPECT_EQ(ini(), before) << "after OK";
    EXPECT_EQ(shownScale(), expected) << "after OK";

    // A restart (a new frame reads VX.ini) with the same start keys.
    importWithEveryView(wav_, kSamples, 0);
    EXPECT_EQ(ini(), before) << "the start keys as they were";
    EXPECT_EQ(shownScale(), expected) << "after a restart";
}

INSTANTIATE_TEST_SUITE_P(
    VoltFiles, ScaleSettings,
    ::testing::Values(Case{"TekLeftAsIs", "cap.SHT", tekCapture, Button::None},
                      Case{"TekThenOk", "cap.SHT", tekCapture, Button::Ok},
                      Case{"TekThenCancel", "cap.SHT", tekCapture, Button::Cancel},
                      Case{"CsvLeftAsIs", "volts.csv", voltColumn, Button::None},
                      Case{"CsvThenOk", "volts.csv", voltColumn, Button::Ok},
                      Case{"CsvThenCancel", "volts.csv", voltColumn, Button::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::test
