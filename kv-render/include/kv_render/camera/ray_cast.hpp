#pragma once

// The first block box a ray enters, as the third-person camera asks to stay
// in front of walls.

#include "kv_core/math.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_core::registry {
struct Registry;
}
namespace kv_core::world {
class BlockSource;
}

namespace kv_render::camera {

struct RayHit {
  static constexpr std::uint8_t no_face = 255;

  glm::dvec3 point{0};  // where the ray enters the box
  double distance = 0;  // along the unit direction
  kv_core::math::BlockPos cell{0};
  std::uint8_t face = no_face;  // the face entered through; no_face: nothing was hit

  bool hit() const { return face != no_face; }
};

// Walks the cells from `origin` along `direction` (any length) and returns the
// nearest box of a solid block the ray enters within `max_distance`. While in
// a cell the walk also looks at a lantern hanging in the cell above and a
// block-model block below, whose boxes reach into the cell. A zero or
// non-finite direction, a negative or non-finite distance or a non-finite
// origin hit nothing.
RayHit ray_cast(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
                glm::dvec3 origin, glm::dvec3 direction, double max_distance);

}  // namespace kv_render::camera
