#pragma once

// A posed model: where each of its parts is this frame.

#include <glm/mat4x4.hpp>

#include <vector>

namespace kv_render::entity::pose {

struct Pose {
  glm::mat4 root{1};               // the whole model
  std::vector<glm::mat4> parts{};  // one per part, in part order, each already holding its parent's
};

}  // namespace kv_render::entity::pose
