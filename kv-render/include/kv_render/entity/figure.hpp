#pragma once

// What every posed figure shares: the body kind its rig name gives, and the
// root matrix that places it in the world.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

namespace kv_render::entity {

// How a model's parts move, by the creature's rig name.
enum class BodyKind : std::uint8_t {
  generic,
  biped,
  bird,
  fish,
  slime,
  spider,
  floating,
  insect,
  snake,
  hopper,
  serpent,
};

// The kind an exact, case-sensitive rig name gives; generic for any other.
BodyKind body_kind(std::string_view rig);

// T(origin) × Ry(-body yaw) × body × S(scale / 16): from model units (1/16
// block) to camera-relative blocks. A body yaw that is no number counts as 0.
glm::mat4 part_root(const glm::vec3& origin, const glm::mat4& body, float body_yaw, float scale);

}  // namespace kv_render::entity
