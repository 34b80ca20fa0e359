#pragma once
// The snapshot of a view: the widget as shown, written as print.bmp into the
// work folder for printing and Save window as.

#include <string>

class QImage;
class QWidget;

namespace vx::gui {

// The path of print.bmp.
std::string printBmpPath();

// False when the file could not be written; an older print.bmp is then left
// as it was.
bool saveViewSnapshot(QWidget& view);

// Why the last snapshot asked for could not be made: the write's own message
// ("Cannot write the work file print.bmp: No space left on device."), or
// that the picture could not be made. Asked once per failure.
std::string snapshotFailedMessage();

// Writes a picture file ("BMP", or "JPEG" at `quality`) in one step through
// the program's atomic file: encoded in memory, so that a failed write says
// the system's reason and leaves an older file as it was. False with
// `message` set to the text to show.
// `scratch`: a work file, not synced to the disk.
bool writePictureFile(const std::string& path, const QImage& picture, const char* format, int quality,
                      std::string& message, bool scratch = false);

} // namespace vx::gui
