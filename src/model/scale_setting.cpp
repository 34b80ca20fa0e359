#include "model/scale_setting.h"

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

} // namespace vx
