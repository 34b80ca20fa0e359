/*
 * Holds a rectangle as four 32-bit edges and moves it between line controls, widgets, screen
 * pixels and twips. Loading from a line orders the edges and records in flags_ which axes were
 * reversed, so that writing back restores the line's direction. Sums are formed in 64 bits or
 * double and then refused or clamped, which keeps the edges from wrapping round.
 */
#include "mainwindow/crect.h"

#include <QPoint>
#include <QWidget>
#include <limits>
#include <utility>

#include "platform/numbers.h"

namespace vx::gui {

namespace {
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

bool fits32(int64_t v) { return v >= kMin32 && v <= kMax32; }

// A real value stored into a 32-bit field: rounded half to even, clamped.
int32_t toInt32(double v)
{
    // NaN is the one value unequal to itself. It must be caught first, because it fails both range
    // tests and casting it to an integer is undefined.
    if (!(v == v))
        return 0;
    if (v <= double(kMin32))
        return int32_t(kMin32);
    if (v >= double(kMax32))
        return int32_t(kMax32);
    return int32_t(vx::num::roundHalfEven(v));
}

// A widget's geometry is relative to its parent, so the parent's origin is the reference; a widget
// without a parent uses its own.
QPoint parentOrigin(const QWidget& ctrl)
{
    const QWidget* parent = ctrl.parentWidget() ? ctrl.parentWidget() : &ctrl;
    return parent->mapToGlobal(QPoint(0, 0));
}
} // namespace

bool CRect::setWidth(int32_t value)
{
    // Added in 64 bits: left 2147483000 plus width 1000 is 2147484000, above the 32-bit maximum,
    // so the call returns false and right_ keeps its value.
    int64_t r = int64_t(left_) + value;
    if (!fits32(r))
        return false;
    right_ = int32_t(r);
    return true;
}

bool CRect::setHeight(int32_t value)
{
    int64_t b = int64_t(top_) + value;
    if (!fits32(b))
        return false;
    bottom_ = int32_t(b);
    return true;
}

// A line from X1 = 90 to X2 = 10 is stored as left 10, right 90 with XReversed set; SetCtrlToRect
// then writes 90 and 10 back.
void CRect::SetRectToCtrl(const LineControl& line)
{
    flags_ = 0;
    left_ = toInt32(line.X1);
    top_ = toInt32(line.Y1);
    right_ = toInt32(line.X2);
    bottom_ = toInt32(line.Y2);
    if (left_ > right_)
        flags_ |= XReversed;
    if (top_ > bottom_)
        flags_ |= YReversed;
    if (flags_ != 0)
        NormalizeRect();
}

void CRect::SetRectToCtrl(const QWidget& ctrl)
{
    flags_ = 0;
    const QRect g = ctrl.geometry();
    left_ = g.x();
    top_ = g.y();
    // Adds the width because QRect::right() is x + width - 1, whereas right_ here lies one past
    // the last pixel.
    right_ = g.x() + g.width();
    bottom_ = g.y() + g.height();
}

void CRect::SetCtrlToRect(LineControl& line)
{
    const bool xr = flags_ & XReversed;
    const bool yr = flags_ & YReversed;
    line.X1 = xr ? right_ : left_;
    line.X2 = xr ? left_ : right_;
    line.Y1 = yr ? bottom_ : top_;
    line.Y2 = yr ? top_ : bottom_;
    NormalizeRect();
}

void CRect::SetCtrlToRect(QWidget& ctrl)
{
    // Ordering the edges first keeps the size from being negative. Edges far apart can still
    // differ by more than 32 bits hold, and then the widget is left as it was.
    NormalizeRect();
    if (!fits32(Width()) || !fits32(Height()))
        return;
    ctrl.setGeometry(left_, top_, int(Width()), int(Height()));
}

void CRect::ScreenToTwips(const QPoint& clientOrigin, double twipsPerPixel)
{
    // With origin 100 and 15 twips per pixel, screen edge 110 becomes (110 - 100) * 15 = 150.
    left_ = toInt32((int64_t(left_) - clientOrigin.x()) * twipsPerPixel);
    top_ = toInt32((int64_t(top_) - clientOrigin.y()) * twipsPerPixel);
    right_ = toInt32((int64_t(right_) - clientOrigin.x()) * twipsPerPixel);
    bottom_ = toInt32((int64_t(bottom_) - clientOrigin.y()) * twipsPerPixel);
}

void CRect::TwipsToScreen(const QPoint& clientOrigin, double twipsPerPixel)
{
    if (twipsPerPixel <= 0)
        return;
    // Rounded before the origin is added, so halves do not depend on where the window stands: 2.5
    // gives 2, and origin 1 makes it 3, while rounding 3.5 would give 4.
    left_ = toInt32(double(toInt32(left_ / twipsPerPixel)) + clientOrigin.x());
    top_ = toInt32(double(toInt32(top_ / twipsPerPixel)) + clientOrigin.y());
    right_ = toInt32(double(toInt32(right_ / twipsPerPixel)) + clientOrigin.x());
    bottom_ = toInt32(double(toInt32(bottom_ / twipsPerPixel)) + clientOrigin.y());
}

// Both widget overloads apply the horizontal scale to the vertical edges as well.
void CRect::ScreenToTwips(const QWidget& ctrl) { ScreenToTwips(parentOrigin(ctrl), twipsPerPixelX(ctrl)); }

void CRect::TwipsToScreen(const QWidget& ctrl) { TwipsToScreen(parentOrigin(ctrl), twipsPerPixelX(ctrl)); }

void CRect::NormalizeRect()
{
    if (left_ > right_)
        std::swap(left_, right_);
    if (top_ > bottom_)
        std::swap(top_, bottom_);
}

// Left and top edges are inside, right and bottom outside: for edges 10 and 20, x = 10 hits and x
// = 20 misses. An empty or unordered rectangle contains no point.
bool CRect::PtInRect(float x, float y) const
{
    // Compared in double: a 32-bit edge does not fit a float exactly.
    const double px = x, py = y;
    return left_ <= px && px < right_ && top_ <= py && py < bottom_;
}

double twipsPerPixelX(const QWidget& widget)
{
    int dpi = widget.logicalDpiX();
    // An inch has 1440 twips, so 96 dpi gives 15, the same value used when no positive dpi is
    // reported.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

} // namespace vx::gui
