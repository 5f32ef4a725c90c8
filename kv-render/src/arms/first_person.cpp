/*
 * Builds the first-person arm's model matrix from a pose and a time. The raise, kick and dip
 * amounts are each clamped to 0..1, and swing becomes a sine curve. Together they set an offset, a
 * small time-driven sway and three rotations, and the result is then scaled and shifted.
 */
#include "kv_render/arms.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::arms {
namespace {

// 0..1, and 0 for anything that is no finite number.
float arm_amount(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

glm::mat4 first_person(const ArmPose& pose, float time) {
  // The swing curve sin(pi * p) is 0 at both ends of the progress and 1 halfway through. For
  // example, p = 0.25 gives about 0.71. When swing is 0, progress is ignored.
  const float s = pose.swing != 0 ? std::sin(glm::pi<float>() * arm_amount(pose.swing_progress)) : 0.0f;
  const float e = arm_amount(pose.raise), kx = arm_amount(pose.kick), dy = arm_amount(pose.dip);
  const float n = 1 - e;
  // With the arm fully raised, k is 0.2, so the sway is a fifth of its lowered size.
  const float k = 1 - 0.8f * e;  // raising the arm steadies it

  const glm::vec3 at(0.03f * e + 0.4f * n + 0.004f * std::sin(1.3f * time) * k - 0.04f * s - 0.06f * dy,
                     -0.3f * e - 0.4f * n + 0.005f * std::sin(1.9f * time) * k + 0.012f * kx - 0.2f * s - 0.16f * dy,
                     -0.56f * e - 0.78f * n + 0.085f * kx + 0.05f * dy);
  const float about_x = 0.17f * kx + 0.45f * s - 0.75f * dy;
  const float about_z = 0.6f * s;
  const float about_y = 0.26f * n + glm::half_pi<float>() + 0.1f + 0.35f * dy;

  // Vertices take these steps in reverse order: first the shift of (0.28, 0.2, 0) in unscaled
  // units, then the scale, then the y, z and x turns, and last the offset `at`.
  glm::mat4 m = glm::translate(glm::mat4(1), at);
  m = glm::rotate(m, about_x, {1, 0, 0});
  m = glm::rotate(m, about_z, {0, 0, 1});
  m = glm::rotate(m, about_y, {0, 1, 0});
  m = glm::scale(m, glm::vec3(0.55f));
  return glm::translate(m, {0.28f, 0.2f, 0});
}

}  // namespace kv_render::arms
