#include "kv_render/entity/horse.hpp"

namespace kv_render::entity::horse {

std::optional<PartPose> part_pose(const kv_core::mobdef::Mob&, std::size_t, const pose::PoseInput&) {
  return std::nullopt;
}

std::optional<glm::mat4> root_pose(const kv_core::mobdef::Mob&, const pose::PoseInput&) { return std::nullopt; }

}  // namespace kv_render::entity::horse
