#pragma once
// A rectangle of four 32-bit edges with which the views drag their text labels
// and cursor labels: take it from a control, convert it between the parent's
// twips and screen pixels while the user drags, test points against it, and
// put it back on the control.
//
// Two kinds of control: line controls, whose position is two end points and
// whose direction survives a round trip (kept in the flags), and all other
// controls, whose position is left, top, width and height.

#include <cstdint>

class QWidget;
class QPoint;

namespace vx::gui {

// The end points of a line control.
struct LineControl {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class CRect {
public:
    // Orientation of a line control taken with SetRectToCtrl.
    enum Flag : int16_t { XReversed = 1, YReversed = 2 };

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Right() const { return right_; }
    int32_t Bottom() const { return bottom_; }
    int16_t flags() const { return flags_; }
    void setLeft(int32_t v) { left_ = v; }
    void setTop(int32_t v) { top_ = v; }
    void setRight(int32_t v) { right_ = v; }
    void setBottom(int32_t v) { bottom_ = v; }

    // Right - Left and Bottom - Top; 64-bit, so that no pair of edges overflows.
    int64_t Width() const { return int64_t(right_) - left_; }
    int64_t Height() const { return int64_t(bottom_) - top_; }
    // Right = Left + value; false, and Right unchanged, when the sum does not
    // fit in 32 bits.
    bool setWidth(int32_t value);
    // Bottom = Top + value; likewise.
    bool setHeight(int32_t value);

    void SetRectToCtrl(const LineControl& line);
    void SetRectToCtrl(const QWidget& ctrl);
    void SetCtrlToRect(LineControl& line);
    // Moves the control to the rectangle; does nothing when the rectangle does
    // not fit the widget geometry.
    void SetCtrlToRect(QWidget& ctrl);

    // Both corners from screen pixels to twips of the control's parent.
    void ScreenToTwips(const QWidget& ctrl);
    // Both corners from twips of the control's parent to screen pixels.
    void TwipsToScreen(const QWidget& ctrl);
    // The same with the parent's client origin on the screen and the twips per
    // pixel given; the horizontal factor serves both axes.
    void ScreenToTwips(const QPoint& clientOrigin, double twipsPerPixel);
    void TwipsToScreen(const QPoint& clientOrigin, double twipsPerPixel);

    // Orders the edges; the flags stay.
    void NormalizeRect();
    // Left and top edges inside, right and bottom edges outside.
    bool PtInRect(float x, float y) const;

private:
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int16_t flags_ = 0;
};

// Twips per pixel of the screen a widget is on, horizontally (15 at 96 dpi).
double twipsPerPixelX(const QWidget& widget);

} // namespace vx::gui
