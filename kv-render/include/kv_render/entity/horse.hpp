#pragma once

// The horse: its own pose, asked first for the rig named "horse" (every part
// posed by its name, the root moving with the gait), and the bridle and
// armour it wears, drawn as plain textured boxes that follow the posed parts.

#include "kv_core/mobdef.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/pose_input.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kv_core::entity {
struct Entity;
}
namespace kv_core::registry {
struct Registry;
}
namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity::horse {

struct PartPose {
  glm::vec3 angles{0};  // radians about x, y and z
  glm::vec3 offset{0};  // model units
};

// The part's pose, or none while the horse sits or lies (the general pose
// takes over then).
std::optional<PartPose> part_pose(const kv_core::mobdef::Mob& model, std::size_t part, const pose::PoseInput& input);
// The root's move with the gait, or none while the horse sits or lies.
std::optional<glm::mat4> root_pose(const kv_core::mobdef::Mob& model, const pose::PoseInput& input);

// What the horse rears about: (0, y, z) with y and z the averages of the
// pivots of the "leg_back…" parts; (0, 14, -8) without any.
glm::vec3 hip_point(const kv_core::mobdef::Mob& model);
// The pivot of the part named "neck"; (0, 19, 8) without one.
glm::vec3 neck_point(const kv_core::mobdef::Mob& model);

// A box on a part: minimum x, y, z and maximum x, y, z in model pixels.
using GearBox = std::array<float, 6>;

// The bridle (bit 3 of the creature's flags) and the armour its
// "wears:horse_armor_<material>" tag names, into the painter's world-things
// batch; nothing unless the model has a "body", "neck", "head" and "muzzle".
void draw_gear(paint::Painter& painter, const kv_core::entity::Entity& creature, const kv_core::mobdef::Mob& model,
               const pose::Pose& pose, const glm::mat4& parent, const dynamic::Style& style);

// `boxes` on part `part`, all in the block texture named `texture`, following
// the part under parent × pose root × its pose. An unknown texture or a part
// the pose does not place draws nothing.
void gear_boxes(const kv_core::registry::Registry& registry, dynamic::Batch& batch, const pose::Pose& pose,
                const glm::mat4& parent, const dynamic::Style& style, std::size_t part,
                std::span<const GearBox> boxes, std::string_view texture);

}  // namespace kv_render::entity::horse
