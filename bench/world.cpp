// World reads on the mesher's and the camera's hot paths: block look-ups in a
// 16-chunk world, ray tests against boxes, and outline and collision queries
// of blocks that read their neighbours.

#include "kv_core/math.hpp"
#include "kv_core/physics.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"
#include "kv_core/world.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace kv_core;
using block::Prop;
using block::ShapeKind;
using block::StateId;
using math::BlockPos;

constexpr std::uint32_t opaque_cube = block::flag::solid | block::flag::opaque | block::flag::opaque_too |
                                      block::flag::full_cube;

block::BlockId add(registry::Registry& registry, const char* name, ShapeKind shape, block::Props props,
                   std::uint32_t flags) {
  block::Block block;
  block.name = name;
  block.shape.kind = shape;
  block.props = props;
  block.flags = flags;
  block.state_count = static_cast<std::uint16_t>(block::state_count(props));
  return registry::push_block(registry, std::move(block));
}

// Four by four chunks filled up to y 80 with stone, fences, walls, panes and
// stairs of every facing, in a fixed random pattern.
struct Scene {
  registry::Registry registry{pixel::Palette{}};
  world::World world;
  std::vector<StateId> states;

  Scene() {
    states.push_back(registry.blocks[add(registry, "stone", ShapeKind::cube, {}, opaque_cube)].first_state);
    for (ShapeKind shape : {ShapeKind::fence, ShapeKind::wall, ShapeKind::pane}) {
      states.push_back(registry.blocks[add(registry, "joined", shape, {}, block::flag::solid)].first_state);
    }
    const block::BlockId stairs = add(registry, "stairs", ShapeKind::stairs, {Prop::facing, Prop::half}, block::flag::solid);
    for (StateId i = 0; i < 8; ++i) states.push_back(static_cast<StateId>(registry.blocks[stairs].first_state + i));
    states.push_back(0);
    states.push_back(0);

    std::mt19937 random(15);
    for (std::int32_t cx = 0; cx < 4; ++cx) {
      for (std::int32_t cz = 0; cz < 4; ++cz) {
        auto chunk = std::make_unique<world::Chunk>();
        for (std::size_t s = 0; s < 5; ++s) {
          auto section = std::make_unique<world::ChunkSection>();
          for (StateId& state : section->states) state = states[random() % states.size()];
          section->block_count = 4096;
          chunk->sections[s] = std::move(section);
        }
        world.chunks[{cx, cz}] = std::move(chunk);
      }
    }
  }
};

const Scene& scene() {
  static const Scene built;
  return built;
}

// Cells in the order a mesher visits them: x fastest, then z, then y.
std::vector<BlockPos> sweep(std::int32_t bottom, std::int32_t top) {
  std::vector<BlockPos> out;
  for (std::int32_t y = bottom; y < top; ++y) {
    for (std::int32_t z = 0; z < 64; ++z) {
      for (std::int32_t x = 0; x < 64; ++x) out.push_back({x, y, z});
    }
  }
  return out;
}

// Cells picked at random, as particles and entities touch them.
std::vector<BlockPos> scattered(std::size_t count, std::int32_t top) {
  std::mt19937 random(7);
  std::vector<BlockPos> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back({static_cast<std::int32_t>(random() % 64), static_cast<std::int32_t>(random() % top),
                   static_cast<std::int32_t>(random() % 64)});
  }
  return out;
}

// Runs `query` on every cell once per iteration and reports queries per second.
template <typename Query>
void per_cell(benchmark::State& state, const std::vector<BlockPos>& cells, Query query) {
  for (auto _ : state) {
    std::size_t sum = 0;
    for (BlockPos cell : cells) sum += query(cell);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells.size()));
}

void block_at_sweep(benchmark::State& state) {
  const world::World& world = scene().world;
  per_cell(state, sweep(0, 80), [&](BlockPos cell) { return world.block_at(cell); });
}
BENCHMARK(block_at_sweep);

void block_at_scattered(benchmark::State& state) {
  const world::World& world = scene().world;
  per_cell(state, scattered(4096, 256), [&](BlockPos cell) { return world.block_at(cell); });
}
BENCHMARK(block_at_scattered);

// Through the interface, as the shape and wire code read.
void block_at_through_source(benchmark::State& state) {
  const world::BlockSource& source = scene().world;
  per_cell(state, scattered(4096, 256), [&](BlockPos cell) { return source.block_at(cell); });
}
BENCHMARK(block_at_through_source);

void light(benchmark::State& state) {
  const world::World& world = scene().world;
  per_cell(state, scattered(4096, 256), [&](BlockPos cell) { return world.light(cell).sky; });
}
BENCHMARK(light);

void ray(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> spread(-2, 3);
  struct Ray {
    glm::dvec3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 1024; ++i) {
    rays.push_back({{spread(random), spread(random), spread(random)}, {spread(random), spread(random), spread(random)}});
  }
  const math::DBox box{{0, 0, 0}, {1, 1, 1}};
  for (auto _ : state) {
    int hits = 0;
    for (const Ray& r : rays) hits += box.ray(r.origin, r.direction).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
}
BENCHMARK(ray);

void outline_with_neighbours(benchmark::State& state) {
  const Scene& s = scene();
  per_cell(state, sweep(32, 34),
           [&](BlockPos cell) { return shapes::outline(s.registry, s.world, cell, s.world.block_at(cell)).size(); });
}
BENCHMARK(outline_with_neighbours);

void connections(benchmark::State& state) {
  const Scene& s = scene();
  per_cell(state, sweep(32, 34),
           [&](BlockPos cell) { return shapes::connections(s.registry, s.world, cell, ShapeKind::wall)[0]; });
}
BENCHMARK(connections);

// The boxes around a player-sized body: 2 by 4 by 2 cells of collision.
void block_boxes(benchmark::State& state) {
  const Scene& s = scene();
  std::vector<math::DBox> out;
  per_cell(state, scattered(256, 70), [&](BlockPos cell) {
    const glm::dvec3 feet = glm::dvec3(cell) + glm::dvec3(0.3, 0.0, 0.3);
    physics::block_boxes(s.registry, s.world, {feet, feet + glm::dvec3(0.6, 1.8, 0.6)}, out);
    return out.size();
  });
}
BENCHMARK(block_boxes);

}  // namespace
