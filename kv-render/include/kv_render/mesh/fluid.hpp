#pragma once

// Water and lava: which fluid a cell holds, and the quads of its sloped,
// flowing surface, its sides and its bottom. Seagrass and other water plants
// hold the water around them.

#include "kv_core/world.hpp"
#include "kv_render/mesh/quad.hpp"

#include <cstdint>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh::snapshot {
class Snapshot;
}

namespace kv_render::mesh::fluid {

// The fluid a cell holds, packed: bit 0 set when it holds one, bits 16..31
// the fluid's block id, bits 32..39 its level (0 for a source). 0 for none.
std::uint64_t fluid_at(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& source,
                       kv_core::math::BlockPos pos);

// The block id and level of a packed fluid_at value.
inline std::uint16_t fluid_block(std::uint64_t fluid) { return static_cast<std::uint16_t>(fluid >> 16); }
inline std::uint8_t fluid_level(std::uint64_t fluid) { return static_cast<std::uint8_t>(fluid >> 32); }

// fluid_at for every state of a registry, worked out once, for a mesher that
// asks about many cells: only a water plant still looks at its neighbours.
class FluidStates {
 public:
  explicit FluidStates(const kv_core::registry::Registry& registry);

  const kv_core::registry::Registry& registry() const { return registry_; }
  // What fluid_at gives for the cell at `pos`, which holds `state`.
  std::uint64_t at(kv_core::block::StateId state, const kv_core::world::BlockSource& source,
                   kv_core::math::BlockPos pos) const {
    if (state < by_state_.size() && by_state_[state] != water_plant) return by_state_[state];
    return fluid_at(registry_, source, pos);
  }

 private:
  // Set in place of a packed fluid, which never has bit 1 set.
  static constexpr std::uint64_t water_plant = 2;
  const kv_core::registry::Registry& registry_;
  std::vector<std::uint64_t> by_state_;
};

// The height (0..1) of the surface of fluid `block` at one top corner of the
// cell at `pos`; `dx` and `dz` are each -1 or +1.
float corner_height(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& source,
                    kv_core::math::BlockPos pos, int dx, int dz, std::uint16_t block);

// Appends the quads of the fluid in the cell at `pos`; none when it holds no
// fluid. Every quad is flat-lit and never culled.
void fluid_quads(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& source,
                 kv_core::math::BlockPos pos, std::vector<quad::Quad>& quads);
// The same in a snapshot, asking `states` what each cell holds.
void fluid_quads(const FluidStates& states, const snapshot::Snapshot& snapshot, kv_core::math::BlockPos pos,
                 std::vector<quad::Quad>& quads);

}  // namespace kv_render::mesh::fluid
