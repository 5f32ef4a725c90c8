#pragma once

// What the survival and creative pages share: the numbers of the player's
// slots beside the grid, and placing the rectangles of a page's layout.

#include "kv_ui/cx.hpp"

#include <cstdint>

namespace kv_ui::inventory {

// Slots 0 to 35 are the hotbar and main slots; the worn ones run from the
// head down to the feet.
inline constexpr std::uint16_t offhand_slot = 36, head_slot = 42;

// `r` moved by `x` and `y`.
inline cx::Rect moved(cx::Rect r, float x, float y) { return {r.x + x, r.y + y, r.w, r.h}; }

}  // namespace kv_ui::inventory
