#pragma once

// The player's look of one frame, and the camera made from it.
//
//   glm::mat4 bob = view_bob(...);
//   const Eye eye = Eye::make(view.look, registry, *view.world, bob, width / height);

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_core::registry {
struct Registry;
}
namespace kv_core::world {
class BlockSource;
}

namespace kv_render::camera {

// Filled by the host for each world frame.
struct Look {
  glm::dvec3 position{0};      // the eye, in world blocks
  float yaw = 0;               // degrees; 0 looks toward +z, 90 toward -x
  float pitch = 0;             // degrees, positive looks down
  float fov = 70;              // vertical, degrees
  float roll = 0;              // degrees about the view axis, first person only
  float tilt = 0;              // degrees about the camera's x axis, first person only
  std::uint8_t mode = 0;       // 0 first person, 1 behind, 2 in front, 3 (and above) detached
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

  // The camera of `look` for a frame `aspect` times as wide as high, under an
  // infinite reversed-depth projection (depth 1 at 0.05 ahead, falling toward
  // 0 farther out). First person turns by the bob matrix and the roll and
  // tilt; every other mode drops them and hands `bob` back as the identity.
  // The blocks are read only by the third-person modes, which keep the
  // camera out of walls. Angles or a position that are no number count as 0
  // (the field of view as 1 degree), so a bad look never makes the frame NaN.
  static Eye make(const Look& look, const kv_core::registry::Registry& registry,
                  const kv_core::world::BlockSource& blocks, glm::mat4& bob, float aspect);
};

// How far, up to 4 blocks, a camera can sit from `position` along the unit
// `direction` before the box 0.1 around it would meet a block, less 0.05.
double third_person_distance(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
                             const glm::dvec3& position, const glm::dvec3& direction);

}  // namespace kv_render::camera
