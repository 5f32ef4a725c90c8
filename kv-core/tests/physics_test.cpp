/*
 * Tests block_boxes, which replaces the contents of out with the collision boxes of the cells a
 * query box reaches, and is_water_plant. Unloaded space counts as full cubes and loaded cells add
 * their block shape's boxes. The box order follows the visit order y, then z, then x.
 */
#include "kv_core/physics.hpp"

#include "kv_test/block_world.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace kv_core::physics;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::math::DBox;
using kv_test::BlockWorld;
using kv_test::opaque_cube;

// The unit cube whose lowest corner is the given cell.
DBox cell(double x, double y, double z) { return {{x, y, z}, {x + 1, y + 1, z + 1}}; }

// The stray box in out is gone afterwards. The query from y 64 to 65.8 also reaches the two cells
// below it, 62 and 63.
TEST(BlockBoxes, UnloadedCellsAreFullBlocksVisitedUpwards) {
  BlockWorld w;
  std::vector<DBox> out{cell(9, 9, 9)};
  block_boxes(w.registry, w.world, {{0.2, 64, 0.2}, {0.8, 65.8, 0.8}}, out);
  EXPECT_EQ(out, (std::vector<DBox>{cell(0, 62, 0), cell(0, 63, 0), cell(0, 64, 0), cell(0, 65, 0)}));
}

TEST(BlockBoxes, VisitsYThenZThenX) {
  BlockWorld w;
  std::vector<DBox> out;
  block_boxes(w.registry, w.world, {{-0.5, 2, -0.5}, {0.5, 2.5, 0.5}}, out);
  EXPECT_EQ(out, (std::vector<DBox>{cell(-1, 0, -1), cell(0, 0, -1), cell(-1, 0, 0), cell(0, 0, 0),  //
                                    cell(-1, 1, -1), cell(0, 1, -1), cell(-1, 1, 0), cell(0, 1, 0),  //
                                    cell(-1, 2, -1), cell(0, 2, -1), cell(-1, 2, 0), cell(0, 2, 0)}));
}

// The expected boxes are the stone's full cube and the slab with half = 1 as its upper half,
// 63.5..64. The fence adds a post 0.25 wide centred in its cell and 1.5 high. The flower and the
// empty loaded cells add nothing.
TEST(BlockBoxes, LoadedCellsAddTheirCollisionBoxes) {
  BlockWorld w;
  const auto stone = w.add("stone", ShapeKind::cube, {}, opaque_cube);
  const auto slab = w.add("slab", ShapeKind::slab, {Prop::half});
  const auto fence = w.add("fence", ShapeKind::fence);
  const auto flower = w.add("flower", ShapeKind::cross, {}, 0);
  w.put({-3, 63, 5}, w.state(stone));
  w.put({-2, 63, 5}, w.state(slab, {{Prop::half, 1}}));
  w.put({-3, 64, 5}, w.state(flower));
  w.put({-2, 64, 5}, w.state(fence));
  std::vector<DBox> out;
  block_boxes(w.registry, w.world, {{-2.7, 64, 5.2}, {-1.5, 65.5, 5.8}}, out);
  EXPECT_EQ(out, (std::vector<DBox>{
                     {{-3, 63, 5}, {-2, 64, 6}},
                     {{-2, 63.5, 5}, {-1, 64, 6}},
                     {{-1.625, 64, 5.375}, {-1.375, 65.5, 5.625}},  // the fence post, 1.5 high
                 }));
}

// A query reaching x 1e300 stops at cell INT32_MAX, the largest int32 coordinate.
TEST(BlockBoxes, CountingStopsAtTheLargestCell) {
  BlockWorld w;
  constexpr double top = std::numeric_limits<std::int32_t>::max();
  std::vector<DBox> out;
  block_boxes(w.registry, w.world, {{top - 0.5, 1.5, 0.2}, {1e300, 1.5, 0.8}}, out);
  EXPECT_EQ(out, (std::vector<DBox>{cell(top - 1, 0, 0), cell(top, 0, 0), cell(top - 1, 1, 0), cell(top, 1, 0)}));
}

// A box whose min x exceeds its max x adds nothing and still clears out.
TEST(BlockBoxes, EmptyRangeAddsNothing) {
  BlockWorld w;
  std::vector<DBox> out{cell(0, 0, 0)};
  block_boxes(w.registry, w.world, {{1, 5, 0}, {0, 6, 1}}, out);
  EXPECT_TRUE(out.empty());
}

// A cross shape counts when it is named seagrass or kelp, or tagged sea and coral. The name
// kelp_block, a crop shape, or a cube with the coral tag does not count.
TEST(WaterPlant, CrossShapedSeaPlantsOnly) {
  BlockWorld w;
  const auto plant = [&](const char* name, ShapeKind shape, std::vector<std::string> tags = {}) {
    return is_water_plant(w.registry.blocks[w.add(name, shape, {}, 0, std::move(tags))]);
  };
  EXPECT_TRUE(plant("seagrass", ShapeKind::cross));
  EXPECT_TRUE(plant("kelp", ShapeKind::cross));
  EXPECT_TRUE(plant("fan", ShapeKind::cross, {"sea", "coral"}));
  EXPECT_FALSE(plant("kelp_block", ShapeKind::cross));
  EXPECT_FALSE(plant("kelp", ShapeKind::crop));
  EXPECT_FALSE(plant("coral_block", ShapeKind::cube, {"coral"}));
}

}  // namespace
