/*
 * Keeps one GPU box mesh per far region, a square of 8 by 8 chunk columns, built from the world's
 * far column summaries. Each build call syncs the known far columns with the world, marks the
 * regions of changed columns and their neighbours as pending with the current build count, and
 * every 30th call also requeues regions whose detail level no longer fits their distance. Pending
 * regions that have waited settle_delay builds are then meshed nearest first within a per-frame
 * cell budget. find_visible later lists the built regions within a radius and the frustum, nearest
 * first, for drawing.
 */
#include "kv_render/world/far.hpp"

#include "kv_core/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>
#include <utility>

namespace kv_render::world::far {

namespace {

using kv_core::numeric::div_floor;
using kv_core::world::ChunkPos;

// Regions this many chunks away or nearer get 4-block cells, farther ones 8.
constexpr std::int64_t fine_reach = 55;
// How often the far columns are checked in full and the detail levels redone.
constexpr std::uint64_t check_every = 30;
// Cells a frame may turn into boxes; the last region may overrun it.
constexpr std::uint32_t cell_budget = 3072;

// (d, rx, rz): nearest first.
using Nearness = std::tuple<std::int64_t, std::int32_t, std::int32_t>;

// Ties in distance fall back to region x then z, so sorting by this tuple gives one fixed order.
Nearness nearness(RegionKey region, ChunkPos camera) { return {chunk_distance(region, camera), region.x, region.z}; }

}  // namespace

// Floors each coordinate, clamps it to the 32-bit range and floor-divides by 16, so x = -0.5 falls
// in column -1, not 0.
ChunkPos camera_column(double x, double z) {
  const auto column = [](double c) {
    return div_floor(kv_core::numeric::saturate_cast<std::int32_t>(std::floor(c)), 16);
  };
  return {column(x), column(z)};
}

// A region covers columns 8r to 8r + 7 on each axis; the gap is zero inside that span, and the
// larger axis gap is taken. Region x = 1 covers 8 to 15, so a camera in column 20 is 5 away.
std::int64_t chunk_distance(RegionKey region, ChunkPos camera) {
  const auto gap = [](std::int64_t r, std::int64_t c) {
    return std::max({8 * r - c, c - (8 * r + 7), std::int64_t{0}});
  };
  return std::max(gap(region.x, camera.x), gap(region.z, camera.z));
}

void FarTerrain::mark_column(std::int32_t x, std::int32_t z) {
  // The four neighbours are marked too, since a region's side faces depend on the heights of cells
  // across its edge; 64-bit sums keep x + 1 from overflowing at the edge of the 32-bit range.
  const std::array<std::array<std::int64_t, 2>, 5> columns{
      {{x, z}, {x - 1LL, z}, {x + 1LL, z}, {x, z - 1LL}, {x, z + 1LL}}};
  for (const auto [column_x, column_z] : columns) {
    const RegionKey region{static_cast<std::int32_t>(div_floor<std::int64_t>(column_x, 8)),
                           static_cast<std::int32_t>(div_floor<std::int64_t>(column_z, 8))};
    // Re-marking a pending region restamps it, so its settle wait starts over.
    pending.insert_or_assign(region, build_count);
  }
}

void FarTerrain::build(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices,
                       const kv_core::world::World& world, const kv_core::registry::Registry& registry,
                       std::uint32_t settle_delay, double camera_x, double camera_z) {
  ++build_count;
  // build_count rises first, so the first full check comes on the 30th call.
  const bool full_check = build_count % check_every == 0;

  // Equal sizes do not prove equal sets, so the periodic full check catches swaps the size test
  // misses.
  if (far_columns.size() != world.far_chunks.size() || full_check) {
    // Removed columns are gathered first so the set is not erased from while it is being iterated.
    std::vector<ChunkPos> gone;
    for (const ChunkPos column : far_columns) {
      if (!world.far_chunks.contains(column)) gone.push_back(column);
    }
    for (const ChunkPos column : gone) {
      far_columns.erase(column);
      mark_column(column.x, column.z);
    }
    for (const auto& [column, summary] : world.far_chunks) {
      if (far_columns.insert(column).second) mark_column(column.x, column.z);
    }
  }

  const ChunkPos camera = camera_column(camera_x, camera_z);
  if (full_check) {
    for (const auto& [key, region] : regions) {
      // A stamp of 0 makes the region's age the whole build count, so a changed detail level is
      // rebuilt without the usual settle wait once that count reaches settle_delay.
      if ((chunk_distance(key, camera) > fine_reach) != region.coarse) pending.insert_or_assign(key, 0);
    }
  }

  std::vector<std::pair<Nearness, RegionKey>> candidates;
  for (const auto& [key, stamp] : pending) {
    // A stamp ahead of the count is treated as age 0 rather than wrapping round.
    const std::uint64_t age = build_count > stamp ? build_count - stamp : 0;
    if (age >= settle_delay) candidates.emplace_back(nearness(key, camera), key);
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::uint32_t budget = 0;
  for (const auto& [near, key] : candidates) {
    // The budget is checked before each region, not after, so the last one may overrun. A fine
    // region costs 64 columns times 16 cells of 4 blocks, 1024; a coarse one 64 times 4 cells of 8
    // blocks, 256; so 3072 allows three fine or twelve coarse regions a frame.
    if (budget >= cell_budget) break;
    pending.erase(key);
    const bool coarse = std::get<0>(near) > fine_reach;
    const std::vector<mesh::vertex::BlockVertex> vertices = region_mesh(world, registry, key, coarse ? 8 : 4);
    budget += coarse ? 256 : 1024;
    if (vertices.empty()) {
      // A region with no boxes left is dropped, so nothing is drawn for it.
      regions.erase(key);
      continue;
    }
    const auto quads = static_cast<std::uint32_t>(vertices.size() / 4);
    // The shared quad index buffer is asked to cover this region's quad count before the region
    // can be drawn with it.
    quad_indices.ensure(device, quads);
    regions.insert_or_assign(
        key,
        Region{device.create_buffer_init({"section", std::as_bytes(std::span(vertices)), kv_gpu::BufferUsage::vertex}),
               quads, coarse});
  }
}

void FarTerrain::find_visible(const std::array<double, 3>& camera, std::uint32_t radius,
                              const frustum::Frustum& frustum) {
  visible.clear();
  const ChunkPos column = camera_column(camera[0], camera[2]);
  std::vector<std::pair<Nearness, RegionKey>> seen;
  for (const auto& [key, region] : regions) {
    const Nearness near = nearness(key, column);
    if (std::get<0>(near) > radius) continue;
    // The box corner is made camera-relative in doubles before narrowing to float; each region
    // spans 128 blocks across and heights 0 to 256.
    const glm::vec3 low(static_cast<float>(128.0 * key.x - camera[0]), static_cast<float>(0.0 - camera[1]),
                        static_cast<float>(128.0 * key.z - camera[2]));
    if (frustum.sees(low, low + glm::vec3(128, 256, 128))) seen.emplace_back(near, key);
  }
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [near, key] : seen) visible.push_back(key);
}

}  // namespace kv_render::world::far
