#pragma once

// What the world meshing tests share: waiting for the mesher threads without
// hanging, and world meshes over a real device with threads a test can hold.

#include "kv_render/world/meshes.hpp"
#include "kv_test/mesh_world.hpp"
#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kv_render_test {

// Polls until `done` holds; false after ten seconds, so that a fault fails
// the test instead of hanging it.
template <class Done>
bool eventually(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// World meshes over the mesher's test registry and a world of its blocks.
class WorldMeshesTest : public testing::Test {
 public:
  enum class Threads { run, held, none };

 protected:
  using BlockPos = kv_core::math::BlockPos;

  void SetUp() override { quad_indices.emplace(probe.device, 1); }
  void TearDown() override;

  // `hardware_threads` as the system would report them; held threads mesh
  // only once open() is called; none: no thread starts.
  kv_render::world::WorldMeshes& start(unsigned hardware_threads = 8, Threads threads = Threads::run);
  void update(double clock = 0, std::uint32_t render_distance = 8, bool smooth = true,
              std::array<double, 3> camera = {8, 72, 8});
  // Installs finished jobs until none is in flight.
  void settle();
  void open();

  // The surface scene in the section.
  void fill(BlockPos section);
  // The sections sent to the threads, with their smooth-light flag, in order.
  std::vector<std::pair<BlockPos, bool>> jobs() const;

  Probe probe;
  std::optional<kv_render::buffers::QuadIndices> quad_indices;
  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  std::shared_ptr<const kv_render::mesh::Mesher> mesher;
  kv_core::world::World world;
  std::optional<kv_render::world::WorldMeshes> meshes;

 private:
  std::promise<void> gate_;
  std::shared_future<void> opened_ = gate_.get_future().share();
  bool open_ = false;
  mutable std::mutex mutex_;
  std::vector<std::pair<BlockPos, bool>> jobs_;
};

}  // namespace kv_render_test
