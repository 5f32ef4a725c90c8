#pragma once

// Far terrain: cheap landscape meshes of the coarse column summaries beyond
// the loaded columns, one per region of 8 × 8 chunk columns (128 × 128
// blocks), built of flat-topped boxes 4 blocks wide, or 8 from 56 chunks out.
// The world meshes mark columns as they come and go, build once a frame
// (regions wait a few builds after their last change, nearest first, a
// budget a frame) and pick the visible regions after the section walk.
//
//   far.build(device, quad_indices, world, registry, 6, camera[0], camera[2]);
//   far.find_visible(camera, far_radius, frustum);

#include "kv_core/world.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/buffers.hpp"
#include "kv_render/mesh/vertex.hpp"
#include "kv_render/world/frustum.hpp"

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::world::far {

// (rx, rz): chunk columns 8rx .. 8rx + 7 and 8rz .. 8rz + 7.
using RegionKey = kv_core::world::ChunkPos;
using RegionKeyHash = kv_core::world::ChunkPosHash;

// The chunk column holding a camera position in blocks.
kv_core::world::ChunkPos camera_column(double x, double z);
// Chunk columns between the camera's column and the region's nearest column
// along the worse axis; 0 inside the region.
std::int64_t chunk_distance(RegionKey region, kv_core::world::ChunkPos camera);

// The region's boxes, positions relative to its instance origin (its centre
// at height 128) and scaled down by 8: cells of `cell_size` (4 or 8) blocks
// of every column the world holds only as a summary.
std::vector<mesh::vertex::BlockVertex> region_mesh(const kv_core::world::World& world,
                                                   const kv_core::registry::Registry& registry, RegionKey region,
                                                   std::int32_t cell_size);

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

  // A chunk column came or went as blocks, or its summary did: its region
  // and those of its four side neighbours wait to be rebuilt.
  void mark_column(std::int32_t x, std::int32_t z);
  // The per-frame upkeep: follows the world's summaries, and builds the
  // nearest regions whose last change is `settle_delay` builds old, about 3
  // near or 12 far ones a frame.
  void build(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const kv_core::world::World& world,
             const kv_core::registry::Registry& registry, std::uint32_t settle_delay, double camera_x, double camera_z);
  // The regions within `radius` chunks that the frustum sees, nearest first
  // (then by rx, rz).
  void find_visible(const std::array<double, 3>& camera, std::uint32_t radius, const frustum::Frustum& frustum);
};

}  // namespace kv_render::world::far
