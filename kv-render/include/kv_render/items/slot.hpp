#pragma once

// Items drawn in the interface: a model in a small three-quarter view, and the
// woven icon (a design's cells hung from a rod), each pressed into the depth
// slot of its paint.

#include "kv_core/ui2d.hpp"
#include "kv_render/items/model.hpp"

#include <optional>
#include <string_view>

namespace kv_core::block {
struct Block;
}
namespace kv_core::registry {
struct Registry;
}

namespace kv_render::gui {

struct GuiBatch;

// The model fitted into `rect`, turned 45 degrees about the vertical and
// tilted 30; faces turned away are left out. Every depth lies within 0.9 of
// `step` nearer than `depth`.
void item_in_slot(GuiBatch& batch, const items::ItemModel& model, const kv_core::ui2d::Rect& rect, float depth,
                  float step);

// The design of `data` (the plain fallback without one) as flat cells, the
// top and bottom rows darker and the bottom one fringed, under the rod.
void woven_icon(GuiBatch& batch, const kv_core::registry::Registry& registry, const kv_core::block::Block& block,
                std::optional<std::string_view> data, const kv_core::ui2d::Rect& rect, float depth);

}  // namespace kv_render::gui
