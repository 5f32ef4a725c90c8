/*
 * Maps a model's rig name to a BodyKind and builds the root matrix that carries a figure's part
 * coordinates into the scene.
 */
#include "kv_render/entity/figure.hpp"

#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <utility>

namespace kv_render::entity {

BodyKind body_kind(std::string_view rig) {
  static constexpr std::array<std::pair<std::string_view, BodyKind>, 10> rigs{{
      {"biped", BodyKind::biped},
      {"bird", BodyKind::bird},
      {"fish", BodyKind::fish},
      {"slime", BodyKind::slime},
      {"spider", BodyKind::spider},
      {"floating", BodyKind::floating},
      {"insect", BodyKind::insect},
      {"snake", BodyKind::snake},
      {"hopper", BodyKind::hopper},
      {"serpent", BodyKind::serpent},
  }};
  // Matching is exact and case-sensitive; any other name, the empty one included, is generic.
  for (const auto& [name, kind] : rigs)
    if (name == rig) return kind;
  return BodyKind::generic;
}

glm::mat4 part_root(const glm::vec3& origin, const glm::mat4& body, float body_yaw, float scale) {
  const float yaw = std::isfinite(body_yaw) ? body_yaw : 0;
  // A part unit is scaled by scale / 16, so at scale 1 a part 16 units wide spans one unit, before
  // the body matrix, the yaw turn and the move to the origin.
  return paint::translation(origin) * paint::rotation_y(-yaw) * body * glm::scale(glm::mat4(1), glm::vec3(scale / 16));
}

}  // namespace kv_render::entity
