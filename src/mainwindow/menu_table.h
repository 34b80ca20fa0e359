#pragma once
// The frame's menu tree: six drop-down menus and four pop-up roots that never
// show on the menu bar, in order, with every item's name, caption, shortcut
// and enabled state at start.

#include <span>
#include <string_view>

namespace vx::gui {

enum class MenuKind {
    Menu,    // a drop-down on the menu bar, or a cascade inside one
    Popup,   // a root used only as a pop-up menu
    Item,    // a command
    Divider, // a divider line; the name is kept, nothing runs
};

struct MenuSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view parent; // "" for the roots
    MenuKind kind = MenuKind::Item;
    std::string_view shortcut; // QKeySequence text, "" for none
    bool enabledAtStart = true;
};

// Parents come before their items.
std::span<const MenuSpec> menuTable();

} // namespace vx::gui
