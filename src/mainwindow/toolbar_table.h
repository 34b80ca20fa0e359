#pragma once
// The frame's toolbar: 105 buttons addressed by index 1..105. A button's tag
// names its command; separators and empty buttons have no command.

#include <array>
#include <string_view>

namespace vx::gui {

enum class ButtonStyle { Button, Check, Separator, Empty };

struct ToolButtonSpec {
    int index = 0;
    std::string_view tag;
    std::string_view toolTip;
    ButtonStyle style = ButtonStyle::Empty;
    int icon = 0; // 1..64, 0 for none
    std::string_view key;
};

inline constexpr int kButtonCount = 105;

// Element i - 1 describes button i.
const std::array<ToolButtonSpec, kButtonCount>& toolButtonTable();

// The index of the button with the tag, 0 when no button has it.
int toolButtonIndex(std::string_view tag);

} // namespace vx::gui
