/*
 * Sorts block-item entries into two groups. Entries whose item has a block preview are collected
 * and handed together to draw_previews. The others are drawn right away as the item's own model,
 * fitted to the cell and lit from its centre.
 */
#include "entity/item_material.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <optional>
#include <vector>

namespace kv_render::blockpaint {
namespace {

// An item that places no block, its model filling the block.
void draw_item_at(paint::Painter& painter, const overlays::BlockItem& entry) {
  // The centre of the cell, used both for placement and for the light sample.
  const glm::dvec3 centre = glm::dvec3(entry.pos) + 0.5;
  const glm::vec3 place = paint::relative(centre, painter.eye->position);
  // The cell is culled with a box reaching one block out from its centre.
  if (!painter.frustum.sees(place - 1.0f, place + 1.0f)) return;
  const items::ModelRef model = painter.item_models->stack(*painter.mesher, {entry.item, 1, std::nullopt});
  // An item without a model draws nothing.
  if (!model) return;
  const kv_core::world::Light light = painter.light(centre);
  const dynamic::Style style{
      {dynamic::TextureKind::plain}, kv_core::Color::rgba(255, 255, 255), light.sky, light.block, 0};
  model->emit_as(*painter.things, entity::item_material(*model), paint::translation(place) * model->fit(), style);
}

}  // namespace

void draw_block_items(paint::Painter& painter, std::span<const overlays::BlockItem> entries) {
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  std::vector<overlays::BlockPreview> previews;
  std::size_t looked_at = 0;
  for (const overlays::BlockItem& entry : entries) {
    // Item 0 and ids past the registry's item list are skipped and do not count toward the limit.
    if (entry.item == 0 || entry.item >= registry.items.size()) continue;
    // The post-increment lets through exactly block_item_limit valid entries; the next valid entry
    // ends the loop.
    if (looked_at++ == block_item_limit) break;
    if (const std::optional<overlays::BlockPreview> preview = overlays::preview_of(registry, entry)) {
      previews.push_back(*preview);
    } else {
      draw_item_at(painter, entry);
    }
  }
  // Previews are drawn after every entry has been sorted, including when there are none.
  draw_previews(painter, previews);
}

}  // namespace kv_render::blockpaint
