#pragma once
// The snapshot of a view: the widget as shown, written as print.bmp into the
// work folder for printing and Save window as.

class QWidget;

namespace vx::gui {

// False when the file could not be written; an older print.bmp is then left
// as it was.
bool saveViewSnapshot(QWidget& view);

} // namespace vx::gui
