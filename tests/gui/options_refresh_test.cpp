// The options dialog over the real frame and views: what Apply, OK and Cancel
// leave on the screen is what the views' full refresh of the settings in
// force shows, whatever the picks in between.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bscan/frm_bscan_time.h"
#include "gui/frame_fixture.h"
#include "gui/sequences/spectrum_curves.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "options/dlg_settings.h"
#include "options/options_host.h"
#include "phase/frm_fasa.h"
#include "references/dlg_ref.h"
#include "references/reference_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::options_refresh_test {
namespace {

constexpr int kSamples = 64;
constexpr int kTraces = 12;

class OptionsRefreshTest : public test::FrameTest {
protected:
    // A WAV of 12 traces, each a tone of its own, with every view open.
    void openEveryView(int bscanShow)
    {
        std::vector<int> v;
        for (int t = 0; t < kTraces; ++t)
            for (int i = 0; i < kSamples; ++i)
                v.push_back(static_cast<int>((3000 + 2000 * t) * std::sin(2 * M_PI * (2 + t) * i / kSamples)));
        const std::string path = programFolder() + "/tones.wav";
        test::writeBytes(path, test::wavFile({.channels = 1, .samples = test::pcm16(v)}));
        importWithEveryView(path, kSamples, bscanShow);
        ASSERT_FALSE(common().WorkFile.empty());
        gui::dialogs().chooseColor = [this](const std::string&) { common().ChosenColor = nextColour_; };
        host_ = options::makeFrameOptionsHost();
    }
    std::unique_ptr<options::DlgSettings> dialog()
    {
        return std::make_unique<options::DlgSettings>(*host_, &frame());
    }
    static std::vector<std::string> labelTexts()
    {
        std::vector<std::string> texts;
        for (const auto& l : static_cast<gui::FrmTime*>(gui::frmTime())->valueLabels())
            texts.push_back(l.text);
        return texts;
    }
    static QImage phasePicture()
    {
        QApplication::processEvents();
        return static_cast<gui::FrmFasa*>(gui::frmFasa())->plotImage().copy();
    }

    std::unique_ptr<options::OptionsHost> host_;
    std::string nextColour_;
};

// Whichever button ends the dialog with nothing changed, the time view's Bits
// labels stay as the view's own refresh wrote them.
TEST_F(OptionsRefreshTest, NothingChangedLeavesTheBitsLabelsAsTheyWere)
{
    platform::programFolder();
    platform::WriteIni("TimeWindow", "ShowVertical", "2", platform::iniPath());
    openEveryView(0);
    ASSERT_EQ(common().VerticalUnit, 2);
    ASSERT_NE(gui::frmTime(), nullptr);
    const std::vector<std::string> before = labelTexts();
    ASSERT_EQ(before.size(), 9u);
    const std::array<std::function<void(options::DlgSettings&)>, 3> buttons{
        [](options::DlgSettings& d) { d.Command2_Click(); }, [](options::DlgSettings& d) { d.Command3_Click(); },
        [](options::DlgSettings& d) { d.Command1_Click(); }};
    for (size_t b = 0; b < buttons.size(); ++b) {
        SCOPED_TRACE(b);
        auto d = dialog();
        buttons[b](*d);
        EXPECT_EQ(labelTexts(), before);
    }
}

// A colour applied, then picked back to the one found at opening, and
// Cancel: the view shows the restored colour, not the applied one.
TEST_F(OptionsRefreshTest, CancelAfterAColourAppliedAndPickedBackShowsTheRestoredColour)
{
    openEveryView(0);
    ASSERT_NE(gui::frmFasa(), nullptr);
    const std::string original = common().PhaseBackColor;
    const QImage before = phasePicture();
    auto d = dialog();
    nextColour_ = original == "255" ? "65280" : "255";
    d->Color[7]->click();
    d->Command2_Click();
    ASSERT_FALSE(phasePicture() == before) << "Apply shows the picked colour";
    nextColour_ = original;
    d->Color[7]->click();
    d->Command1_Click();
    EXPECT_EQ(common().PhaseBackColor, original);
    EXPECT_TRUE(phasePicture() == before);
}

// The waterfall domain switched at Apply while the spectral waterfall shows
// trace 5: the time waterfall that takes its place shows the rows up to
// trace 5 at once, as a resize would read them.
TEST_F(OptionsRefreshTest, DomainSwitchOpensATimeWaterfallWithItsRows)
{
    openEveryView(0);
    ASSERT_NE(gui::frmTime(), nullptr);
    gui::frmTime()->setScrollValue(5);
    QApplication::processEvents();
    ASSERT_EQ(common().CurrentTrace, 5);
    auto d = dialog();
    d->optTime->setChecked(true);
    d->Command2_Click();
    QApplication::processEvents();
    auto* w = dynamic_cast<gui::FrmBscanTime*>(gui::frmBscan_Time());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->captions().topText(), "5");
    const QImage img = w->image();
    const auto blank = [&img](int y) {
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xffffffffu)
                return false;
        return true;
    };
    for (int y = 0; y < 5; ++y)
        EXPECT_FALSE(blank(y)) << "row " << y;
    EXPECT_TRUE(blank(5));
}

// A domain picked and then cancelled leaves the waterfall in use as it was:
// the open waterfall, the setting and the View menu's mark agree.
TEST_F(OptionsRefreshTest, DomainPickedAndCancelledKeepsTheWaterfallInUse)
{
    openEveryView(0);
    ASSERT_NE(gui::frmBscan(), nullptr);
    auto d = dialog();
    d->optTime->setChecked(true);
    d->Command1_Click();
    QApplication::processEvents();
    EXPECT_EQ(common().BscanShow, 0);
    EXPECT_NE(gui::frmBscan(), nullptr);
    EXPECT_EQ(gui::frmBscan_Time(), nullptr);
    EXPECT_TRUE(frame().itemMarked("mnuBscan"));
    frame().TBButtons_View();
    EXPECT_TRUE(frame().itemMarked("mnuBscan"));
}

// An OK whose Apply stops at the average check still saves the domain and
// the curve style picked; the open waterfall follows the domain, so that
// steps reach the one open, and the View menu marks the style.
TEST_F(OptionsRefreshTest, AnOkThatRefusedTheAverageShowsTheDomainAndStyleItSaves)
{
    openEveryView(0);
    ASSERT_NE(gui::frmBscan(), nullptr);
    // The spectrum view closed: no view's own marks set the style's.
    frame().closeView(ViewSpectrum);
    QApplication::processEvents();
    {
        auto d = dialog();
        d->cmbViewMode->setCurrentText("Average");
        emit d->cmbViewMode->activated(d->cmbViewMode->currentIndex());
        d->cmbAvBlock->setCurrentText("20"); // more than the 12 traces
        emit d->cmbAvBlock->activated(d->cmbAvBlock->currentIndex());
        d->optTime->setChecked(true);
        d->Option2->setChecked(true); // bars
        d->Command3_Click();
    }
    QApplication::processEvents();
    EXPECT_EQ(common().BscanShow, 1);
    EXPECT_EQ(gui::frmBscan(), nullptr);
    EXPECT_NE(gui::frmBscan_Time(), nullptr);
    EXPECT_TRUE(frame().itemMarked("mnuBscan"));
    EXPECT_EQ(common().CurveStyle, 1);
    EXPECT_TRUE(frame().itemMarked("mnuCurvBar"));
    EXPECT_FALSE(frame().itemMarked("mnuCurvLine"));
}

// Average over more traces than the file holds makes the average check
// refuse every Apply, and the picks made stay in force. A scale or dB
// reference picked then is shown on the spectrum the views hold, as the
// command of that pick shows it: the live curve and reference 2 in the
// scale and at the frequencies the axes name, read by the test from the
// magnitudes and the reference's file.
struct RefusedPick {
    const char* name;
    bool span;
    std::function<void(options::DlgSettings&)> pick;
    std::function<bool(const CommonSettings&)> taken;
};

void PrintTo(const RefusedPick& p, std::ostream* os) { *os << p.name; }

void choose(QComboBox* box, const char* text)
{
    box->setCurrentText(text);
    emit box->activated(box->currentIndex());
}

const RefusedPick kRefusedPicks[] = {
    {"linear Y", false, [](auto& d) { choose(d.YSc, "Linear"); }, [](const auto& c) { return c.YScaleLinear; }},
    {"linear Y in a span", true, [](auto& d) { choose(d.YSc, "Linear"); },
     [](const auto& c) { return c.YScaleLinear; }},
    {"logarithmic X", false, [](auto& d) { choose(d.XSc, "Logarithmic"); },
     [](const auto& c) { return c.XScale == 2; }},
    {"dBc in a span", true, [](auto& d) { d.optdBc->click(); }, [](const auto& c) { return !c.ShowAsDbfs; }},
};

class RefusedApply : public OptionsRefreshTest, public ::testing::WithParamInterface<RefusedPick> {};

TEST_P(RefusedApply, ShowsItsPicksOnTheSpectrumInHand)
{
    const RefusedPick& p = GetParam();
    openEveryView(1);
    gui::installReferenceDialogs(frame());
    auto* sp = dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A());
    ASSERT_NE(sp, nullptr);
    {
        auto d = dialog();
        choose(d->cmbViewMode, "Average");
        choose(d->cmbAvBlock, "20"); // more than the 12 traces
        d->Command3_Click();
    }
    QApplication::processEvents();
    CommonSettings& c = common();
    if (p.span) {
        c.SpanOn = true;
        c.SpanFirstBin = 4;
        c.SpanLastBin = 20;
        c.SpanStart = c.BinWidth * 4;
        c.SpanEnd = c.BinWidth * 20;
        sp->FromSettings();
    }
    gui::DlgRef& ref = gui::dlgRef();
    ref.open();
    ref.optLine_Click(1);
    ref.cmdSet_Click();
    ref.OKButton_Click();
    QApplication::processEvents();
    messages_.clear();
    {
        auto d = dialog();
        p.pick(*d);
        d->Command2_Click();
        d->Command3_Click();
    }
    QApplication::processEvents();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0].text, "Change Averege value!");
    EXPECT_TRUE(p.taken(c));
    const test::seq::SpectrumCurveReading shown = test::seq::readSpectrumCurves(*sp);
    EXPECT_FALSE(shown.kind) << *shown.kind << ": " << shown.detail;
    EXPECT_EQ(shown.live, 1);
    EXPECT_EQ(shown.references, 1);
}

INSTANTIATE_TEST_SUITE_P(Picks, RefusedApply, ::testing::ValuesIn(kRefusedPicks), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
} // namespace vx::options_refresh_test
