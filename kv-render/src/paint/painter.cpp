/*
 * Finds the light at a world point as the world's light of the cell containing it.
 */
#include "kv_render/paint/painter.hpp"

#include "kv_render/paint_math.hpp"

namespace kv_render::paint {

kv_core::world::Light Painter::light(const glm::dvec3& position) const {
  return world->light(cell_of(position));
}

}  // namespace kv_render::paint
