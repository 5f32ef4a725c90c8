#pragma once

// The player's look of one frame, and the camera made from it.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_render::camera {

// Filled by the host for each world frame.
struct Look {
  glm::dvec3 position{0};  // the eye, in world blocks
  float yaw = 0;           // degrees; 0 looks toward +z, 90 toward -x
  float pitch = 0;         // degrees, positive looks down
  float fov = 70;          // vertical, degrees
  float roll = 0;          // degrees about the view axis, first person only
  float tilt = 0;          // degrees about the camera's x axis, first person only
  std::uint8_t mode = 0;   // 0 first person, 1 behind, 2 in front, 3 detached
  std::uint8_t on_ground = 0;  // bit 0: the player stands on the ground
};

// The frame's camera. Everything drawn in the world is given relative to
// `position`: the view part of `view_proj` holds no translation.
struct Eye {
  glm::mat4 view_proj{1};  // column-major, reversed depth
  glm::dvec3 position{0};
  glm::vec3 right{1, 0, 0};
  glm::vec3 up{0, 1, 0};
  glm::vec3 forward{0, 0, 1};
};

}  // namespace kv_render::camera
