/*
 * Fixture methods for WorldMeshesTest. start builds a Mesher and a WorldMeshes whose mesh hook
 * logs each job and can hold the workers at a gate until open is called. update passes one frame's
 * view to the meshes. settle keeps installing finished results until no job is in flight. TearDown
 * opens the gate before destroying the meshes, since a worker still held there would otherwise
 * never finish, and then checks that kv_gpu logged nothing.
 */
#include "world_fixture.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/mesh_world.hpp"

namespace kv_render_test {

using kv_render::mesh::Mesher;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::world::workers::Options;

void WorldMeshesTest::TearDown() {
  open();
  meshes.reset();  // joins the threads
  EXPECT_EQ(probe.log.messages("kv_gpu"), std::vector<std::string>{});
}

kv_render::world::WorldMeshes& WorldMeshesTest::start(unsigned hardware_threads, Threads threads) {
  // Every layer past the list: all quads are solid.
  mesher = std::make_shared<Mesher>(registry, std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  Options options;
  options.hardware_threads = hardware_threads;
  // Every thread start fails, so the tests can cover meshes built with no worker thread at all.
  if (threads == Threads::none)
    options.start = [](const std::string&, std::function<void()>) -> kv_core::Result<std::thread> {
      return kv_core::fail(std::string("no threads here"));
    };
  // Runs on worker threads: the job is logged under the mutex, since jobs() reads the list from
  // the test thread. A held worker then waits on the gate before meshing.
  options.mesh = [this, held = threads == Threads::held](const Mesher& mesher, const Snapshot& snapshot, bool smooth) {
    {
      std::lock_guard lock(mutex_);
      jobs_.emplace_back(snapshot.position, smooth);
    }
    if (held) opened_.wait();
    return mesher.mesh(snapshot, smooth);
  };
  return meshes.emplace(probe.device, mesher, std::move(options));
}

void WorldMeshesTest::update(double clock, std::uint32_t render_distance, bool smooth, std::array<double, 3> camera) {
  meshes->update(probe.device, *quad_indices, {world, camera, clock, render_distance, smooth});
}

void WorldMeshesTest::settle() {
  // Each poll installs every result received so far. The meshes count as settled once no job is in
  // flight.
  const bool settled = eventually([&] {
    while (auto meshed = meshes->workers.try_receive())
      meshes->install(probe.device, *quad_indices, std::move(*meshed));
    return meshes->in_flight == 0;
  });
  ASSERT_TRUE(settled) << meshes->in_flight << " jobs never came back";
}

void WorldMeshesTest::open() {
  // std::exchange makes open set the gate only once, so a test's own open followed by TearDown's
  // does not set it a second time.
  if (std::exchange(open_, true)) return;
  gate_.set_value();
}

void WorldMeshesTest::fill(BlockPos section) { kv_test::fill_section(world, section, kv_test::surface(*registry)); }

std::vector<std::pair<kv_core::math::BlockPos, bool>> WorldMeshesTest::jobs() const {
  // The list is copied under the same lock the workers take, so a test gets a consistent view.
  std::lock_guard lock(mutex_);
  return jobs_;
}

}  // namespace kv_render_test
