#pragma once
// Small dialogs (options, colours, references, text) appear at the top right
// corner of the active view's plot, so they cover the picture as little as
// possible and the user finds them where they looked.

class QWidget;

namespace vx::gui {

// Moves `dialog` so that its right edge lies a few pixels right of the plot's
// right edge and its top a few pixels below the plot's top, on the screen,
// kept on the screen. `activeView` names the view (1 time, 2 spectrum,
// 3 phase); another value or a closed view leaves the dialog where it is.
void placeAtPlot(QWidget* dialog, int activeView);

} // namespace vx::gui
