#pragma once

// A world built in code for the scene's tests: 3 × 3 loaded chunks (chunk
// coordinates -1..1) of the scene registry, with an unloaded neighbour
// beyond, lit by flood fill.
//
//   const kv_test::SceneWorld scene;
//   EXPECT_EQ(scene.world.light(kv_test::SceneWorld::cave).sky, 0);

#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"

#include <memory>

namespace kv_test {

struct SceneWorld {
  // Grass at y 64 over dirt and stone, a hill of grass up to y 70 in the
  // chunk (1, 1), a cliff down to y 50 along x -16..-13, a slab, a pool of
  // water, a cell of lava, a closed cave lit by one torch, a woven block, a
  // lit furnace, a fire, a sign, a picture, an armour stand wearing the
  // helmet, a piston beside a moving piston part, and cherry leaves with air
  // below. The world is meadow but for a snowy and a desert patch of 4 × 4
  // columns, and a cherry grove patch under the leaves.
  SceneWorld();

  // Places in the world.
  static constexpr kv_core::math::BlockPos grass{4, 64, -4};
  static constexpr kv_core::math::BlockPos cave{3, 40, 3};   // a cell of the cave, away from the torch
  static constexpr kv_core::math::BlockPos torch{8, 40, 8};  // in the cave
  static constexpr kv_core::math::BlockPos water{-6, 64, -6};
  static constexpr kv_core::math::BlockPos lava{-12, 64, 8};
  static constexpr kv_core::math::BlockPos slab{6, 65, -6};
  static constexpr kv_core::math::BlockPos woven{-3, 65, 3};
  static constexpr kv_core::math::BlockPos sign{0, 65, -2};
  static constexpr kv_core::math::BlockPos picture{1, 65, -2};
  static constexpr kv_core::math::BlockPos stand{2, 65, -2};
  static constexpr kv_core::math::BlockPos piston{3, 65, -2};
  static constexpr kv_core::math::BlockPos furnace{4, 65, -2};
  static constexpr kv_core::math::BlockPos fire{-2, 65, 6};
  static constexpr kv_core::math::BlockPos piston_base{3, 65, -3};
  // The lowest corners, at the ground's height, of patches 4 × 4 columns
  // wide toward +x and +z. The snowy patch is covered with snow.
  static constexpr kv_core::math::BlockPos snowy{8, 64, -16};
  static constexpr kv_core::math::BlockPos desert{12, 64, -16};
  static constexpr kv_core::math::BlockPos meadow{8, 64, -12};
  static constexpr kv_core::math::BlockPos cherry_grove{12, 64, -12};
  static constexpr kv_core::math::BlockPos cherry_leaves{13, 68, -11};
  static constexpr kv_core::world::ChunkPos unloaded{2, 0};

  std::shared_ptr<const kv_core::registry::Registry> registry;
  kv_core::world::World world;
};

// Lights every present section of the world afresh: sky light 15 down each
// column until the first cell that stops light, block light at each cell's
// emission, both spreading to their neighbours one less a step; cells that
// stop light take none.
void flood_light(kv_core::world::World& world, const kv_core::registry::Registry& registry);

}  // namespace kv_test
