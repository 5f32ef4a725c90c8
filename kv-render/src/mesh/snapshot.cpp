/*
 * Copies what meshing one 16-block section needs out of the live world. That is the block states
 * and light of the section plus a one-block border, biome ids for three columns beyond each side,
 * and the section's block entities. Border cells come from the 3 × 3 chunks around the section,
 * and cells in missing chunks are marked unloaded. fill_tints later averages the copied biome ids
 * into per-column tint colours for one cache table.
 */
#include "kv_render/mesh/snapshot.hpp"

#include "kv_core/dimension.hpp"
#include "kv_core/registry.hpp"

#include <algorithm>

namespace kv_render::mesh::snapshot {

using kv_core::world::Chunk;
using kv_core::world::ChunkSection;

namespace {

// The chunk of the 3 × 3 around the section that covers local coordinate
// `local` (-16..31) on one axis: 0 west or north of it, 1 its own, 2 beyond.
int neighbour_of(int local) { return local < 0 ? 0 : local < 16 ? 1 : 2; }

}  // namespace

std::optional<Snapshot> Snapshot::capture(const kv_core::world::World& world,
                                          const kv_core::registry::Registry& registry, BlockPos section) {
  // A chunk holds only section heights 0..15. An absent or empty section yields no snapshot, so
  // nothing is meshed for it.
  if (section.y < 0 || section.y >= 16) return std::nullopt;
  const Chunk* own = world.chunk({section.x, section.z});
  if (!own) return std::nullopt;
  const ChunkSection* middle = own->sections[static_cast<std::size_t>(section.y)].get();
  if (!middle || middle->block_count == 0) return std::nullopt;

  std::array<const Chunk*, 9> chunks{};  // by (dz + 1) × 3 + (dx + 1)
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      chunks[static_cast<std::size_t>((dz + 1) * 3 + dx + 1)] = world.chunk({section.x + dx, section.z + dz});
    }
  }
  const auto chunk_at = [&](int x, int z) {
    return chunks[static_cast<std::size_t>(neighbour_of(z) * 3 + neighbour_of(x))];
  };

  // Starting from empty means cells the loop skips keep block 0 and open-sky light. These are
  // heights from 256 up and sections a neighbour chunk has not allocated.
  Snapshot snapshot = empty(section, 0);
  const std::uint32_t state_count = registry.next_state();
  for (int y = -1; y <= 16; ++y) {
    const int world_y = section.y * 16 + y;
    for (int z = -1; z <= 16; ++z) {
      // cell steps by one per x, so index must place neighbouring x cells next to each other.
      std::size_t cell = index(-1, y, z);
      for (int x = -1; x <= 16; ++x, ++cell) {
        const Chunk* chunk = chunk_at(x, z);
        // Below the world a cell is unloaded and dark. In a missing chunk it is unloaded but keeps
        // the open-sky light set by empty.
        if (world_y < 0) {
          snapshot.blocks[cell] = unloaded;
          snapshot.light[cell] = 0;
        } else if (!chunk) {
          snapshot.blocks[cell] = unloaded;
        } else if (world_y < 256) {
          const ChunkSection* from = chunk->sections[static_cast<std::size_t>(world_y >> 4)].get();
          if (!from) continue;
          const std::size_t at = ChunkSection::index({x, world_y, z});
          const StateId id = from->states[at];
          // State ids the registry does not know, other than unloaded, become 0.
          snapshot.blocks[cell] = id < state_count || id == unloaded ? id : 0;
          snapshot.light[cell] = from->light[at];
        }
      }
    }
  }

  for (int z = -3; z <= 18; ++z) {
    for (int x = -3; x <= 18; ++x) {
      const Chunk* chunk = chunk_at(x, z);
      // Where the neighbour chunk is missing, the own chunk's nearest edge column stands in. For
      // example, x = -2, z = 5 reads column 5 × 16 + 0 of the own chunk.
      const int column = chunk ? (z & 15) * 16 + (x & 15) : std::clamp(z, 0, 15) * 16 + std::clamp(x, 0, 15);
      snapshot.biomes[static_cast<std::size_t>((z + 3) * biome_side + x + 3)] =
          (chunk ? chunk : own)->biomes[static_cast<std::size_t>(column)];
    }
  }

  for (const auto& [key, entity] : own->block_entities) {
    // The key packs the section height above 4096 and y × 256 + z × 16 + x below it. Key 8211 is
    // section 2 with x = 3, y = 0, z = 1. Empty entries are skipped.
    if (key / 4096 != static_cast<std::uint32_t>(section.y) || std::holds_alternative<std::monostate>(entity)) {
      continue;
    }
    const BlockPos local{static_cast<int>(key & 15), static_cast<int>((key >> 8) & 15),
                         static_cast<int>((key >> 4) & 15)};
    snapshot.entities.emplace(local, entity);
  }
  return snapshot;
}

Snapshot Snapshot::empty(BlockPos section, std::uint8_t biome) {
  Snapshot snapshot;
  snapshot.blocks.fill(0);
  snapshot.light.fill(open_sky);
  snapshot.biomes.fill(biome);
  snapshot.position = section;
  return snapshot;
}

const kv_core::blockentity::BlockEntity* Snapshot::entity(BlockPos local) const {
  const auto found = entities.find(local);
  return found == entities.end() ? nullptr : &found->second;
}

// Marks the table filled, then writes one colour per section column: table 0 uses grass, 1
// foliage, anything else water. Each colour is the mean over the 5 × 5 biome columns centred on
// that column.
void Snapshot::fill_tints(TintCache& cache, std::size_t table) const {
  cache.filled[table] = true;
  const auto colour_of = [&](std::uint8_t id) {
    const kv_core::dimension::Biome& biome = kv_core::dimension::biome(id);
    return table == 0 ? biome.grass : table == 1 ? biome.foliage : biome.water;
  };
  // Most sections lie within one biome: every mean is its colour.
  if (std::all_of(biomes.begin(), biomes.end(), [&](std::uint8_t id) { return id == biomes[0]; })) {
    const kv_core::Color color = colour_of(biomes[0]);
    // Packs red in the low byte, then green, then blue, the same layout the averaged path writes.
    cache.colors[table].fill(std::uint32_t{color.r} | std::uint32_t{color.g} << 8 | std::uint32_t{color.b} << 16);
    return;
  }
  // The colours of every biome column, their sums over five columns along x,
  // then the sums of five of those along z: the 5 × 5 sums of every column.
  constexpr std::size_t channels = 3;
  std::array<std::array<std::uint32_t, channels>, biome_count> colours;
  for (std::size_t at = 0; at < biome_count; ++at) {
    const kv_core::Color color = colour_of(biomes[at]);
    colours[at] = {color.r, color.g, color.b};
  }
  // Column x of the section is biome column x + 3, its five x + 1 .. x + 5.
  std::array<std::array<std::uint32_t, channels>, biome_side * 16> rows{};
  // Sums each biome row along x. Section column x takes biome columns x + 1 .. x + 5, which are
  // centred on its own biome column x + 3.
  for (std::size_t z = 0; z < biome_side; ++z) {
    for (std::size_t x = 0; x < 16; ++x) {
      for (std::size_t dx = 1; dx <= 5; ++dx) {
        for (std::size_t c = 0; c < channels; ++c) rows[z * 16 + x][c] += colours[z * biome_side + x + dx][c];
      }
    }
  }
  for (std::size_t z = 0; z < 16; ++z) {
    for (std::size_t x = 0; x < 16; ++x) {
      std::array<std::uint32_t, channels> sum{};
      for (std::size_t dz = 1; dz <= 5; ++dz) {
        for (std::size_t c = 0; c < channels; ++c) sum[c] += rows[(z + dz) * 16 + x][c];
      }
      // Integer division truncates. Red 200 in ten columns and 100 in fifteen give (2000 + 1500) /
      // 25 = 140.
      cache.colors[table][z * 16 + x] = sum[0] / 25 | (sum[1] / 25) << 8 | (sum[2] / 25) << 16;
    }
  }
}

}  // namespace kv_render::mesh::snapshot
