#include "kv_render/entity/vertices.hpp"

#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

namespace kv_render::entity {

dynamic::DynamicVertex shadow_vertex(const glm::dvec3& corner, const glm::dvec3& camera,
                                     const textures::atlas::AtlasRect& picture, const glm::dvec2& centre,
                                     float radius, const dynamic::Style& style) {
  constexpr double side = textures::sheet::sheet_side;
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

dynamic::DynamicVertex face_vertex(const glm::vec3&, std::uint8_t, const textures::atlas::AtlasRect&,
                                   const glm::vec3&, const glm::vec3&, const dynamic::Style&) {
  return {};
}

}  // namespace kv_render::entity
