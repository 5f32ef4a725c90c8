/*
 * Draws a section's extras kind by kind (signs, moving blocks, pictures, flames, then stands),
 * each through its own section_extras function sharing one Painter. Only flames take the section
 * origin, because their points are stored relative to it.
 */
#include "kv_render/paint/extras.hpp"

#include "kinds.hpp"
#include "kv_render/mesh/extras.hpp"

namespace kv_render::paint {

namespace section_extras {

glm::vec3 on_side(std::uint8_t facing, float across, float height, float depth) {
  // Only the low two bits pick the turn. For example, facing 5 acts as 1, so across 0.2 and depth
  // 0.9 land at x 0.1, z 0.2.
  switch (facing & 3) {
    case 0:
      return {across, height, depth};
    case 1:
      return {1 - depth, height, across};
    case 2:
      return {1 - across, height, 1 - depth};
    default:
      return {depth, height, 1 - across};
  }
}

}  // namespace section_extras

void draw_extras(Painter& painter, kv_core::math::BlockPos origin, const mesh::extras::Extras& extras) {
  section_extras::draw_signs(painter, extras.signs);
  section_extras::draw_moving(painter, extras.moving);
  section_extras::draw_pictures(painter, extras.pictures);
  section_extras::draw_flames(painter, origin, extras.flames);
  section_extras::draw_stands(painter, extras.stands);
}

}  // namespace kv_render::paint
