/*
 * Tests for FarTerrain, which meshes FarChunk summaries of 8 × 8-chunk regions. Marking a column
 * queues its region, and the bordering ones, with the current build count as a stamp. build takes
 * a region only once it has waited long enough, limits how many it builds per call and takes
 * nearer ones first. It uses coarse 8-block cells for regions beyond 55 chunks of the camera and
 * drops a region once every column is loaded as blocks. The region_mesh tests pin the vertex
 * layout. The expected positions sit at 128 units per block, so in the skirt test a top at 4 is
 * −16384 + 4·128 = −15872. find_visible keeps regions within reach and in the frustum, nearest
 * first.
 */
#include "kv_core/dimension.hpp"
#include "kv_render/world/far.hpp"
#include "world_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kv_core::far::FarCell;
using kv_core::far::FarChunk;
using kv_core::world::ChunkPos;
using kv_render::mesh::vertex::BlockVertex;
using kv_render::world::far::FarTerrain;
using kv_render::world::far::region_mesh;
using kv_render::world::far::RegionKey;
using kv_render_test::WorldMeshesTest;

FarChunk summary(FarCell cell) {
  // Every sample of the chunk gets the same cell.
  FarChunk chunk;
  chunk.fill(cell);
  return chunk;
}

class FarTest : public WorldMeshesTest {
 protected:
  // A summary in the world, known to the far terrain already, so that only
  // the stamps a test sets decide.
  void put(ChunkPos column, FarCell cell) {
    world.far_chunks[column] = summary(cell);
    far.far_columns.insert(column);
  }
  void build(double camera_x = 0, double camera_z = 0) {
    far.build(probe.device, *quad_indices, world, *registry, 6, camera_x, camera_z);
  }
  std::vector<RegionKey> pending() const {
    std::vector<RegionKey> keys;
    for (const auto& [key, stamp] : far.pending) keys.push_back(key);
    // The keys are sorted by x, then z, so the comparison does not depend on the map's iteration
    // order.
    std::sort(keys.begin(), keys.end(), [](RegionKey a, RegionKey b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
    return keys;
  }

  FarTerrain far;
  const FarCell stone{registry->state("stone"), 20, 0};
};

TEST_F(FarTest, MarkingAColumnMakesItsRegionAndItsNeighboursRegionsPendingOnce) {
  far.build_count = 4;
  // Column (8, 0) lies on the west and north edges of region (1, 0), so the regions west (0, 0)
  // and north (1, −1) join its own. The diagonal region does not.
  far.mark_column(8, 0);
  EXPECT_EQ(pending(), (std::vector<RegionKey>{{0, 0}, {1, -1}, {1, 0}}));
  for (const auto& [key, stamp] : far.pending) EXPECT_EQ(stamp, 4u);
}

TEST_F(FarTest, ARegionWaitsSixBuildsAfterItsLastChange) {
  put({0, 0}, stone);
  put({16, 0}, stone);
  // With the count at 10, stamp 5 is built on this call and stamp 6 only on the next.
  far.build_count = 10;
  far.pending = {{{0, 0}, 5}, {{2, 0}, 6}};
  build();
  EXPECT_TRUE(far.regions.contains({0, 0}));
  EXPECT_EQ(pending(), (std::vector<RegionKey>{{2, 0}}));
  build();
  EXPECT_TRUE(far.regions.contains({2, 0}));
  EXPECT_TRUE(far.pending.empty());
}

TEST_F(FarTest, AFrameBuildsThreeNearRegionsOrTwelveFarOnesNearestFirst) {
  // Chunk distances from column (0, 0): 0, 1, 8, 8.
  for (const ChunkPos column : {ChunkPos{0, 0}, {-8, 0}, {0, 8}, {8, 0}}) put(column, stone);
  // Column x / 8 gives the region, so columns 0, −8, 0 and 8 fall in regions (0,0), (−1,0), (0,1)
  // and (1,0).
  for (const auto& [column, summary] : world.far_chunks) far.pending[{column.x / 8, column.z / 8}] = 0;
  far.build_count = 10;
  build();
  EXPECT_EQ(far.regions.size(), 3u);
  // Three regions are built. The last is left over: (0, 1) and (1, 0) tie at distance 8, and (0,
  // 1) goes first.
  EXPECT_EQ(pending(), (std::vector<RegionKey>{{1, 0}}));  // after (0, 1): ties go by rx

  far = {};
  far.build_count = 10;
  world.far_chunks.clear();
  // Thirteen regions 64 chunks away, at rz −6 .. 6.
  for (std::int32_t rz = -6; rz <= 6; ++rz) {
    put({64, 8 * rz}, stone);
    far.pending[{8, rz}] = 0;
  }
  build();
  EXPECT_EQ(far.regions.size(), 12u);
  EXPECT_EQ(pending(), (std::vector<RegionKey>{{8, 6}}));
  for (const auto& [key, region] : far.regions) EXPECT_TRUE(region.coarse);
}

TEST_F(FarTest, RegionsBeyondFiftyFiveChunksAreCoarseAndRebuiltWhenTheCameraCrossesTheLine) {
  // Region (7, 0) holds columns 56 .. 63: 55 chunks from column 1, 56 from column 0.
  world.far_chunks[{56, 0}] = summary(stone);
  const auto built = [&](double camera_x) {
    // Up to 60 builds, because a new region waits its turn before it is built.
    for (int i = 0; i < 60 && !far.regions.contains({7, 0}); ++i) build(camera_x);
    return far.regions.contains({7, 0});
  };
  ASSERT_TRUE(built(16));
  // Sixteen 4-block tops and sixteen skirts round the edge; four 8-block tops and eight skirts.
  EXPECT_FALSE(far.regions.at({7, 0}).coarse);
  EXPECT_EQ(far.regions.at({7, 0}).quads, 32u);

  int builds = 0;
  // Moving the camera back one column puts the region at 56 chunks, so it is rebuilt coarse within
  // 30 builds.
  while (!far.regions.at({7, 0}).coarse && builds < 30) {
    build(0);
    ++builds;
  }
  EXPECT_TRUE(far.regions.at({7, 0}).coarse);
  EXPECT_EQ(far.regions.at({7, 0}).quads, 12u);
  // A fresh FarTerrain built from column 0 gives the region its coarse form directly.
  far = {};
  ASSERT_TRUE(built(0));
  EXPECT_TRUE(far.regions.at({7, 0}).coarse);
}

TEST_F(FarTest, ARegionWhollyLoadedAsBlocksHasNoEntry) {
  for (std::int32_t z = 0; z < 8; ++z)
    for (std::int32_t x = 0; x < 8; ++x) world.far_chunks[{x, z}] = summary(stone);
  for (int i = 0; i < 7; ++i) build();
  ASSERT_TRUE(far.regions.contains({0, 0}));
  // Once all 64 columns are loaded as blocks and marked, a rebuild removes the region's entry.
  // region_mesh then gives no vertices for it.
  kv_test::load_columns(world, {0, 0}, {7, 7});
  for (std::int32_t z = 0; z < 8; ++z)
    for (std::int32_t x = 0; x < 8; ++x) far.mark_column(x, z);
  for (int i = 0; i < 7; ++i) build();
  EXPECT_FALSE(far.regions.contains({0, 0}));
  EXPECT_TRUE(region_mesh(world, *registry, {0, 0}, 4).empty());
}

TEST_F(FarTest, ACellKeepsTheFirstOfItsHighestSamples) {
  const auto grass = registry->state("grass"), dirt = registry->state("dirt");
  FarChunk chunk = summary({});
  // The four samples of the first 8-block cell: tops 10, 12, 12 and 11.
  chunk[0] = {stone.state, 9, 0};
  // Grass and dirt tie at the highest top, 12. Grass comes first in sample order, so its block and
  // its biome 3 grass tint decide the cell. At 128 per block, −16384 + 12·128 = −14848.
  chunk[1] = {grass, 11, 3};
  chunk[4] = {dirt, 11, 0};
  chunk[5] = {stone.state, 10, 0};
  world.far_chunks[{0, 0}] = chunk;
  const std::vector<BlockVertex> vertices = region_mesh(world, *registry, {0, 0}, 8);
  ASSERT_GE(vertices.size(), 4u);
  const kv_core::Color tint = kv_core::dimension::biome(3).grass;
  EXPECT_EQ(vertices[0].pos_layer,
            (std::array<std::int16_t, 4>{-8192, -14848, -8192,
                                         static_cast<std::int16_t>(registry->block_of(grass).face_textures[1])}));
  EXPECT_EQ(vertices[0].color, (std::array<std::uint8_t, 4>{tint.r, tint.g, tint.b, 255}));
}

TEST_F(FarTest, FluidsLieAnEighthLowerAndUnknownStatesAreWhite) {
  const auto water = registry->state("water");
  world.far_chunks[{0, 0}] = summary({water, 62, 5});
  // A state id the registry does not know, so the cell takes layer 0 and white.
  world.far_chunks[{1, 0}] = summary({60000, 62, 0});
  const std::vector<BlockVertex> fluid = region_mesh(world, *registry, {0, 0}, 8);
  const kv_core::block::Block& block = registry->block_of(water);
  // Water's texture layer is its first extra texture, or its top face texture when it has none.
  const std::int16_t layer = block.extra_textures.empty() ? block.face_textures[1] : block.extra_textures.front();
  ASSERT_FALSE(fluid.empty());
  // A fluid top at 63 lies an eighth lower: −16384 + 62.875·128 = −8336.
  EXPECT_EQ(fluid[0].pos_layer, (std::array<std::int16_t, 4>{-8192, -8336, -8192, layer}));
  const kv_core::Color tint = kv_core::dimension::biome(5).water;
  EXPECT_EQ(fluid[0].color, (std::array<std::uint8_t, 4>{tint.r, tint.g, tint.b, 255}));
  // Column 1's first top, past column 0's ten quads (four tops, six skirts
  // where no summary lies beside it): 16 blocks further east, layer 0, white.
  ASSERT_GT(fluid.size(), 40u);
  const BlockVertex& unknown = fluid[40];
  EXPECT_EQ(unknown.pos_layer, (std::array<std::int16_t, 4>{-6144, -8320, -8192, 0}));
  EXPECT_EQ(unknown.color, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST_F(FarTest, SidesFacingLowerGroundOrNoSummaryGetSkirtsClampedAtZero) {
  world.far_chunks[{0, 0}] = summary({stone.state, 3, 0});  // tops at 4
  std::vector<BlockVertex> vertices = region_mesh(world, *registry, {0, 0}, 4);
  // A lone chunk in 4-block cells gives 16 tops and 16 edge skirts, four vertices each.
  ASSERT_EQ(vertices.size(), 32u * 4);
  // The first cell: its top, then its north and west sides, both down to 0.
  const auto layer = static_cast<std::int16_t>(registry->block_of(stone.state).face_textures[1]);
  const auto vertex = [&](std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t u, std::int16_t v,
                         std::uint8_t grey) {
    return std::tuple(std::array<std::int16_t, 4>{x, y, z, layer}, std::array<std::int16_t, 2>{u, v},
                      std::array<std::uint8_t, 4>{grey, grey, grey, 255}, std::array<std::uint8_t, 4>{240, 0, 0, 0});
  };
  const auto as_tuple = [](const BlockVertex& v) { return std::tuple(v.pos_layer, v.uv, v.color, v.light); };
  const std::int16_t west = -8192, x1 = -7680, y0 = -16384, y1 = -15872, north = -8192, z1 = -7680, full = 16384;
  const std::tuple<std::array<std::int16_t, 4>, std::array<std::int16_t, 2>, std::array<std::uint8_t, 4>,
                   std::array<std::uint8_t, 4>>
      expected[] = {
          // up: shade 1
          vertex(west, y1, north, 0, 0, 255), vertex(x1, y1, north, full, 0, 255),
          vertex(x1, y1, z1, full, full, 255), vertex(west, y1, z1, 0, full, 255),
          // north: shade 0.8
          vertex(x1, y1, north, 0, 0, 204), vertex(west, y1, north, full, 0, 204),
          vertex(west, y0, north, full, full, 204), vertex(x1, y0, north, 0, full, 204),
          // west: shade 0.6
          vertex(west, y1, north, 0, 0, 153), vertex(west, y1, z1, full, 0, 153),
          vertex(west, y0, z1, full, full, 153), vertex(west, y0, north, 0, full, 153),
      };
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(as_tuple(vertices[i]), expected[i]) << i;

  // Lower ground to the north: the side runs down to its top, 1.
  world.far_chunks[{0, -1}] = summary({stone.state, 0, 0});
  vertices = region_mesh(world, *registry, {0, 0}, 4);
  EXPECT_EQ(vertices[6].pos_layer[1], -16256);
}

TEST_F(FarTest, VisibleRegionsAreThoseInReachTheFrustumSeesNearestFirst) {
  // Regions on both axes at chunk distances 0, 1, 9 and 17 from the camera's column.
  for (const RegionKey key : {RegionKey{2, 0}, {0, 0}, {-1, 0}, {0, -2}, {-3, 0}}) far.regions[key] = {};
  kv_render::world::frustum::Frustum frustum;
  frustum.planes[0] = {1, 0, 0, 200};  // x >= -200 relative to the camera
  far.find_visible({8, 70, 8}, 20, frustum);
  // Chunk distances 0, 1, 9 (rz −2) and 9 (rx 2); region (−3, 0), 17 away, lies wholly west of x −264.
  EXPECT_EQ(far.visible, (std::vector<RegionKey>{{0, 0}, {-1, 0}, {0, -2}, {2, 0}}));
  // A reach of 8 drops the two regions 9 away, while those at 0 and 1 remain.
  far.find_visible({8, 70, 8}, 8, frustum);
  EXPECT_EQ(far.visible, (std::vector<RegionKey>{{0, 0}, {-1, 0}}));
}

}  // namespace
