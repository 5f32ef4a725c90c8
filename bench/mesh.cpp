// The mesher against its goals: a surface section (about 2,000 non-air
// blocks) within 100 µs with smooth light, a cave section within 250 µs, a
// stone checkerboard (12,288 quads) within 1.5 ms, a capture within 20 µs;
// and a section of joined fences, walls, panes and stairs (rebuilt at their
// place every mesh, with no goal of their own); smooth light on and off, with the quad cache cold (a new mesher) and warm.
// The surface holds flowers, crops and a shallow pool of flowing water; one
// woven block with a checkerboard design reports the quads and bytes it makes.
// Each run reports its quads, the bytes of each list (80 a quad at best) and
// the time per non-air block.
// The mesher threads: 1,000 surface sections through 1 to 5 threads, each
// count's throughput against one thread's (goal: five at least 4 times one,
// with 8 or more hardware threads). And the render thread's share while 9 × 9
// columns load, a row a frame: the time of each frame's world meshes update.

#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_gpu/instance.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_render/mesh/visibility.hpp"
#include "kv_render/world/meshes.hpp"
#include "kv_test/mesh_world.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __GLIBC__
// glibc hands a freed block at the top of the heap back to the system once it
// passes a threshold that each large freed block raises. A launcher that has
// loaded its textures has long raised it; a benchmark process has not, and
// would give the vertex lists back after every mesh and fault them in again
// on the next. Time the mesher with the heap as it runs in the launcher.
const bool heap_kept = [] { return mallopt(M_TRIM_THRESHOLD, 64 << 20) && mallopt(M_MMAP_THRESHOLD, 32 << 20); }();
#endif

using kv_core::math::BlockPos;
using kv_render::mesh::Mesh;
using kv_render::mesh::Mesher;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::textures::mips::Alpha;

constexpr BlockPos section{0, 4, 0};

enum Scene { surface, caves, checkerboard, joined };

// The scene's section in a world of nine loaded columns.
struct Input {
  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  std::shared_ptr<const std::vector<Alpha>> alpha = std::make_shared<const std::vector<Alpha>>();
  kv_core::world::World world;

  explicit Input(Scene scene) {
    kv_test::load_columns(world, {-1, -1}, {1, 1});
    kv_test::fill_section(world, section,
                          scene == surface   ? kv_test::surface(*registry)
                          : scene == caves   ? kv_test::caves(*registry)
                          : scene == joined ? kv_test::joined(*registry)
                                             : kv_test::checkerboard(registry->state("stone")));
  }
  Snapshot snapshot() const { return *Snapshot::capture(world, *registry, section); }
};

std::size_t non_air(const Snapshot& snapshot) {
  std::size_t count = 0;
  for (int y = 0; y < 16; ++y) {
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) count += snapshot.blocks[Snapshot::index(x, y, z)] != 0;
    }
  }
  return count;
}

void report(benchmark::State& state, const Mesh& mesh, std::size_t blocks) {
  constexpr auto vertex = sizeof(kv_render::mesh::vertex::BlockVertex);
  state.counters["quads"] = static_cast<double>(mesh.quads());
  state.counters["solid_bytes"] = static_cast<double>(mesh.solid.size() * vertex);
  state.counters["cutout_bytes"] = static_cast<double>(mesh.cutout.size() * vertex);
  state.counters["translucent_bytes"] = static_cast<double>(mesh.translucent.size() * vertex);
  state.counters["non_air"] = static_cast<double>(blocks);
  state.counters["per_block"] = benchmark::Counter(
      static_cast<double>(blocks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: scene, smooth (0 or 1), cache (0 cold, 1 warm).
void BM_Mesh(benchmark::State& state) {
  const Input input(static_cast<Scene>(state.range(0)));
  const Snapshot snapshot = input.snapshot();
  const bool smooth = state.range(1) != 0;
  const bool warm = state.range(2) != 0;
  auto mesher = std::make_unique<Mesher>(input.registry, input.alpha);
  Mesh mesh = mesher->mesh(snapshot, smooth);
  for (auto _ : state) {
    // A cold run times a new mesher's first mesh, its making included.
    if (!warm) mesher = std::make_unique<Mesher>(input.registry, input.alpha);
    mesh = mesher->mesh(snapshot, smooth);
    benchmark::DoNotOptimize(mesh.solid.data());
  }
  report(state, mesh, non_air(snapshot));
}
BENCHMARK(BM_Mesh)
    ->ArgNames({"scene", "smooth", "warm"})
    ->ArgsProduct({{surface, caves, checkerboard, joined}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One woven carpet with a checkerboard design, every cell its own patch and
// rims: the most quads one block makes, built afresh every mesh.
void BM_WovenBlock(benchmark::State& state) {
  const Input input(surface);
  kv_core::weave::Cells cells;
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = (i / 16 + i % 16) % 2 == 0 ? 0 : kv_core::weave::empty_cell;
  const BlockPos cell{8, 8, 8};
  Snapshot snapshot = Snapshot::empty(section, 0);
  snapshot.blocks[Snapshot::index(cell)] = input.registry->state("woven");
  snapshot.entities[cell] = kv_core::weave::Design::make(cells, "").value().entity();
  const Mesher mesher(input.registry, input.alpha);
  Mesh mesh;
  for (auto _ : state) {
    mesh = mesher.mesh(snapshot, state.range(0) != 0);
    benchmark::DoNotOptimize(mesh.solid.data());
  }
  report(state, mesh, 1);
}
BENCHMARK(BM_WovenBlock)->ArgName("smooth")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Capture(benchmark::State& state) {
  const Input input(static_cast<Scene>(state.range(0)));
  for (auto _ : state) {
    std::optional<Snapshot> snapshot = Snapshot::capture(input.world, *input.registry, section);
    benchmark::DoNotOptimize(snapshot->blocks.data());
  }
}
BENCHMARK(BM_Capture)->ArgName("scene")->Arg(surface)->Arg(caves)->Unit(benchmark::kMicrosecond);

// The visibility mask alone.
void BM_FaceGraph(benchmark::State& state) {
  const Input input(static_cast<Scene>(state.range(0)));
  const Snapshot snapshot = input.snapshot();
  const Mesher mesher(input.registry, input.alpha);
  for (auto _ : state) benchmark::DoNotOptimize(kv_render::mesh::visibility::face_graph(snapshot, mesher));
}
BENCHMARK(BM_FaceGraph)->ArgName("scene")->Arg(surface)->Arg(caves)->Arg(checkerboard)->Unit(benchmark::kMicrosecond);

// Arg: threads. Real time: the work is done on the pool's threads. Also the
// cores the process kept busy (its CPU time over the wall time): well below the
// thread count, the threads were waiting, for the job lock or for a core.
void BM_Workers(benchmark::State& state) {
  using kv_render::world::workers::Options;
  using kv_render::world::workers::Workers;
  constexpr std::uint64_t sections = 1000;
  const Input input(surface);
  const Snapshot snapshot = input.snapshot();
  const auto mesher = std::make_shared<const Mesher>(input.registry, input.alpha);
  Options options;
  options.hardware_threads = static_cast<unsigned>(state.range(0) + 3);
  Workers workers(mesher, std::move(options));
  const auto cpu_seconds = [] {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
  };
  const auto round = [&] {
    for (std::uint64_t job = 1; job <= sections; ++job) workers.submit({snapshot, job, true});
    for (std::uint64_t received = 0; received < sections;) {
      if (workers.try_receive()) {
        ++received;
      } else {
        // Leaves the cores to the pool: each waking poll takes a core from a
        // mesher for a while, and a round of 1,000 jobs ends at most 1 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  };
  // Untimed: fills the quad cache and grows each thread's heap, which a
  // launcher has done long before.
  round();
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  for (auto _ : state) round();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sections));
  const double cpu = cpu_seconds() - cpu_start;
  state.counters["cores_busy"] = cpu / wall;
  // Sections a second of CPU: the same for every count when no thread waits
  // on another, however few cores the rest of the machine leaves the pool.
  state.counters["per_cpu_second"] = static_cast<double>(state.iterations() * sections) / cpu;
  state.counters["hardware_threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Workers)->ArgName("threads")->DenseRange(1, 5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each iteration loads the 9 × 9 columns around the camera (ground sections
// 0 to 3 of stone, section 4 the surface), a row of nine a frame, and runs
// frames until every section is installed. Manual time: the mean update of a
// frame; the slowest frame and the frame count are counters.
void BM_UpdateWhileLoading(benchmark::State& state) {
  kv_gpu::Instance instance;
  auto adapter = instance.request_adapter();
  if (!adapter) return state.SkipWithError("no GPU adapter");
  auto device = adapter->request_device({"bench", adapter->limits()});
  if (!device) return state.SkipWithError("no GPU device");
  kv_render::buffers::QuadIndices quad_indices(*device, 16384);

  const Input source(surface);
  const auto stone = source.registry->state("stone");
  const auto mesher = std::make_shared<const Mesher>(source.registry, source.alpha);
  double slowest = 0, frames = 0;
  for (auto _ : state) {
    kv_render::world::WorldMeshes meshes(*device, mesher);
    kv_core::world::World world;
    double total = 0, clock = 0;
    int rows = 0;
    std::uint64_t frame_count = 0;
    const auto installed = [&] {
      return std::count_if(meshes.sections.begin(), meshes.sections.end(),
                           [](const auto& entry) { return entry.second.mesh.visibility.has_value(); });
    };
    while (rows < 9 || installed() < 81 * 5) {
      if (rows < 9) {
        const int z = rows++ - 4;
        for (int x = -4; x <= 4; ++x) {
          for (int y = 0; y < 4; ++y) kv_test::fill_section(world, {x, y, z}, [&](int, int, int) {
            return kv_test::Cell{stone, 0};
          });
          kv_test::fill_section(world, {x, 4, z}, kv_test::surface(*source.registry));
        }
      }
      clock += 1.0 / 60;
      const auto start = std::chrono::steady_clock::now();
      meshes.update(*device, quad_indices, {world, {8, 72, 8}, clock, 8, true});
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += seconds;
      slowest = std::max(slowest, seconds);
      ++frame_count;
      std::this_thread::sleep_for(std::chrono::microseconds(500));  // the rest of a frame
    }
    frames = static_cast<double>(frame_count);
    state.SetIterationTime(total / frames);
  }
  state.counters["frames"] = frames;
  state.counters["slowest_us"] = slowest * 1e6;
}
BENCHMARK(BM_UpdateWhileLoading)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace
