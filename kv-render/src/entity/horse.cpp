#include "kv_render/entity/horse.hpp"

namespace kv_render::entity::horse {

std::optional<PartPose> part_pose(const kv_core::mobdef::Mob&, std::size_t, const pose::PoseInput&) {
  return std::nullopt;
}

std::optional<glm::mat4> root_pose(const kv_core::mobdef::Mob&, const pose::PoseInput&) { return std::nullopt; }

glm::vec3 hip_point(const kv_core::mobdef::Mob&) { return {0, 14, -8}; }

glm::vec3 neck_point(const kv_core::mobdef::Mob&) { return {0, 19, 8}; }

void draw_gear(paint::Painter&, const kv_core::entity::Entity&, const kv_core::mobdef::Mob&, const pose::Pose&,
               const glm::mat4&, const dynamic::Style&) {}

void gear_boxes(const kv_core::registry::Registry&, dynamic::Batch&, const pose::Pose&, const glm::mat4&,
                const dynamic::Style&, std::size_t, std::span<const GearBox>, std::string_view) {}

}  // namespace kv_render::entity::horse
