// The spectrum's processing and display switches (span, autotune, FFT
// filter, whitening, level line, markers) on a real spectrum view over an
// imported file, driven through their buttons and menu items and their real
// dialogs: after every step each switch's state, its toolbar button and its
// menu item's check mark agree, and none of them outlives a new import.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_db.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/zenter_fr.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

using namespace vx::gui;

enum class Switch { Span, Autotune, Filter, Whitening, Level, Markers };

struct SwitchInfo {
    const char* name;
    int button;
    const char* item;
};

SwitchInfo info(Switch s)
{
    switch (s) {
    case Switch::Span:
        return {"span", 33, "mnuSpan"};
    case Switch::Autotune:
        return {"autotune", 32, "mnuAutotune"};
    case Switch::Filter:
        return {"filter", 48, "mnuBCF"};
    case Switch::Whitening:
        return {"whitening", 47, "mnuWhite"};
    case Switch::Level:
        return {"level", 54, "mnuLevel"};
    case Switch::Markers:
        return {"markers", 55, "mnuMarkers"};
    }
    return {};
}

constexpr Switch kSwitches[] = {Switch::Span,      Switch::Autotune, Switch::Filter,
                                Switch::Whitening, Switch::Level,    Switch::Markers};

class SpectrumSwitches : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        vx::platform::programFolder();
        for (auto [key, value] : {std::pair{"Sp_Samples", "256"}, {"StSp", "1"}, {"StOs", "0"}, {"StPh", "0"},
                                  {"StWat", "0"}})
            vx::platform::WriteIni("Gen", key, value, vx::platform::iniPath());
        makeFrame();
        installImportCommands(frame());
        installSpectrumView(frame());
        // The modal dialogs answer OK at once.
        dialogs().showAutotune = [this] {
            DlgAutotune d(&frame());
            d.show();
            d.okButton()->click();
        };
        dialogs().showLevel = [this] {
            DlgDb d(&frame());
            d.show();
            d.okButton()->click();
        };
        // Eight traces of two tones and a little of everything between.
        const std::string path = freshFolder("switches_data") + "/tones.wav";
        std::vector<int> samples;
        for (int t = 0; t < 8; ++t)
            for (int i = 0; i < 256; ++i)
                samples.push_back(int(8000 * std::sin(i * 0.6 + t) + 3000 * std::sin(i * 1.9) + (i * 7919 % 61) * 20));
        writeBytes(path, wavFile({.channels = 1, .samples = pcm16(samples)}));
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
    }

    void TearDown() override
    {
        closeSpanDialog();
        closeGprBandDialog();
        FrameTest::TearDown();
    }

    void import()
    {
        frame().TB_ButtonClick(1);
        settle();
        ASSERT_NE(frmFFT_A(), nullptr);
        common().YScaleLinear = false; // the level line needs the dB axis
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // A click of the switch's button (the toolbar toggles it first) or of
    // its menu item.
    void click(Switch s, bool viaMenu)
    {
        const SwitchInfo i = info(s);
        if (viaMenu)
            frame().clickMenu(i.item);
        else
            frame().button(i.button)->trigger();
    }

    // The band of the filter and whitening dialogs, and the span: the middle
    // of the spectrum.
    static void enterBand(QLineEdit* low, QLineEdit* high)
    {
        const double top = common().FreqMax;
        low->setText(QString::number(top * 0.2, 'f', 0));
        high->setText(QString::number(top * 0.6, 'f', 0));
    }

    // The span: a quarter of the spectrum around its middle.
    static void enterSpan(ZenterFr& d)
    {
        d.txtCenter()->setText(QString::number(common().FreqMax / 2, 'f', 0));
        d.txtSp()->setText(QString::number(common().FreqMax / 4, 'f', 0));
        d.Combo1()->setCurrentText("Hz");
        d.Combo2()->setCurrentText("Hz");
    }

    // Switches on as a user would: the click, then OK in the dialog it opened.
    void switchOn(Switch s, bool viaMenu)
    {
        click(s, viaMenu);
        switch (s) {
        case Switch::Span:
            if (ZenterFr* d = zenterFr()) {
                enterSpan(*d);
                d->okButton()->click();
            }
            break;
        case Switch::Filter:
            if (DlgBoxFilter* d = dlgBoxFilter()) {
                enterBand(d->txtHP(), d->txtLp());
                d->okButton()->click();
            }
            break;
        case Switch::Whitening:
            if (DlgWhite* d = dlgWhite()) {
                enterBand(d->txtHP(), d->txtLp());
                d->okButton()->click();
            }
            break;
        default:
            break; // autotune and level answer in their hooks; markers need none
        }
        settle();
    }

    bool isOn(Switch s) const
    {
        const auto& c = common();
        switch (s) {
        case Switch::Span:
            return c.SpanOn && !c.AutotuneOn;
        case Switch::Autotune:
            return c.AutotuneOn;
        case Switch::Filter:
            return c.BoxFilterOn;
        case Switch::Whitening:
            return c.WhiteningOn;
        case Switch::Level:
            return c.LevelOn;
        case Switch::Markers:
            return c.MarkersOn;
        }
        return false;
    }

    // Every switch's state, button and check mark agree.
    void expectInStep(const std::string& after)
    {
        SCOPED_TRACE(after);
        const auto& c = common();
        for (Switch s : kSwitches) {
            const SwitchInfo i = info(s);
            EXPECT_EQ(frame().buttonValue(i.button) == 1, isOn(s)) << i.name << " button";
            EXPECT_EQ(frame().itemMarked(i.item), isOn(s)) << i.name << " check mark";
        }
        // Autotune draws its own band: no span of the user's is shown with it.
        if (c.AutotuneOn) {
            EXPECT_TRUE(c.SpanOn);
        }
        EXPECT_FALSE(c.BoxFilterOn && c.WhiteningOn);
    }
};

TEST_F(SpectrumSwitches, EverySwitchingOrderKeepsStateButtonAndCheckMarkInStep)
{
    ASSERT_NO_FATAL_FAILURE(import());
    for (bool viaMenu : {false, true})
        for (Switch a : kSwitches)
            for (Switch b : kSwitches) {
                if (a == b)
                    continue;
                const std::string sequence = std::string(viaMenu ? "menu: " : "buttons: ") + info(a).name +
                                             " on, " + info(b).name + " on";
                SCOPED_TRACE(sequence);
                switchOn(a, viaMenu);
                ASSERT_TRUE(isOn(a)) << info(a).name << " did not switch on";
                expectInStep("first on");
                switchOn(b, viaMenu);
                ASSERT_TRUE(isOn(b)) << info(b).name << " did not switch on";
                expectInStep("second on");
                // The first again: off when it is still on, else back on.
                if (isOn(a)) {
                    click(a, viaMenu);
                    settle();
                    EXPECT_FALSE(isOn(a));
                } else {
                    switchOn(a, viaMenu);
                    EXPECT_TRUE(isOn(a)) << info(a).name << " could not be switched on again";
                }
                expectInStep("first again");
                // Everything off for the next sequence.
                for (Switch s : kSwitches)
                    if (isOn(s)) {
                        click(s, viaMenu);
                        settle();
                    }
                expectInStep("all off");
                for (Switch s : kSwitches)
                    EXPECT_FALSE(isOn(s)) << info(s).name;
            }
}

TEST_F(SpectrumSwitches, NoSwitchOutlivesANewImport)
{
    ASSERT_NO_FATAL_FAILURE(import());
    for (Switch s : kSwitches) {
        SCOPED_TRACE(info(s).name);
        switchOn(s, false);
        ASSERT_TRUE(isOn(s));
        ASSERT_NO_FATAL_FAILURE(import());
        expectInStep("the next import");
        EXPECT_FALSE(isOn(s));
        // And it switches on again on the new data.
        switchOn(s, true);
        EXPECT_TRUE(isOn(s));
        expectInStep("switched on again");
        click(s, true);
        settle();
    }
}

TEST_F(SpectrumSwitches, WithoutADataSetTheFilterIsNotOffered)
{
    ASSERT_NO_FATAL_FAILURE(import());
    switchOn(Switch::Filter, false);
    frame().closeView(ViewSpectrum);
    settle();
    ASSERT_EQ(common().WorkFile, "");
    for (const char* item : {"mnuBCF", "mnuWhite", "mnuSpan", "mnuAutotune", "mnuGPR", "mnuLevel", "mnuMarkers"})
        EXPECT_FALSE(frame().itemEnabled(item)) << item;
    ASSERT_NO_FATAL_FAILURE(import());
    expectInStep("import after the filter");
}

TEST_F(SpectrumSwitches, SpanReleaseAndReloadKeepTheTraceShown)
{
    ASSERT_NO_FATAL_FAILURE(import());
    auto& c = common();
    ASSERT_GE(c.TraceMax, 5);
    auto* v = dynamic_cast<FrmFftA*>(frmFFT_A());
    ASSERT_NE(v, nullptr);
    v->setScrollValue(5);
    ASSERT_EQ(c.CurrentTrace, 5);
    const std::vector<float> shown = c.SpectrumMag;

    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "menu" : "button");
        switchOn(Switch::Span, viaMenu);
        ASSERT_TRUE(c.SpanOn);
        click(Switch::Span, viaMenu);
        settle();
        EXPECT_FALSE(c.SpanOn);
        EXPECT_EQ(c.CurrentTrace, 5);
        EXPECT_EQ(v->scrollValue(), 5);
        EXPECT_EQ(c.SpectrumMag, shown) << "the spectrum is not the shown trace's";
    }
    // An axis change that reloads every view.
    frame().ReloadForms();
    EXPECT_EQ(c.CurrentTrace, 5);
    EXPECT_EQ(v->scrollValue(), 5);
    EXPECT_EQ(c.SpectrumMag, shown);
}

// What happens beside a switch (the X axis, another view closing, the
// spectrum view shut and opened again) leaves its state, button and check
// mark agreeing, and the X-axis marks showing the scale in use.
TEST_F(SpectrumSwitches, MarksFollowTheStateWhateverElseHappens)
{
    struct Case {
        const char* name;
        Switch on;
        std::function<void()> then;
    };
    const auto openAndClose = [this](ViewKind kind) {
        ASSERT_TRUE(frame().loadView(kind));
        settle();
        frame().closeView(kind);
        settle();
    };
    const auto reopenSpectrum = [this] {
        ASSERT_TRUE(frame().loadView(ViewTime));
        settle();
        frame().closeView(ViewSpectrum);
        settle();
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        settle();
    };
    const Case cases[] = {
        {"span, then X log", Switch::Span, [this] { frame().clickMenu("mnuxlog"); }},
        {"X log, then span", Switch::Span, nullptr},
        {"span, another view closes", Switch::Span, [&] { openAndClose(ViewTime); }},
        {"level, another view closes", Switch::Level, [&] { openAndClose(ViewTime); }},
        {"level, spectrum view opened again", Switch::Level, reopenSpectrum},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(import());
        installTimeView(frame());
        frame().clickMenu("mnuxlog");
        switchOn(k.on, false);
        ASSERT_TRUE(isOn(k.on));
        if (k.then)
            k.then();
        settle();
        ASSERT_NE(frmFFT_A(), nullptr);
        expectInStep("after");
        EXPECT_EQ(frame().itemMarked("mnuxl"), common().XScale == 1);
        EXPECT_EQ(frame().itemMarked("mnuxlog"), common().XScale == 2);
        frame().closeView(ViewTime);
        settle();
    }
}

// The Span item's tick is the Span button's twin while the span dialog waits
// for a band that holds: whatever happens beside it (another view comes to
// the front, a readout is switched, an OK is refused), the tick shows the
// pressed button, so the item's next click ends the dialog as the button's
// does; a late OK leaves both on with the span.
TEST_F(SpectrumSwitches, TheSpanTickFollowsItsButtonWhileTheDialogWaits)
{
    struct Case {
        const char* name;
        std::function<void()> then;
    };
    const auto viewSwitch = [this] {
        frame().activateView(ViewTime);
        settle();
        frame().activateView(ViewSpectrum);
        settle();
    };
    const auto refusedOk = [this, viewSwitch] {
        ZenterFr* d = zenterFr();
        ASSERT_NE(d, nullptr);
        d->txtCenter()->setText(QString::number(common().FreqMax, 'f', 0)); // at the top: refused
        d->txtSp()->setText(QString::number(common().FreqMax / 4, 'f', 0));
        d->okButton()->click();
        settle();
        ASSERT_TRUE(d->isVisible());
        viewSwitch();
    };
    const Case cases[] = {
        {"the O-scope and the spectrum view activated", viewSwitch},
        {"a readout switched on", [this] { frame().button(41)->trigger(); }},
        {"a readout from the menu", [this] { frame().clickMenu("mnuThdN"); }},
        {"an OK refused, then a view switch", refusedOk},
    };
    ASSERT_NO_FATAL_FAILURE(import());
    installTimeView(frame());
    ASSERT_TRUE(frame().loadView(ViewTime));
    auto& c = common();
    for (bool viaMenu : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(viaMenu ? "menu: " : "button: ") + k.name);
            frame().activateView(ViewSpectrum);
            click(Switch::Span, viaMenu);
            settle();
            ASSERT_NE(zenterFr(), nullptr);
            k.then();
            settle();
            ASSERT_NE(zenterFr(), nullptr);
            ASSERT_FALSE(c.SpanOn);
            EXPECT_EQ(frame().buttonValue(33), 1);
            EXPECT_TRUE(frame().itemMarked("mnuSpan")) << "the tick says the span command is off";
            // The item's click reads the button: it ends the dialog.
            frame().clickMenu("mnuSpan");
            settle();
            EXPECT_EQ(zenterFr(), nullptr);
            EXPECT_EQ(frame().buttonValue(33), 0);
            EXPECT_FALSE(frame().itemMarked("mnuSpan"));

            // Again, and this time a band that holds, with OK after the event.
            click(Switch::Span, viaMenu);
            settle();
            k.then();
            settle();
            ZenterFr* d = zenterFr();
            ASSERT_NE(d, nullptr);
            enterSpan(*d);
            d->okButton()->click();
            settle();
            EXPECT_EQ(zenterFr(), nullptr);
            EXPECT_TRUE(c.SpanOn);
            expectInStep("a late OK");
            frame().clickMenu("mnuSpan");
            settle();
            for (int b : {41, 42})
                if (frame().buttonValue(b) == 1) {
                    frame().button(b)->trigger();
                    settle();
                }
        }
}

// X log ends a span applied in a dialog left open as every command that ends
// a span does: with its dialog, so that no Apply left there switches a span
// on behind the raised button.
TEST_F(SpectrumSwitches, XLogEndsASpanWithItsDialog)
{
    ASSERT_NO_FATAL_FAILURE(import());
    auto& c = common();
    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "menu" : "button");
        click(Switch::Span, false);
        settle();
        ZenterFr* d = zenterFr();
        ASSERT_NE(d, nullptr);
        enterSpan(*d);
        d->applyButton()->click();
        settle();
        ASSERT_TRUE(c.SpanOn);
        ASSERT_TRUE(d->isVisible());
        if (viaMenu)
            frame().clickMenu("mnuxlog");
        else
            frame().button(28)->trigger();
        settle();
        EXPECT_EQ(zenterFr(), nullptr) << "the span dialog outlived its span";
        EXPECT_FALSE(c.SpanOn);
        EXPECT_EQ(c.XScale, 2);
        expectInStep("X log");
        // The next Span click opens the dialog anew, as after any end.
        click(Switch::Span, false);
        settle();
        ASSERT_NE(zenterFr(), nullptr);
        EXPECT_EQ(frame().buttonValue(33), 1);
        EXPECT_TRUE(frame().itemMarked("mnuSpan"));
        click(Switch::Span, false);
        settle();
        EXPECT_EQ(zenterFr(), nullptr);
        frame().clickMenu("mnuxl");
        settle();
    }
}

// A level line applied in its dialog, which is then closed by its close box,
// stays on: its button and its menu item's tick show it from the command on,
// from the toolbar as from the menu, and the item's next click switches it
// off (an activation of the view changes nothing).
TEST_F(SpectrumSwitches, ALevelAppliedThenClosedShowsItsTickAndButton)
{
    ASSERT_NO_FATAL_FAILURE(import());
    dialogs().showLevel = [this] {
        DlgDb d(&frame());
        d.show();
        d.Text1()->setText("-20");
        d.applyButton()->click();
        d.close();
    };
    auto& c = common();
    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "menu" : "button");
        click(Switch::Level, viaMenu);
        settle();
        ASSERT_TRUE(c.LevelOn);
        EXPECT_EQ(c.LevelDb, -20);
        expectInStep("Apply, then the close box");
        frame().activateView(ViewSpectrum);
        settle();
        expectInStep("an activation");
        frame().clickMenu("mnuLevel");
        settle();
        EXPECT_FALSE(c.LevelOn);
        expectInStep("the item clicked again");
    }
}

TEST_F(SpectrumSwitches, TheGprBandWindowGoesWithTheSpectrumView)
{
    ASSERT_NO_FATAL_FAILURE(import());
    frame().clickMenu("mnuGPR");
    ASSERT_NE(dlgFilterSel(), nullptr);
    EXPECT_TRUE(dlgFilterSel()->isVisible());
    // A new import closes the spectrum view and with it the old file's band.
    ASSERT_NO_FATAL_FAILURE(import());
    EXPECT_EQ(dlgFilterSel(), nullptr);

    frame().clickMenu("mnuGPR");
    ASSERT_NE(dlgFilterSel(), nullptr);
    frame().closeView(ViewSpectrum);
    settle();
    EXPECT_EQ(dlgFilterSel(), nullptr);
}

} // namespace
} // namespace vx::test
