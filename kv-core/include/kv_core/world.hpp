#pragma once

// The loaded part of a game world: columns of 16 by 256 by 16 blocks, each cut
// into sixteen optional sections with a state and a light byte per block.
// Only reads live here; the side that owns a world fills `World::chunks`.

#include "kv_core/block.hpp"
#include "kv_core/blockentity.hpp"
#include "kv_core/far.hpp"
#include "kv_core/math.hpp"

#include <tsl/robin_map.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace kv_core::world {

using block::StateId;
using blockentity::BlockEntity;
using math::BlockPos;

// Where the shape, collision, wire and mesher code read blocks from, so that
// they work the same on a world and on a mesher's snapshot of one.
class BlockSource {
 public:
  // The state at `pos`; 0 (air) for every cell the source does not hold.
  virtual StateId block_at(BlockPos pos) const = 0;
  // Whether blocks at `pos` are known.
  virtual bool loaded(BlockPos pos) const = 0;

 protected:
  ~BlockSource() = default;
};

struct Light {
  std::uint8_t sky = 0;
  std::uint8_t block = 0;

  friend bool operator==(const Light&, const Light&) = default;
};

// Sixteen layers of a chunk; section i holds y from 16 i to 16 i + 15.
struct ChunkSection {
  std::array<StateId, 4096> states{};
  std::array<std::uint8_t, 4096> light{};  // sky light in the high four bits, block light in the low
  std::uint16_t block_count = 0;  // non-air blocks, kept by whoever fills the section; 0 reads as all air

  // The entry of `pos` in `states` and `light`.
  static std::size_t index(BlockPos pos) {
    return static_cast<std::size_t>((pos.y & 15) << 8 | (pos.z & 15) << 4 | (pos.x & 15));
  }
};

struct Chunk {
  std::unordered_map<std::uint32_t, BlockEntity> block_entities;  // by entity_key
  std::array<std::unique_ptr<ChunkSection>, 16> sections;  // absent = all air
  std::array<std::uint8_t, 256> biomes{};  // by (z & 15) * 16 + (x & 15)

  // The key of `pos` in `block_entities`; y is taken unmasked.
  static std::uint32_t entity_key(BlockPos pos) {
    return static_cast<std::uint32_t>(pos.y) << 8 | static_cast<std::uint32_t>((pos.z & 15) << 4 | (pos.x & 15));
  }
};

// Chunk column coordinates: (x >> 4, z >> 4) of a block position.
struct ChunkPos {
  std::int32_t x = 0;
  std::int32_t z = 0;

  static ChunkPos of(BlockPos pos) { return {pos.x >> 4, pos.z >> 4}; }
  friend bool operator==(const ChunkPos&, const ChunkPos&) = default;
};

struct ChunkPosHash {
  std::size_t operator()(ChunkPos pos) const {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.x)) << 32 |
                              static_cast<std::uint32_t>(pos.z);
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 32);
  }
};

class World final : public BlockSource {
 public:
  // Absent = not loaded. An open-addressing map with power-of-two buckets: the
  // look-up is a multiply, a mask and usually one probe.
  tsl::robin_map<ChunkPos, std::unique_ptr<Chunk>, ChunkPosHash> chunks;
  // The coarse summaries of columns, drawn as far terrain wherever the
  // column is not in `chunks`.
  tsl::robin_map<ChunkPos, far::FarChunk, ChunkPosHash> far_chunks;

  // Air above y 255, below 0, in an absent section and in an unloaded chunk.
  StateId block_at(BlockPos pos) const override {
    const ChunkSection* section = section_at(pos);
    return section ? section->states[ChunkSection::index(pos)] : 0;
  }
  // Whether the column of `pos` is loaded; y is not looked at.
  bool loaded(BlockPos pos) const override { return chunk(ChunkPos::of(pos)) != nullptr; }
  bool is_loaded(BlockPos pos) const { return loaded(pos); }

  // (0, 0) below y 0; open sky (15, 0) above y 255, in an absent section and
  // in an unloaded chunk.
  Light light(BlockPos pos) const {
    if (pos.y < 0) return {0, 0};
    const ChunkSection* section = section_at(pos);
    if (!section) return {15, 0};
    const std::uint8_t byte = section->light[ChunkSection::index(pos)];
    return {static_cast<std::uint8_t>(byte >> 4), static_cast<std::uint8_t>(byte & 15)};
  }

  // The column's biome index; 0 when the chunk is not loaded.
  std::uint8_t biome(std::int32_t x, std::int32_t z) const;
  const BlockEntity* block_entity(BlockPos pos) const;
  const Chunk* chunk(ChunkPos pos) const {
    if (chunks.empty()) return nullptr;
    const auto found = chunks.find(pos);
    return found == chunks.end() ? nullptr : found->second.get();
  }
  // The y of the column's highest non-air block; -1 when it holds none or
  // the chunk is not loaded.
  std::int32_t top_y(std::int32_t x, std::int32_t z) const;

 private:
  // The section holding `pos`, or null when y is outside 0..255, the chunk is
  // not loaded or the section is absent.
  const ChunkSection* section_at(BlockPos pos) const {
    if (static_cast<std::uint32_t>(pos.y) > 255) return nullptr;
    const Chunk* column = chunk(ChunkPos::of(pos));
    return column ? column->sections[static_cast<std::size_t>(pos.y >> 4)].get() : nullptr;
  }
};

}  // namespace kv_core::world
