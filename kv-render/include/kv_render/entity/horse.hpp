#pragma once

// The horse's own pose, asked first for the rig named "horse". Until the
// horse poses land it answers nothing and the horse moves like any creature.

#include "kv_core/mobdef.hpp"
#include "kv_render/entity/pose_input.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <optional>

namespace kv_render::entity::horse {

struct PartPose {
  glm::vec3 angles{0};  // radians about x, y and z
  glm::vec3 offset{0};  // model units
};

std::optional<PartPose> part_pose(const kv_core::mobdef::Mob& model, std::size_t part, const pose::PoseInput& input);
std::optional<glm::mat4> root_pose(const kv_core::mobdef::Mob& model, const pose::PoseInput& input);

}  // namespace kv_render::entity::horse
