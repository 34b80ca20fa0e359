// The level, span, autotune and GPR band dialogs driven through their buttons
// against recording stand-ins of the views: Apply, OK, Cancel and the close
// box, refusals that change nothing, and the frame's buttons and check marks.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "model/common_settings.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_db.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/spectrum_dialog_commands.h"
#include "spectrum/zenter_fr.h"

namespace vx::test {
namespace {

using vx::gui::DlgAutotune;
using vx::gui::DlgDb;
using vx::gui::ZenterFr;

void type(QLineEdit* entry, const char* text)
{
    entry->selectAll();
    QTest::keyClicks(entry, QString::fromUtf8(text));
}

void click(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

class SpectrumDialogs : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        vx::gui::installSpectrumDialogCommands(frame());
        ASSERT_TRUE(frame().loadView(ViewSpectrum));
        viewLog().clear();
    }
    void TearDown() override
    {
        vx::gui::closeSpanDialog();
        FrameTest::TearDown();
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages_)
            texts.push_back(m.text);
        return texts;
    }
};

// ---- level ----------------------------------------------------------------------

class LevelDialog : public SpectrumDialogs {
protected:
    void SetUp() override
    {
        SpectrumDialogs::SetUp();
        // dBc display with one dB a pixel: a level of -d dB lies d pixels down.
        auto& c = common();
        c.ShowAsDbfs = false;
        frame().viewWindow(ViewSpectrum)->resize(300, 200);
        plotHeight = vx::gui::frmFFT_A()->plotRect().height();
        ASSERT_GT(plotHeight, 40);
        c.PlotRange = plotHeight;
    }
    int plotHeight = 0;
};

TEST_F(LevelDialog, ApplyDrawsOkRefusesALevelOffThePlotAndChangesNothing)
{
    auto& c = common();
    frame().setItemMarked("mnuLevel", true); // as the Level command does
    DlgDb d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Level");
    EXPECT_TRUE(d.Text1()->text().isEmpty());
    EXPECT_EQ(d.focusWidget(), d.Text1()); // typing goes straight into the entry
    // An empty entry: Apply does nothing.
    click(d.applyButton());
    EXPECT_FALSE(c.LevelOn);
    EXPECT_TRUE(viewLog().empty());

    type(d.Text1(), "-30");
    click(d.applyButton());
    EXPECT_TRUE(c.LevelOn);
    EXPECT_EQ(c.LevelDb, -30);
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.VisaDb"}));
    EXPECT_EQ(frame().buttonValue(54), 1);
    EXPECT_TRUE(d.applied());

    // The new level's line would lie above the plot: refused, nothing changes.
    viewLog().clear();
    type(d.Text1(), "10");
    EXPECT_FALSE(d.applied());
    click(d.okButton());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Out of range!"}));
    EXPECT_EQ(messages_.back().icon, vx::platform::MsgIcon::Critical);
    EXPECT_EQ(c.LevelDb, -30);
    EXPECT_TRUE(viewLog().empty());
    EXPECT_TRUE(d.isVisible());
    // On the bottom edge is off the plot too; one pixel above it is on.
    type(d.Text1(), std::to_string(-plotHeight).c_str());
    click(d.applyButton());
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(c.LevelDb, -30);

    type(d.Text1(), std::to_string(1 - plotHeight).c_str());
    click(d.okButton());
    EXPECT_EQ(c.LevelDb, 1 - plotHeight);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(frame().itemMarked("mnuLevel"));
    EXPECT_EQ(frame().buttonValue(54), 1);
}

TEST_F(LevelDialog, OkOnAnEmptyEntryDrawsZeroDecibelsAndEnterPressesOk)
{
    auto& c = common();
    DlgDb d;
    d.show();
    d.Text1()->setFocus();
    QTest::keyClick(d.Text1(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(c.LevelOn);
    EXPECT_EQ(c.LevelDb, 0);
    EXPECT_TRUE(frame().itemMarked("mnuLevel"));
}

TEST_F(LevelDialog, CancelSwitchesTheLineOffTheCloseBoxOnlyTheButton)
{
    auto& c = common();
    c.LevelOn = true;
    c.LevelDb = -12;
    frame().setButtonValue(54, 1);
    frame().setItemMarked("mnuLevel", true);
    {
        // Closed before any Apply: the button and mark go, an earlier line stays.
        DlgDb d;
        d.show();
        type(d.Text1(), "-40");
        d.close();
        EXPECT_TRUE(c.LevelOn);
        EXPECT_EQ(c.LevelDb, -12);
        EXPECT_EQ(frame().buttonValue(54), 0);
        EXPECT_FALSE(frame().itemMarked("mnuLevel"));
    }
    {
        // Closed after an Apply: all stays.
        DlgDb d;
        d.show();
        type(d.Text1(), "-40");
        click(d.applyButton());
        type(d.Text1(), "-41"); // an edit after Apply changes nothing until applied
        d.close();
        EXPECT_EQ(c.LevelDb, -40);
        EXPECT_EQ(frame().buttonValue(54), 1);
    }
    {
        DlgDb d;
        d.show();
        frame().setItemMarked("mnuLevel", true);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(c.LevelOn);
        EXPECT_EQ(c.LevelDb, 0);
        EXPECT_EQ(frame().buttonValue(54), 0);
        EXPECT_FALSE(frame().itemMarked("mnuLevel"));
    }
}

TEST_F(LevelDialog, TheCommandRefusesALinearAxisAndSwitchesAnOnLineOff)
{
    auto& c = common();
    c.YScaleLinear = true;
    frame().clickMenu("mnuLevel");
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Function not available in Linear Y scale mode"}));
    EXPECT_FALSE(frame().itemMarked("mnuLevel"));
    c.YScaleLinear = false;
    c.LevelOn = true;
    frame().setItemMarked("mnuLevel", true);
    frame().setButtonValue(54, 1);
    frame().clickMenu("mnuLevel");
    EXPECT_FALSE(c.LevelOn);
    EXPECT_EQ(frame().buttonValue(54), 0);
    EXPECT_TRUE(frame().itemEnabled("mnuLevel"));
}

// ---- span -----------------------------------------------------------------------

class SpanDialog : public SpectrumDialogs {
protected:
    void SetUp() override
    {
        SpectrumDialogs::SetUp();
        auto& c = common();
        c.FreqMax = 5000;
        c.BinWidth = 10;
        c.XScale = 2;
        c.PeakFreqUnit = "Hz";
    }
    ZenterFr* open()
    {
        frame().clickMenu("mnuSpan");
        viewLog().clear();
        return vx::gui::zenterFr();
    }
};

TEST_F(SpanDialog, TheCommandShowsItWithoutBlockingAndTakesItAway)
{
    ZenterFr* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Span setup");
    EXPECT_EQ(d->focusWidget(), d->txtCenter());
    EXPECT_EQ(frame().buttonValue(33), 1);
    EXPECT_TRUE(frame().itemMarked("mnuSpan"));
    // Given again it switches span mode off and closes the dialog.
    frame().clickMenu("mnuSpan");
    QApplication::processEvents();
    EXPECT_EQ(vx::gui::zenterFr(), nullptr);
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_FALSE(frame().itemMarked("mnuSpan"));
    // The toolbar button does the same.
    frame().button(33)->trigger();
    EXPECT_NE(vx::gui::zenterFr(), nullptr);
    EXPECT_EQ(frame().buttonValue(33), 1);
    frame().button(33)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(vx::gui::zenterFr(), nullptr);
}

TEST_F(SpanDialog, ApplySetsTheBandRefusalsChangeNothing)
{
    auto& c = common();
    c.BscanShow = 0;
    ASSERT_TRUE(frame().loadView(ViewBscan));
    ZenterFr* d = open();
    type(d->txtCenter(), "1");
    d->Combo1()->setCurrentIndex(1);
    emit d->Combo1()->activated(1); // a choice by the user
    EXPECT_EQ(d->Combo2()->currentText(), "kHz");
    type(d->txtSp(), "0.2");
    click(d->applyButton());
    EXPECT_TRUE(c.SpanOn);
    EXPECT_EQ(c.SpanCenter, 1000);
    EXPECT_FLOAT_EQ(c.SpanStart, 900);
    EXPECT_FLOAT_EQ(c.SpanEnd, 1100);
    EXPECT_EQ(c.SpanFirstBin, 90);
    EXPECT_EQ(c.SpanLastBin, 110);
    EXPECT_EQ(c.SpanBinCount, 20);
    EXPECT_FLOAT_EQ(c.SpanWidth, 200);
    EXPECT_EQ(c.XScale, 1);
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh", "frmBscan.restartRows", "frmBscan.refresh"}));

    // Refused: the message, and nothing of the band or the axis changes.
    viewLog().clear();
    c.XScale = 2;
    type(d->txtCenter(), "5");
    click(d->applyButton());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Decrease Center Frequency!"}));
    EXPECT_EQ(messages_.back().icon, vx::platform::MsgIcon::Information);
    type(d->txtCenter(), "1.0001");
    type(d->txtSp(), "0.00001");
    click(d->applyButton());
    EXPECT_EQ(messageTexts().back(), "Increase Span!");
    EXPECT_EQ(c.XScale, 2);
    EXPECT_EQ(c.SpanCenter, 1000);
    EXPECT_FLOAT_EQ(c.SpanStart, 900);
    EXPECT_TRUE(viewLog().empty());
    // A negative centre is refused without a message of its own.
    type(d->txtCenter(), "-1");
    click(d->applyButton());
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(c.SpanCenter, 1000);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SpanDialog, EntriesAreRewrittenAndOkAppliesWhatIsShown)
{
    auto& c = common();
    ZenterFr* d = open();
    type(d->txtCenter(), "1e3");
    type(d->txtSp(), "100");
    click(d->applyButton());
    EXPECT_EQ(d->txtCenter()->text(), "1000");
    EXPECT_TRUE(d->applied());
    EXPECT_FLOAT_EQ(c.SpanStart, 950);
    // A unit changed after Apply: OK applies it first (2 kHz wide does not fit below 1 kHz).
    d->Combo2()->setCurrentText("kHz");
    EXPECT_FALSE(d->applied());
    type(d->txtSp(), "1");
    click(d->okButton());
    EXPECT_FLOAT_EQ(c.SpanStart, 500);
    EXPECT_FLOAT_EQ(c.SpanEnd, 1500);
    QApplication::processEvents();
    EXPECT_EQ(vx::gui::zenterFr(), nullptr);
    // Closed after a successful Apply: span mode stays, and so does the button.
    EXPECT_TRUE(c.SpanOn);
    EXPECT_EQ(frame().buttonValue(33), 1);
}

TEST_F(SpanDialog, CancelAndTheCloseBox)
{
    auto& c = common();
    ZenterFr* d = open();
    type(d->txtCenter(), "1000");
    type(d->txtSp(), "100");
    click(d->applyButton());
    viewLog().clear();
    click(d->cancelButton());
    QApplication::processEvents();
    EXPECT_FALSE(c.SpanOn);
    EXPECT_FLOAT_EQ(c.SpanStart, 950); // the other fields keep their values
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.refresh"}));
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_FALSE(frame().itemMarked("mnuSpan"));
    EXPECT_EQ(vx::gui::zenterFr(), nullptr);

    // The close box before any Apply releases the button.
    d = open();
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(frame().buttonValue(33), 0);
    EXPECT_FALSE(frame().itemMarked("mnuSpan"));
}

TEST_F(SpanDialog, ItAppearsAtThePlotsTopRightCorner)
{
    frame().move(0, 0);
    frame().viewWindow(ViewSpectrum)->move(0, 0);
    frame().viewWindow(ViewSpectrum)->resize(500, 300);
    QApplication::processEvents();
    vx::gui::SpectrumView* v = vx::gui::frmFFT_A();
    const QPoint corner = v->widget()->mapToGlobal(v->plotRect().topRight() + QPoint(1, 0));
    ZenterFr* d = open();
    const QRect placed = d->frameGeometry();
    EXPECT_EQ(placed.right() + 1, corner.x() + 7);
    EXPECT_EQ(placed.top(), corner.y() + 7);
}

// ---- autotune -------------------------------------------------------------------

TEST_F(SpectrumDialogs, AutotuneApplyOkCancelAndTheCloseBox)
{
    auto& c = common();
    c.AutotuneDb = 10;
    {
        DlgAutotune d;
        d.show();
        EXPECT_EQ(d.windowTitle(), "Autotune");
        EXPECT_EQ(d.cmbL()->currentText(), "10");
        d.cmbL()->setCurrentText("20");
        click(d.applyButton());
        EXPECT_EQ(c.AutotuneDb, 20);
        EXPECT_TRUE(c.AutotuneOn);
        EXPECT_TRUE(c.SpanOn);
        EXPECT_TRUE(frame().itemMarked("mnuAutotune"));
        EXPECT_EQ(frame().buttonValue(32), 1);
        EXPECT_TRUE(logged("frmFFT_A.refresh"));
        // The close box after Apply leaves autotune on.
        d.close();
        EXPECT_TRUE(c.AutotuneOn);
        EXPECT_TRUE(frame().itemMarked("mnuAutotune"));
        EXPECT_EQ(frame().buttonValue(32), 1);
    }
    {
        // The level last applied; a new choice is applied by OK.
        DlgAutotune d;
        d.show();
        EXPECT_EQ(d.cmbL()->currentText(), "20");
        d.cmbL()->setCurrentText("3");
        click(d.okButton());
        EXPECT_EQ(c.AutotuneDb, 3);
        EXPECT_FALSE(d.isVisible());
    }
    {
        DlgAutotune d;
        d.show();
        frame().setButtonValue(33, 1);
        frame().setItemMarked("mnuSpan", true);
        click(d.cancelButton());
        EXPECT_FALSE(c.AutotuneOn);
        EXPECT_FALSE(c.SpanOn);
        EXPECT_FALSE(frame().itemMarked("mnuAutotune"));
        EXPECT_FALSE(frame().itemMarked("mnuSpan"));
        EXPECT_EQ(frame().buttonValue(32), 0);
        EXPECT_EQ(frame().buttonValue(33), 0);
    }
    {
        // Closed without Apply: autotune stays off and the buttons are raised.
        frame().setButtonValue(32, 1);
        frame().setItemMarked("mnuAutotune", true);
        DlgAutotune d;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape); // answers nothing
        EXPECT_TRUE(d.isVisible());
        d.close();
        EXPECT_FALSE(c.AutotuneOn);
        EXPECT_FALSE(frame().itemMarked("mnuAutotune"));
        EXPECT_EQ(frame().buttonValue(32), 0);
    }
}

// ---- GPR band -------------------------------------------------------------------

TEST_F(SpectrumDialogs, GprCommandSearchesThenShowsTheBand)
{
    auto& c = common();
    c.GprLowCut = 900;
    c.GprHighCut = 77; // the command starts from 0; the stand-in view finds nothing
    frame().clickMenu("mnuGPR");
    EXPECT_EQ(viewLog(), (std::vector<std::string>{"frmFFT_A.GPRFilter"}));
    vx::gui::DlgFilterSel* d = vx::gui::dlgFilterSel();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "GPR Filter Select");
    EXPECT_EQ(d->lblHP()->text(), "HP =   810 Hz");
    EXPECT_EQ(d->lblLP()->text(), "LP =   N/A");
    EXPECT_EQ(d->lblFc()->text(), "Fc =  450  Hz");
    // Given again with the window open, it shows the new band.
    c.GprLowCut = 1000;
    frame().button(39)->trigger();
    EXPECT_EQ(vx::gui::dlgFilterSel(), d);
    EXPECT_EQ(d->lblHP()->text(), "HP =   900 Hz");
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(vx::gui::dlgFilterSel(), nullptr);
}

TEST_F(SpectrumDialogs, CommandsAreEnabledOnlyWithTheirDialogs)
{
    frame().TBButtons_View();
    for (const char* item : {"mnuSpan", "mnuAutotune", "mnuGPR", "mnuLevel"})
        EXPECT_TRUE(frame().itemEnabled(item)) << item;
    for (int button : {32, 33, 39})
        EXPECT_TRUE(frame().button(button)->isEnabled()) << button;
    vx::gui::clearDialogHooks();
    frame().TBButtons_View();
    for (const char* item : {"mnuSpan", "mnuAutotune", "mnuGPR", "mnuLevel"})
        EXPECT_FALSE(frame().itemEnabled(item)) << item;
    for (int button : {32, 33, 39})
        EXPECT_FALSE(frame().button(button)->isEnabled()) << button;
}

} // namespace
} // namespace vx::test
