#pragma once

// A self-contained copy of what meshing one section reads: the 16³ cells with
// a one-cell border of states and light, the biomes of a wider square for the
// tint blend, and the block entities the shapes and extras draw. Captured on
// the thread that owns the world, then moved to a meshing thread, which never
// touches the world again.

#include "kv_core/blockentity.hpp"
#include "kv_core/world.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh::snapshot {

using kv_core::block::StateId;
using kv_core::math::BlockPos;

// Local coordinates run from -1 to 16 on every axis.
inline constexpr int side = 18;
inline constexpr std::size_t cell_count = side * side * side;
// From a cell's index to its neighbour's across each face (down, up, north,
// south, west, east).
inline constexpr std::array<std::ptrdiff_t, 6> face_steps{-side * side, side* side, -side, side, -1, 1};
// Biomes cover local x and z from -3 to 18.
inline constexpr int biome_side = 22;
inline constexpr std::size_t biome_count = biome_side * biome_side;

// A cell whose chunk is not loaded, or that lies below the world.
inline constexpr StateId unloaded = 0xFFFF;
// Sky 15, block 0: the light of every cell the snapshot does not hold.
inline constexpr std::uint8_t open_sky = 240;

// The biome tints of one mesh, each table filled when first asked for: one
// table each for grass, foliage and water, indexed z × 16 + x.
struct TintCache {
  std::array<std::array<std::uint32_t, 256>, 3> colors{};
  std::array<bool, 3> filled{};
};

struct CellLess {
  bool operator()(const BlockPos& a, const BlockPos& b) const {
    if (a.y != b.y) return a.y < b.y;
    if (a.z != b.z) return a.z < b.z;
    return a.x < b.x;
  }
};

class Snapshot final : public kv_core::world::BlockSource {
 public:
  std::array<StateId, cell_count> blocks;
  std::array<std::uint8_t, cell_count> light;  // sky in the high four bits, block in the low
  std::array<std::uint8_t, biome_count> biomes;
  std::map<BlockPos, kv_core::blockentity::BlockEntity, CellLess> entities;  // by local cell 0..15
  BlockPos position{};  // in sections: the section covers 16 × position .. 16 × position + 15

  // The section's snapshot; none when there is nothing to mesh: its column is
  // not loaded, its y is outside 0..15, or its section is absent or all air.
  static std::optional<Snapshot> capture(const kv_core::world::World& world,
                                         const kv_core::registry::Registry& registry, BlockPos section);
  // Air everywhere under open sky, every biome `biome`, no entities.
  static Snapshot empty(BlockPos section, std::uint8_t biome);

  // The cell of local coordinates, each -1..16.
  static std::size_t index(int x, int y, int z) {
    return static_cast<std::size_t>((x + 1) + (z + 1) * side + (y + 1) * side * side);
  }
  static std::size_t index(BlockPos local) { return index(local.x, local.y, local.z); }
  static bool holds(BlockPos local) {
    return static_cast<unsigned>(local.x + 1) < side && static_cast<unsigned>(local.y + 1) < side &&
           static_cast<unsigned>(local.z + 1) < side;
  }

  // World positions: the stored state with `unloaded` read as air; air
  // outside the border.
  StateId block_at(BlockPos pos) const override {
    const StateId id = state(pos - origin());
    return id == unloaded ? 0 : id;
  }
  // Outside the border everything counts as loaded.
  bool loaded(BlockPos pos) const override { return state(pos - origin()) != unloaded; }

  // Local cells, read as stored: `unloaded` stays; air and open sky outside.
  StateId state(BlockPos local) const { return holds(local) ? blocks[index(local)] : 0; }
  std::uint8_t light_at(BlockPos local) const { return holds(local) ? light[index(local)] : open_sky; }
  const kv_core::blockentity::BlockEntity* entity(BlockPos local) const;
  BlockPos origin() const { return position * 16; }

  // The biome tint R | G << 8 | B << 16 of local column (x, z), 0..15, for tint
  // kind `kind` (0 none, 1 grass, 2 foliage, 3 water): the floor of the mean
  // over the 5 × 5 columns around it. Kind 0 is white.
  std::uint32_t tint(TintCache& cache, std::uint8_t kind, int x, int z) const {
    if (kind == 0) return 0xFFFFFF;
    const std::size_t table = std::min<std::size_t>(kind, 3) - 1;
    if (!cache.filled[table]) fill_tints(cache, table);
    return cache.colors[table][static_cast<std::size_t>((z & 15) * 16 + (x & 15))];
  }

 private:
  // Fills tint table `table` (grass, foliage, water) of the cache.
  void fill_tints(TintCache& cache, std::size_t table) const;
};

}  // namespace kv_render::mesh::snapshot
