#pragma once
// The frame's side of the view accessors: which view of each kind is open.

#include "mainwindow/views.h"

namespace vx::gui::detail {

void setOpenView(ViewKind kind, View* view);
void forgetOpenView(ViewKind kind);
// The factory of a kind, or an empty function.
ViewFactory viewFactory(ViewKind kind);

} // namespace vx::gui::detail
