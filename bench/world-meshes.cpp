// The per-frame choice of what terrain to draw, against its goals: the
// section walk (with the far regions and the instance records) over open,
// fully meshed terrain at render distance 12 within 0.3 ms and at 34 within
// 2 ms; re-sorting 4,096 translucent quads after a move within 0.3 ms; and
// the frustum's box test on its own.
// The terrain: under every column of the square, four stone sections closed
// on all sides and one surface section with the mesher's own mask for it;
// open sky above. The camera stands on the surface looking north at the
// horizon, 70 degrees high at 16:9, as the goals are read; or, for the worst
// case no camera has, with a frustum that sees every direction.

#include "kv_gpu/instance.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_render/world/meshes.hpp"
#include "kv_test/mesh_world.hpp"

#include <benchmark/benchmark.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::Mesh;
using kv_render::world::frustum::Frustum;

constexpr std::array<double, 3> camera{8.5, 74.5, 8.5};

struct Gpu {
  kv_gpu::Instance instance;
  std::optional<kv_gpu::Device> device;
  std::optional<kv_gpu::Queue> queue;

  Gpu() {
    auto adapter = instance.request_adapter();
    if (!adapter) return;
    auto made = adapter->request_device({"bench", adapter->limits()});
    if (!made) return;
    device = std::move(*made);
    queue = device->queue();
  }
};

Gpu& gpu() {
  static Gpu shared;
  return shared;
}

// A camera looking north along the horizon: 70 degrees high, 16:9,
// infinite reversed depth.
Frustum looking_north() {
  const float f = 1 / std::tan(glm::radians(35.0f)), aspect = 16.0f / 9.0f;
  const glm::mat4 projection(glm::vec4(f / aspect, 0, 0, 0), glm::vec4(0, f, 0, 0), glm::vec4(0, 0, 0, -1),
                             glm::vec4(0, 0, 0.05f, 0));
  return Frustum(projection);
}

// World meshes holding the terrain within `reach` columns of the camera's.
kv_render::world::WorldMeshes& terrain(std::int32_t reach) {
  static std::map<std::int32_t, std::unique_ptr<kv_render::world::WorldMeshes>> made;
  auto& meshes = made[reach];
  if (meshes) return *meshes;
  const auto registry = kv_test::mesh_registry();
  const auto mesher = std::make_shared<const kv_render::mesh::Mesher>(
      registry, std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  kv_core::world::World world;
  kv_test::load_columns(world, {-1, -1}, {1, 1});
  kv_test::fill_section(world, {0, 4, 0}, kv_test::surface(*registry));
  const std::uint64_t surface_mask =
      mesher->mesh(*kv_render::mesh::snapshot::Snapshot::capture(world, *registry, {0, 4, 0}), true).visibility;

  const kv_gpu::Device& device = *gpu().device;
  kv_render::buffers::QuadIndices quad_indices(device, 1);
  meshes = std::make_unique<kv_render::world::WorldMeshes>(device, mesher);
  Mesh one_quad;
  one_quad.solid.resize(4);
  for (std::int32_t z = -reach; z <= reach; ++z) {
    for (std::int32_t x = -reach; x <= reach; ++x) {
      meshes->columns[{x, z}] = 0;
      for (std::int32_t y = 0; y < 4; ++y) meshes->sections[{x, y, z}].mesh.visibility = 0;
      Mesh surface = one_quad;
      surface.visibility = surface_mask;
      meshes->sections[{x, 4, z}].mesh = kv_render::world::gpu_mesh::upload(device, quad_indices, std::move(surface));
    }
  }
  return *meshes;
}

void BM_FindVisible(benchmark::State& state) {
  if (!gpu().device) return state.SkipWithError("no GPU device");
  const auto distance = static_cast<std::uint32_t>(state.range(0));
  const bool everywhere = state.range(1) != 0;
  kv_render::world::WorldMeshes& meshes = terrain(static_cast<std::int32_t>(distance) + 1);
  const Frustum frustum = everywhere ? Frustum() : looking_north();
  for (auto _ : state) meshes.find_visible(*gpu().device, *gpu().queue, frustum, camera, distance);
  state.counters["visible"] = static_cast<double>(meshes.visible.size());
  state.counters["goal_ms"] = distance <= 12 ? 0.3 : 2.0;
}
BENCHMARK(BM_FindVisible)
    ->ArgNames({"distance", "sees_everywhere"})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({34, 0})
    ->Args({34, 1})
    ->Unit(benchmark::kMillisecond);

// 4,096 quads spread through a section; the camera steps half a block back
// and forth, so that every sort finds it moved enough.
void BM_TranslucentSort(benchmark::State& state) {
  if (!gpu().device) return state.SkipWithError("no GPU device");
  Mesh mesh;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(0, 15 * 1024);
  for (int quad = 0; quad < 4096; ++quad) {
    kv_render::mesh::vertex::BlockVertex first, third;
    first.pos_layer = {static_cast<std::int16_t>(at(random)), static_cast<std::int16_t>(at(random)),
                       static_cast<std::int16_t>(at(random)), 0};
    third = first;
    third.pos_layer[0] = static_cast<std::int16_t>(third.pos_layer[0] + 1024);
    third.pos_layer[1] = static_cast<std::int16_t>(third.pos_layer[1] + 1024);
    mesh.translucent.insert(mesh.translucent.end(), {first, first, third, third});
  }
  kv_render::buffers::QuadIndices quad_indices(*gpu().device, 1);
  auto section = kv_render::world::gpu_mesh::upload(*gpu().device, quad_indices, std::move(mesh));
  bool step = false;
  for (auto _ : state) {
    section.translucent->sort(*gpu().queue, glm::vec3(step ? 8.5f : 8.0f, 9, 7));
    step = !step;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
  state.counters["goal_ms"] = 0.3;
}
BENCHMARK(BM_TranslucentSort)->Unit(benchmark::kMillisecond);

void BM_FrustumSees(benchmark::State& state) {
  const Frustum frustum = looking_north();
  std::vector<glm::vec3> corners;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> at(-200, 200);
  for (int box = 0; box < 1024; ++box) corners.emplace_back(at(random), at(random), at(random));
  std::size_t seen = 0;
  for (auto _ : state) {
    for (const glm::vec3 low : corners) seen += frustum.sees(low, low + 16.0f);
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_FrustumSees);

}  // namespace
