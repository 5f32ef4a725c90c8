// The mesher against its goals: a surface section (about 2,000 non-air
// blocks) within 100 µs with smooth light, a cave section within 250 µs, a
// stone checkerboard (12,288 quads) within 1.5 ms, a capture within 20 µs;
// and a section of joined fences, walls, panes and stairs (rebuilt at their
// place every mesh, with no goal of their own); smooth light on and off, with the quad cache cold (a new mesher) and warm.
// The surface holds flowers, crops and a shallow pool of flowing water; one
// woven block with a checkerboard design reports the quads and bytes it makes.
// Each run reports its quads, the bytes of each list (80 a quad at best) and
// the time per non-air block.

#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_render/mesh/visibility.hpp"
#include "kv_test/mesh_world.hpp"

#include <benchmark/benchmark.h>

#include <memory>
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

}  // namespace
