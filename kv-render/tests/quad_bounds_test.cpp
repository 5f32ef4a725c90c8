/*
 * Tests quad_bounds, which widens a starting box to take in every corner of each quad. The default
 * Bounds runs from +max to −max, so widening it gives the tight box around the corners. An empty
 * list returns the start unchanged.
 */
#include "kv_render/items/quad.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::items::Bounds;
using kv_render::items::ItemQuad;

ItemQuad quad_with(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  ItemQuad quad;
  quad.corners = {a, b, c, d};
  return quad;
}

TEST(QuadBounds, FoldsEveryCornerIntoTheStart) {
  constexpr float largest = std::numeric_limits<float>::max();
  const ItemQuad unit = quad_with({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  const ItemQuad side = quad_with({-0.5f, 0.25f, 0.5f}, {-0.5f, 0.25f, -0.5f}, {-0.5f, 2, -0.5f}, {-0.5f, 2, 0.5f});
  const Bounds fit_start{{largest, largest, largest}, {-largest, -largest, -largest}};
  const Bounds wide{{-1, -1, -1}, {3, 3, 3}};
  const struct {
    const char* what;
    std::vector<ItemQuad> quads;
    Bounds start, expected;
  } cases[] = {
      {"the unit quad", {unit}, fit_start, {{0, 0, 0}, {1, 1, 0}}},
      {"two quads", {unit, side}, fit_start, {{-0.5f, 0, -0.5f}, {1, 2, 0.5f}}},
      {"no quads", {}, wide, wide},
      {"inside the start", {unit, side}, wide, wide},
      {"past one side of the start", {side}, {{0, 0, 0}, {1, 1, 1}}, {{-0.5f, 0, -0.5f}, {1, 2, 1}}},
  };
  EXPECT_EQ(Bounds{}, fit_start);
  // A start that already holds every corner is returned as is. One corner outside extends only the
  // sides it crosses.
  for (const auto& c : cases) EXPECT_EQ(kv_render::items::quad_bounds(c.quads, c.start), c.expected) << c.what;
}

}  // namespace
}  // namespace kv_render_test
