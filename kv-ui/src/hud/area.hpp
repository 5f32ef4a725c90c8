#pragma once

// The measures every part of the heads-up display shares.

#include "kv_core/color.hpp"
#include "kv_ui/game_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv_ui::hud {

// The window less the safe-area insets.
struct Usable {
  float left = 0, top = 0, width = 1, height = 1;
};

inline Usable usable_area(const GameView& view) {
  const auto [left, top, right, bottom] = view.insets;
  return {left, top, std::max(view.size[0] - left - right, 1.0f), std::max(view.size[1] - top - bottom, 1.0f)};
}

// `peak` × `amount` clamped to 0 to 1 and rounded, as an alpha; an amount
// that is not a number gives 0.
inline std::uint8_t faded_alpha(float peak, float amount) {
  if (!(amount > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(255.0f, std::round(peak * std::min(amount, 1.0f))));
}

inline constexpr kv_core::Color backing(std::uint8_t alpha) { return kv_core::Color::rgb(0x0c0812, alpha); }

}  // namespace kv_ui::hud
