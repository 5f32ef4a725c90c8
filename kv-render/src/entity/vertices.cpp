/*
 * Builds single vertices for dynamic batches. shadow_vertex places a world corner camera-relative
 * and maps its ground position onto a square shadow picture. face_vertex maps a box corner to UVs
 * that depend on which face it lies on. Both turn atlas pixel positions into sheet-wide UVs by
 * dividing by sheet_side, and both copy colour, light and texture word from the style.
 */
#include "kv_render/entity/vertices.hpp"

#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace kv_render::entity {

dynamic::DynamicVertex shadow_vertex(const glm::dvec3& corner, const glm::dvec3& camera,
                                     const textures::atlas::AtlasRect& picture, const glm::dvec2& centre,
                                     float radius, const dynamic::Style& style) {
  constexpr double side = textures::sheet::sheet_side;
  // The picture spans the square of half-width radius around centre. centre.y is compared with the
  // corner's z, the ground plane. For example, corner.x = centre.x - radius gives u 0, and
  // centre.x + radius gives 1.
  const double u = (corner.x - centre.x + radius) / (2.0 * radius);
  const double v = (corner.z - centre.y + radius) / (2.0 * radius);
  const glm::vec3 position = paint::relative(corner, camera);
  return {{position.x, position.y, position.z},
          {static_cast<float>((picture.x + picture.width * u) / side),
           static_cast<float>((picture.y + picture.height * v) / side)},
          style.color,
          style.light(),
          style.texture.word()};
}

glm::vec3 transform_point(const glm::mat4& matrix, const glm::vec3& point) {
  return glm::vec3(matrix * glm::vec4(point, 1.0f));
}

dynamic::DynamicVertex face_vertex(const glm::vec3& corner, std::uint8_t face,
                                   const textures::atlas::AtlasRect& picture, const glm::vec3& offset,
                                   const glm::vec3& shift, const dynamic::Style& style) {
  const float x = corner.x, y = corner.y, z = corner.z;
  glm::vec2 uv;
  // Each face reads two of the corner's coordinates, flipped where needed, as its UV. For example,
  // corner (0.25, 0, 1) on face 0 gives (0.25, 0).
  switch (face) {
    case 0: uv = glm::vec2(x, 1 - z); break;
    case 1: uv = glm::vec2(x, z); break;
    case 2: uv = glm::vec2(1 - x, 1 - y); break;
    case 3: uv = glm::vec2(x, 1 - y); break;
    case 4: uv = glm::vec2(z, 1 - y); break;
    default: uv = glm::vec2(1 - z, 1 - y); break;  // east
  }
  // Coordinates outside 0..1 are pinned to the picture's edge instead of reading a neighbouring
  // sprite.
  uv = glm::clamp(uv, 0.0f, 1.0f);
  constexpr float side = textures::sheet::sheet_side;
  // The corner is only moved by offset and shift here, not transformed; transform_point does that
  // separately.
  const glm::vec3 position = corner + offset + shift;
  return {{position.x, position.y, position.z},
          {(picture.x + uv.x * picture.width) / side, (picture.y + uv.y * picture.height) / side},
          style.color,
          style.light(),
          style.texture.word()};
}

}  // namespace kv_render::entity
