#pragma once

// What the world view tells the first-person view model, and what the view
// model keeps between frames.

#include "kv_core/item.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace kv_render::viewmodel {

// The player's hands; the view model is drawn only when the world view holds one.
struct HandView {
  std::optional<kv_core::item::ItemStack> main{};
  std::optional<kv_core::item::ItemStack> off{};
  float use_progress = 0;       // 0..1 while a use runs
  std::uint8_t use_kind = 255;  // 255: no use runs
  std::array<kv_core::item::ItemId, 4> worn{};  // head, chest, legs, feet; 0 for none
  std::uint32_t weapon_view = 2;                // 2: none; else its reloading flag
  std::array<float, 4> weapon{};                // the first is the reload progress
  std::uint8_t skin_variant = 0;
};

// Kept by the renderer from its creation on, zeroed.
struct ViewModelState {
  std::optional<kv_core::item::ItemStack> shown{};  // what the hand shows now
  float swing_timer = 0;  // seconds left of the swing; 0 when none runs
  float change_fade = 0;  // 0..1: how far the hand is lowered for a change of item
  bool started = false;   // the first change of item is taken without a fade
};

}  // namespace kv_render::viewmodel
