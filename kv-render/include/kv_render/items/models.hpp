#pragma once

// The item models, made on first use and kept for the renderer's life: one a
// (item, variant), one a block state, and the woven items' by their design.
// Nothing fails: whatever cannot be built is the empty model, cached too.
//
//   const items::ModelRef model = renderer.items.stack(*renderer.mesher, stack);
//   if (model) model->emit_as(batch, material, place * model->fit(), style);

#include "kv_core/block.hpp"
#include "kv_core/item.hpp"
#include "kv_render/items/model.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::mesh {
class Mesher;
}

namespace kv_render::items {

// The variant that means "the item's block as a 3-D model"; any other is a
// texture id drawn as a flat sprite.
inline constexpr std::uint16_t block_variant = 0xFFFF;

// The fixed colour of a tint kind: none, grass, foliage, water; past water
// the water colour.
std::array<std::uint8_t, 3> tint_colour(unsigned kind);
// The colour of an item's picture `texture`: a block item showing a "block/"
// picture keeps its block's tint (a grass item stays green); anything else is white.
std::array<std::uint8_t, 3> icon_tint(const kv_core::registry::Registry& registry, const kv_core::item::Item& item,
                                      kv_core::block::TextureId texture);

// Which model a stack of `item` shows: a loaded crossbow its fourth extra
// picture, a lantern-like block item its block, else its icon.
std::uint16_t variant_of(const kv_core::registry::Registry& registry, const kv_core::item::Item& item,
                         const kv_core::item::ItemStack& stack);

class ItemModels {
 public:
  // At most this many woven models are kept; a new design past them starts the map afresh.
  static constexpr std::size_t woven_limit = 128;

  ModelRef get(const mesh::Mesher& mesher, kv_core::item::ItemId item, std::uint16_t variant);
  // The state meshed alone.
  ModelRef state(const mesh::Mesher& mesher, kv_core::block::StateId state);
  // The cloth of a woven block's item in the stack's design; null for any other item.
  ModelRef woven(const mesh::Mesher& mesher, const kv_core::item::ItemStack& stack);
  // What a stack shows; null for an empty stack or an unknown item.
  ModelRef stack(const mesh::Mesher& mesher, const kv_core::item::ItemStack& stack);

  std::size_t woven_count() const { return woven_.size(); }

 private:
  std::unordered_map<std::uint32_t, ModelRef> variants_;  // item << 16 | variant
  std::unordered_map<kv_core::block::StateId, ModelRef> states_;
  std::map<std::pair<kv_core::item::ItemId, std::optional<std::string>>, ModelRef, std::less<>> woven_;
};

}  // namespace kv_render::items
