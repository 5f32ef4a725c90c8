#pragma once

// The rows stacked over the hotbar in survival and adventure: experience,
// hearts, armour, stamina and mana; and the list of active effects at the top
// right, shown in every mode. They read the view's world and draw; none keeps
// state.

#include "kv_ui/hud/hotbar.hpp"

#include <cstdint>

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// The experience bar over the hotbar with the level over it, at row scale
// `k` (1 or 2); gives the y just above the bar.
float xp_bar(cx::Cx& cx, const HotbarLayout& hotbar, float k);
// Ten hearts from (x, y), jiggling when the health runs low.
void hearts(cx::Cx& cx, float x, float y, float k);
// Ten armour icons from (x, y) for `points` points; nothing for 0.
void armour(cx::Cx& cx, float x, float y, float k, std::uint32_t points);
// The stamina and mana bars at the hotbar's right end, from the height of
// the hearts row `row_y` down; each shows only while it is not full.
void stamina_bars(cx::Cx& cx, const HotbarLayout& hotbar, float k, float row_y);

namespace survival {

// At most eight active effects with their time left, harmless ones first,
// against the right edge of the usable area.
void effects_list(cx::Cx& cx);

}  // namespace survival

}  // namespace kv_ui::hud
