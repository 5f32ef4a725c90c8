/*
 * Checks first_person arm matrices against the composition arm_at builds: the resting pose, the
 * swing, the raised and swaying arm, and the clamping of pose amounts.
 */
#include "kv_render/arms.hpp"

#include "matrices.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <cmath>

namespace kv_render_test {
namespace {

using kv_render::arms::ArmPose;
using kv_render::arms::first_person;

// T(at) · Rx(about_x) · Rz(about_z) · Ry(about_y) · S(0.55) · T(0.28, 0.2, 0).
glm::mat4 arm_at(glm::vec3 at, float about_x, float about_z, float about_y) {
  // glm post-multiplies, so a point gets the last offset first, then the scale, then the y, z and
  // x rotations, and finally the translation.
  glm::mat4 m = glm::translate(glm::mat4(1), at);
  m = glm::rotate(m, about_x, {1, 0, 0});
  m = glm::rotate(m, about_z, {0, 0, 1});
  m = glm::rotate(m, about_y, {0, 1, 0});
  return glm::translate(glm::scale(m, glm::vec3(0.55f)), {0.28f, 0.2f, 0});
}

TEST(ArmsFirstPerson, RestsLowAtTheRight) {
  EXPECT_TRUE(near_matrix(first_person({}, 0), arm_at({0.4f, -0.4f, -0.78f}, 0, 0, 1.9307964f)));
}

TEST(ArmsFirstPerson, SwingsOnlyWhileSwinging) {
  // Half way through, the swing is full: s = 1.
  EXPECT_TRUE(near_matrix(first_person({1, 0.5f}, 0), arm_at({0.36f, -0.6f, -0.78f}, 0.45f, 0.6f, 1.9307964f)));
  // A zero first field, a NaN second field and an infinite second field each give the resting
  // matrix.
  EXPECT_TRUE(near_matrix(first_person({0, 0.5f}, 0), first_person({}, 0)));
  EXPECT_TRUE(near_matrix(first_person({1, std::numeric_limits<float>::quiet_NaN()}, 0), first_person({}, 0)));
  EXPECT_TRUE(near_matrix(first_person({1, INFINITY}, 0), first_person({}, 0)));
}

TEST(ArmsFirstPerson, RaisedAndSwayingArm) {
  // Raised all the way: the sway is a fifth as wide.
  const float t = 1.2f;
  // Each sway term is scaled by 0.2, the fifth noted above, at t = 1.2.
  const glm::vec3 at(0.03f + 0.004f * std::sin(1.3f * t) * 0.2f, -0.3f + 0.005f * std::sin(1.9f * t) * 0.2f, -0.56f);
  EXPECT_TRUE(near_matrix(first_person({0, 0, 1}, t), arm_at(at, 0, 0, 1.6707964f)));
}

TEST(ArmsFirstPerson, AmountsOutsideTheRangeAreClamped) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  // 2 clamps to 1 and -1 to 0. NaN and infinity both become 0; infinity does not become 1.
  const struct { float given, as; } values[] = {{2, 1}, {-1, 0}, {nan, 0}, {INFINITY, 0}};
  for (const auto& v : values) {
    for (int field = 0; field < 3; ++field) {
      // Sets raise, kick and dip in turn, leaving the other two at their defaults.
      ArmPose given, as;
      (field == 0 ? given.raise : field == 1 ? given.kick : given.dip) = v.given;
      (field == 0 ? as.raise : field == 1 ? as.kick : as.dip) = v.as;
      EXPECT_TRUE(near_matrix(first_person(given, 0.5f), first_person(as, 0.5f))) << field << ": " << v.given;
    }
  }
}

}  // namespace
}  // namespace kv_render_test
