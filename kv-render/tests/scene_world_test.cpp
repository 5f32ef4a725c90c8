/*
 * Checks a shared prebuilt scene: how far sky light and block light spread, which block entities a
 * mesh snapshot keeps, the light of the lit furnace and the fire, the item the armour stand wears,
 * and which chunks are loaded. Every test reads the same SceneWorld through scene_world() and none
 * of them changes it.
 */
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/scene_world.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_test::SceneWorld;

// The function-local static is built on the first call and then shared by every test in this file,
// so a test that changed the world would change what later tests see.
const SceneWorld& scene_world() {
  static const SceneWorld scene;
  return scene;
}

TEST(SceneWorld, SkyLightReachesTheGrassButNotTheCave) {
  const kv_core::world::World& world = scene_world().world;
  // Sky light is read one block above the grass and above the water, not in the blocks themselves,
  // and must be the full 15 there.
  EXPECT_EQ(world.light(SceneWorld::grass + BlockPos{0, 1, 0}).sky, 15);
  EXPECT_EQ(world.light(SceneWorld::cave).sky, 0);
  EXPECT_EQ(world.light({-14, 51, 0}).sky, 15) << "at the cliff's foot";
  EXPECT_EQ(world.light(SceneWorld::water + BlockPos{0, 1, 0}).sky, 15);
}

TEST(SceneWorld, TorchLightFallsOneAStep) {
  const kv_core::world::World& world = scene_world().world;
  // The torch's level is looked up in the registry's per-state light table, indexed by the state
  // at the torch. Requiring more than 3 keeps emitted - step above zero for steps 0 to 2; for
  // example, 14 expects 14, 13 and 12.
  const int emitted = scene_world().registry->state_light[world.block_at(SceneWorld::torch)];
  ASSERT_GT(emitted, 3);
  for (int step = 0; step < 3; ++step)
    EXPECT_EQ(world.light(SceneWorld::torch + BlockPos{step, 0, 0}).block, emitted - step) << step;
  // One step west and one step north is two steps away, so the level there is emitted - 2.
  EXPECT_EQ(world.light(SceneWorld::torch + BlockPos{-1, 0, -1}).block, emitted - 2) << "two steps around";
  EXPECT_EQ(world.light(SceneWorld::torch + BlockPos{0, 5, 0}).block, 0) << "stone stops it";
}

TEST(SceneWorld, BlockEntitiesSurviveASnapshot) {
  const SceneWorld& scene = scene_world();
  // The snapshot is taken for the 16-block section at section coordinates {0, 4, -1}, which must
  // hold the sign, picture, stand and piston.
  const auto snapshot = kv_render::mesh::snapshot::Snapshot::capture(scene.world, *scene.registry, {0, 4, -1});
  ASSERT_TRUE(snapshot);
  const auto& entities = snapshot->entities;
  // Snapshot entities are keyed by their position inside the section, so each coordinate is masked
  // with & 15. For negative coordinates this still gives 0 to 15; for example, z = -3 gives 13.
  const auto local = [](BlockPos pos) { return BlockPos{pos.x & 15, pos.y & 15, pos.z & 15}; };
  ASSERT_TRUE(entities.contains(local(SceneWorld::sign)));
  EXPECT_EQ(std::get<kv_core::blockentity::SignText>(entities.at(local(SceneWorld::sign))).lines[0], "Kelvarn");
  EXPECT_TRUE(std::holds_alternative<kv_core::blockentity::Picture>(entities.at(local(SceneWorld::picture))));
  EXPECT_TRUE(std::holds_alternative<kv_core::blockentity::ArmourStand>(entities.at(local(SceneWorld::stand))));
  const auto& moving = std::get<kv_core::blockentity::MovingPart>(entities.at(local(SceneWorld::piston)));
  EXPECT_EQ(moving.progress, 1);
}

TEST(SceneWorld, TheLitFurnaceAndTheFireGiveLight) {
  const kv_core::world::World& world = scene_world().world;
  EXPECT_EQ(world.light(SceneWorld::furnace + BlockPos{0, 1, 0}).block, 12);
  EXPECT_EQ(world.light(SceneWorld::fire + BlockPos{0, 1, 0}).block, 14);
}

TEST(SceneWorld, TheStandWearsTheHelmetAndItsGarment) {
  const SceneWorld& scene = scene_world();
  const auto helmet = scene.registry->item_id("helmet");
  ASSERT_TRUE(helmet);
  // Here the stand is read straight from its chunk's block entity map rather than from a snapshot.
  // ChunkPos::of picks the chunk and entity_key builds the map key, and either at() throws if that
  // entry is absent.
  const auto& stand = std::get<kv_core::blockentity::ArmourStand>(
      scene.world.chunks.at(kv_core::world::ChunkPos::of(SceneWorld::stand))
          ->block_entities.at(kv_core::world::Chunk::entity_key(SceneWorld::stand)));
  ASSERT_TRUE(stand.worn[0]);
  EXPECT_EQ(stand.worn[0]->item, *helmet);
  ASSERT_NE(scene.registry->garment(*helmet), nullptr);
  EXPECT_FALSE(scene.registry->garment(*helmet)->pieces.empty());
}

TEST(SceneWorld, OneNeighbourIsUnloaded) {
  const kv_core::world::World& world = scene_world().world;
  EXPECT_EQ(world.chunks.size(), 9u);
  // SceneWorld::unloaded is a chunk position, so it is scaled by 16 to get a block inside that
  // chunk; for example, chunk x = 2 gives block x = 32.
  EXPECT_FALSE(world.is_loaded({SceneWorld::unloaded.x * 16, 64, SceneWorld::unloaded.z * 16}));
}

}  // namespace
}  // namespace kv_render_test
