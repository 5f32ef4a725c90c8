/*
 * Checks the paint math helpers: clamping that sends NaN to the low bound, camera-relative
 * subtraction in double, right-handed rotations in degrees, and a sort key that puts NaN after
 * every number.
 */
#include "kv_render/paint_math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::paint::clamp_low;
using kv_render::paint::relative;
using kv_render::paint::rotation_x;
using kv_render::paint::rotation_y;
using kv_render::paint::rotation_z;
using kv_render::paint::sort_key;
using kv_render::paint::translation;

TEST(ClampLow, NaNGivesTheLowBound) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float value, expected;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {nan, 0}, {inf, 1}, {-inf, 0}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(clamp_low(value, 0, 1), expected) << value;
}

TEST(Relative, SubtractsBeforeNarrowing) {
  // Far from the origin a float cannot tell these two apart; their difference it can.
  const glm::vec3 offset = relative({30000000.25, 64.5, -30000000.75}, {30000000.0, 64.0, -30000000.0});
  EXPECT_EQ(offset, glm::vec3(0.25f, 0.5f, -0.75f));
}

TEST(Rotations, RightHandedInDegrees) {
  const auto apply = [](const glm::mat4& matrix, glm::vec3 v) { return glm::vec3(matrix * glm::vec4(v, 1)); };
  const auto close_to = [](glm::vec3 a, glm::vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-6f))); };
  EXPECT_TRUE(close_to(apply(rotation_x(90), {0, 1, 0}), {0, 0, 1}));
  EXPECT_TRUE(close_to(apply(rotation_y(90), {1, 0, 0}), {0, 0, -1}));
  EXPECT_TRUE(close_to(apply(rotation_z(90), {1, 0, 0}), {0, 1, 0}));
  // The rotation acts first: (1, 0, 0) turns to (0, 1, 0), then the translation gives (1, 3, 3).
  EXPECT_TRUE(close_to(apply(translation({1, 2, 3}) * rotation_z(90), {1, 0, 0}), {1, 3, 3}));
}

TEST(SortKey, PutsNaNLast) {
  std::vector<float> keys{2, std::numeric_limits<float>::quiet_NaN(), -1, 0};
  // `sort_key` keeps NaN comparable, so the comparator stays a strict weak order; the result is
  // -1, 0, 2, NaN.
  std::sort(keys.begin(), keys.end(), [](float a, float b) { return sort_key(a) < sort_key(b); });
  EXPECT_EQ(keys[0], -1);
  EXPECT_EQ(keys[2], 2);
  EXPECT_TRUE(std::isnan(keys[3]));
}

}  // namespace
}  // namespace kv_render_test
