/*
 * Draws the garments worn on each stand by dressing an unposed copy of the registry's player model
 * at the stand's cell. Nothing is drawn when the list is empty or the registry has no player mob.
 * For each stand, a box around its middle is tested against the frustum. The model is then placed
 * at the cell's bottom centre, lifted by 1/16 and turned by the stand's yaw. The packed item ids
 * are unpacked into a worn set for garments_in_world.
 */
#include "kinds.hpp"
#include "kv_core/color.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/garments.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <vector>

namespace kv_render::paint::section_extras {
namespace {

// The four item ids packed head first, 16 bits each.
entity::WornSet worn_on(const mesh::extras::Stand& stand) {
  entity::WornSet worn{};
  for (std::size_t slot = 0; slot < worn.size(); ++slot)
    worn[slot] = static_cast<std::uint16_t>(stand.worn >> (16 * slot));
  return worn;
}

}  // namespace

void draw_stands(Painter& painter, std::span<const mesh::extras::Stand> stands) {
  if (stands.empty()) return;
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  const auto player = registry.mob_id("player");
  if (!player) return;
  const kv_core::mobdef::Mob& frame_model = registry.mobs[*player];
  // An invisible player-shaped frame that is never posed.
  const entity::pose::Pose unposed{glm::mat4(1), std::vector<glm::mat4>(frame_model.parts.size(), glm::mat4(1))};
  const glm::dvec3 camera = painter.eye->position;

  for (const mesh::extras::Stand& stand : stands) {
    const glm::dvec3 cell(stand.pos);
    const glm::vec3 middle = relative(cell + glm::dvec3(0.5, 1.0625, 0.5), camera);
    // The box is a 3-block cube centred 1.0625 above the cell floor. The stand is skipped only
    // when the frustum rejects that whole cube.
    if (!painter.frustum.sees(middle - 1.5f, middle + 1.5f)) continue;
    const glm::vec3 feet = relative(cell + glm::dvec3(0.5, 0.0625, 0.5), camera);
    const entity::GarmentFigure figure{frame_model.parts, unposed,
                                       entity::model_matrix(feet, stand.yaw, glm::mat4(1), frame_model.scale)};
    const dynamic::Style style{
        {dynamic::TextureKind::skins}, kv_core::Color::rgba(255, 255, 255), stand.sky, stand.block, 0};
    entity::garments_in_world(painter, figure, worn_on(stand), style, 0, static_cast<float>(painter.time));
  }
}

}  // namespace kv_render::paint::section_extras
