#pragma once

// A posed model: where each of its parts is this frame. Every motion is a
// formula of the part's role and the model's body kind; there are no key
// frames. Model units are pixels, the model faces +z and its right side is
// on negative x.
//
//   const Pose pose = part_poses(mob, input);  // pose.parts[i] places part i

#include "kv_core/mobdef.hpp"
#include "kv_render/entity/pose_input.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace kv_render::entity::pose {

struct Pose {
  glm::mat4 root{1};               // the whole model
  std::vector<glm::mat4> parts{};  // one per part, in part order, each already holding its parent's
};

// The bits of PoseInput::flags the pose reads.
inline constexpr std::uint32_t crouch = 1u << 1;
inline constexpr std::uint32_t paddle = 1u << 4;
inline constexpr std::uint32_t sit = 1u << 5;
inline constexpr std::uint32_t lie = 1u << 6;
inline constexpr std::uint32_t big_head = 1u << 8;
inline constexpr std::uint32_t quick_tail = 1u << 16;
inline constexpr std::uint32_t chew = 1u << 17;
inline constexpr std::uint32_t spread = 1u << 27;

Pose part_poses(const kv_core::mobdef::Mob& model, const PoseInput& input);

// An attack swing at `progress` 0..1 (anything that is no number counts as
// 0): a small wind-up back, a quick strike, a slow return. `weight` is the
// share of the current stretch: -0.16 in the wind-up, u² in the strike,
// the eased v in the return.
struct Swing {
  float curve = 0;
  float weight = 0;
};
Swing swing_curve(float progress);

}  // namespace kv_render::entity::pose
