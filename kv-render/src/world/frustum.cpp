/*
 * Builds a view frustum from a view-projection matrix and tests axis-aligned boxes against it.
 */
#include "kv_render/world/frustum.hpp"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace kv_render::world::frustum {

Frustum::Frustum(const glm::mat4& view_proj) {
  const glm::mat4 rows = glm::transpose(view_proj);
  // Planes are left, right, bottom, top and far, taken as sums and differences of matrix rows; no
  // near plane is kept.
  planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] - rows[2]};
  for (glm::vec4& plane : planes) {
    const float length = glm::length(glm::vec3(plane));
    // Normalising makes w a true distance; a zero-length plane is left unchanged.
    if (length > 0) plane /= length;
  }
}

bool Frustum::sees(glm::vec3 low, glm::vec3 high) const {
  for (const glm::vec4& plane : planes) {
    // Picks the box corner furthest along the plane normal; if even that corner lies behind a
    // plane, the whole box is outside.
    const float x = plane.x < 0 ? low.x : high.x;
    const float y = plane.y >= 0 ? high.y : low.y;
    const float z = plane.z >= 0 ? high.z : low.z;
    // In this order, so that every caller gets the same answer on an edge.
    const float value = ((plane.y * y + plane.x * x) + plane.z * z) + plane.w;
    // Written as a negated test so a NaN value also counts as outside.
    if (!(value >= 0)) return false;
  }
  return true;
}

}  // namespace kv_render::world::frustum
