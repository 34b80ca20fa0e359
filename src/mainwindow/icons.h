#pragma once
// The toolbar's pictures, drawn in code: numbers 1..64 as the toolbar table
// refers to them; buttons with the same number show the same picture.

#include <QIcon>

namespace vx::gui {

// The picture of a number, at 16 and 32 pixels; an empty icon for a number
// without one.
QIcon toolIcon(int number);

// True when the number has a picture.
bool hasToolIcon(int number);

// The program's own icon (window and About box).
QIcon programIcon();

} // namespace vx::gui
