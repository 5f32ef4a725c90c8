#pragma once

// The box an entity takes up, by its kind: what culling, shadows, flames,
// bursts, balloon strings and name tags measure it by.

#include <cstdint>

namespace kv_core::entity {
struct Entity;
}
namespace kv_core::registry {
struct Registry;
}

namespace kv_render::entity {

struct HitBox {
  float width = 0;  // blocks
  float height = 0;
};

// The kind's box (a creature's own, 0.6 × 1.0 for one missing from the
// registry; 1.5 high for a sneaking player) times the entity's scale, halved
// for a baby. Not clamped: a scale that is no number gives a box that is none.
HitBox hit_box(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity);

// Whether the kind lays a shadow under itself.
bool casts_shadow(std::uint16_t kind);

}  // namespace kv_render::entity
