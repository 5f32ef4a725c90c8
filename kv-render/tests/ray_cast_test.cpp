/*
 * Checks camera ray casting against a small block world in which every lane along +x holds one
 * arrangement of blocks. Each table row names the block the ray should strike first, with its face
 * and distance, or says that it strikes nothing. The loop casts every row through ray_cast and
 * compares the hit flag, cell, face and distance. It then rebuilds the hit point from the origin
 * along the normalized direction, so the point must agree with the distance whatever the
 * direction's length.
 */
#include "kv_render/camera/ray_cast.hpp"
#include "kv_test/block_world.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace kv_render_test {
namespace {

using kv_core::block::ShapeKind;
using kv_core::math::BlockPos;
using kv_core::math::Face;
namespace flag = kv_core::block::flag;

// Lanes along +x at y 10, one z row each, so that no ray meets another lane's
// blocks.
struct RayLanes : kv_test::BlockWorld {
  // Registers one block kind for each arrangement and places it. Model blocks get their box in
  // sixteenths of a block, so 8 is half a block and 24 reaches half a block past the cell.
  RayLanes() {
    const auto model = [&](std::string name, std::array<float, 6> box, std::vector<std::string> tags = {}) {
      const auto id = add(std::move(name), ShapeKind::model, {}, flag::solid, std::move(tags));
      // The registered model's box list is replaced by exactly this one box.
      registry.blocks[id].model_boxes = {box};
      return state(id);
    };
    const auto stone = state(add("stone", ShapeKind::cube, {}, kv_test::opaque_cube));
    const auto table = model("table", {0, 0, 0, 16, 8, 16}, {"table"});
    const auto lantern = state(add("lantern", ShapeKind::lantern));
    const auto hanging = model("hanging", {0, -8, 0, 16, 16, 16});
    const auto tall = model("tall", {0, 0, 0, 16, 24, 16});
    const auto ledge = model("ledge", {17, 0, 0, 20, 24, 16});
    const auto water = state(add("water", ShapeKind::fluid, {}, flag::solid | flag::fluid));
    const auto mist = state(add("mist", ShapeKind::fluid, {}, flag::fluid));

    put({2, 10, 1}, stone);
    put({0, 10, 2}, table);  // the lantern on it sinks half a block into its cell
    put({0, 11, 2}, lantern);
    put({1, 11, 3}, hanging);  // reaches down into the lane's cell
    put({1, 9, 4}, tall);      // reaches up into it
    put({1, 10, 5}, water);
    put({1, 10, 6}, mist);
    put({3, 9, 7}, ledge);   // its box lies past x = 4
    put({1, 10, 8}, table);  // the table's top and the tall block's are met at once
    put({1, 9, 8}, tall);
  }
};

struct Hit {
  BlockPos cell;
  Face face;
  double distance;
};

TEST(RayCast, FindsTheFirstBoxTheRayEnters) {
  const RayLanes lanes;
  // NaN and infinity feed rows that all expect no hit: a direction, a reach or an origin that is
  // not finite.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The last two rows start one or two cells from the ends of the int32 range, with a reach of
  // 1e12 far beyond those ends, and expect no hit.
  constexpr int big = std::numeric_limits<std::int32_t>::max();
  const glm::dvec3 east{1, 0, 0};
  // Rows give the origin, direction, reach and expected hit. Stone starts at x -0.5, and its cell
  // begins at x 2, so the hit is 2.5 through the west face. A reach of 2.5 still hits and 2.4
  // misses, so the reach is inclusive. A direction of {5, 0, 0} still gives 2.5, because distance
  // is counted in blocks along the unit direction. The lantern row starts at x -1.5 and expects
  // 1.5 + 5/16. The tall box reaching up into the lane is hit, but the hanging box reaching down
  // is not.
  const struct {
    const char* name;
    glm::dvec3 origin, direction;
    double max;
    std::optional<Hit> hit;
  } cases[] = {
      {"empty lane", {-0.5, 10.5, 0.5}, east, 10, std::nullopt},
      {"stone", {-0.5, 10.5, 1.5}, east, 10, Hit{{2, 10, 1}, Face::west, 2.5}},
      {"any length of direction", {-0.5, 10.5, 1.5}, {5, 0, 0}, 10, Hit{{2, 10, 1}, Face::west, 2.5}},
      {"stone just in reach", {-0.5, 10.5, 1.5}, east, 2.5, Hit{{2, 10, 1}, Face::west, 2.5}},
      {"stone out of reach", {-0.5, 10.5, 1.5}, east, 2.4, std::nullopt},
      {"max 0 inside the stone", {2.5, 10.5, 1.5}, east, 0, Hit{{2, 10, 1}, Face::up, 0}},
      {"max 0 before the stone", {1.5, 10.5, 1.5}, east, 0, std::nullopt},
      {"lantern above", {-1.5, 10.75, 2.5}, east, 10, Hit{{0, 11, 2}, Face::west, 1.5 + 5.0 / 16}},
      {"model above", {-0.5, 10.75, 3.5}, east, 10, std::nullopt},
      {"model below", {-0.5, 10.25, 4.5}, east, 10, Hit{{1, 9, 4}, Face::west, 1.5}},
      {"solid fluid", {-0.5, 10.5, 5.5}, east, 10, Hit{{1, 10, 5}, Face::west, 1.5}},
      {"fluid that is not solid", {-0.5, 10.5, 6.5}, east, 10, std::nullopt},
      {"below, past the cell's exit", {3.5, 10.9, 7.5}, {1, -1, 0}, 3, std::nullopt},
      {"equal distances keep the first", {-0.5, 10.25, 8.5}, east, 10, Hit{{1, 10, 8}, Face::west, 1.5}},
      {"zero direction", {-0.5, 10.5, 1.5}, {0, 0, 0}, 10, std::nullopt},
      {"NaN direction", {-0.5, 10.5, 1.5}, {nan, 0, 0}, 10, std::nullopt},
      {"infinite direction", {-0.5, 10.5, 1.5}, {inf, 0, 0}, 10, std::nullopt},
      {"max -1", {2.5, 10.5, 1.5}, east, -1, std::nullopt},
      {"NaN max", {-0.5, 10.5, 1.5}, east, nan, std::nullopt},
      {"infinite max", {-0.5, 10.5, 1.5}, east, inf, std::nullopt},
      {"NaN origin", {nan, 10.5, 1.5}, east, 10, std::nullopt},
      {"at the last cell", {big - 1.5, 10.5, 0.5}, east, 1e12, std::nullopt},
      {"at the first cell", {-big + 0.5, 10.5, 0.5}, -east, 1e12, std::nullopt},
  };
  for (const auto& c : cases) {
    const kv_render::camera::RayHit hit =
        kv_render::camera::ray_cast(lanes.registry, lanes.world, c.origin, c.direction, c.max);
    // ASSERT returns from the whole test, so one wrong hit flag leaves the later rows unchecked.
    ASSERT_EQ(hit.hit(), c.hit.has_value()) << c.name;
    if (!c.hit) continue;
    EXPECT_EQ(hit.cell, c.hit->cell) << c.name;
    // The result stores the face as a number, so it is compared with the Face's index.
    EXPECT_EQ(hit.face, c.hit->face.index()) << c.name;
    EXPECT_DOUBLE_EQ(hit.distance, c.hit->distance) << c.name;
    // The expected point is derived from the expected distance along the unit direction. For the
    // stone row this gives (2, 10.5, 1.5).
    const glm::dvec3 point = c.origin + glm::normalize(c.direction) * c.hit->distance;
    for (int axis = 0; axis < 3; ++axis) EXPECT_DOUBLE_EQ(hit.point[axis], point[axis]) << c.name;
  }
}

}  // namespace
}  // namespace kv_render_test
