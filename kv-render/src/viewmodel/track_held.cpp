#include "kv_render/viewmodel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv_render::viewmodel {
namespace {

constexpr float change_rate = 6;  // of the fade, a second

}  // namespace

void track_held(ViewModelState& state, const HandView& hand, float dt) {
  const float step = std::isnan(dt) ? 0.0f : dt;
  std::optional<kv_core::item::ItemStack> held = hand.main;
  if (held && (held->item == 0 || held->count == 0)) held.reset();

  state.swing_timer = std::max(state.swing_timer - step, 0.0f);
  if (!state.started) {
    state.started = true;
    state.shown = std::move(held);
    return;
  }
  const bool same = state.shown.has_value() == held.has_value() && (!held || state.shown->item == held->item);
  if (same) {
    state.shown = std::move(held);  // a new count or data shows at once
    state.change_fade = std::max(state.change_fade - change_rate * step, 0.0f);
    return;
  }
  state.change_fade += change_rate * step;
  if (state.change_fade >= 1) {  // lowered all the way: swap
    state.change_fade = 1;
    state.shown = std::move(held);
  }
}

}  // namespace kv_render::viewmodel
