#include "model/scale_setting.h"

#include "model/common_settings.h"

namespace vx {

std::optional<VerticalScale>& heldScaleSetting()
{
    static std::optional<VerticalScale> held;
    return held;
}

VerticalScale verticalScaleOf(const CommonSettings& c)
{
    return {c.VerticalUnit, c.ReferenceVolts, c.RefDel};
}

void holdScaleSetting(const CommonSettings& c)
{
    if (!heldScaleSetting())
        heldScaleSetting() = verticalScaleOf(c);
}

void restoreScaleSetting(CommonSettings& c)
{
    auto& held = heldScaleSetting();
    if (!held)
        return;
    c.VerticalUnit = held->VerticalUnit;
    c.ReferenceVolts = held->ReferenceVolts;
    c.RefDel = held->RefDel;
    held.reset();
}

VerticalScale scaleSetting(const CommonSettings& c)
{
    return heldScaleSetting().value_or(verticalScaleOf(c));
}

} // namespace vx
