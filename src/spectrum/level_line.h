#pragma once
// The level line of the spectrum view: a horizontal line at a level the user
// enters, read on the scale of the dB labels (relative to full scale with
// OffsetLog at the plot's top in dBFS display, relative to the peak with 0 at
// the top in dBc display), and its text right of the plot.

#include <functional>
#include <optional>
#include <string>

namespace vx::spectrum {

// y of the line in pixels from the plot's top edge; nothing while the scale
// has no range or the plot no height, or for a level that is no number.
std::optional<float> levelLineY(double levelDb, bool showAsDbfs, int offsetLog, int plotRange, int plotHeight);

// The line lies on the plot: 0 <= y < the plot's inner height.
bool levelLineOnPlot(std::optional<float> y, int plotScaleHeight);

// The level's text beside the plot, in window pixels.
struct LevelText {
    std::string caption;  // lbldbS: "-20dB", or "-20" when "dB" goes below it
    int left = 0;
    int top = 0;          // its bottom edge on the line
    bool unitBelow = false; // lblDb_s shown
    int unitLeft = 0;
    int unitTop = 0;
};

struct LevelTextInput {
    double levelDb = 0;
    float lineY = 0;     // from levelLineY
    int plotLeft = 0, plotTop = 0, plotWidth = 0;
    int viewWidth = 0;   // the view window's width
    int textHeight = 0;  // height of a label line
};

LevelText levelText(const LevelTextInput& in, const std::function<int(const std::string&)>& textWidth);

} // namespace vx::spectrum
