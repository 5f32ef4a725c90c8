#include "kv_render/mesh/mesher.hpp"

#include "emit.hpp"
#include "shapes/emitters.hpp"
#include "kv_core/physics.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/fluid.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <mutex>

namespace kv_render::mesh {

using kv_core::block::Block;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using snapshot::Snapshot;

Mesher::Mesher(std::shared_ptr<const kv_core::registry::Registry> registry,
               std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha, MesherSettings settings)
    : registry_(std::move(registry)), alpha_(std::move(alpha)), settings_(settings) {
  const std::uint32_t count = registry_->next_state();
  // Ids past the registry's are empty; `unloaded` hides what it touches.
  state_kinds_.assign(std::size_t{1} << 16, kind_empty);
  state_kinds_[snapshot::unloaded] = kind_empty | kind_hides;
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  for (std::uint32_t state = 0; state < count; ++state) {
    const auto id = static_cast<StateId>(state);
    const Block& block = registry_->block_of(id);
    const bool opaque = (registry_->flags_of(id) & opaque_cube) == opaque_cube;
    std::uint16_t kind = 0;
    if (opaque) kind |= kind_opaque_cube | kind_hides | (registry_->state_light[id] < 10 ? kind_occludes : 0);
    if (shapes::rebuilt(block)) kind |= kind_rebuilt;
    if (shapes::plants::moved_alone(block)) kind |= kind_moved;
    if (block.name == "snow" || block.name == "snow_block") kind |= kind_snow;
    if (state == 0) kind |= kind_empty;
    if (block.shape.kind == ShapeKind::fluid) kind |= kind_fluid;
    if (kv_core::physics::is_water_plant(block)) kind |= kind_water_plant;
    if (extras::Extras::from_state(block)) kind |= kind_extras;
    if (registry_->state_light[id] > 0) kind |= kind_emits;
    if (registry_->state_full_faces[id] != 0 || (block.flags & kv_core::block::flag::cull_same) ||
        block.shape.kind == ShapeKind::pane) {
      kind |= kind_culls;
    }
    state_kinds_[state] = kind;
  }
  // Above grass, an id past the registry's reads as its last state.
  if (count > 0 && (state_kinds_[count - 1] & kind_snow)) {
    std::fill(state_kinds_.begin() + count, state_kinds_.begin() + snapshot::unloaded, kind_empty | kind_snow);
  }
  fluids_ = std::make_unique<const fluid::FluidStates>(*registry_);
  cache_ = std::make_unique<CacheCell[]>(count);
}

Mesher::~Mesher() = default;

const Mesher::CacheCell& Mesher::cached(StateId state, const Snapshot& snapshot) const {
  CacheCell& cell = cache_[state];
  if (cell.ready.load(std::memory_order_acquire)) return cell;
  std::call_once(cell.filled, [&] {
    cell.block = &registry_->block_of(state);
    // A moved state's quads are kept as drawn alone, to be moved at each place.
    const bool in_world = !(state_kinds_[state] & kind_moved);
    shapes::shape_quads({*registry_, snapshot, *cell.block, state, nullptr, {0, 0, 0}, in_world}, cell.quads);
    cell.prepared.reserve(cell.quads.size());
    cell.left.resize(64);
    for (std::size_t i = 0; i < cell.quads.size(); ++i) {
      const quad::Quad& quad = cell.quads[i];
      const Prepared& prepared = cell.prepared.emplace_back(prepare(*this, *cell.block, quad));
      cell.all_cullable = cell.all_cullable && quad.cull_face != quad::never_culled;
      for (std::size_t hidden = 0; hidden < cell.left.size(); ++hidden) {
        if (quad.cull_face < 6 && (hidden >> quad.cull_face & 1)) continue;
        CacheCell::Left& left = cell.left[hidden];
        if (i < 32) left.quads |= std::uint32_t{1} << i;
        left.vertices[static_cast<std::size_t>(prepared.list)] += quad.flags & quad::flag::double_sided ? 8 : 4;
      }
    }
    cell.ready.store(true, std::memory_order_release);
  });
  return cell;
}

Mesh Mesher::mesh(const Snapshot& snapshot, bool smooth) const {
  Mesh mesh;
  Emitter emitter(*this, snapshot, smooth, mesh);
  // First the cells with quads to emit and about how many vertices each list
  // takes, so that the lists are sized once.
  std::vector<Visible> visible;
  visible.reserve(16 * 16 * 16);  // one a cell at most: never grown
  std::array<std::size_t, 3> expected{};
  std::vector<Placed> placed;
  std::vector<quad::Quad> quads;
  visibility::OpenRows open;  // for the mask
  const auto place = [&](const Block& block, const quad::Quad& quad, const Prepared& prepared, bool fluid) -> Placed& {
    // A section with such quads has some dozens to hundreds: growing from
    // one would copy them over and over.
    if (placed.empty()) placed.reserve(256);
    expected[static_cast<std::size_t>(prepared.list)] += quad.flags & quad::flag::double_sided ? 8 : 4;
    return placed.emplace_back(Placed{&block, quad, prepared, fluid});
  };
  const auto place_built = [&](const Block& block, bool fluid) {
    for (const quad::Quad& quad : quads) place(block, quad, prepare(*this, block, quad), fluid);
  };
  for (int y = 0; y < 16; ++y) {
    for (int z = 0; z < 16; ++z) {
      // The row's cells with something to mesh, walked by their bits: air
      // and blocks alternate along a row as a branch predictor cannot guess.
      const std::size_t row = Snapshot::index(0, y, z);
      std::uint32_t cells = 0, open_cells = 0;
      for (std::size_t x = 0; x < 16; ++x) {
        const std::uint16_t kind = state_kinds_[snapshot.blocks[row + x]];
        cells |= std::uint32_t{!(kind & kind_empty)} << x;
        open_cells |= std::uint32_t{!(kind & kind_opaque_cube)} << x;
      }
      open[static_cast<std::size_t>(y * 16 + z)] = open_cells;
      for (; cells != 0; cells &= cells - 1) {
        const int x = std::countr_zero(cells);
        const std::size_t at = row + static_cast<std::size_t>(x);
        const StateId state = snapshot.blocks[at];
        const std::uint16_t kind = state_kinds_[state];
        // Most cells add no extras: only ask those that may.
        if ((kind & kind_extras) || (!snapshot.entities.empty() && snapshot.entity({x, y, z}))) {
          mesh.extras.collect(snapshot, *registry_, {x, y, z}, state);
        }
        // Quads built at this cell's place, drawn before its cached ones.
        std::uint32_t placed_here = 0;
        if (kind & (kind_fluid | kind_water_plant | kind_rebuilt)) {
          const std::size_t placed_before = placed.size();
          const BlockPos pos = snapshot.origin() + BlockPos{x, y, z};
          if (kind & (kind_fluid | kind_water_plant)) {
            // A water plant stands in the water it finds beside or above it.
            if (const std::uint64_t fluid = fluids_->at(state, snapshot, pos)) {
              quads.clear();
              fluid::fluid_quads(*fluids_, snapshot, pos, quads);
              place_built(registry_->blocks[fluid::fluid_block(fluid)], true);
            }
          }
          if (kind & kind_moved) {
            const CacheCell& alone = cached(state, snapshot);
            const glm::vec3 offset = shapes::plants::moved_by(*alone.block, pos);
            for (std::size_t i = 0; i < alone.quads.size(); ++i) {
              Placed& moved = place(*alone.block, alone.quads[i], alone.prepared[i], false);
              if (offset == glm::vec3(0)) continue;
              // Off the 1/1024 grid once moved, and flat-lit: only the corners change.
              shapes::offset_corners(moved.quad.corners, offset);
              moved.prepared.in_cell = moved.prepared.cube = false;
            }
          } else if ((kind & kind_rebuilt) && !(kind & kind_fluid)) {
            const Block& block = registry_->block_of(state);
            quads.clear();
            shapes::shape_quads({*registry_, snapshot, block, state, snapshot.entity({x, y, z}), pos, true}, quads);
            place_built(block, false);
          }
          placed_here = static_cast<std::uint32_t>(placed.size() - placed_before);
        }
        const auto cell = [&](std::uint8_t hidden, bool cached) {
          const auto small = [](auto value) { return static_cast<std::uint8_t>(value); };
          return Visible{static_cast<std::uint16_t>(at), state, small(x), small(y), small(z), hidden, cached,
                         placed_here};
        };
        if (kind & (kind_rebuilt | kind_fluid)) {
          if (placed_here != 0) visible.push_back(cell(0, false));
          continue;
        }
        const CacheCell& cached_cell = cached(state, snapshot);
        const std::uint8_t hidden = emitter.hidden_faces(at);
        // Most blocks of a section are buried: skip their quads at once, but
        // not the water a water plant stands in.
        if (cached_cell.all_cullable && hidden == 0x3F && placed_here == 0) continue;
        visible.push_back(cell(hidden, true));
        const CacheCell::Left& left = cached_cell.left[hidden];
        for (std::size_t list = 0; list < 3; ++list) expected[list] += left.vertices[list];
      }
    }
  }

  emitter.expect(expected);
  emitter.emit_cells(visible, placed);
  emitter.finish();
  mesh.visibility = visibility::face_graph(open);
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
