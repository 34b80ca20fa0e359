#include "model/scale_setting.h"

#include <cmath>

#include "model/common_settings.h"

namespace vx {

VerticalScale verticalScaleOf(const CommonSettings& c)
{
    return {c.VerticalUnit, c.ReferenceVolts, c.RefDel};
}

void holdScaleSetting(CommonSettings& c)
{
    if (!c.HeldScaleSetting)
        c.HeldScaleSetting = verticalScaleOf(c);
}

void restoreScaleSetting(CommonSettings& c)
{
    auto& held = c.HeldScaleSetting;
    if (!held)
        return;
    c.VerticalUnit = held->VerticalUnit;
    c.ReferenceVolts = held->ReferenceVolts;
    c.RefDel = held->RefDel;
    held.reset();
}

VerticalScale scaleSetting(const CommonSettings& c)
{
    return c.HeldScaleSetting.value_or(verticalScaleOf(c));
}

void openingVoltRange(CommonSettings& c)
{
    c.VoltRange = c.ReferenceVolts;
    // FullScale x VoltRange / ReferenceVolts, with the quotient 1 taken as it
    // is: the range the import draws with, to the last bit.
    if (c.VerticalUnit == 1 && !samplesAreVolts(c) && std::isfinite(c.FullScale) && c.FullScale > 0)
        c.VertHalfRange = c.FullScale;
}

} // namespace vx
