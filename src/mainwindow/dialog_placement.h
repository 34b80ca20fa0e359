#pragma once
// Small dialogs (options, colours, references, text) appear at the top right
// corner of the active view's plot, so they cover the picture as little as
// possible and the user finds them where they looked.

class QPoint;
class QWidget;

namespace vx::gui {

// Moves `dialog` so that its right edge lies a few pixels right of the plot's
// right edge and its top a few pixels below the plot's top, on the screen,
// kept on the screen. `activeView` names the view (1 time, 2 spectrum,
// 3 phase, 4 and 5 the waterfalls); another value or a closed view leaves
// the dialog where it is.
void placeAtPlot(QWidget* dialog, int activeView);

// Moves the window's outer top left corner to `at`, or as near to it as
// keeps the whole window, title bar and buttons included, on the screen
// that holds `at`.
void moveOnScreen(QWidget* dialog, const QPoint& at);

} // namespace vx::gui
