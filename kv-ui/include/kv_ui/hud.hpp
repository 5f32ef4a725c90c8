#pragma once

// The heads-up display drawn over a running world.

#include <cstdint>

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// What the display remembers between frames; reset when a world starts or ends.
struct HudState {};

namespace mode {
inline constexpr std::uint32_t no_screen = 1u << 0;  // no screen is open
inline constexpr std::uint32_t hotbar = 1u << 8;     // the hotbar part is allowed
inline constexpr std::uint32_t chat = 1u << 16;      // the chat lines are allowed
}  // namespace mode

void draw(HudState& state, cx::Cx& cx, std::uint32_t mode);

}  // namespace kv_ui::hud
