/*
 * Tests `World` lookups. Block positions map to 16-wide chunk columns by floor division and to
 * 16-high sections, with y from 0 to 255, so y 64 sits in `sections[4]`. Heights outside that
 * range read as air, and light, top height, biome and block-entity reads fall back to defaults
 * when the column or section is missing. `kv_test::put` places a state, with an optional light
 * byte, leaving the chunk and section in place for direct edits.
 */
#include "kv_core/world.hpp"

#include "kv_test/block_world.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kv_core::math::BlockPos;
using namespace kv_core::world;
using kv_test::put;

// `operator[]` inserts an empty pointer for a new column, so the chunk is created only when that
// slot is still null.
Chunk& chunk_of(World& world, BlockPos pos) {
  auto& chunk = world.chunks[ChunkPos::of(pos)];
  if (!chunk) chunk = std::make_unique<Chunk>();
  return *chunk;
}

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();

TEST(World, ReadsAcrossChunkAndSectionBorders) {
  World world;
  // The positions straddle the x, y and z borders between 15 and 16 and the x border between −1
  // and 0. Each gets its own state, 1 to 6, so a mix-up shows.
  const BlockPos cells[] = {{15, 15, 15}, {16, 15, 15}, {15, 16, 15}, {15, 15, 16}, {16, 16, 16}, {-1, 15, 15}};
  StateId state = 1;
  for (BlockPos pos : cells) put(world, pos, state++);
  state = 1;
  for (BlockPos pos : cells) EXPECT_EQ(world.block_at(pos), state++) << pos.x << ' ' << pos.y << ' ' << pos.z;
  // Unwritten neighbours read as 0.
  EXPECT_EQ(world.block_at({14, 15, 15}), 0);
  EXPECT_EQ(world.block_at({15, 17, 15}), 0);
}

TEST(World, NegativePositionsUseFloorChunks) {
  World world;
  // Block (−1, 64, −17) is in chunk (−1, −2), since −17 floors to −2. Its local x and z are both
  // 15, it is in section 4, and its local y is 0. The index is y * 256 + z * 16 + x.
  world.chunks[{-1, -2}] = std::make_unique<Chunk>();
  auto& section = world.chunks[{-1, -2}]->sections[4];
  section = std::make_unique<ChunkSection>();
  section->states[0 * 256 + 15 * 16 + 15] = 7;  // local (15, 64, 15)
  // The light byte splits high nibble first: 0xa3 gives {10, 3}.
  section->light[0 * 256 + 15 * 16 + 15] = 0xa3;
  EXPECT_EQ(world.block_at({-1, 64, -17}), 7);
  EXPECT_EQ(world.light({-1, 64, -17}), (Light{10, 3}));
  // (−16, 0, −32) is in the same chunk, while x = 0 and x = −17 fall in neighbouring columns.
  EXPECT_TRUE(world.loaded({-16, 0, -32}));
  EXPECT_FALSE(world.loaded({0, 64, -17}));
  EXPECT_FALSE(world.loaded({-17, 64, -17}));
}

TEST(World, OutsideTheHeightRangeIsAir) {
  World world;
  // Checks 256, −1 and the lowest `int32` before and after writing at y 255 and y 0, so edge
  // writes don't leak past the range.
  for (std::int32_t y : {256, -1, lowest}) EXPECT_EQ(world.block_at({0, y, 0}), 0) << y;
  put(world, {0, 255, 0}, 3);
  put(world, {0, 0, 0}, 4);
  EXPECT_EQ(world.block_at({0, 255, 0}), 3);
  EXPECT_EQ(world.block_at({0, 0, 0}), 4);
  for (std::int32_t y : {256, -1, lowest}) EXPECT_EQ(world.block_at({0, y, 0}), 0) << y;
}

TEST(World, LightPairs) {
  World world;
  // Where no section is stored the light reads as {15, 0}, and below the world it reads as {0, 0}.
  EXPECT_EQ(world.light({0, 70, 0}), (Light{15, 0}));  // unloaded
  EXPECT_EQ(world.light({0, -1, 0}), (Light{0, 0}));
  put(world, {0, 64, 0}, 1, 0x5c);
  EXPECT_EQ(world.light({0, 64, 0}), (Light{5, 12}));
  // A stored section with a zero byte reads as {0, 0}, unlike an absent section.
  EXPECT_EQ(world.light({0, 65, 0}), (Light{0, 0}));    // present section, dark byte
  EXPECT_EQ(world.light({0, 100, 0}), (Light{15, 0}));  // absent section
  EXPECT_EQ(world.light({0, 300, 0}), (Light{15, 0}));
  EXPECT_EQ(world.light({0, -5, 0}), (Light{0, 0}));
  EXPECT_EQ(world.light({0, lowest, 0}), (Light{0, 0}));
}

TEST(World, ChunkWithoutSections) {
  World world;
  chunk_of(world, {5, 0, 5});
  // Being loaded depends only on the column, not on y.
  EXPECT_TRUE(world.loaded({5, 300, 5}));
  EXPECT_TRUE(world.is_loaded({5, -300, 5}));
  EXPECT_EQ(world.block_at({5, 64, 5}), 0);
  EXPECT_EQ(world.light({5, 64, 5}), (Light{15, 0}));
  EXPECT_EQ(world.top_y(5, 5), -1);
  // `chunk` takes chunk coordinates, and block (5, 5) lies in chunk (0, 0).
  EXPECT_NE(world.chunk({0, 0}), nullptr);
  EXPECT_EQ(world.chunk({0, 1}), nullptr);
}

TEST(World, UnloadedColumns) {
  World world;
  EXPECT_FALSE(world.loaded({0, 0, 0}));
  EXPECT_EQ(world.top_y(0, 0), -1);
  EXPECT_EQ(world.biome(0, 0), 0);
  EXPECT_EQ(world.block_entity({0, 0, 0}), nullptr);
  EXPECT_EQ(world.chunk({0, 0}), nullptr);
}

TEST(World, TopY) {
  World world;
  put(world, {3, 40, 4}, 2);
  put(world, {3, 70, 4}, 2);
  put(world, {4, 90, 4}, 2);
  EXPECT_EQ(world.top_y(3, 4), 70);
  EXPECT_EQ(world.top_y(4, 4), 90);
  EXPECT_EQ(world.top_y(5, 4), -1);
  // A section that says it is empty is passed over whatever it holds.
  world.chunks[{0, 0}]->sections[4]->block_count = 0;
  EXPECT_EQ(world.top_y(3, 4), 40);
  put(world, {-20, 0, -20}, 9);
  // A block at y 0 gives 0, which is distinct from the −1 meaning nothing.
  EXPECT_EQ(world.top_y(-20, -20), 0);
}

TEST(World, BiomeAndBlockEntities) {
  World world;
  Chunk& chunk = chunk_of(world, {-3, 0, 18});
  // Biomes are indexed z * 16 + x in local coordinates: x −3 is local 13 and z 18 is local 2.
  chunk.biomes[2 * 16 + 13] = 21;  // local (13, 2)
  EXPECT_EQ(world.biome(-3, 18), 21);
  EXPECT_EQ(world.biome(-3, 19), 0);

  chunk.block_entities[Chunk::entity_key({-3, 64, 18})] = {};
  // The key packs y << 8 with local z << 4 and local x.
  EXPECT_EQ(Chunk::entity_key({-3, 64, 18}), (64u << 8 | 2u << 4 | 13u));
  EXPECT_NE(world.block_entity({-3, 64, 18}), nullptr);
  EXPECT_EQ(world.block_entity({-3, 65, 18}), nullptr);
  // Keys don't check height: y 300 still gets a key, and nothing is stored under it.
  EXPECT_EQ(Chunk::entity_key({-3, 300, 18}), (300u << 8 | 2u << 4 | 13u));
  EXPECT_EQ(world.block_entity({-3, 300, 18}), nullptr);
}

}  // namespace
