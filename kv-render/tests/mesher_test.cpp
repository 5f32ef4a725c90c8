/*
 * Tests Mesher on sections captured from a small test world. The cases cover culling against
 * neighbours and unloaded columns, the visibility mask, byte-identical output across cache state
 * and threads, the quad cap and its single warning, fluids, woven designs and the extras gathered
 * from cells. The fixture loads a 3 × 3 block of columns. Each test puts blocks, captures one
 * section, meshes it and counts quads or compares bytes. mesh_alone is checked on its own for
 * drawing a single state.
 */
#include "kv_render/mesh/mesher.hpp"

#include "kv_core/log.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::Mesh;
using kv_render::mesh::Mesher;
using kv_render::mesh::MesherSettings;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::textures::mips::Alpha;

// The bytes of the three lists in order, and the mask.
std::vector<std::uint8_t> bytes_of(const Mesh& mesh) {
  std::vector<std::uint8_t> bytes;
  for (const auto* list : {&mesh.solid, &mesh.cutout, &mesh.translucent}) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(list->data());
    bytes.insert(bytes.end(), first, first + list->size() * sizeof(kv_render::mesh::vertex::BlockVertex));
    // A 0xEE marker after each list means a vertex moving from one list to another changes the
    // bytes, not just their total.
    bytes.push_back(0xEE);
  }
  // Appends the 64-bit mask lowest byte first.
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(mesh.visibility >> (8 * i)));
  return bytes;
}

class MesherTest : public testing::Test {
 protected:
  // Section (0, y, 0) starts with a loaded neighbour column on every side, until a test erases
  // one.
  MesherTest() { kv_test::load_columns(world, {-1, -1}, {1, 1}); }

  std::unique_ptr<Mesher> mesher(MesherSettings settings = {}) const {
    return std::make_unique<Mesher>(registry, alpha, settings);
  }
  Snapshot capture(BlockPos section) const {
    std::optional<Snapshot> snapshot = Snapshot::capture(world, *registry, section);
    EXPECT_TRUE(snapshot);
    // The EXPECT has already recorded a failed capture; an empty snapshot lets the test go on
    // instead of reading an empty optional.
    return snapshot ? std::move(*snapshot) : Snapshot::empty(section, 0);
  }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  // Every layer past the list: all quads go to the solid list.
  std::shared_ptr<const std::vector<Alpha>> alpha = std::make_shared<const std::vector<Alpha>>();
  StateId stone = registry->state("stone");
  kv_core::world::World world;
};

TEST_F(MesherTest, HidesTheFacesBetweenBlocksAndTowardsUnloadedColumns) {
  kv_test::put(world, {4, 20, 4}, stone);
  kv_test::put(world, {5, 20, 4}, stone);
  kv_test::put(world, {0, 20, 9}, stone);    // towards the loaded west column, air there
  kv_test::put(world, {15, 20, 9}, stone);   // towards the east column, not loaded
  world.chunks.erase({1, 0});
  const Mesh mesh = mesher()->mesh(capture({0, 1, 0}), true);
  // The two touching stones show 12 - 2 faces. The stone at x = 0 shows all 6 because the west
  // column holds air. The stone at x = 15 loses its east face to the unloaded column, leaving 5.
  EXPECT_EQ(mesh.quads(), 10u + 6u + 5u);
  EXPECT_TRUE(mesh.cutout.empty() && mesh.translucent.empty());
  for (const auto& vertex : mesh.solid) EXPECT_LT(vertex.pos_layer[0], 16 * 1024 + 1);
}

TEST_F(MesherTest, GivesTheVisibilityMask) {
  kv_test::fill_section(world, {0, 2, 0}, [&](int, int, int) { return kv_test::Cell{stone, 0}; });
  // A section full of stone has no open path between any faces, so the mask is 0.
  EXPECT_EQ(mesher()->mesh(capture({0, 2, 0}), true).visibility, 0u);
}

TEST_F(MesherTest, SameBytesFromAColdAndAWarmCacheAndFromFourThreads) {
  kv_test::fill_section(world, {0, 3, 0}, kv_test::surface(*registry));
  const Snapshot snapshot = capture({0, 3, 0});
  const auto shared = mesher();
  const std::vector<std::uint8_t> cold = bytes_of(shared->mesh(snapshot, true));
  // The second call on the same mesher runs with warm caches and must give the same bytes.
  EXPECT_EQ(bytes_of(shared->mesh(snapshot, true)), cold);
  // More than 80,000 bytes makes sure the surface section gave enough geometry for the comparison
  // to mean something.
  EXPECT_GT(cold.size(), 1000u * 80);

  const auto fresh = mesher();
  std::vector<std::vector<std::uint8_t>> results(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of results, which was sized before any thread started.
  // All four share one cold mesher.
  for (auto& result : results) threads.emplace_back([&] { result = bytes_of(fresh->mesh(snapshot, true)); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, cold);
}

TEST_F(MesherTest, StopsAtItsMostQuadsWithOneWarning) {
  kv_test::fill_section(world, {0, 2, 0}, kv_test::checkerboard(stone));
  const Snapshot snapshot = capture({0, 2, 0});
  // A 3D checkerboard isolates every stone: 4096 / 2 = 2048 stones × 6 faces = 12288 quads under
  // the default cap.
  EXPECT_EQ(mesher()->mesh(snapshot, false).quads(), 12288u);
  kv_core::log::Capture log;
  // With max_quads 1000 the mesh stops at exactly 1000 quads, and the log must hold one warning
  // that names the section.
  EXPECT_EQ(mesher({.max_quads = 1000})->mesh(snapshot, false).quads(), 1000u);
  const std::vector<std::string> warnings = log.messages("kv_render::mesh");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("(0, 2, 0)"), std::string::npos) << warnings[0];
}

TEST_F(MesherTest, MeshesFluidCellsAndTheWaterAroundWaterPlants) {
  const StateId water = registry->state("water");
  kv_test::put(world, {4, 20, 4}, water);  // alone: top, underside, four sides, bottom
  kv_test::put(world, {8, 20, 4}, registry->state("seagrass"));
  kv_test::put(world, {8, 21, 4}, water);
  const Mesh mesh = mesher()->mesh(capture({0, 1, 0}), true);
  // Seagrass: its water's four sides and bottom, and its two double-sided
  // sheets; the water above it: top, underside and four sides.
  EXPECT_EQ(mesh.quads(), 7u + (5 + 2 * 2) + 6);
  // Drawn alone with no neighbours, water gives the same 7 quads counted in the world; its first
  // quad carries tint 3.
  const auto alone = kv_render::mesh::mesh_alone(*registry, water, nullptr, {});
  EXPECT_EQ(alone.size(), 7u);
  EXPECT_EQ(alone[0].tint, 3);
}

TEST_F(MesherTest, GathersTheExtrasOfItsCells) {
  kv_test::put(world, {4, 20, 4}, registry->state("torch"));
  kv_test::put(world, {6, 20, 4}, stone);
  kv_test::put_entity(world, {6, 20, 4}, kv_core::blockentity::SignText{{"a", "", "", ""}, 0});
  const Mesh mesh = mesher()->mesh(capture({0, 1, 0}), true);
  // The torch yields one emitter, and the stone holding sign text yields one sign, each at its own
  // world position.
  ASSERT_EQ(mesh.extras.emitters.size(), 1u);
  EXPECT_EQ(mesh.extras.emitters[0].pos, BlockPos(4, 20, 4));
  ASSERT_EQ(mesh.extras.signs.size(), 1u);
  EXPECT_EQ(mesh.extras.signs[0].pos, BlockPos(6, 20, 4));
}

TEST_F(MesherTest, WovenCheckerboardsMeetTheQuadCap) {
  kv_core::weave::Cells cells;
  // Gives dye 0 to cells whose row plus column is even and leaves the rest empty, a checkerboard
  // across the design grid.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = (i / 16 + i % 16) % 2 == 0 ? 0 : kv_core::weave::empty_cell;
  const auto entity = kv_core::weave::Design::make(cells, "").value().entity();
  const StateId woven = registry->state("woven");
  // One carpet: 128 cells a side and four rims around each.
  kv_test::put(world, {0, 48, 0}, woven);
  kv_test::put_entity(world, {0, 48, 0}, entity);
  // Each of the 128 patches gives a front and a back quad plus four rims: 256 + 512 = 768 quads.
  EXPECT_EQ(mesher()->mesh(capture({0, 3, 0}), true).quads(), 128u * 2 + 128 * 4);

  kv_test::fill_section(world, {0, 2, 0}, [&](int, int, int) { return kv_test::Cell{woven, 0}; });
  // Rows y 32 to 47 belong to section 2, so every carpet in the filled section gets the design and
  // the total runs past the cap.
  for (int y = 32; y < 48; ++y) {
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) kv_test::put_entity(world, {x, y, z}, entity);
    }
  }
  kv_core::log::Capture log;
  const auto shared = mesher();
  EXPECT_EQ(shared->mesh(capture({0, 2, 0}), true).quads(), shared->settings().max_quads);
  EXPECT_EQ(log.messages("kv_render::mesh").size(), 1u);
}

TEST(MeshAlone, DrawsOneStateWithinItsNeighbours) {
  const auto registry = kv_test::mesh_registry();
  // The neighbours include a stone against +x and cells well outside the block, yet all six faces
  // come back.
  const std::pair<BlockPos, StateId> neighbours[] = {
      {{1, 0, 0}, registry->state("stone")}, {{17, 0, 0}, 1}, {{-2, 0, 0}, 1}, {{0, 40, 0}, 1}};
  const auto quads = kv_render::mesh::mesh_alone(*registry, registry->state("stone"), nullptr, neighbours);
  EXPECT_EQ(quads.size(), 6u);  // not culled
  // next_state() is one past the last registered state, so it names no state and draws nothing;
  // state 0, the air of the other tests, draws nothing either.
  const auto unknown = static_cast<StateId>(registry->next_state());
  EXPECT_TRUE(kv_render::mesh::mesh_alone(*registry, unknown, nullptr, {}).empty());
  EXPECT_TRUE(kv_render::mesh::mesh_alone(*registry, 0, nullptr, {}).empty());
}

}  // namespace
