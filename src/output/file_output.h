#pragma once
// "Save window as" (the active view as a BMP or JPEG picture) and "Export to .."
// (the data set as an own .vdx file or a GSSI DZT file).

#include <string>

namespace vx::output {

enum class PictureKind { None, Bmp, Jpeg };

// The picture kind of a chosen name: its extension (.bmp, .jpg, .jpeg in any
// case), else the filter chosen (0 BMP, 1 JPEG) when the name has none; None
// for another extension.
PictureKind pictureKindFor(const std::string& path, int filterIndex);
// The export kind, alike: 0 own file (.vdx), 1 DZT, -1 none.
int exportKindFor(const std::string& path, int filterIndex);
// The name with the kind's extension added when it has none.
std::string withExtension(const std::string& path, const std::string& extension);

// Writes print.bmp as the picture kind to `target` through a temporary file
// in the target's folder; JPEG at quality 75. False with a message on failure.
bool savePicture(const std::string& target, PictureKind kind);

// The commands as the frame's menu and toolbar run them.
void SaveWindowAs();
void ExportFile();

// Installs both commands into the frame's dialog hooks.
void installFileOutput();

} // namespace vx::output
