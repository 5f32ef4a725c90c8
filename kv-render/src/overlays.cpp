/*
 * Turns a block item entry into a preview of its block's default state at the entry's position. It
 * gives nothing when the item id is 0, out of range, not a block, or names an unknown block.
 */
#include "kv_render/overlays.hpp"

#include "kv_core/registry.hpp"

namespace kv_render::overlays {

std::optional<BlockPreview> preview_of(const kv_core::registry::Registry& registry, const BlockItem& entry) {
  if (entry.item == 0 || entry.item >= registry.items.size()) return std::nullopt;
  const kv_core::item::ItemKind& kind = registry.items[entry.item].kind;
  if (kind.kind != kv_core::item::Kind::block || kind.block >= registry.blocks.size()) return std::nullopt;
  return BlockPreview{entry.pos, registry.blocks[kind.block].default_state()};
}

}  // namespace kv_render::overlays
