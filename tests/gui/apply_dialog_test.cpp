// The shared Cancel / Apply / OK dialog: refusals, Applied and its clearing
// by edits, and the ways of closing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "mainwindow/apply_dialog.h"

namespace vx::test {
namespace {

// Accepts a positive number; logs every step.
class NumberDialog : public vx::gui::ApplyDialog {
public:
    // The entry and the unit must exist before they are watched; watching is what lets an edit
    // clear Applied. The shared buttons join the same row.
    explicit NumberDialog(int keys) : ApplyDialog(nullptr, 0, keys)
    {
        auto* row = new QHBoxLayout(this);
        entry = new QLineEdit(this);
        unit = new QComboBox(this);
        unit->addItems({"Hz", "kHz"});
        row->addWidget(entry);
        row->addWidget(unit);
        addButtons(row);
        watch(entry);
        watch(unit);
    }
    QLineEdit* entry;
    QComboBox* unit;
    std::vector<std::string> log;
    double value = 0;

protected:
    bool apply() override
    {
        const double v = entry->text().toDouble();
        if (v <= 0) {
            log.push_back("refused");
            return false;
        }
        value = v;
        log.push_back("applied " + entry->text().toStdString());
        return true;
    }
    // Both hooks only log, so the tests can check their order and that each ran just once.
    void cancel() override { log.push_back("cancel"); }
    void Form_Unload() override { log.push_back("unload"); }
};

TEST(ApplyDialog, RefusedApplyChangesNothingAndEditsClearApplied)
{
    NumberDialog d(vx::gui::ApplyDialog::NoKeys);
    d.show();
    QTest::keyClicks(d.entry, "-3");
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    EXPECT_FALSE(d.applied());
    EXPECT_EQ(d.value, 0);
    // OK after a refusal tries again and stays open.
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());

    d.entry->clear();
    QTest::keyClicks(d.entry, "5");
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    EXPECT_TRUE(d.applied());
    // Typing clears Applied, a rewrite by the program does not.
    d.entry->setText("5");
    EXPECT_TRUE(d.applied());
    // The cursor stands after the 5, so this makes the entry 50, the value the next Apply logs.
    QTest::keyClicks(d.entry, "0");
    EXPECT_FALSE(d.applied());
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    // Unlike setText on the entry, an index set by the program does clear Applied, so the OK below
    // has to apply again.
    d.unit->setCurrentIndex(1);
    EXPECT_FALSE(d.applied());
    // OK applies what is shown, then closes and unloads once.
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    // Two refusals, from Apply and from OK, then 5, then 50 twice: once by Apply and once by OK
    // after the unit changed.
    EXPECT_EQ(d.log, (std::vector<std::string>{"refused", "refused", "applied 5", "applied 50", "applied 50",
                                               "unload"}));
}

TEST(ApplyDialog, OkAfterApplyClosesWithoutApplyingAgain)
{
    NumberDialog d(vx::gui::ApplyDialog::NoKeys);
    d.show();
    d.entry->setText("2");
    // Command1_Click returns whether the value was accepted. Applied is then on, so OK goes
    // straight to closing and the log holds a single "applied 2".
    ASSERT_TRUE(d.Command1_Click());
    d.OKButton_Click();
    EXPECT_EQ(d.log, (std::vector<std::string>{"applied 2", "unload"}));
}

TEST(ApplyDialog, CancelEscAndTheCloseBox)
{
    // Each case gives the keys the dialog answers, whether Esc or the close box is used, the log
    // expected and whether the dialog stays open.
    struct Case {
        int keys;
        bool byEsc;
        std::vector<std::string> log;
        bool open;
    } cases[] = {
        {vx::gui::ApplyDialog::EscCancels, true, {"cancel", "unload"}, false},
        {vx::gui::ApplyDialog::NoKeys, true, {}, true},          // Esc answers nothing
        {vx::gui::ApplyDialog::EscCancels, false, {"unload"}, false}, // the close box is no Cancel
    };
    for (const Case& k : cases) {
        NumberDialog d(k.keys);
        d.show();
        if (k.byEsc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_EQ(d.log, k.log);
        EXPECT_EQ(d.isVisible(), k.open);
    }
    NumberDialog d(vx::gui::ApplyDialog::NoKeys);
    d.show();
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    // Cancel has already closed and unloaded the dialog, so this second close must not log another
    // unload.
    d.close();
    EXPECT_EQ(d.log, (std::vector<std::string>{"cancel", "unload"}));
}

TEST(ApplyDialog, EnterPressesOkOnlyWhenAsked)
{
    for (bool enter : {false, true}) {
        NumberDialog d(enter ? vx::gui::ApplyDialog::EnterOks : vx::gui::ApplyDialog::NoKeys);
        d.show();
        d.entry->setFocus();
        // The value has to be one that apply accepts: a refused one would keep the dialog open in
        // both rounds and hide the difference.
        d.entry->setText("4");
        QTest::keyClick(d.entry, Qt::Key_Return);
        EXPECT_EQ(d.isVisible(), !enter) << enter;
    }
}

} // namespace
} // namespace vx::test
