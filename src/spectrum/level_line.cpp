#include "spectrum/level_line.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace vx::spectrum {

std::optional<float> levelLineY(double levelDb, bool showAsDbfs, int offsetLog, int plotRange, int plotHeight)
{
    if (plotRange == 0 || plotHeight <= 0 || !std::isfinite(levelDb))
        return std::nullopt;
    const double top = showAsDbfs ? offsetLog : 0.0;
    const float y = static_cast<float>((top - levelDb) * plotHeight / plotRange);
    if (!std::isfinite(y))
        return std::nullopt;
    return y;
}

bool levelLineOnPlot(std::optional<float> y, int plotScaleHeight)
{
    return y && *y >= 0 && *y < static_cast<float>(plotScaleHeight);
}

LevelText levelText(const LevelTextInput& in, const std::function<int(const std::string&)>& textWidth)
{
    LevelText t;
    const std::string number = num::shortest(in.levelDb);
    t.caption = number + "dB";
    t.left = in.plotLeft + in.plotWidth + 2;
    // A level far off the scale puts its text far off the window, never past int.
    const double y = std::clamp(static_cast<double>(in.lineY), -1e6, 1e6);
    t.top = static_cast<int>(num::roundHalfEven(y)) + in.plotTop - in.textHeight;
    // Text that would reach the window's right edge goes on two lines.
    if (t.left + textWidth(t.caption) >= in.viewWidth) {
        t.caption = number;
        t.unitBelow = true;
        t.unitTop = t.top + in.textHeight + 2;
        t.unitLeft = t.left + textWidth(number) / 2;
    }
    return t;
}

} // namespace vx::spectrum
