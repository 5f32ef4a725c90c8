/*
 * Checks the culling frustum: its planes as taken from a view-projection matrix, which boxes it
 * counts as seen, and how touching, straddling and not-a-number corners fall out.
 */
#include "kv_render/world/frustum.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kv_render::world::frustum::Frustum;

// Looking down −z: infinite, reversed depth, a 90 degree field of view, near plane 0.05.
const glm::mat4 projection(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, -1),
                           glm::vec4(0, 0, 0.05f, 0));

// The rows of this matrix are (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 0, 0.05) and (0, 0, −1, 0); for
// example, the left plane is the fourth row plus the first, (1, 0, −1, 0), scaled to (√½, 0, −√½,
// 0).
TEST(Frustum, PlanesComeFromTheRowsOfTheViewProjectionNormalised) {
  const Frustum frustum(projection);
  const float half = std::sqrt(0.5f);
  const glm::vec4 expected[] = {{half, 0, -half, 0},   // left
                                {-half, 0, -half, 0},  // right
                                {0, half, -half, 0},   // bottom
                                {0, -half, -half, 0},  // top
                                {0, 0, -1, -0.05f}};   // near
  for (std::size_t i = 0; i < 5; ++i) EXPECT_LT(glm::distance(frustum.planes[i], expected[i]), 1e-6f) << i;
}

TEST(Frustum, SeesBoxesAheadAndNotBehindOrAside) {
  const Frustum frustum(projection);
  EXPECT_TRUE(frustum.sees({-1, -1, -10}, {1, 1, -9}));
  EXPECT_TRUE(frustum.sees({-100, -100, -1000000}, {-99, -99, -999999}));  // no far plane
  EXPECT_FALSE(frustum.sees({-1, -1, 1}, {1, 1, 2}));
  EXPECT_FALSE(frustum.sees({-30, -1, -10}, {-20, 1, -9}));
  EXPECT_FALSE(frustum.sees({-1, 20, -10}, {1, 30, -9}));
}

// The single plane rejects a box only when even its corner farthest along x stays below 2.
TEST(Frustum, EdgesAndNotANumber) {
  // One plane: x >= 2.
  Frustum frustum;
  frustum.planes[0] = {1, 0, 0, -2};
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    glm::vec3 low, high;
    bool seen;
  } cases[] = {
      {{0, 0, 0}, {2, 1, 1}, true},    // touching: the value is 0
      {{1, 0, 0}, {3, 1, 1}, true},    // straddling
      {{0, 0, 0}, {1.5f, 1, 1}, false},
      {{0, 0, 0}, {nan, 1, 1}, false},
      {{0, 0, 0}, {5, nan, 1}, false},  // 0 × NaN is NaN too
  };
  for (const auto& c : cases) EXPECT_EQ(frustum.sees(c.low, c.high), c.seen) << c.high.x << " " << c.high.y;
  // A default Frustum rejects nothing, not even a point box at −1e30.
  EXPECT_TRUE(Frustum().sees({-1e30f, 0, 0}, {-1e30f, 0, 0}));
}

}  // namespace
