#pragma once

// How an item model drawn on a creature is keyed: culled, alpha blended and
// depth written when some face blends, else the all-zero material.

#include "kv_render/dynamic.hpp"
#include "kv_render/items/model.hpp"

namespace kv_render::entity {

inline dynamic::Material item_material(const items::ItemModel& item) {
  return item.blended ? dynamic::Material{1, 1, 0} : dynamic::Material{};
}

// The style's texture, light and flags in opaque white.
inline dynamic::Style white_item_style(const dynamic::Style& style) {
  return {style.texture, kv_core::Color::rgba(255, 255, 255), style.sky, style.block, style.flags};
}

}  // namespace kv_render::entity
