#pragma once

// The mesher worker threads: a fixed pool that takes section jobs from one
// queue, meshes them away from the render thread and hands the meshes back
// on a result queue the owner drains once a frame. What to mesh, how many
// jobs may be in flight and whether a result is still wanted is the owner's
// business (WorldMeshes); the pool only moves jobs and results.
//
//   workers::Workers pool(mesher);
//   if (!pool.submit({std::move(*snapshot), ++jobs, smooth})) mesh_here();
//   while (auto meshed = pool.try_receive()) install(std::move(*meshed));

#include "kv_core/math.hpp"
#include "kv_core/result.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kv_render::world::workers {

// One meshing job.
struct Work {
  mesh::snapshot::Snapshot snapshot;
  std::uint64_t job = 0;  // never 0 for a real job
  bool smooth_light = true;
};

// One finished job.
struct Meshed {
  mesh::Mesh mesh;
  std::uint64_t job = 0;
  kv_core::math::BlockPos section{};  // the snapshot's position, in sections
};

// Starts a thread of that name running the body, or says why it could not.
using ThreadStarter =
    std::function<kv_core::Result<std::thread>(const std::string& name, std::function<void()> body)>;
// Meshes one job; what it throws is caught by the thread and logged.
using MeshCall = std::function<mesh::Mesh(const mesh::Mesher& mesher, const mesh::snapshot::Snapshot& snapshot,
                                          bool smooth_light)>;

// What the pool asks of the system; tests swap in their own.
struct Options {
  // The hardware threads the system reports; none when it cannot tell.
  std::optional<unsigned> hardware_threads = reported_hardware_threads();
  ThreadStarter start = start_named_thread;
  MeshCall mesh = mesh_section;

  static std::optional<unsigned> reported_hardware_threads();
  static kv_core::Result<std::thread> start_named_thread(const std::string& name, std::function<void()> body);
  static mesh::Mesh mesh_section(const mesh::Mesher& mesher, const mesh::snapshot::Snapshot& snapshot,
                                 bool smooth_light);
};

// Threads for the reported hardware threads: three are left to the render
// thread and the rest of the program, at most five, at least one.
std::uint32_t planned_threads(std::optional<unsigned> hardware_threads);

class Workers {
 public:
  // Starts the threads, named "mesher 0" on; one that cannot start is logged
  // and skipped.
  explicit Workers(std::shared_ptr<const mesh::Mesher> mesher, Options options = {});
  // Dropping the pool closes the job queue and joins every thread: a waiting
  // thread stops at once, a meshing one after its job. Queued jobs are
  // dropped.
  ~Workers();
  Workers(Workers&&) noexcept;
  Workers& operator=(Workers&&) noexcept;

  // Queues the job without blocking. False when no thread runs to take it;
  // the job is then dropped and the caller meshes the section itself.
  bool submit(Work work);
  // A finished job, if one is waiting; never blocks.
  std::optional<Meshed> try_receive();

  // What the pool was planned with, whether or not every thread started.
  std::uint32_t thread_count() const { return thread_count_; }

 private:
  struct Pool;

  std::uint32_t thread_count_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace kv_render::world::workers
