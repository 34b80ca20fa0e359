// The vertical scale and gain dialogs driven through their buttons, and a
// cursor bar dragged by its handle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/view_registry.h"
#include "model/trace_geometry.h"
#include "pipeline/pipeline_support.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"

namespace vx::time_dialog_test {
namespace {

using gui::DlgDoGain;
using gui::DlgYscale;
using gui::FrmTime;

// Every test here starts from the same open view. SetUp loads two constant traces, fixes the scale
// settings in the shared state behind common(), and only then builds and shows the view. The tests
// change that state through a dialog and read the result from both places: the numbers in common()
// and the texts view_ draws.
class TimeDialogTest : public test::PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        // The handler answers Ok at once, so a refusal in a dialog comes back to the test instead
        // of waiting for a click. It captures this, which is why TearDown takes it out again
        // before the fixture is destroyed.
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m.text);
            return platform::MsgResult::Ok;
        });
        // 6553.4 is a fifth of 32767, so with 2.5 V at the top row the first trace reads 0.5 V.
        // 1024 samples at 1e6 per second give 1 us per sample, the base of the times in the cursor
        // test.
        load({test::constant(1024, 6553.4f), test::constant(1024, -13107.0f)}, 32767.0f, 1e6);
        auto& c = common();
        c.TimeLineColor = "255";
        c.TimeBackColor = "16777215";
        c.TimeGridColor = "12632256";
        c.TimeShowGrid = 1;
        c.VerticalUnit = 1;
        c.ReferenceVolts = 5;
        c.VertHalfRange = 32767;
        // 0.625 V per division is the 5 V reference spread over 8 divisions, so the starting
        // settings agree with each other.
        c.RefDel = 0.625f;
        BigFile();
        ASSERT_TRUE(passAt(0));
        view_ = std::make_unique<FrmTime>();
        // The dialogs are constructed without a view argument. The view is registered as the open
        // time view, and the tests then look at view_ for what a dialog changed.
        gui::detail::setOpenView(ViewTime, view_.get());
        view_->resize(612, 450);
        view_->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The order matters: the registry was given a raw pointer, so it has to forget the view
        // before reset() destroys it. The base class is torn down last, the reverse of SetUp.
        platform::setMessageHandler(nullptr);
        gui::detail::forgetOpenView(ViewTime);
        view_.reset();
        PipelineTest::TearDown();
    }

    // Texts of the messages shown so far, oldest first. A test that counts them clears the list
    // just before the click it checks.
    std::vector<std::string> messages_;
    std::unique_ptr<FrmTime> view_;
};

TEST_F(TimeDialogTest, VerticalScaleInVoltsAndBits)
{
    auto& c = common();
    {
        DlgYscale d;
        EXPECT_EQ(d.windowTitle(), "Volt/Div Scale");
        EXPECT_EQ(d.txtRefTime()->text(), "0.625");
        d.txtRefTime()->setText("0.5");
        EXPECT_TRUE(d.Command1_Click());
        // 0.5 V per division times 8 divisions is a 4 V range. The samples at the top row shrink
        // with it, 32767 * 4 / 5 = 26213.6, and the top label is 4 divisions above zero, 2.00 V.
        EXPECT_FLOAT_EQ(c.VoltRange, 4);
        EXPECT_FLOAT_EQ(c.VertHalfRange, 32767.0f * 4 / 5);
        EXPECT_EQ(view_->valueAxisLayout().labels[0], "2.00");
    }
    c.VerticalUnit = 2;
    // The volt part above left 26213.6 here. The full word range is put back so that the division
    // starts at 32767 / 4 = 8191.75, shown without its fraction.
    c.VertHalfRange = 32767;
    {
        DlgYscale d;
        EXPECT_EQ(d.windowTitle(), "Bits/Div Scale");
        EXPECT_EQ(d.txtRefTime()->text(), "8191");
        d.txtRefTime()->setText("8192");
        d.OKButton_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // In bits the entry is multiplied by the 4 divisions above zero: 8192 * 4 = 32768.
        EXPECT_FLOAT_EQ(c.VertHalfRange, 32768);
        EXPECT_EQ(c.BitsRange, 32768);
    }
    // Oscilloscope tables always open in volts.
    c.FileIsSht = true;
    // The unit is still 2 from the bits part. Constructing the dialog is enough to switch it to 1;
    // no button is pressed.
    DlgYscale d;
    EXPECT_EQ(c.VerticalUnit, 1);
}

// A text column holds volts: the dialog switches the view to volts, and the
// caption, labels, amplitude and cursor readouts all follow at once.
TEST_F(TimeDialogTest, VerticalScaleOnATextColumnShowsItsVolts)
{
    auto& c = common();
    // The column's samples as its reader leaves them: volts, peak 1.5.
    c.TimeSamples.assign(1025, 0.25f);
    // The two peaks stand away from samples 256 and 512, where the cursors are, so the amplitude
    // lines read 1.5 and -0.5 while the cursors read the 0.25 around them.
    c.TimeSamples[300] = 1.5f;
    c.TimeSamples[600] = -0.5f;
    c.FullScale = 1.5f;
    c.FileIsCsv = true;
    c.VerticalUnit = 2; // as every import but WAV leaves it
    c.VertHalfRange = c.FullScale;
    c.VoltRange = 5;
    c.AmpAnalysisOn = c.MaxAmpOn = c.MinAmpOn = true;
    c.TimeCursorOn = true;
    view_->refresh();
    // Before the dialog opens the axis is in bits with the peak at the top row: 1.5 / 4 = 0.375
    // per division.
    EXPECT_EQ(view_->unitCaption(), "0.375 Bits /Div");
    EXPECT_EQ(view_->amplitudeLabels()[1].text, "Min.Amp: -0.5 Bits");

    // The stored value per division equals the one the dialog shows, so OK and Esc have to end at
    // the same axis. The loop runs OK first; the Esc pass then opens on the state OK left.
    std::ofstream(platform::iniPath()) << "[TimeWindow]\nRefDel=0.625\n";
    for (bool cancel : {false, true}) {
        DlgYscale d;
        EXPECT_EQ(c.VerticalUnit, 1);
        EXPECT_EQ(d.txtRefTime()->text(), "0.625");
        if (cancel)
            static_cast<QDialog&>(d).reject(); // Esc
        else
            EXPECT_TRUE(d.Command1_Click());
        EXPECT_EQ(view_->unitCaption(), "0.625 Volt /Div") << cancel;
        EXPECT_EQ(view_->valueAxisLayout().labels[0], "2.50") << cancel;
        EXPECT_FLOAT_EQ(c.VertHalfRange, 2.5f) << cancel; // 2.5 V at the top row
        // The samples are volts already, so a readout multiplies by 1. For 16-bit counts at the 5
        // V reference the factor would be 2.5 / 32767.
        EXPECT_FLOAT_EQ(view_->UnitFactor, 1) << cancel;
        EXPECT_EQ(view_->amplitudeLabels()[0].text, "Max.Amp: 1.5 Volt") << cancel;
        EXPECT_EQ(view_->amplitudeLabels()[1].text, "Min.Amp: -0.5 Volt") << cancel;
        // The cursors (back at columns 125 and 250: samples 256 and 512) read volts.
        EXPECT_EQ(view_->cursorLabels()[0].text, "V1 = 0.25 Volt ; t1 = 256.00 us") << cancel;
    }
}

// An unchanged scale draws the same axis: Esc, or OK on the division shown.
TEST_F(TimeDialogTest, VerticalScaleLeftAsItWasKeepsTheAxis)
{
    auto& c = common();
    c.VerticalUnit = 2;
    c.VertHalfRange = 32767;
    view_->refresh();
    const auto labels = view_->valueAxisLayout().labels;
    ASSERT_EQ(labels[0], "32767");
    ASSERT_EQ(labels[8], "-32768");
    {
        DlgYscale d;
        // Esc on a QDialog ends in the virtual reject(), so the call through the base class takes
        // the same path as the key.
        static_cast<QDialog&>(d).reject(); // Esc
        EXPECT_FLOAT_EQ(c.VertHalfRange, 32767);
        EXPECT_EQ(view_->valueAxisLayout().labels, labels);
    }
    {
        DlgYscale d;
        ASSERT_EQ(d.txtRefTime()->text(), "8191");
        // The field shows 8191 for a division of 8191.75. If OK took the text at its word, the
        // half range would become 8191 * 4 = 32764 and the axis would shrink by 3 on each
        // unchanged OK.
        d.OKButton_Click();
        EXPECT_FLOAT_EQ(c.VertHalfRange, 32767);
        EXPECT_EQ(c.BitsRange, 32767);
        EXPECT_EQ(view_->valueAxisLayout().labels, labels);
    }
    // Floats of amplitude 1: the division is a quarter, not zero.
    c.FullScale = 1;
    c.VertHalfRange = 1;
    view_->refresh();
    for (bool cancel : {false, true}) {
        DlgYscale d;
        EXPECT_EQ(d.txtRefTime()->text(), "0.25");
        if (cancel)
            static_cast<QDialog&>(d).reject(); // Esc
        else
            d.OKButton_Click();
        EXPECT_FLOAT_EQ(c.VertHalfRange, 1) << cancel;
        EXPECT_EQ(view_->unitCaption(), "0.25 Bits /Div") << cancel;
        EXPECT_EQ(view_->valueAxisLayout().labels[1], "0.75") << cancel;
    }
}

TEST_F(TimeDialogTest, VerticalScaleRefusesWhatItCannotDraw)
{
    auto& c = common();
    const float before = c.VertHalfRange;
    // The entries fail in different ways: no number at all, a division of zero or less, 1e39 above
    // the largest float (about 3.4e38), and nan, which a number parser may accept but which
    // compares false with any limit.
    for (const char* entry : {"", "abc", "0", "-2", "1e39", "nan"}) {
        DlgYscale d;
        d.txtRefTime()->setText(QString::fromUtf8(entry));
        messages_.clear();
        d.OKButton_Click();
        EXPECT_NE(d.result(), QDialog::Accepted) << entry;
        // Exactly one message per refusal, and the dialog is not accepted, so the user can correct
        // the entry. The scale must be untouched even though OK was pressed.
        ASSERT_EQ(messages_.size(), 1u) << entry;
        EXPECT_EQ(messages_[0], "Enter value");
        EXPECT_FLOAT_EQ(c.VertHalfRange, before) << entry;
    }
    c.VerticalUnit = 2;
    DlgYscale bits;
    // 1e9 is a valid float and so is the half range of 4e9 it asks for, yet in bits it is refused
    // too; 4e9 does not fit a signed 32-bit integer.
    bits.txtRefTime()->setText("1e9");
    EXPECT_FALSE(bits.Command1_Click());
}

TEST_F(TimeDialogTest, VerticalScaleCancelRestoresTheStoredScale)
{
    auto& c = common();
    for (const char* stored : {"[TimeWindow]\n", "[TimeWindow]\nRefDel=0\n", "[TimeWindow]\nRefDel=-1\n"}) {
        // Without a usable stored value per division the current scale stays.
        std::ofstream(platform::iniPath()) << stored;
        DlgYscale d;
        d.txtRefTime()->setText("0.5");
        // Applying 0.5 first makes the current scale differ from the starting 5 V range, so the 4
        // V found after Cancel shows that the applied scale was kept and not reset.
        d.Command1_Click();
        d.CancelButton_Click();
        EXPECT_FLOAT_EQ(c.VoltRange, 4) << stored;
    }
    std::ofstream(platform::iniPath()) << "[TimeWindow]\nRefDel=0.25\n";
    DlgYscale d;
    // Nothing was applied in this dialog; Cancel alone takes the stored 0.25. The rest follows
    // from it: 0.25 * 8 = 2 V of range, and a half range of 32767 * 2 / 5 = 13106.8.
    d.CancelButton_Click();
    EXPECT_FLOAT_EQ(c.RefDel, 0.25f);
    EXPECT_FLOAT_EQ(c.VoltRange, 2);
    EXPECT_FLOAT_EQ(c.VertHalfRange, 32767.0f * 2 / 5);
}

TEST_F(TimeDialogTest, GainAppliesAndCancelSwitchesItOff)
{
    auto& c = common();
    struct Case {
        const char* entry;
        float factor;
    } cases[] = {{"6", 1.9952623f}, {"-6", 0.5011872f}, {"0", 1.0f}, {"20", 10.0f}};
    // The factor is 10^(dB / 20), so 20 dB gives 10. Each gain works on the samples as loaded, not
    // on the previous result: after 6 dB, a compounded -6 dB would give about 1 instead of 0.501.
    for (const Case& k : cases) {
        DlgDoGain d;
        d.txtdb()->setText(QString::fromUtf8(k.entry));
        EXPECT_TRUE(d.Command1_Click()) << k.entry;
        EXPECT_NEAR(c.GainFactor, k.factor, 1e-5) << k.entry;
        EXPECT_TRUE(c.GainOn);
        EXPECT_NEAR(c.TimeSamples[10] / 6553.4f, k.factor, 1e-5) << k.entry;
    }
    EXPECT_FLOAT_EQ(c.GainDb, 20);
    // A new dialog opens with the gain in force. Its Cancel brings the loaded sample values back
    // and sets the dB value to 0, while the factor of 10 stays behind with GainOn false, so GainOn
    // has to be read before the factor.
    DlgDoGain again;
    EXPECT_EQ(again.txtdb()->text(), "20");
    again.CancelButton_Click();
    EXPECT_FALSE(c.GainOn);
    EXPECT_FLOAT_EQ(c.GainDb, 0);
    EXPECT_FLOAT_EQ(c.GainFactor, 10); // kept, not applied
    EXPECT_FLOAT_EQ(c.TimeSamples[10], 6553.4f);
}

TEST_F(TimeDialogTest, GainRefusals)
{
    auto& c = common();
    // A gain of 6 dB is put in force first, so that each refusal below has something to leave
    // intact.
    DlgDoGain first;
    first.txtdb()->setText("6");
    ASSERT_TRUE(first.Command1_Click());
    const float factor = c.GainFactor;

    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {
        {"", "Enter value for Gain"},
        {"6 dB", "Enter value for Gain"},
        {"800", "Wrong value was entred!"},   // a factor beyond any float
        {"760", "Wrong value was entred!"},   // a finite factor that overflows the samples
    };
    // 800 dB is a factor of 1e40, above the float limit of about 3.4e38. 760 dB is 1e38, which
    // fits, but times 6553.4 it does not; the samples must therefore be checked too, before any of
    // them is replaced.
    for (const Case& k : cases) {
        messages_.clear();
        DlgDoGain d;
        d.txtdb()->setText(QString::fromUtf8(k.entry));
        d.OKButton_Click();
        EXPECT_NE(d.result(), QDialog::Accepted) << k.entry;
        ASSERT_EQ(messages_.size(), 1u) << k.entry;
        EXPECT_EQ(messages_[0], k.message) << k.entry;
        EXPECT_FLOAT_EQ(c.GainFactor, factor) << k.entry; // the previous gain stays
        EXPECT_TRUE(c.GainOn);
        EXPECT_TRUE(std::isfinite(c.TimeSamples[10]));
    }
}

TEST_F(TimeDialogTest, CursorBarDraggedByItsHandle)
{
    auto& c = common();
    c.TimeCursorOn = true;
    view_->Kursor();
    ASSERT_EQ(view_->cursorColumn(0), 125);
    const std::string before = view_->cursorLabels()[0].text;
    // sendEvent delivers the event before it returns, so the expectations can follow directly. Qt
    // wants the button that changed and the buttons still held as separate values: a move has no
    // changed button, and a release no longer lists its own button as held.
    auto send = [&](QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, QPoint at) {
        QMouseEvent e(type, QPointF(at), view_->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
        QApplication::sendEvent(view_.get(), &e);
    };
    const QPoint handle = view_->cursorHandle(0).center();
    // A right press only picks the cursor; nothing moves.
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, handle);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, handle);
    EXPECT_EQ(view_->cursorColumn(0), 125);

    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, handle + QPoint(100, 40)); // sideways only
    EXPECT_EQ(view_->cursorColumn(0), 125); // the bar stays until the drop
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, handle + QPoint(100, 40));
    EXPECT_EQ(view_->cursorColumn(0), 225);
    // 225 columns of 2.048 us; the trace at +0.5 V of a +-2.5 V plot.
    EXPECT_EQ(view_->cursorLabels()[0].text, "V1 = 0.50 Volt ; t1 = 460.80 us");
    EXPECT_NE(view_->cursorLabels()[0].text, before);
    // The row comes from the value of the trace at the new column. The 40 pixels the pointer also
    // went down have no part in it.
    EXPECT_EQ(view_->cursorRow(0), 128);

    // Dragged beyond the plot, the bar stops at its edge.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, view_->cursorHandle(0).center());
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(2000, 10));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(2000, 10));
    // The plot is 500 columns wide, 1024 us at 2.048 us each, so the last column is 499.
    EXPECT_EQ(view_->cursorColumn(0), 499);
    // A left release with no drag under way places nothing.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(100, 100));
    EXPECT_EQ(view_->cursorColumn(0), 499);
}

} // namespace
} // namespace vx::time_dialog_test
