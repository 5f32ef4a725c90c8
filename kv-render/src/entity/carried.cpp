#include "kv_render/entity/carried.hpp"

#include "kv_core/entity.hpp"
#include "kv_core/item.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/entity/flags.hpp"

#include <optional>

namespace kv_render::entity::living {

bool holds_item(const kv_core::entity::Entity& entity) {
  return entity.held && entity.held->count != 0 && entity.held->item != 0;
}

bool aimed(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity) {
  if ((entity.flags & flags::head_carry) || !holds_item(entity)) return false;
  if (arms::is_gun(registry, entity.held)) return true;
  const kv_core::item::ItemId item = entity.held->item;
  if (!(entity.flags & flags::using_item) || item >= registry.items.size()) return false;
  const kv_core::item::Kind kind = registry.items[item].kind.kind;
  return kind == kv_core::item::Kind::bow || kind == kv_core::item::Kind::crossbow;
}

void draw_held_item(paint::Painter&, const Posed&) {}

void draw_saddle(paint::Painter&, const Posed&) {}

}  // namespace kv_render::entity::living
