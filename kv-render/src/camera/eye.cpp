/*
 * Builds the camera from a Look. Position and angles that are not finite are zeroed, and pitch is
 * limited to ±90. Mode 0 may add roll and tilt. Mode 1 moves the camera back against the look
 * direction, and mode 2 moves it forward and turns it to face back. Modes 1 and 2 stop the camera
 * short of walls with corner ray casts, and every mode but 0 resets bob to identity. The result
 * holds projection times view, the position, and three basis vectors taken from the inverted view.
 */
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/camera/ray_cast.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::camera {
namespace {

// Radians per degree.
constexpr float look_degree = 0.017453292f;
// The camera is pulled out at most 4 blocks.
constexpr double farthest_camera = 4.0;
constexpr double camera_half_size = 0.1;
constexpr double wall_gap = 0.05;
constexpr float eye_near_plane = 0.05f;
constexpr float narrowest_aspect = 0.05f;

// A look angle that is no number turns nothing: one NaN would spread through
// the whole matrix.
float finite_angle(float degrees) { return std::isfinite(degrees) ? degrees : 0.0f; }

// The infinite reversed-depth projection: depth 1 at the near plane, falling
// toward 0 with distance.
glm::mat4 eye_projection(float fov_degrees, float aspect) {
  // The field of view is limited to 1..150 degrees, and a non-finite value becomes 1.
  const float fov = std::isfinite(fov_degrees) ? std::clamp(fov_degrees, 1.0f, 150.0f) : 1.0f;
  const float f = 1 / std::tan(fov * look_degree / 2);
  const float a = aspect >= narrowest_aspect ? aspect : narrowest_aspect;  // NaN too
  glm::mat4 p(0);
  p[0][0] = f / a;
  p[1][1] = f;
  p[2][3] = -1;
  // The -1 moves the negated view z into w, and this entry sets z to the near plane, so depth is
  // the near plane over distance. For example, 0.05 away gives 1, and 0.5 away gives 0.1.
  p[3][2] = eye_near_plane;
  return p;
}

}  // namespace

double third_person_distance(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
                             const glm::dvec3& position, const glm::dvec3& direction) {
  double best = farthest_camera;
  // Corner i takes the high side of x, y and z from its bits 0, 1 and 2.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::dvec3 side((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
    // Each cast is limited to the shortest distance found so far.
    const RayHit hit = ray_cast(registry, blocks, position + side * camera_half_size, direction, best);
    // Every hit pulls the camera 0.05 short of the wall, but never below zero.
    if (hit.hit()) best = std::min(best, std::max(hit.distance - wall_gap, 0.0));
  }
  return best;
}

Eye Eye::make(const Look& look, const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
              glm::mat4& bob, float aspect) {
  glm::dvec3 position = paint::all_finite(look.position) ? look.position : glm::dvec3(0);
  float pitch = std::clamp(finite_angle(look.pitch), -90.0f, 90.0f);
  float yaw = finite_angle(look.yaw);
  const float yaw_r = yaw * look_degree, pitch_r = pitch * look_degree;
  // For yaw 0 and pitch 0, ahead is (0, 0, 1). At pitch 90 it becomes (0, -1, 0).
  const glm::dvec3 ahead(-std::sin(yaw_r) * std::cos(pitch_r), -std::sin(pitch_r), std::cos(yaw_r) * std::cos(pitch_r));

  glm::mat4 turn(1);
  switch (look.mode) {
    case 0: {
      const float roll = finite_angle(look.roll), tilt = finite_angle(look.tilt);
      // In mode 0, bob is left as passed in.
      if (roll != 0 || tilt != 0) turn = paint::rotation_z(roll) * paint::rotation_x(tilt);
      break;
    }
    case 1:
      position -= ahead * third_person_distance(registry, blocks, position, -ahead);
      bob = glm::mat4(1);
      break;
    case 2:
      position += ahead * third_person_distance(registry, blocks, position, ahead);
      yaw += 180;
      pitch = -pitch;
      bob = glm::mat4(1);
      break;
    default:  // detached
      bob = glm::mat4(1);
      break;
  }

  // The view applies yaw turned by 180, then pitch, then bob, then the extra turn.
  const glm::mat4 view = turn * bob * paint::rotation_x(pitch) * paint::rotation_y(yaw + 180);
  const glm::mat4 inverse = glm::inverse(view);
  // Columns 0 and 1 of the inverse, and the negated column 2, give the camera's axes in the world.
  return {eye_projection(look.fov, aspect) * view, position, glm::vec3(inverse[0]), glm::vec3(inverse[1]),
          -glm::vec3(inverse[2])};
}

}  // namespace kv_render::camera
