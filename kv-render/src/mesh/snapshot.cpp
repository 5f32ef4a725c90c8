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

  Snapshot snapshot = empty(section, 0);
  const std::uint32_t state_count = registry.next_state();
  for (int y = -1; y <= 16; ++y) {
    const int world_y = section.y * 16 + y;
    for (int z = -1; z <= 16; ++z) {
      std::size_t cell = index(-1, y, z);
      for (int x = -1; x <= 16; ++x, ++cell) {
        const Chunk* chunk = chunk_at(x, z);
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
          snapshot.blocks[cell] = id < state_count || id == unloaded ? id : 0;
          snapshot.light[cell] = from->light[at];
        }
      }
    }
  }

  for (int z = -3; z <= 18; ++z) {
    for (int x = -3; x <= 18; ++x) {
      const Chunk* chunk = chunk_at(x, z);
      const int column = chunk ? (z & 15) * 16 + (x & 15) : std::clamp(z, 0, 15) * 16 + std::clamp(x, 0, 15);
      snapshot.biomes[static_cast<std::size_t>((z + 3) * biome_side + x + 3)] =
          (chunk ? chunk : own)->biomes[static_cast<std::size_t>(column)];
    }
  }

  for (const auto& [key, entity] : own->block_entities) {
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

StateId Snapshot::block_at(BlockPos pos) const {
  const StateId id = state(pos - origin());
  return id == unloaded ? 0 : id;
}

bool Snapshot::loaded(BlockPos pos) const { return state(pos - origin()) != unloaded; }

const kv_core::blockentity::BlockEntity* Snapshot::entity(BlockPos local) const {
  const auto found = entities.find(local);
  return found == entities.end() ? nullptr : &found->second;
}

std::uint32_t Snapshot::tint(TintCache& cache, std::uint8_t kind, int x, int z) const {
  if (kind == 0) return 0xFFFFFF;
  const std::size_t table = std::min<std::size_t>(kind, 3) - 1;
  const auto column = static_cast<std::size_t>((z & 15) * 16 + (x & 15));
  if (cache.filled[table][column]) return cache.colors[table][column];

  std::uint32_t red = 0, green = 0, blue = 0;
  for (int dz = -2; dz <= 2; ++dz) {
    for (int dx = -2; dx <= 2; ++dx) {
      const int bx = std::clamp((x & 15) + dx, -3, 18);
      const int bz = std::clamp((z & 15) + dz, -3, 18);
      const kv_core::dimension::Biome& biome =
          kv_core::dimension::biome(biomes[static_cast<std::size_t>((bz + 3) * biome_side + bx + 3)]);
      const kv_core::Color color = table == 0 ? biome.grass : table == 1 ? biome.foliage : biome.water;
      red += color.r;
      green += color.g;
      blue += color.b;
    }
  }
  const std::uint32_t mean = red / 25 | (green / 25) << 8 | (blue / 25) << 16;
  cache.colors[table][column] = mean;
  cache.filled[table][column] = true;
  return mean;
}

}  // namespace kv_render::mesh::snapshot
