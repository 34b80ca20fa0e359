#pragma once
// Qt implementations of the platform seams: message boxes, yielding to the
// event queue, file dialogs and opening addresses. Progress reporting has no
// window yet and stays silent.

#include <QString>
#include <string>
#include <vector>

#include "platform/seams.h"

namespace vx::gui {

void installQtSeams();

// Settings of Qt's own that the program's windows rely on. Call it before
// the QApplication exists.
void prepareQtEnvironment();

// The QFileDialog filter text of one filter: "description (patterns)", the
// patterns separated by blanks; a description that already ends with its
// patterns in brackets is kept as it is.
QString qtFilter(const vx::platform::FileFilter& filter);

} // namespace vx::gui
