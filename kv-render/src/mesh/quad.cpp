/*
 * Builds a textured quad from four corners and derives, from its normal, which of the six axis
 * faces it points toward for lighting.
 */
#include "kv_render/mesh/quad.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace kv_render::mesh::quad {

Quad Quad::make(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uv, std::uint16_t layer) {
  Quad quad;
  quad.corners = corners;
  quad.uv = uv;
  quad.layer = layer;
  quad.light_face = face_of(normal(corners));
  return quad;
}

glm::vec3 normal(const std::array<glm::vec3, 4>& corners) {
  const glm::vec3 n = glm::cross(corners[3] - corners[0], corners[1] - corners[0]);
  const float length = glm::length(n);
  // A zero-area or non-finite quad gets a zero normal, which face_of then maps to face 4.
  return length > 0 && std::isfinite(length) ? n / length : glm::vec3(0);
}

std::uint8_t face_of(glm::vec3 normal) {
  const glm::vec3 size = glm::abs(normal);
  // Ties favour x, then y.
  if (size.x >= size.y && size.x >= size.z) return normal.x > 0 ? 5 : 4;
  if (size.y >= size.z) return normal.y > 0 ? 1 : 0;
  return normal.z > 0 ? 3 : 2;
}

}  // namespace kv_render::mesh::quad
