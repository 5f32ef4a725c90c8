#pragma once

// The steps of the display's pass that own a piece of the window: the hotbar
// with its cells, off hand and satchel, and the goal toasts.

#include "kv_ui/hud.hpp"
#include "kv_ui/hud/hotbar.hpp"

namespace kv_ui::hud {

// The cells with their stacks and selection, the off-hand cell and, on
// touch, the satchel button that opens the inventory.
void hotbar_cells(cx::Cx& cx, const HotbarLayout& hotbar);

// Starts the toast of the next goal made when none shows, and draws the one
// showing.
void goal_toasts(HudState& state, cx::Cx& cx);

}  // namespace kv_ui::hud
