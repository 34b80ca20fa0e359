#pragma once
// The snapshot of a view: the widget as shown, written as print.bmp into the
// work folder for printing and Save window as.

#include <string>

class QWidget;

namespace vx::gui {

// The path of print.bmp.
std::string printBmpPath();

// False when the file could not be written; an older print.bmp is then left
// as it was.
bool saveViewSnapshot(QWidget& view);

} // namespace vx::gui
