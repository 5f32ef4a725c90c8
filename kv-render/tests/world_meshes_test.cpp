/*
 * Tests how world meshes choose sections to mesh and install the results. The fixture can hold the
 * mesher threads so that jobs stay in flight, and it logs each job sent. Each test fills or loads
 * columns, then calls update with a clock, render distance, smooth-light flag and camera. It then
 * checks the dirty, urgent and section maps and the job counters, and after settle it checks the
 * installed meshes. Some tests compare vertex bytes with a fresh mesh of a snapshot.
 */
#include "kv_gpu/test_hooks.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "world_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::world::Section;
using kv_render_test::WorldMeshesTest;
using Threads = WorldMeshesTest::Threads;

// Keys are sorted by x, then y, then z, so they can be compared with literal lists whatever the
// map's order.
std::vector<BlockPos> sorted_keys(const kv_render::world::SectionMap<Section>& sections) {
  std::vector<BlockPos> keys;
  for (const auto& [position, section] : sections) keys.push_back(position);
  std::sort(keys.begin(), keys.end(), [](BlockPos a, BlockPos b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  });
  return keys;
}

// Each axis is floored, then shifted right by 4: 15.99 gives 0, 16 gives 1, −16.5 gives −17 and
// then −2. ±1e300 clamps to the int32 limits, giving 0x7FFFFFF and −0x8000000, and NaN gives 0.
TEST(CameraSection, FloorsThenShifts) {
  EXPECT_EQ(kv_render::world::camera_section({0.5, 15.99, 16}), BlockPos(0, 0, 1));
  EXPECT_EQ(kv_render::world::camera_section({-0.01, -16, -16.5}), BlockPos(-1, -1, -2));
  EXPECT_EQ(kv_render::world::camera_section({1e300, -1e300, std::nan("")}), BlockPos(0x7FFFFFF, -0x8000000, 0));
}

// Only column (0, 0) exists, so fill dirties its 3 × 3 columns, 9 × 16 = 144 sections. The column
// waits while no neighbour loads: nothing goes out at exactly 1.0 s, and at 1.01 s one job goes
// out. The middle column's 15 empty sections are dropped without a job, leaving 8 × 16 = 128.
TEST_F(WorldMeshesTest, ANewColumnWaitsForItsSideNeighboursOrOneSecond) {
  auto& meshes = start();
  fill({0, 4, 0});
  update(0);
  EXPECT_EQ(meshes.dirty.size(), 144u);  // its 3 × 3 neighbourhood
  EXPECT_EQ(meshes.job_counter, 0u);
  update(1.0);
  EXPECT_EQ(meshes.job_counter, 0u);
  update(1.01);
  EXPECT_EQ(meshes.job_counter, 1u);  // its only section with blocks
  EXPECT_EQ(meshes.dirty.size(), 128u);  // the neighbours' sections wait for their columns
  EXPECT_FALSE(meshes.dirty.contains({0, 4, 0}));
  settle();
  EXPECT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{0, 4, 0}}));
}

// Loading nine columns dirties their combined 5 × 5 neighbourhood, 25 × 16 sections. Only the
// middle column has all four side neighbours loaded, so only its sections leave the dirty set: one
// job plus 15 empty sections dropped.
TEST_F(WorldMeshesTest, AColumnWithItsFourSideNeighboursIsSentAtOnce) {
  auto& meshes = start();
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 4, 0});
  fill({1, 4, 0});
  update(0);
  EXPECT_EQ(meshes.dirty.size(), 25u * 16 - 16);  // all but the middle column's
  EXPECT_EQ(meshes.job_counter, 1u);
  EXPECT_TRUE(meshes.dirty.contains({1, 4, 0}));  // (2, 0) is not loaded
  settle();
  EXPECT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{0, 4, 0}}));
  EXPECT_TRUE(meshes.sections.at({0, 4, 0}).mesh.solid);
}

// With start(4) the in-flight count stops at 4. The camera at y 40 is in section 2, so sections 0
// to 3 are sent first, each leaving a placeholder with its job number and no visibility mask.
// Section 4 stays dirty until the threads open and a later update sends it and section 5, for six
// jobs in all.
TEST_F(WorldMeshesTest, OneThreadHasAtMostFourJobsInFlightNearestFirst) {
  auto& meshes = start(4, Threads::held);
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  for (int y = 0; y < 6; ++y) fill({0, y, 0});
  update(0, 8, true, {8, 40, 8});  // in section y 2
  EXPECT_EQ(meshes.in_flight, 4u);
  EXPECT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}));
  for (const auto& [position, section] : meshes.sections) {
    EXPECT_NE(section.pending_job, 0u);
    EXPECT_FALSE(section.mesh.visibility);  // a placeholder
  }
  update(0.5, 8, true, {8, 40, 8});
  EXPECT_EQ(meshes.in_flight, 4u);
  EXPECT_TRUE(meshes.dirty.contains({0, 4, 0}));
  open();
  settle();
  update(0.6, 8, true, {8, 40, 8});
  settle();
  EXPECT_EQ(meshes.job_counter, 6u);
  EXPECT_EQ(meshes.sections.size(), 6u);
  for (const auto& [position, section] : meshes.sections) EXPECT_EQ(section.pending_job, 0u);
}

// Re-dirtying a section while its job is held sends job 2 on top of job 1. Both finish, but only
// the mesh from job 2 is kept, so its vertices match a fresh mesh of the changed blocks.
TEST_F(WorldMeshesTest, ASectionSentAgainMidJobKeepsTheSecondMesh) {
  auto& meshes = start(4, Threads::held);
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 4, 0});
  update(0);
  ASSERT_EQ(meshes.sections.at({0, 4, 0}).pending_job, 1u);
  kv_test::put(world, {3, 78, 3}, registry->state("glowstone"));  // on top of the ground
  meshes.dirty.insert({0, 4, 0});
  update(0.1);
  EXPECT_EQ(meshes.sections.at({0, 4, 0}).pending_job, 2u);
  EXPECT_EQ(meshes.in_flight, 2u);
  open();
  settle();

  const Section& section = meshes.sections.at({0, 4, 0});
  EXPECT_EQ(section.pending_job, 0u);
  const auto latest = mesher->mesh(*Snapshot::capture(world, *registry, {0, 4, 0}), true);
  ASSERT_TRUE(section.mesh.solid);
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(section.mesh.solid->vertices),
            std::vector<std::byte>(reinterpret_cast<const std::byte*>(latest.solid.data()),
                                   reinterpret_cast<const std::byte*>(latest.solid.data() + latest.solid.size())));
}

// Erasing chunk (0, 0) while two jobs are held drops the column, its sections and its dirty
// entries. The jobs still finish and count down in_flight, but neither result is installed.
TEST_F(WorldMeshesTest, AColumnThatGoesDropsItsSectionsAndTheirResults) {
  auto& meshes = start(4, Threads::held);
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 4, 0});
  fill({0, 5, 0});
  update(0);
  ASSERT_EQ(meshes.in_flight, 2u);
  world.chunks.erase({0, 0});
  update(0.1);
  EXPECT_FALSE(meshes.columns.contains({0, 0}));
  EXPECT_TRUE(meshes.sections.empty());
  for (const BlockPos position : meshes.dirty) EXPECT_FALSE(position.x == 0 && position.z == 0);
  open();
  settle();  // in flight still falls to 0
  EXPECT_TRUE(meshes.sections.empty());
}

// With render distance 2 from section (0, 0, 0), only (1, 1, 0) gets a mesh. Of the ten urgent
// sections in reach, the eight nearest are meshed in the update itself: (3, 1, 0) and (3, 0, 0)
// are left out and the set is emptied. Empty urgent sections keep an entry that shows all faces
// but has no solid mesh.
TEST_F(WorldMeshesTest, UrgentSectionsMeshTheEightNearestAtOnce) {
  auto& meshes = start();
  kv_test::load_columns(world, {-5, -5}, {5, 5});
  fill({1, 1, 0});
  update(0, 2, true, {8, 8, 8});  // every dirty section nearby is sent or found empty
  settle();
  ASSERT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{1, 1, 0}}));

  // Nearest first; (5, 0, 0) is too far away to count.
  const std::vector<BlockPos> urgent{{3, 1, 0}, {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {5, 0, 0}, {1, 1, 0},
                                     {2, 1, 1}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {2, 2, 0}};
  meshes.urgent.insert(urgent.begin(), urgent.end());
  const std::uint64_t jobs_before = meshes.job_counter;
  update(0.1, 2, true, {8, 8, 8});
  EXPECT_TRUE(meshes.urgent.empty());
  EXPECT_EQ(meshes.job_counter, jobs_before);  // meshed here, not sent
  EXPECT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1},
                                                                {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 2, 0}}));
  for (const auto& [position, section] : meshes.sections) {
    EXPECT_EQ(section.pending_job, 0u);
    if (position != BlockPos(1, 1, 0)) {
      EXPECT_EQ(section.mesh.visibility, kv_render::mesh::visibility::all_faces);
    }
    EXPECT_EQ(section.mesh.solid.has_value(), position == BlockPos(1, 1, 0));
  }

  // Sent rather than urgent, an empty section loses its entry.
  meshes.dirty.insert({2, 2, 0});
  update(0.2, 2, true, {8, 8, 8});
  EXPECT_FALSE(meshes.sections.contains({2, 2, 0}));
}

// The urgent mesh is installed at once and clears pending_job, so when the stale held job later
// finishes, its older bytes do not replace the urgent mesh.
TEST_F(WorldMeshesTest, AnUrgentSectionOverridesTheJobRunningForIt) {
  auto& meshes = start(4, Threads::held);
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 4, 0});
  update(0);  // the held job meshes the blocks as they were
  const auto before = mesher->mesh(*Snapshot::capture(world, *registry, {0, 4, 0}), true);
  kv_test::put(world, {3, 78, 3}, registry->state("glowstone"));  // on top of the ground
  meshes.urgent.insert({0, 4, 0});
  update(0.1);
  const Section& section = meshes.sections.at({0, 4, 0});
  EXPECT_EQ(section.pending_job, 0u);
  ASSERT_TRUE(section.mesh.solid);
  const std::vector<std::byte> here = kv_gpu::test_hooks::buffer_bytes(section.mesh.solid->vertices);
  EXPECT_NE(here.size(), before.solid.size() * sizeof(before.solid[0]));
  open();
  settle();
  EXPECT_EQ(kv_gpu::test_hooks::buffer_bytes(meshes.sections.at({0, 4, 0}).mesh.solid->vertices), here);
}

// The camera at y 72 is in section 4, so (0, 4, 0) goes before (0, 3, 0). Turning smooth light off
// re-sends both with false, and the placeholder at (0, 9, 0) is dirtied and dropped as empty. The
// second update at 0.2 s, with the flag unchanged, sends nothing.
TEST_F(WorldMeshesTest, TurningSmoothLightDirtiesEverySectionOnce) {
  auto& meshes = start(1);  // one thread: jobs start in the order they were sent
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 3, 0});
  fill({0, 4, 0});
  update(0, 8, true);
  settle();
  ASSERT_EQ(meshes.sections.size(), 2u);
  meshes.sections[{0, 9, 0}].pending_job = 0;  // a placeholder, as a held job leaves
  update(0.1, 8, false);
  settle();
  update(0.2, 8, false);
  settle();
  EXPECT_FALSE(meshes.smooth_light);
  EXPECT_EQ(jobs(), (std::vector<std::pair<BlockPos, bool>>{
                        {{0, 4, 0}, true}, {{0, 3, 0}, true}, {{0, 4, 0}, false}, {{0, 3, 0}, false}}));
  EXPECT_FALSE(meshes.sections.contains({0, 9, 0}));  // dirtied, found empty
}

// With no threads, update meshes every section itself. job_counter still counts each one (2),
// while the fixture's job log stays empty and nothing is in flight.
TEST_F(WorldMeshesTest, WithoutThreadsEverySectionIsMeshedInTheSameFrame) {
  auto& meshes = start(8, Threads::none);
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  fill({0, 3, 0});
  fill({0, 4, 0});
  update(0);
  EXPECT_EQ(meshes.in_flight, 0u);
  EXPECT_EQ(meshes.job_counter, 2u);
  EXPECT_TRUE(jobs().empty());
  ASSERT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{0, 3, 0}, {0, 4, 0}}));
  for (const auto& [position, section] : meshes.sections) {
    EXPECT_TRUE(section.mesh.visibility);
    EXPECT_TRUE(section.mesh.solid);
    EXPECT_EQ(section.pending_job, 0u);
  }
}

// The last column meshed is the render distance plus one, never past 35: 100 gives 35, 34 gives
// 35, and 2 gives 3. The column just beyond stays dirty. The second update, at 2 s, is past the
// one-second wait for neighbours.
TEST_F(WorldMeshesTest, SectionsAreMeshedOnlyWithinRenderDistanceAndAtMostThirtyFiveAway) {
  struct Case {
    std::uint32_t render_distance;
    std::int32_t farthest;
  };
  for (const Case& c : {Case{100, 35}, Case{34, 35}, Case{2, 3}}) {
    SCOPED_TRACE(c.render_distance);
    world.chunks.clear();
    auto& meshes = start();
    for (std::int32_t x = c.farthest - 1; x <= c.farthest + 1; ++x) fill({x, 0, 0});
    update(0, c.render_distance, true, {8, 8, 8});
    update(2, c.render_distance, true, {8, 8, 8});  // all settled
    settle();
    EXPECT_EQ(sorted_keys(meshes.sections), (std::vector<BlockPos>{{c.farthest - 1, 0, 0}, {c.farthest, 0, 0}}));
    EXPECT_TRUE(meshes.dirty.contains({c.farthest + 1, 0, 0}));
  }
}

// start(4) and start(8) must produce identical vertex bytes for the same 16 sections, four layers
// in each of four filled columns. Ten update rounds from clock 2 are past the neighbour wait and
// long enough for the in-flight limit to send every section.
TEST_F(WorldMeshesTest, OneAndFiveThreadsMeshTheSameBytes) {
  kv_test::load_columns(world, {-2, -2}, {2, 2});
  for (int y = 0; y < 4; ++y) {
    fill({0, y, 0});
    kv_test::fill_section(world, {1, y, 0}, kv_test::caves(*registry));
    kv_test::fill_section(world, {0, y, 1}, kv_test::joined(*registry));
    kv_test::fill_section(world, {-1, y, -1}, kv_test::checkerboard(registry->state("glass")));
  }
  const auto mesh_all = [&](unsigned hardware_threads) {
    auto& meshes = start(hardware_threads);
    for (double clock = 2; clock < 12; ++clock) {  // enough rounds to send every section
      update(clock, 8, true, {8, 8, 8});
      settle();
    }
    std::vector<std::vector<std::byte>> bytes;
    for (const BlockPos position : sorted_keys(meshes.sections)) {
      const Section& section = meshes.sections.at(position);
      EXPECT_TRUE(section.mesh.solid);
      if (section.mesh.solid) bytes.push_back(kv_gpu::test_hooks::buffer_bytes(section.mesh.solid->vertices));
    }
    return bytes;
  };
  const auto one = mesh_all(4);
  EXPECT_EQ(one.size(), 16u);
  EXPECT_EQ(mesh_all(8), one);
}

}  // namespace
