#pragma once
// Puts the two waterfalls and the palette dialog into the frame.

namespace vx::gui {

class FrmMain;

void installWaterfallViews(FrmMain& frame);

} // namespace vx::gui
