#pragma once
// Colours of the settings file (the decimal text of red + 256 * green +
// 65536 * blue) as Qt colours: the one place where the two meet.

#include <QColor>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/numbers.h"

namespace vx::gui {

inline QColor colorFromSetting(const std::string& text)
{
    // A value outside the colour range (a damaged settings file) shows black.
    const double d = num::lenient(text);
    const uint32_t v = std::isfinite(d) && d >= 0 && d <= 0xFFFFFF ? static_cast<uint32_t>(d) : 0u;
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

} // namespace vx::gui
