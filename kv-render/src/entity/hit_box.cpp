/*
 * Gives each entity a width and height and says whether its kind casts a shadow. Most kinds read a
 * fixed table, players shrink while sneaking, and creatures use their mob definition's hitbox.
 * `hit_box` then multiplies by the entity's scale, halved for babies.
 */
#include "kv_render/entity/hit_box.hpp"

#include "kv_core/entity.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/kinds.hpp"

#include <array>
#include <cstddef>

namespace kv_render::entity {
namespace {

struct KindBox {
  HitBox box;
  bool shadow = false;
};

// By kind: player, creature (its own box replaces this one), dropped item,
// arrow, snowball, egg, falling block, primed block, minecart, boat,
// firework, marker, lightning, balloon, hung entity.
constexpr std::array<KindBox, 15> kind_boxes{{
    {{0.6f, 1.8f}, true},
    {{0.6f, 1.0f}, true},
    {{0.25f, 0.25f}, true},
    {{0.3f, 0.3f}, false},
    {{0.25f, 0.25f}, true},
    {{0.25f, 0.25f}, true},
    {{0.98f, 0.98f}, true},
    {{0.98f, 0.98f}, true},
    {{0.98f, 0.7f}, true},
    {{1.375f, 0.5625f}, true},
    {{0.25f, 0.25f}, true},
    {{0, 0}, false},
    {{0, 0}, false},
    {{0.5f, 0.7f}, true},
    {{1.0f, 1.0f}, false},
}};

HitBox unscaled_box(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity) {
  if (entity.kind == kinds::player) return {0.6f, entity.flags & flags::sneaking ? 1.5f : 1.8f};
  if (entity.kind == kinds::creature) {
    // A creature whose mob index is past the registry uses the table's creature box.
    if (entity.index >= registry.mobs.size()) return kind_boxes[kinds::creature].box;
    const std::array<float, 2>& box = registry.mobs[entity.index].hitbox;
    return {box[0], box[1]};
  }
  // A kind past the table gets an empty default box.
  return entity.kind < kind_boxes.size() ? kind_boxes[entity.kind].box : HitBox{};
}

}  // namespace

HitBox hit_box(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity) {
  const HitBox box = unscaled_box(registry, entity);
  // For example, a baby player at scale 1 gets 0.3 by 0.9.
  const float scale = entity.flags & flags::baby ? entity.scale * 0.5f : entity.scale;
  return {box.width * scale, box.height * scale};
}

// Kinds outside the table never cast a shadow.
bool casts_shadow(std::uint16_t kind) { return kind < kind_boxes.size() && kind_boxes[kind].shadow; }

}  // namespace kv_render::entity
