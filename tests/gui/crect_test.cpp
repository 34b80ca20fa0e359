// The rectangle class the views drag their labels with.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <limits>

#include "mainwindow/crect.h"

namespace vx::test {
namespace {

using vx::gui::CRect;
using vx::gui::LineControl;

// Each case holds a line to take, the rectangle expected once its edges are in order, and the line
// expected when it is put back.
struct LineCase {
    const char* name;
    LineControl line;
    int32_t left, top, right, bottom;
    // Bit 1 records swapped x ends and bit 2 swapped y ends: 100 to 20 across with 50 to 80 down
    // gives 1, and both reversed gives 3.
    int16_t flags;
    // Equals the input line except where rounding has already dropped a fraction, as with 2.5
    // coming back as 2.
    LineControl back;
};

class CRectLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CRectLine, TakesNormalisesAndPutsBackWithItsDirection)
{
    const LineCase& lc = GetParam();
    CRect r;
    r.SetRectToCtrl(lc.line);
    EXPECT_EQ(r.Left(), lc.left);
    EXPECT_EQ(r.Top(), lc.top);
    EXPECT_EQ(r.Right(), lc.right);
    EXPECT_EQ(r.Bottom(), lc.bottom);
    EXPECT_EQ(r.flags(), lc.flags);
    LineControl back;
    r.SetCtrlToRect(back);
    EXPECT_EQ(back.X1, lc.back.X1);
    EXPECT_EQ(back.Y1, lc.back.Y1);
    EXPECT_EQ(back.X2, lc.back.X2);
    EXPECT_EQ(back.Y2, lc.back.Y2);
}

// The names become part of the test names, so each must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lines, CRectLine,
    ::testing::Values(LineCase{"RightToLeft", {100, 50, 20, 80}, 20, 50, 100, 80, 1, {100, 50, 20, 80}},
                      LineCase{"BottomToTop", {10, 90, 40, 30}, 10, 30, 40, 90, 2, {10, 90, 40, 30}},
                      LineCase{"Both", {70, 90, 10, 30}, 10, 30, 70, 90, 3, {70, 90, 10, 30}},
                      LineCase{"Forward", {1, 2, 3, 4}, 1, 2, 3, 4, 0, {1, 2, 3, 4}},
                      // Real end points are rounded half to even.
                      LineCase{"Halves", {2.5, 3.5, 0, 0}, 0, 0, 2, 4, 3, {2, 4, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CRect, PointTestIncludesLeftAndTopEdgesOnly)
{
    QWidget parent;
    // Declared after its parent so that it is destroyed first; otherwise the parent would delete a
    // label that lives on the stack.
    QLabel label(&parent);
    // The last two arguments are width and height, so the right edge is 150 + 600 = 750 and the
    // bottom 300 + 200 = 500.
    label.setGeometry(150, 300, 600, 200);
    CRect r;
    r.SetRectToCtrl(label);
    EXPECT_EQ(r.Right(), 750);
    EXPECT_EQ(r.Bottom(), 500);
    struct {
        float x, y;
        bool inside;
    } points[] = {{150, 300, true}, {749.5f, 499.5f, true}, {750, 300, false},
                  {150, 500, false}, {149.9f, 400, false},  {400, 299.9f, false}};
    for (const auto& p : points)
        EXPECT_EQ(r.PtInRect(p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(CRect, WidthAndHeightOverflowLeaveTheEdgeUnchanged)
{
    // Ten below the maximum: a width of 10 lands exactly on the limit, and 11 passes it by one.
    constexpr int32_t big = std::numeric_limits<int32_t>::max() - 10;
    CRect r;
    r.setLeft(big);
    r.setRight(5);
    EXPECT_FALSE(r.setWidth(11));
    EXPECT_EQ(r.Right(), 5);
    EXPECT_TRUE(r.setWidth(10));
    EXPECT_EQ(r.Right(), std::numeric_limits<int32_t>::max());
    r.setTop(-big);
    r.setBottom(7);
    // The top is the minimum plus 11, so a height of -12 would fall one below the range.
    EXPECT_FALSE(r.setHeight(-12));
    EXPECT_EQ(r.Bottom(), 7);
    EXPECT_TRUE(r.setHeight(20));
    EXPECT_EQ(r.Height(), 20);
    // The width of the widest rectangle does not wrap.
    r.setLeft(std::numeric_limits<int32_t>::min());
    r.setRight(std::numeric_limits<int32_t>::max());
    // Maximum minus minimum is 2^32 - 1, which only a 64-bit result can hold.
    EXPECT_EQ(r.Width(), int64_t(std::numeric_limits<uint32_t>::max()));
}

TEST(CRect, ReversedRectangleIsNormalisedBeforeTheControlMoves)
{
    QWidget parent;
    QLabel label(&parent);
    CRect r;
    r.setLeft(300);
    r.setRight(100);
    r.setTop(80);
    r.setBottom(20);
    r.SetCtrlToRect(label);
    EXPECT_EQ(label.geometry(), QRect(100, 20, 200, 60));
    // The swap is kept in the rectangle itself, not just applied to the label.
    EXPECT_EQ(r.Left(), 100);
}

TEST(CRect, TwipsConversionUsesTheHorizontalFactorForBothAxes)
{
    CRect r;
    r.setLeft(110);
    r.setTop(220);
    r.setRight(130);
    r.setBottom(240);
    const QPoint origin(100, 200);
    // The origin is subtracted before scaling: (110 - 100) * 15 = 150 and (240 - 200) * 15 = 600.
    r.ScreenToTwips(origin, 15.0);
    EXPECT_EQ(r.Left(), 150);
    EXPECT_EQ(r.Top(), 300);
    EXPECT_EQ(r.Right(), 450);
    EXPECT_EQ(r.Bottom(), 600);
    r.TwipsToScreen(origin, 15.0);
    EXPECT_EQ(r.Left(), 110);
    EXPECT_EQ(r.Top(), 220);
    EXPECT_EQ(r.Right(), 130);
    EXPECT_EQ(r.Bottom(), 240);

    CRect s;
    s.setLeft(10);
    s.setTop(20);
    s.ScreenToTwips(QPoint(0, 0), 12.0); // a screen of 120 dpi
    EXPECT_EQ(s.Left(), 120);
    EXPECT_EQ(s.Top(), 240);
}

} // namespace
} // namespace vx::test
