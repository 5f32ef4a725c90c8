/*
 * Answers per-column questions about loaded chunks: biome, block entity at a position and highest
 * nonzero state. Each one returns 0, null or -1 when the chunk is not loaded.
 */
#include "kv_core/world.hpp"

namespace kv_core::world {

std::uint8_t World::biome(std::int32_t x, std::int32_t z) const {
  const Chunk* column = chunk(ChunkPos::of({x, 0, z}));
  // Local z goes in the high four bits and local x in the low four. The & 15 also maps negative
  // world coordinates correctly, so x = -1 gives 15.
  return column ? column->biomes[static_cast<std::size_t>((z & 15) << 4 | (x & 15))] : 0;
}

const BlockEntity* World::block_entity(BlockPos pos) const {
  const Chunk* column = chunk(ChunkPos::of(pos));
  if (!column) return nullptr;
  const auto found = column->block_entities.find(Chunk::entity_key(pos));
  return found == column->block_entities.end() ? nullptr : &found->second;
}

std::int32_t World::top_y(std::int32_t x, std::int32_t z) const {
  const Chunk* column = chunk(ChunkPos::of({x, 0, z}));
  if (!column) return -1;
  // Scans sections 15 down to 0 and skips missing or empty ones. For example, section 4 at local y
  // 7 returns 4*16+7 = 71.
  for (std::int32_t section_y = 15; section_y >= 0; --section_y) {
    const ChunkSection* section = column->sections[static_cast<std::size_t>(section_y)].get();
    if (!section || section->block_count == 0) continue;
    for (std::int32_t y = 15; y >= 0; --y) {
      if (section->states[ChunkSection::index({x, y, z})] != 0) return section_y * 16 + y;
    }
  }
  return -1;
}

}  // namespace kv_core::world
