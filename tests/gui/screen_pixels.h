#pragma once
// The screen's own pixels of a widget: what its window last painted, as
// against the widget rendered afresh from what it holds. A test that compares
// a view only with its own fresh rendering cannot see a change that was drawn
// but never repainted; the window's backing store can.

#include <QImage>
#include <QRect>

class QWidget;

namespace vx::test {

// The part of w (in w's coordinates) that its window shows.
QRect visiblePart(QWidget* w);

// What the window last painted of w: that part of the top-level window's
// backing store. The event queue is not run first. Null without a store.
QImage shownPixels(QWidget* w);

// The same part of w rendered afresh.
QImage freshPixels(QWidget* w);

} // namespace vx::test
