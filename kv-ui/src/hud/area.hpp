#pragma once

// The measures every part of the heads-up display shares.

#include "kv_core/color.hpp"
#include "kv_core/player.hpp"
#include "kv_ui/game_view.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv_ui::hud {

// The window less the safe-area insets.
struct Usable {
  float left = 0, top = 0, width = 1, height = 1;
};

inline Usable usable_area(const GameView& view) {
  const auto [left, top, right, bottom] = view.insets;
  return {left, top, std::max(view.size[0] - left - right, 1.0f), std::max(view.size[1] - top - bottom, 1.0f)};
}

// The world's inventory and survival record; a missing one reads as empty.
inline const kv_core::player::Inventory& inventory_of(const InWorld& world) {
  static const kv_core::player::Inventory empty;
  return world.inventory ? *world.inventory : empty;
}
inline const SurvivalState& survival_of(const InWorld& world) {
  static const SurvivalState empty;
  return world.survival ? *world.survival : empty;
}

// The view's clock; one that is not a number counts as 0.
inline double clock_of(const GameView& view) { return std::isnan(view.clock) ? 0.0 : view.clock; }

// `peak` × `amount` clamped to 0 to 1 and rounded, as an alpha; an amount
// that is not a number gives 0.
inline std::uint8_t faded_alpha(float peak, float amount) {
  if (!(amount > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(255.0f, std::round(peak * std::min(amount, 1.0f))));
}

// A whole number in decimal, written on the stack.
class Number {
 public:
  template <std::integral Int>
  explicit Number(Int value) {
    size_ = static_cast<std::size_t>(std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr -
                                     digits_.data());
  }
  std::string_view text() const { return {digits_.data(), size_}; }

 private:
  std::array<char, 24> digits_{};
  std::size_t size_ = 0;
};

inline constexpr kv_core::Color backing(std::uint8_t alpha) { return kv_core::Color::rgb(0x0c0812, alpha); }

}  // namespace kv_ui::hud
