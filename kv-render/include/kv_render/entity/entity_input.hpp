#pragma once

// The entity pass of a world frame: every player and creature drawn as a
// posed, skinned figure with its garments, carried things, flames, shadow and
// name tag; every other kind handed to the non-living drawing.

#include "kv_render/entity/hit_box.hpp"
#include "kv_render/entity/motion.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/world/frustum.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity::living {

struct EntityInput {
  std::optional<std::uint32_t> own_entity{};  // the player the camera belongs to
  std::span<const paint::EntityEntry> entries{};
  double max_distance = 0;  // blocks
  // The own entity and its shadow are left out: set in first person, and in
  // the third-person modes while the camera is closer than 0.6 to the player.
  bool first_person = false;
  bool entity_shadows = false;  // the option
};

// Whether the frustum sees an entity of `kind` whose feet are `rel` from the
// camera: the cube reaching 2 blocks past the larger side of its box (at most
// 32) must be seen, except by a lightning bolt, which is never culled.
bool in_view(const world::frustum::Frustum& frustum, std::uint16_t kind, glm::vec3 rel, const HitBox& box);

// Ages and sweeps the motion states and tracks every entry within the
// distance (in list order, skipping markers and entries whose position is no
// number), spawns their queued bursts, culls by the frustum, lays shadows
// within 40 blocks and draws what is left into the painter's world-things and
// name-tags batches. dt in seconds.
void draw_living(motion::Motion& motion, paint::Painter& painter, const EntityInput& input, float dt);

}  // namespace kv_render::entity::living
