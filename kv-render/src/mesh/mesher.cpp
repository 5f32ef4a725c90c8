#include "kv_render/mesh/mesher.hpp"

#include "emit.hpp"
#include "shapes/emitters.hpp"
#include "kv_core/physics.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/fluid.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <mutex>

namespace kv_render::mesh {

using kv_core::block::Block;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using snapshot::Snapshot;

struct Mesher::CacheCell {
  std::once_flag filled;
  std::vector<quad::Quad> quads;
  std::vector<Prepared> prepared;  // one a quad
  bool all_cullable = true;        // every quad has a cull face
};

Mesher::Mesher(std::shared_ptr<const kv_core::registry::Registry> registry,
               std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha, MesherSettings settings)
    : registry_(std::move(registry)), alpha_(std::move(alpha)), settings_(settings) {
  const std::uint32_t count = registry_->next_state();
  state_kinds_.resize(count);
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  for (std::uint32_t state = 0; state < count; ++state) {
    const auto id = static_cast<StateId>(state);
    const bool opaque = (registry_->flags_of(id) & opaque_cube) == opaque_cube;
    const Block& block = registry_->block_of(id);
    state_kinds_[state] = static_cast<std::uint8_t>(
        (opaque ? kind_opaque_cube : 0) | (shapes::rebuilt(block) ? kind_rebuilt : 0) |
        (block.shape.kind == ShapeKind::fluid ? kind_fluid : 0) |
        (kv_core::physics::is_water_plant(block) ? kind_water_plant : 0) |
        (extras::Extras::from_state(block) ? kind_extras : 0));
  }
  cache_ = std::make_unique<CacheCell[]>(count);
}

Mesher::~Mesher() = default;

const Mesher::CacheCell& Mesher::cached(StateId state, const Snapshot& snapshot) const {
  CacheCell& cell = cache_[state];
  std::call_once(cell.filled, [&] {
    shapes::shape_quads({*registry_, snapshot, registry_->block_of(state), state, nullptr, {0, 0, 0}, true},
                        cell.quads);
    const Block& block = registry_->block_of(state);
    cell.prepared.reserve(cell.quads.size());
    for (const quad::Quad& quad : cell.quads) {
      cell.prepared.push_back(prepare(*this, block, quad));
      cell.all_cullable = cell.all_cullable && quad.cull_face != quad::never_culled;
    }
  });
  return cell;
}

bool Mesher::buried(const Snapshot& snapshot, BlockPos cell) const {
  const auto at = static_cast<std::ptrdiff_t>(Snapshot::index(cell));
  bool hidden = true;
  for (const std::ptrdiff_t step : snapshot::face_steps) {
    const StateId next = snapshot.blocks[static_cast<std::size_t>(at + step)];
    hidden &= next == snapshot::unloaded || opaque_cube(next);
  }
  return hidden;
}

Mesh Mesher::mesh(const Snapshot& snapshot, bool smooth) const {
  Mesh mesh;
  Emitter emitter(*this, snapshot, smooth, mesh);
  std::vector<quad::Quad> quads;
  const std::uint32_t state_count = registry_->next_state();
  for (int y = 0; y < 16; ++y) {
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) {
        const BlockPos cell{x, y, z};
        const StateId state = snapshot.blocks[Snapshot::index(cell)];
        if (state == 0 || state == snapshot::unloaded || state >= state_count) continue;
        const Block& block = registry_->block_of(state);
        const std::uint8_t kind = state_kinds_[state];
        // Most cells add no extras: only ask those that may.
        if ((kind & kind_extras) || (!snapshot.entities.empty() && snapshot.entity(cell))) {
          mesh.extras.collect(snapshot, *registry_, cell, state);
        }
        if (kind & (kind_fluid | kind_water_plant)) {
          // A water plant stands in the water it finds beside or above it.
          const BlockPos pos = snapshot.origin() + cell;
          const std::uint64_t fluid = fluid::fluid_at(*registry_, snapshot, pos);
          if (fluid) {
            const Block& liquid = registry_->blocks[fluid::fluid_block(fluid)];
            quads.clear();
            fluid::fluid_quads(*registry_, snapshot, pos, quads);
            for (const quad::Quad& quad : quads) {
              emitter.emit(cell, state, liquid, quad, prepare(*this, liquid, quad), true);
            }
          }
          if (kind & kind_fluid) continue;
        }

        if (kind & kind_rebuilt) {
          quads.clear();
          shapes::shape_quads(
              {*registry_, snapshot, block, state, snapshot.entity(cell), snapshot.origin() + cell, true}, quads);
          for (const quad::Quad& quad : quads)
            emitter.emit(cell, state, block, quad, prepare(*this, block, quad), false);
        } else {
          const CacheCell& cached_cell = cached(state, snapshot);
          // Most blocks of a section are buried: skip their quads at once.
          if (cached_cell.all_cullable && buried(snapshot, cell)) continue;
          for (std::size_t i = 0; i < cached_cell.quads.size(); ++i) {
            emitter.emit(cell, state, block, cached_cell.quads[i], cached_cell.prepared[i], false);
          }
        }
      }
    }
  }
  mesh.visibility = visibility::face_graph(snapshot, *this);
  return mesh;
}

std::vector<quad::Quad> mesh_alone(const kv_core::registry::Registry& registry, StateId state,
                                   const kv_core::blockentity::BlockEntity* entity,
                                   std::span<const std::pair<BlockPos, StateId>> neighbours) {
  if (state >= registry.next_state()) return {};
  Snapshot snapshot = Snapshot::empty({0, 0, 0}, 0);
  snapshot.blocks[Snapshot::index(0, 0, 0)] = state;
  for (const auto& [pos, neighbour] : neighbours) {
    if (Snapshot::holds(pos)) snapshot.blocks[Snapshot::index(pos)] = neighbour;
  }
  std::vector<quad::Quad> quads;
  const Block& block = registry.block_of(state);
  if (block.shape.kind == ShapeKind::fluid) {
    fluid::fluid_quads(registry, snapshot, {0, 0, 0}, quads);
  } else {
    shapes::shape_quads({registry, snapshot, block, state, entity, {0, 0, 0}, false}, quads);
  }
  return quads;
}

}  // namespace kv_render::mesh
