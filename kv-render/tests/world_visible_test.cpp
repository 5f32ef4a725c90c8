/*
 * Tests the visibility walk and translucent sorting. find_visible lists which stored sections and
 * far regions to draw, nearest first, and uploads an origin for each; translucent quads are
 * reordered back to front for the camera. WalkTest loads columns and writes section entries
 * directly, with chosen masks, then runs the walk. SortTest uploads translucent quads and sorts
 * them for a sequence of cameras against one mesh. Each sort's result depends on the previous
 * camera, so the cameras are applied in order. It reads the index buffer back as quad numbers.
 */
#include "kv_gpu/test_hooks.hpp"
#include "kv_render/world/gpu_mesh.hpp"
#include "world_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::Mesh;
using kv_render::mesh::vertex::BlockVertex;
using kv_render::world::SectionOrigin;
using kv_render::world::frustum::Frustum;
using kv_render::world::gpu_mesh::upload;
using kv_render_test::WorldMeshesTest;

// A unit quad around `centre` (in blocks from the section's origin): its
// first corner half a block below on each axis, its third half a block above.
std::vector<BlockVertex> quad_at(glm::vec3 centre) {
  // Positions are fixed point at 1024 per block, so a centre of 8 puts corners at 7680 and 8704.
  // The second and fourth corners repeat the first and third.
  const auto corner = [](glm::vec3 at) {
    BlockVertex vertex;
    vertex.pos_layer = {static_cast<std::int16_t>(at.x * 1024), static_cast<std::int16_t>(at.y * 1024),
                        static_cast<std::int16_t>(at.z * 1024), 0};
    return vertex;
  };
  return {corner(centre - 0.5f), corner(centre - 0.5f), corner(centre + 0.5f), corner(centre + 0.5f)};
}

// Reads the first `count` values from the buffer's bytes. A buffer that is too short adds a
// failure and returns an empty vector, so callers that compare lists fail rather than read past
// the end.
template <class T>
std::vector<T> read(const kv_gpu::Buffer& buffer, std::size_t count) {
  const std::vector<std::byte> bytes = kv_gpu::test_hooks::buffer_bytes(buffer);
  std::vector<T> values(count);
  if (bytes.size() < count * sizeof(T)) {
    ADD_FAILURE() << "the buffer holds " << bytes.size() << " bytes";
    return {};
  }
  std::memcpy(values.data(), bytes.data(), count * sizeof(T));
  return values;
}

// The camera stands in section (4, 4, 0), chunk column (4, 0).
constexpr std::array<double, 3> camera{72.5, 72.5, 8.5};
// put turns this into all 36 mask bits set.
constexpr std::optional<std::uint64_t> open_mask = std::nullopt;

class WalkTest : public WorldMeshesTest {
 protected:
  // The meshes are started with four hardware threads, but the walk tests write section entries
  // directly and never send jobs.
  void SetUp() override {
    WorldMeshesTest::SetUp();
    start(4);
  }

  // A section entry with the mask; one solid quad when `drawn`.
  void put(BlockPos section, std::optional<std::uint64_t> mask, bool drawn = true) {
    Mesh mesh;
    // Bit from × 6 + to links an entry face to an exit face, so 36 bits cover every pair. A mask
    // of 0 links none.
    mesh.visibility = mask.value_or((std::uint64_t{1} << 36) - 1);
    if (drawn) mesh.solid = quad_at(glm::vec3(8));
    meshes->sections[section].mesh = upload(probe.device, *quad_indices, std::move(mesh));
  }
  void load(kv_core::world::ChunkPos from, kv_core::world::ChunkPos to) {
    for (std::int32_t z = from.z; z <= to.z; ++z)
      for (std::int32_t x = from.x; x <= to.x; ++x) meshes->columns[{x, z}] = 0;
  }
  std::vector<BlockPos> find(std::uint32_t render_distance, std::array<double, 3> at = camera,
                             const Frustum& frustum = {}) {
    meshes->find_visible(probe.device, probe.queue, frustum, at, render_distance);
    return meshes->visible;
  }
  std::vector<SectionOrigin> origins(std::size_t count) const {
    return read<SectionOrigin>(meshes->section_origins.buffer, count);
  }
};

// Sections in one row east of the camera, and far regions at chunk distances 0, 4, 100 and 108.
// The walk reaches at least 2 columns out and at most 34: render distances 0 to 2 give 2, 12 gives
// 12, and 40 or more give 34. Regions follow the render distance too, and the one at 108 is never
// listed, even at 150.
TEST_F(WalkTest, TheRenderDistanceBoundsTheWalkAndTheFarRegions) {
  load({4, 0}, {60, 0});
  for (std::int32_t x = 4; x <= 60; ++x) put({x, 4, 0}, open_mask);
  // Chunk distances from column 4: 0, 4, 100 and 108.
  for (const kv_render::world::far::RegionKey region : {kv_core::world::ChunkPos{0, 0}, {1, 0}, {13, 0}, {14, 0}})
    meshes->far.regions[region] = {};

  const struct {
    std::uint32_t render_distance;
    std::int32_t farthest;
    std::size_t regions;
  } cases[] = {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {12, 12, 2}, {40, 34, 2}, {100, 34, 3}, {150, 34, 3}};
  for (const auto& c : cases) {
    const std::vector<BlockPos> visible = find(c.render_distance);
    ASSERT_EQ(visible.size(), static_cast<std::size_t>(c.farthest) + 1) << c.render_distance;
    for (std::size_t i = 0; i < visible.size(); ++i) EXPECT_EQ(visible[i], BlockPos(4 + i, 4, 0));
    EXPECT_EQ(meshes->far.visible.size(), c.regions) << c.render_distance;
  }

  find(2);
  // Section origins are in blocks, 16 per section index: (4, 4, 0) gives (64, 64, 0). The visible
  // far region's entry follows the three sections.
  EXPECT_EQ(origins(4), (std::vector<SectionOrigin>{{64, 64, 0, 0}, {80, 64, 0, 0}, {96, 64, 0, 0}, {64, 128, 64, 3}}));
  find(100);
  EXPECT_EQ(meshes->far.visible, (std::vector<kv_core::world::ChunkPos>{{0, 0}, {1, 0}, {13, 0}}));
  // At render distance 100, 35 sections are followed by 3 regions; entry 37 is region 13. Its x of
  // 1728 is 13 × 128 further on than region 0's 64.
  EXPECT_EQ(origins(38)[37], (SectionOrigin{1728, 128, 64, 3}));
}

// With no columns loaded, a camera above the world (y 256) or below it (y −0.5), or see_all, lists
// stored sections by distance instead. Mask 0 does not stop these listings. (4, 10, 0) comes first
// from above and last from below. (4, 4, 40) lies beyond render distance 8 and is never listed.
TEST_F(WalkTest, AboveOrBelowTheWorldOrSeeingAllListsStoredSectionsNearestFirst) {
  // No columns: the walk would list nothing.
  for (const BlockPos section : {BlockPos{4, 10, 0}, {5, 4, 0}, {4, 4, 1}, {3, 4, 0}, {4, 4, -1}, {4, 4, 40}})
    put(section, 0);
  const std::vector<BlockPos> level{{3, 4, 0}, {4, 4, -1}, {4, 4, 1}, {5, 4, 0}};
  std::vector<BlockPos> above{{4, 10, 0}}, below = level;
  above.insert(above.end(), level.begin(), level.end());
  below.push_back({4, 10, 0});

  EXPECT_EQ(find(8, {72.5, 256, 8.5}), above);
  EXPECT_EQ(find(8, {72.5, -0.5, 8.5}), below);
  meshes->see_all = true;
  EXPECT_EQ(find(8), below);
  // The frustum still applies: x >= -8 relative to the camera leaves out column 3.
  Frustum right;
  // x + 8 ≥ 0 relative to the camera at x 72.5. Column 3 spans −24.5 to −8.5 and is left out.
  right.planes[0] = {1, 0, 0, 8};
  EXPECT_EQ(find(8, camera, right), (std::vector<BlockPos>{{4, 4, -1}, {4, 4, 1}, {5, 4, 0}, {4, 10, 0}}));
}

// Only sections with an entry are listed, and sections without one pass the walk in every
// direction.
TEST_F(WalkTest, SectionsWithoutAnEntryAreWalkedThroughButNotListed) {
  load({4, 0}, {6, 0});
  put({4, 4, 0}, 0);  // the start passes every way whatever its mask
  put({6, 4, 0}, 0);
  EXPECT_EQ(find(8), (std::vector<BlockPos>{{4, 4, 0}, {6, 4, 0}}));
  // An entry with no draw passes the walk on but is not listed; with mask 0 in its place, (5, 4,
  // 0) is listed and blocks (6, 4, 0).
  put({5, 4, 0}, open_mask, false);  // found empty: open, nothing to draw
  EXPECT_EQ(find(8), (std::vector<BlockPos>{{4, 4, 0}, {6, 4, 0}}));
  put({5, 4, 0}, 0);
  EXPECT_EQ(find(8), (std::vector<BlockPos>{{4, 4, 0}, {5, 4, 0}}));
}

TEST_F(WalkTest, ASectionPassesTheWalkOnOnlyThroughFacesItsMaskLinksToTheEntry) {
  load({3, -1}, {5, 1});
  // Faces 0 and 1 are linked both ways.
  const std::uint64_t bottom_to_top = std::uint64_t{1} << (0 * 6 + 1) | std::uint64_t{1} << (1 * 6 + 0);
  for (const BlockPos section : {BlockPos{4, 4, 0}, {4, 3, 0}, {4, 4, -1}, {4, 4, 1}, {3, 4, 0}, {5, 4, 0},
                                 {4, 6, 0}, {3, 5, 0}, {5, 5, 0}, {4, 5, -1}, {4, 5, 1}})
    put(section, 0);
  // Entered from below, this section passes the walk only up, to (4, 6, 0). Every other section
  // has mask 0 and passes nothing on.
  put({4, 5, 0}, bottom_to_top);
  // Breadth first, directions in order down, up, north, south, west, east;
  // the sections beside (4, 5, 0) are never reached.
  EXPECT_EQ(find(8), (std::vector<BlockPos>{{4, 4, 0}, {4, 3, 0}, {4, 5, 0}, {4, 4, -1}, {4, 4, 1}, {3, 4, 0}, {5, 4, 0},
                                            {4, 6, 0}}));
}

TEST_F(WalkTest, ANeighbourOutsideTheFrustumIsNeverVisited) {
  load({3, -1}, {5, 1});
  for (std::int32_t z = -1; z <= 1; ++z)
    for (std::int32_t x = 3; x <= 5; ++x) put({x, 4, z}, open_mask);
  Frustum right;
  // Absolute x ≥ 65: column 4 (64 to 80) straddles the plane and stays, and column 3 (48 to 64) is
  // cut.
  right.planes[0] = {1, 0, 0, 7.5f};  // relative x >= -7.5: column 3 ends at -8.5
  std::vector<BlockPos> visible = find(8, camera, right);
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.front(), BlockPos(4, 4, 0));
  // After the start, the walk's order among the six is not checked, only the set.
  std::sort(visible.begin(), visible.end(), [](BlockPos a, BlockPos b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
  EXPECT_EQ(visible, (std::vector<BlockPos>{{4, 4, -1}, {4, 4, 0}, {4, 4, 1}, {5, 4, -1}, {5, 4, 0}, {5, 4, 1}}));
}

TEST_F(WalkTest, VisibleTranslucentSectionsAreSortedForTheCameraInTheirOwnFrame) {
  load({4, 0}, {4, 0});
  Mesh mesh;
  mesh.translucent = quad_at({8, 8, 2});
  const auto second = quad_at({8, 8, 14});
  mesh.translucent.insert(mesh.translucent.end(), second.begin(), second.end());
  meshes->sections[{4, 4, 0}].mesh = upload(probe.device, *quad_indices, std::move(mesh));
  // Section (4, 4, 0) starts at (64, 64, 0), so the camera sits at local (8.5, 8.5, 4). The quad
  // at z 14 is 10 away and the one at z 2 is 2 away, so the second quad, vertices 4 to 7, is drawn
  // first.
  find(8, {72.5, 72.5, 4});
  const kv_render::world::gpu_mesh::Translucent& translucent = *meshes->sections.at({4, 4, 0}).mesh.translucent;
  EXPECT_TRUE(translucent.sorted);
  EXPECT_EQ(translucent.last_camera, glm::vec3(8.5f, 8.5f, 4));
  EXPECT_EQ(read<std::uint32_t>(translucent.order, 12),
            (std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}));
}

// Translucent quads at the centres, sorted for each camera in turn; the quad
// order each sort left.
class SortTest : public WorldMeshesTest {
 protected:
  // Every quad's six indices must follow first, first+1, first+2, first, first+2, first+3. The
  // quad number is first / 4.
  std::vector<std::vector<std::uint32_t>> sorts(const std::vector<glm::vec3>& centres,
                                                const std::vector<glm::vec3>& cameras) {
    Mesh mesh;
    for (const glm::vec3 centre : centres) {
      const auto quad = quad_at(centre);
      mesh.translucent.insert(mesh.translucent.end(), quad.begin(), quad.end());
    }
    auto gpu = upload(probe.device, *quad_indices, std::move(mesh));
    std::vector<std::vector<std::uint32_t>> orders;
    for (const glm::vec3 at : cameras) {
      gpu.translucent->sort(probe.queue, at);
      const auto indices = read<std::uint32_t>(gpu.translucent->order, centres.size() * 6);
      std::vector<std::uint32_t> quads;
      for (std::size_t q = 0; q < centres.size(); ++q) {
        const std::uint32_t first = indices[q * 6];
        EXPECT_EQ(std::vector(indices.begin() + q * 6, indices.begin() + q * 6 + 6),
                  (std::vector<std::uint32_t>{first, first + 1, first + 2, first, first + 2, first + 3}));
        quads.push_back(first / 4);
      }
      orders.push_back(quads);
    }
    return orders;
  }
};

using Orders = std::vector<std::vector<std::uint32_t>>;

// The camera at −5 is farther from the quad at 10, so that quad (1) is drawn first. The three
// quads at equal distance keep their input order: 0, 2, 4.
TEST_F(SortTest, FarthestQuadsComeFirst) {
  EXPECT_EQ(sorts({{0, 0, 0}, {10, 0, 0}}, {{-5, 0, 0}}), (Orders{{1, 0}}));
  EXPECT_EQ(sorts({{0, 0, 0}, {10, 0, 0}}, {{15, 0, 0}}), (Orders{{0, 1}}));
  EXPECT_EQ(sorts({{3, 3, 3}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}, {3, 3, 3}}, {{0, 0, 0}}), (Orders{{0, 2, 4, 3, 1}}));
}

// From 4.8 the quad at 6 is farther. Moving 0.3 to 5.1 keeps the old order even though quad 0 is
// now farther. Moving 0.5 from 4.8 to 5.3 re-sorts. The second case measures its moves from z 2.
TEST_F(SortTest, ANewOrderWaitsUntilTheCameraHasMovedEnough) {
  // Near the section 0.4 blocks: the order the last sort left stands until then.
  EXPECT_EQ(sorts({{4, 8, 8}, {6, 8, 8}}, {{4.8f, 8, 8}, {5.1f, 8, 8}, {5.3f, 8, 8}}), (Orders{{1, 0}, {1, 0}, {0, 1}}));
  // About 100 blocks away 12% of the distance: 11.9 blocks are too few, 12.1 enough.
  EXPECT_EQ(sorts({{8, 8, 0}, {8, 8, 16}}, {{108, 8, 2}, {108, 8, 13.9f}, {108, 8, 14.1f}}),
            (Orders{{1, 0}, {1, 0}, {0, 1}}));
}

// Whatever a NaN camera does to the order, each quad must appear exactly once.
TEST_F(SortTest, ACameraThatIsNotANumberStillGivesEveryQuadOnce) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const Orders orders = sorts({{1, 0, 0}, {9, 0, 0}, {4, 0, 0}}, {{0, 0, 0}, {nan, 0, 0}, {nan, nan, nan}});
  for (std::vector<std::uint32_t> order : orders) {
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2}));
  }
}

}  // namespace
