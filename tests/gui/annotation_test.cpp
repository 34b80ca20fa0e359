// Text annotations: the labels on a plot, their drag, and the text dialog.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "mainwindow/view_registry.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "output/dlg_text.h"
#include "plot/annotation_labels.h"

namespace vx::test {
namespace {

using vx::plot::AnnotationLabels;

// Each case gives the wanted top left corner, the box size and the corner expected. In bounds that
// start at x = 10 and are 200 wide, a box 40 wide starts at 10 + 200 - 40 = 170 at the latest; one
// 12 high starts at 20 + 100 - 12 = 108 at the lowest.
TEST(AnnotationGeometry, BoxIsHeldInsideTheBounds)
{
    const QRect bounds(10, 20, 200, 100);
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint got;
    } cases[] = {
        {{50, 50}, {40, 12}, {50, 50}},   {{-30, 50}, {40, 12}, {10, 50}}, {{190, 50}, {40, 12}, {170, 50}},
        {{50, 0}, {40, 12}, {50, 20}},    {{50, 200}, {40, 12}, {50, 108}},
        {{50, 50}, {300, 12}, {10, 50}}, // wider than the plot: its left edge stays in
    };
    for (const auto& k : cases)
        EXPECT_EQ(vx::plot::clampBoxInto(k.wanted, k.size, bounds), k.got) << k.wanted.x() << "," << k.wanted.y();
}

// A view with five annotation labels on a plot at (10, 10), 200 x 100.
struct AnnotatedView : vx::gui::View {
    QWidget host;
    // Built with the address of host, so it must stay declared after it: members are constructed
    // in order of declaration and destroyed in reverse.
    AnnotationLabels labels{&host, [] { return QRect(10, 10, 200, 100); }, 5};
    // The host reaches beyond the plot, whose edges lie at 210 and 110, so a label held at the
    // plot's edge is not merely held at the widget's.
    AnnotatedView() { host.resize(240, 140); }
    QWidget* widget() override { return &host; }
    std::string caption() const override { return "Test"; }
    void refresh() override {}
    vx::plot::AnnotationLabels* annotations() override { return &labels; }
};

// The dialog is never handed a view. The fixture registers its own as the open phase view and
// makes that the active one, and the dialog's writes then reach these labels.
class AnnotationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        common().ActiveView = ViewPhase;
        common().PhaseBackColor = "0"; // black
        vx::gui::detail::setOpenView(ViewPhase, &view);
        view.host.show();
    }
    void TearDown() override
    {
        // The registry was given the address of a fixture member, which dies right after this. One
        // test has already forgotten the view by now, so forgetting twice has to work.
        vx::gui::detail::forgetOpenView(ViewPhase);
        // The chooser is set through a free function and would otherwise carry over into the next
        // test.
        vx::output::setFontChooser(nullptr);
    }
    AnnotatedView view;
};

TEST_F(AnnotationTest, WriteClearAndRewriteAsTheDialogDoes)
{
    vx::output::DlgText dialog;
    dialog.Form_Load();
    EXPECT_EQ(common().LabelIndex, 0);
    dialog.Text[2]->setText("Line two");
    dialog.Text_GotFocus(2);
    dialog.mnuWrite_Click();
    QLabel* label = view.labels.label(2);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Line two");
    EXPECT_EQ(view.labels.position(2), QPoint(20, 20));
    EXPECT_EQ(label->pos(), QPoint(30, 30)); // on the plot at (10, 10)

    // Moved elsewhere, a new Write puts it back on its line.
    view.labels.setPosition(2, QPoint(100, 70));
    dialog.mnuWrite_Click();
    EXPECT_EQ(view.labels.position(2), QPoint(20, 20));

    // Writing an empty line leaves it where it is, showing nothing.
    view.labels.setPosition(2, QPoint(100, 70));
    dialog.Text[2]->clear();
    dialog.mnuWrite_Click();
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(view.labels.position(2), QPoint(100, 70));

    dialog.Text[2]->setText("again");
    dialog.mnuWrite_Click();
    dialog.mnuClean_Click();
    EXPECT_EQ(label->text(), "");
    // Clean, unlike writing an empty line, also moves the label out of the plot to the left, and
    // it empties the dialog's line.
    EXPECT_EQ(view.labels.position(2).x(), -100);
    EXPECT_TRUE(dialog.Text[2]->text().isEmpty());
    EXPECT_EQ(dialog.Text[0]->maxLength(), 64);
}

TEST_F(AnnotationTest, TextOnItsOwnBackgroundColourTakesTheComplement)
{
    vx::output::DlgText dialog;
    dialog.Form_Load();
    // Black text on the black phase background.
    dialog.Text[0]->setText("hidden?");
    dialog.mnuWrite_Click();
    EXPECT_EQ(view.labels.label(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dialog.textColour(), QColor(Qt::white));
    // 255 is pure red, with red in the lowest byte, so its complement is cyan.
    EXPECT_EQ(vx::output::contrastColour("255"), QColor(0, 255, 255));
}

TEST_F(AnnotationTest, FontCancelChangesNothingAndAClosedViewIsLeftAlone)
{
    vx::output::DlgText dialog;
    dialog.Form_Load();
    dialog.Text[0]->setText("x");
    dialog.mnuWrite_Click();
    const QFont before = view.labels.label(0)->font();
    // An empty optional is how the chooser reports Cancel.
    vx::output::setFontChooser([](const QFont&, const QColor&, QWidget*) {
        return std::optional<std::pair<QFont, QColor>>{};
    });
    dialog.Command1_Click();
    EXPECT_EQ(view.labels.label(0)->font(), before);

    QFont big("Sans");
    big.setPointSize(30);
    vx::output::setFontChooser([big](const QFont&, const QColor&, QWidget*) {
        return std::optional<std::pair<QFont, QColor>>{std::pair{big, QColor(Qt::red)}};
    });
    // An accepted font and colour reach the label already written, with no new Write in between.
    dialog.Command1_Click();
    EXPECT_EQ(view.labels.label(0)->font().pointSize(), 30);
    EXPECT_EQ(view.labels.label(0)->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The view object lives on and only its registration goes, so its label can still be read to
    // show that neither Write nor Clean touched it.
    vx::gui::detail::forgetOpenView(ViewPhase);
    dialog.Text[0]->setText("not written");
    dialog.mnuWrite_Click();
    dialog.mnuClean_Click();
    EXPECT_EQ(view.labels.label(0)->text(), "x");
}

TEST_F(AnnotationTest, DragMovesTheLabelHeldInsideThePlotAndSelectsIt)
{
    view.labels.write(1, "drag me", Qt::yellow);
    QLabel* label = view.labels.label(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.host));
    // Any index but 1 will do: the press itself has to make the change.
    common().LabelIndex = 3;
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(common().LabelIndex, 1);
    EXPECT_TRUE(view.labels.dragging());
    // The label was grabbed at (2, 2), so the pointer travels (50, 30) and the label must travel
    // as far, without its corner jumping to the pointer.
    QTest::mouseMove(label, QPoint(2 + 50, 2 + 30));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2 + 50, 2 + 30));
    EXPECT_EQ(view.labels.position(1), QPoint(20 + 50, 10 + 30));

    // Far beyond the right and bottom edges: pinned to the plot's corner.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(label, QPoint(2 + 500, 2 + 500));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2 + 500, 2 + 500));
    // The label's size depends on the font, so the furthest corner is worked out from its actual
    // width and height.
    EXPECT_EQ(view.labels.position(1), QPoint(200 - label->width(), 100 - label->height()));

    // A press and release without a move leaves it there; the right button drags nothing.
    const QPoint at = view.labels.position(1);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(view.labels.position(1), at);
    QTest::mousePress(label, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_FALSE(view.labels.dragging());
    QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(2, 2));
}

} // namespace
} // namespace vx::test
