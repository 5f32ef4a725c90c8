#include "kv_render/items/quad.hpp"

namespace kv_render::items {

Bounds quad_bounds(std::span<const ItemQuad> quads, Bounds start) {
  for (const ItemQuad& quad : quads) {
    for (const glm::vec3& corner : quad.corners) {
      for (int axis = 0; axis < 3; ++axis) {
        // The corner wins unless the running bound lies strictly beyond it.
        if (!(start.min[axis] < corner[axis])) start.min[axis] = corner[axis];
        if (!(start.max[axis] > corner[axis])) start.max[axis] = corner[axis];
      }
    }
  }
  return start;
}

}  // namespace kv_render::items
