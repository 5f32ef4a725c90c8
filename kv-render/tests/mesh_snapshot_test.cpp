/*
 * Tests Snapshot::capture, which copies one section plus a one-cell border into a snapshot of
 * states, light, biomes and drawn block entities. It also tests the tint lookup, which blends
 * biome colours from that snapshot. The Capture fixture loads a 3×3 area of columns, erases the
 * one east of the origin, and puts stone at (3, 37, 4), so tests see how loaded, missing and
 * out-of-world neighbours are recorded. state and light_at take positions relative to the section:
 * world (3, 37, 4) in section (0, 2, 0) is (3, 5, 4). block_at and loaded take world positions.
 */
#include "kv_core/dimension.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kv_core::math::BlockPos;
using kv_core::world::World;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::mesh::snapshot::TintCache;
using kv_render::mesh::snapshot::unloaded;

class Capture : public testing::Test {
 protected:
  Capture() {
    // Columns -1..1 around (0, 0), but for the one east of it.
    kv_test::load_columns(world, {-1, -1}, {1, 1});
    world.chunks.erase({1, 0});
    kv_test::put(world, {3, 37, 4}, stone, 0x5A);
  }

  // Returns no value when there is nothing to mesh.
  std::optional<Snapshot> capture(BlockPos section) const { return Snapshot::capture(world, *registry, section); }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  kv_core::block::StateId stone = registry->state("stone");
  World world;
};

TEST_F(Capture, CopiesCellsAndTheirBorder) {
  kv_test::put(world, {-1, 32, 15}, stone, 0x31);  // west column, the section's bottom layer
  kv_test::put(world, {5, 48, 5}, stone, 0x12);     // the section above
  const std::optional<Snapshot> snapshot = capture({0, 2, 0});
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->position, BlockPos(0, 2, 0));
  EXPECT_EQ(snapshot->state({3, 5, 4}), stone);
  EXPECT_EQ(snapshot->light_at({3, 5, 4}), 0x5A);
  // Border cells at −1 and 16 are held as well: (−1, 0, 15) is world (−1, 32, 15), in the west
  // column.
  EXPECT_EQ(snapshot->state({-1, 0, 15}), stone);
  EXPECT_EQ(snapshot->light_at({-1, 0, 15}), 0x31);
  EXPECT_EQ(snapshot->state({5, 16, 5}), stone);
  EXPECT_EQ(snapshot->light_at({5, 16, 5}), 0x12);
  // The east column is not loaded: its border cells say so, under open sky.
  for (const BlockPos cell : {BlockPos(16, 8, 3), BlockPos(16, -1, 0), BlockPos(16, 16, 15)}) {
    EXPECT_EQ(snapshot->state(cell), unloaded);
    EXPECT_EQ(snapshot->light_at(cell), 240);
  }
  // Loaded columns without a section there read air under open sky.
  EXPECT_EQ(snapshot->state({8, -1, -1}), 0);
  EXPECT_EQ(snapshot->light_at({8, -1, -1}), 240);
  // Two cells out nothing is held: air, loaded.
  EXPECT_EQ(snapshot->block_at({18, 40, 3}), 0);
  EXPECT_TRUE(snapshot->loaded({18, 40, 3}));
  EXPECT_EQ(snapshot->block_at({16, 40, 3}), 0);
  EXPECT_FALSE(snapshot->loaded({16, 40, 3}));
  EXPECT_EQ(snapshot->block_at({3, 37, 4}), stone);
}

TEST_F(Capture, TheWorldsFloorAndCeiling) {
  kv_test::put(world, {2, 0, 2}, stone);
  kv_test::put(world, {2, 255, 2}, stone);
  const std::optional<Snapshot> bottom = capture({0, 0, 0});
  ASSERT_TRUE(bottom);
  // Below the world, the border reads unloaded with light 0. Above the top section it reads air
  // with sky light, except where the east column is missing.
  EXPECT_EQ(bottom->state({2, -1, 2}), unloaded);
  EXPECT_EQ(bottom->light_at({2, -1, 2}), 0);
  const std::optional<Snapshot> top = capture({0, 15, 0});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->state({2, 16, 2}), 0);
  EXPECT_EQ(top->light_at({2, 16, 2}), 240);
  EXPECT_EQ(top->state({16, 16, 2}), unloaded);
}

TEST_F(Capture, GivesNothingWhereThereIsNothingToMesh) {
  kv_test::put(world, {5, 21, 5}, stone);
  // Putting air back leaves an empty section, which must give no snapshot, like a missing one.
  kv_test::put(world, {5, 21, 5}, 0);  // a section made and emptied again
  const struct {
    std::string what;
    BlockPos section;
  } cases[] = {
      {"column not loaded", {5, 2, 5}}, {"no section", {0, 4, 0}}, {"all air", {0, 1, 0}},
      {"below the world", {0, -1, 0}}, {"above the world", {0, 16, 0}},
  };
  for (const auto& c : cases) EXPECT_FALSE(capture(c.section)) << c.what;
}

TEST_F(Capture, UnknownStatesBecomeAirButUnloadedStays) {
  // next_state is one past the last state the registry knows.
  kv_test::put(world, {1, 33, 1}, static_cast<kv_core::block::StateId>(registry->next_state()));
  kv_test::put(world, {2, 33, 1}, unloaded);
  const std::optional<Snapshot> snapshot = capture({0, 2, 0});
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->state({1, 1, 1}), 0);
  EXPECT_EQ(snapshot->state({2, 1, 1}), unloaded);
}

TEST_F(Capture, BiomesOfMissingColumnsComeFromTheOwnEdge) {
  kv_test::put_biome(world, 15, 4, 9);
  kv_test::put_biome(world, -2, 7, 3);
  kv_test::put_biome(world, 3, 0, 5);
  const std::optional<Snapshot> snapshot = capture({0, 2, 0});
  ASSERT_TRUE(snapshot);
  // Biomes form a 22 × 22 grid covering x and z −3..18, row by row in z, at index (z + 3) · 22 + x
  // + 3.
  const auto biome = [&](int x, int z) { return snapshot->biomes[static_cast<std::size_t>((z + 3) * 22 + x + 3)]; };
  EXPECT_EQ(biome(-2, 7), 3);
  EXPECT_EQ(biome(3, 0), 5);
  EXPECT_EQ(biome(18, 4), 9);   // east is missing: own column (15, 4)
  EXPECT_EQ(biome(16, 4), 9);
  EXPECT_EQ(biome(3, -1), 0);   // north is loaded
}

TEST_F(Capture, CopiesTheDrawnEntitiesOfItsLayer) {
  using namespace kv_core::blockentity;
  kv_test::put_entity(world, {3, 37, 4}, SignText{{"a", "b", "c", "d"}, 3});
  kv_test::put_entity(world, {1, 32, 2}, Woven{{1, 2}, "t"});
  kv_test::put_entity(world, {1, 47, 15}, FlowerPot{"flower"});
  kv_test::put_entity(world, {2, 40, 2}, BlockEntity{});      // of no drawn kind
  kv_test::put_entity(world, {1, 48, 2}, FlowerPot{"above"});  // the next section
  kv_test::put_entity(world, {-3, 37, 4}, FlowerPot{"west"});  // another column
  const std::optional<Snapshot> snapshot = capture({0, 2, 0});
  ASSERT_TRUE(snapshot);
  // The sign, woven and pot in the section are kept. The plain BlockEntity and the pots in another
  // section or column are left out.
  ASSERT_EQ(snapshot->entities.size(), 3u);
  EXPECT_EQ(*snapshot->entity({3, 5, 4}), BlockEntity(SignText{{"a", "b", "c", "d"}, 3}));
  EXPECT_EQ(*snapshot->entity({1, 0, 2}), BlockEntity(Woven{{1, 2}, "t"}));
  EXPECT_EQ(*snapshot->entity({1, 15, 15}), BlockEntity(FlowerPot{"flower"}));
  EXPECT_EQ(snapshot->entity({2, 8, 2}), nullptr);
}

TEST(SnapshotTint, FloorOfTheMeanOverTwoBiomes) {
  // Every column starts as biome 2; the loop sets x −3..0 to biome 11 for all z.
  Snapshot snapshot = Snapshot::empty({0, 0, 0}, 2);
  for (int z = -3; z <= 18; ++z) {
    for (int x = -3; x <= 0; ++x) snapshot.biomes[static_cast<std::size_t>((z + 3) * 22 + x + 3)] = 11;
  }
  TintCache cache;
  // Around column (1, 5): x from -1 to 3, two of the five rows in biome 11.
  const kv_core::Color a = kv_core::dimension::biome(11).grass, b = kv_core::dimension::biome(2).grass;
  // Ten of the 25 columns (x −1 and 0, five z each) are biome 11 and fifteen are biome 2. Integer
  // division floors the weighted mean per channel.
  const auto mean = [](int a, int b) { return static_cast<std::uint32_t>((10 * a + 15 * b) / 25); };
  // Packs red in the low byte, green in the next and blue above it.
  const std::uint32_t expected = mean(a.r, b.r) | mean(a.g, b.g) << 8 | mean(a.b, b.b) << 16;
  EXPECT_EQ(snapshot.tint(cache, 1, 1, 5), expected);
  EXPECT_EQ(snapshot.tint(cache, 1, 1, 5), expected);  // from the cache
  // Kind 0 gives white.
  EXPECT_EQ(snapshot.tint(cache, 0, 1, 5), 0xFFFFFFu);
  const kv_core::Color water = kv_core::dimension::biome(2).water;
  // Column (12, 5) has only biome 2 around it, so water takes biome 2's colour unblended.
  EXPECT_EQ(snapshot.tint(cache, 3, 12, 5), water.r | water.g << 8 | water.b << 16u);
}

TEST(SnapshotTint, OneBiomeTintsWithItsOwnColours) {
  const Snapshot snapshot = Snapshot::empty({0, 0, 0}, 11);
  const kv_core::dimension::Biome& biome = kv_core::dimension::biome(11);
  TintCache cache;
  // Kinds 1, 2 and 3 select grass, foliage and water.
  for (const auto& [kind, color] : {std::pair{1, biome.grass}, {2, biome.foliage}, {3, biome.water}}) {
    EXPECT_EQ(snapshot.tint(cache, static_cast<std::uint8_t>(kind), 15, 0), color.r | color.g << 8 | color.b << 16u);
  }
}

}  // namespace
