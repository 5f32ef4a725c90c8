#pragma once

// Far terrain: cheap landscape meshes of the coarse column summaries beyond
// the loaded columns, one per region of 8 × 8 chunk columns. A stand-in until
// the far terrain lands: it holds its records, and marking columns and
// building do nothing, so no region is ever made or drawn.

#include "kv_core/world.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/buffers.hpp"

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include <cstdint>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::world::far {

// (rx, rz): chunk columns 8rx .. 8rx + 7 and 8rz .. 8rz + 7.
using RegionKey = kv_core::world::ChunkPos;
using RegionKeyHash = kv_core::world::ChunkPosHash;

struct Region {
  kv_gpu::Buffer vertices;  // "section", BlockVertex records
  std::uint32_t quads = 0;
  bool coarse = false;  // built of 8-block cells
};

struct FarTerrain {
  std::vector<RegionKey> visible;  // nearest first
  tsl::robin_map<RegionKey, Region, RegionKeyHash> regions;
  tsl::robin_map<RegionKey, std::uint64_t, RegionKeyHash> pending;  // waiting to be built, by change stamp
  tsl::robin_set<kv_core::world::ChunkPos, kv_core::world::ChunkPosHash> far_columns;  // as last seen
  std::uint64_t build_count = 0;

  // A chunk column came or went as blocks.
  void mark_column(std::int32_t, std::int32_t) {}
  // The per-frame upkeep.
  void build(const kv_gpu::Device&, buffers::QuadIndices&, const kv_core::world::World&,
             const kv_core::registry::Registry&, std::uint32_t /*settle_delay*/, double /*camera_x*/,
             double /*camera_z*/) {}
};

}  // namespace kv_render::world::far
