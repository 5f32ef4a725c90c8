#pragma once

// The first-person view model: the hands drawn over the world in the hand
// pass, in camera space (x right, y up, -z ahead, a block a unit). Each
// first-person frame runs track_held, then draw:
//
//   viewmodel::track_held(state.view_model, *view.held, dt);
//   viewmodel::draw(state.view_model, painter, renderer.hand, *view.held, hand_matrix);

#include "kv_core/item.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <optional>

namespace kv_render::dynamic {
struct Batch;
}
namespace kv_render::paint {
struct Painter;
}

namespace kv_render::viewmodel {

// The player's hands; the view model is drawn only when the world view holds one.
struct HandView {
  std::optional<kv_core::item::ItemStack> main{};
  std::optional<kv_core::item::ItemStack> off{};
  float use_progress = 0;                       // 0..1 while a use runs
  std::uint8_t use_kind = 255;                  // 255: no use runs
  std::array<kv_core::item::ItemId, 4> worn{};  // head, chest, legs, feet; 0 for none
  std::uint32_t weapon_view = 2;                // 2: none; else its reloading flag
  std::array<float, 4> weapon{};                // the first is the reload progress
  std::uint8_t skin_variant = 0;
};

// Kept by the renderer from its creation on, zeroed.
struct ViewModelState {
  std::optional<kv_core::item::ItemStack> shown{};  // what the hand shows now
  float swing_timer = 0;                            // seconds left of the swing; 0 when none runs
  float change_fade = 0;                            // 0..1: how far the hand is lowered for a change of item
  bool started = false;                             // the first change of item is taken without a fade
};

// A whole swing, seconds: the host starts one by setting the swing timer to it.
inline constexpr float full_swing = 0.3f;

// Runs the swing timer down and follows the main hand: a new item lowers the
// hand for 1/6 second, is swapped in at the bottom and rises over the next
// 1/6 second; more or less of the same item shows at once. An empty stack,
// item 0 or count 0 is the bare hand. The first call takes the hand as it is.
void track_held(ViewModelState& state, const HandView& hand, float dt);

// Appends the main hand (the shown item with its swing, use pose or gun
// placement, else the bare right arm in the player's skin and sleeve) and the
// off-hand item, mirrored, to the hand batch. `hand_matrix` carries the view
// bob. A hand whose item or arm cannot be drawn is left out.
void draw(const ViewModelState& state, paint::Painter& painter, dynamic::Batch& batch, const HandView& hand,
          const glm::mat4& hand_matrix);

// How an item sits in a hand of hold style 0 (a block), 1 (a tool), 2 (any
// other item), 3 (a bow) or 4 (a crossbow); k is +1 for the main hand and -1
// for the off hand, which mirrors the sideways offset, tilt and turn.
glm::mat4 hold_matrix(std::uint8_t style, float k);

}  // namespace kv_render::viewmodel
