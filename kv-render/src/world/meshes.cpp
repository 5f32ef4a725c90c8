/*
 * Keeps one GPU mesh per section of each loaded column and decides which sections to remesh. Each
 * frame, update forgets columns that left the world and dirties the 3×3 columns around each new
 * one. It then installs finished worker results, meshes a few urgent sections on this thread,
 * sends the nearest settled dirty sections to the workers up to a cap, and finally calls
 * far.build. Each submitted job gets a new number, stored as the section's pending_job. A result
 * is installed only if that number still matches, so superseded results are dropped. in_flight
 * counts submitted jobs not yet received and bounds dispatch.
 */
#include "kv_render/world/meshes.hpp"

#include "kv_core/numeric.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "section_distance.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace kv_render::world {

namespace {

using ColumnSet = tsl::robin_set<ChunkPos, ChunkPosHash>;

// Sections start a new mesh only this close to the camera's section (as
// max(|dx|, |dz|)): the visibility walk draws none beyond 34.
constexpr std::int64_t farthest_meshed = 35;
// Urgent sections are meshed only nearer than this, at most so many a frame.
constexpr std::int64_t urgent_reach = 5;
constexpr std::size_t urgent_per_frame = 8;
// Dispatch stops once in_flight reaches this times the planned thread count: 16 with four threads.
constexpr std::uint64_t jobs_per_thread = 4;
// A new column's sections wait for its four side neighbours, or this long.
constexpr double neighbour_wait = 1.0;

}  // namespace

// Floors each coordinate to a block, saturated to the int32 range, then shifts right by 4 to get
// the 16-block section. The arithmetic shift floors negatives too, so block -1 is in section -1.
BlockPos camera_section(const std::array<double, 3>& camera) {
  const auto section = [](double c) { return kv_core::numeric::saturate_cast<std::int32_t>(std::floor(c)) >> 4; };
  return {section(camera[0]), section(camera[1]), section(camera[2])};
}

// workers is given a copy of mesher before mesher is moved into its member. This holds only while
// workers is declared before mesher, since members are initialised in declaration order.
WorldMeshes::WorldMeshes(const kv_gpu::Device& device, std::shared_ptr<const mesh::Mesher> mesher,
                         workers::Options options)
    : workers(mesher, std::move(options)),
      mesher(std::move(mesher)),
      section_origins(device, "section origins") {}

void WorldMeshes::update(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const MeshView& view) {
  // A change of smooth lighting dirties every stored section, so each is remeshed in the new mode.
  if (view.smooth_light != smooth_light) {
    smooth_light = view.smooth_light;
    for (const auto& [position, section] : sections) dirty.insert(position);
  }

  // Gone columns are collected first and erased after, so that columns is not changed while it is
  // being iterated.
  ColumnSet gone;
  for (const auto& [column, arrival] : columns) {
    if (!view.world.chunks.contains(column)) gone.insert(column);
  }
  if (!gone.empty()) {
    forget_columns(gone);
    // far is told of column changes only once it holds far columns.
    if (!far.far_columns.empty()) {
      for (const ChunkPos column : gone) far.mark_column(column.x, column.z);
    }
  }

  for (const auto& [column, chunk] : view.world.chunks) {
    // try_emplace records the arrival clock only for a column not already known. Known columns are
    // skipped, so each one is marked once while it stays loaded.
    if (!columns.try_emplace(column, view.clock).second) continue;
    mark_column(column.x, column.z);
    if (!far.far_columns.empty()) far.mark_column(column.x, column.z);
  }

  // All finished results are drained before new work is sent, so the cap check in dispatch sees
  // the lowest in_flight.
  while (std::optional<workers::Meshed> meshed = workers.try_receive())
    install(device, quad_indices, std::move(*meshed));
  if (!urgent.empty()) mesh_urgent(device, quad_indices, view);
  dispatch(device, quad_indices, view);
  far.build(device, quad_indices, view.world, mesher->registry(), 6, view.camera[0], view.camera[2]);
}

// in_flight drops for every result, installed or not, and never goes below zero.
void WorldMeshes::install(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, workers::Meshed meshed) {
  if (in_flight > 0) --in_flight;
  const auto found = sections.find(meshed.section);
  // A newer job was sent, the section was meshed here, or its column went.
  if (found == sections.end() || found->second.pending_job != meshed.job) return;
  Section& section = found.value();
  // Zero in pending_job means no job is awaited.
  section.pending_job = 0;
  section.mesh = gpu_mesh::upload(device, quad_indices, std::move(meshed.mesh));
}

// Dirties all 16 heights of the column and of its eight neighbours. Column (2,5) marks x 1 to 3
// and z 4 to 6, which is 144 sections. Marks in columns not yet loaded are skipped by dispatch.
void WorldMeshes::mark_column(std::int32_t x, std::int32_t z) {
  for (std::int32_t dz = -1; dz <= 1; ++dz) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      for (std::int32_t y = 0; y < 16; ++y) dirty.insert({x + dx, y, z + dz});
    }
  }
}

void WorldMeshes::forget_column(std::int32_t x, std::int32_t z) { forget_columns(ColumnSet{{x, z}}); }

// Matching is by x and z only, so every height of a gone column goes. Sections and dirty marks are
// collected before erasing, so no set is changed while it is iterated.
void WorldMeshes::forget_columns(const ColumnSet& gone) {
  for (const ChunkPos column : gone) columns.erase(column);
  const auto in_gone = [&](BlockPos position) { return gone.contains({position.x, position.z}); };
  std::vector<BlockPos> doomed;
  for (const auto& [position, section] : sections) {
    if (in_gone(position)) doomed.push_back(position);
  }
  for (const BlockPos position : doomed) sections.erase(position);
  doomed.clear();
  for (const BlockPos position : dirty) {
    if (in_gone(position)) doomed.push_back(position);
  }
  for (const BlockPos position : doomed) dirty.erase(position);
}

void WorldMeshes::mesh_urgent(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices,
                              const MeshView& view) {
  const BlockPos camera = camera_section(view.camera);
  std::vector<BlockPos> near;
  for (const BlockPos position : urgent) {
    if (horizontal_distance(position, camera) < urgent_reach) near.push_back(position);
  }
  // Emptied whatever happens to each entry, so far or surplus urgent sections are not carried into
  // the next frame.
  urgent.clear();
  // stable_sort keeps equal distances in the order urgent listed them.
  std::stable_sort(near.begin(), near.end(), [&](BlockPos a, BlockPos b) {
    return squared_distance(a, camera) < squared_distance(b, camera);
  });
  // The rest wait for their dirty mark, if they have one.
  near.resize(std::min(near.size(), urgent_per_frame));
  for (const BlockPos position : near) {
    // Sections of columns not loaded are skipped, so no entry is created for them.
    if (!columns.contains({position.x, position.z})) continue;
    dirty.erase(position);
    // Any job still running for it is ignored when it comes back.
    mesh_here(device, quad_indices, view.world, position).pending_job = 0;
  }
}

// reach is render_distance plus one, capped at farthest_meshed: 12 gives 13, and 40 gives 35.
void WorldMeshes::dispatch(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const MeshView& view) {
  const BlockPos camera = camera_section(view.camera);
  // The visibility walk never draws beyond 34 sections, so farther ones
  // would be meshed and uploaded for nothing.
  const std::int64_t reach = std::min(std::int64_t{view.render_distance} + 1, farthest_meshed);
  const auto known = [&](std::int32_t x, std::int32_t z) { return columns.contains({x, z}); };

  std::vector<std::pair<std::int64_t, BlockPos>> candidates;
  for (const BlockPos position : dirty) {
    if (horizontal_distance(position, camera) > reach) continue;
    const auto column = columns.find({position.x, position.z});
    if (column == columns.end()) continue;
    // A section is settled once its column has been known for longer than neighbour_wait, or once
    // all four side columns are loaded. Unsettled sections stay dirty for a later frame.
    const bool settled = view.clock - column->second > neighbour_wait ||
                         (known(position.x - 1, position.z) && known(position.x + 1, position.z) &&
                          known(position.x, position.z - 1) && known(position.x, position.z + 1));
    if (settled) candidates.emplace_back(squared_distance(position, camera), position);
  }
  // Ties in distance are broken by x, y, z, so the order does not depend on the dirty set's
  // iteration order.
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second.x, a.second.y, a.second.z) <
           std::tie(b.first, b.second.x, b.second.y, b.second.z);
  });

  const std::uint64_t cap = jobs_per_thread * workers.thread_count();
  for (const auto& [distance, position] : candidates) {
    // Candidates past the cap stay dirty and are tried on a later frame.
    if (in_flight >= cap) break;
    // Unmarked before capture, so a section whose capture fails does not stay dirty.
    dirty.erase(position);
    std::optional<mesh::snapshot::Snapshot> snapshot =
        mesh::snapshot::Snapshot::capture(view.world, mesher->registry(), position);
    // With no snapshot, the stored mesh is dropped and the section stays undrawn until it is
    // dirtied again.
    if (!snapshot) {
      sections.erase(position);
      continue;
    }
    // Pre-incremented, so a counter starting at zero never hands out 0, the value pending_job uses
    // for none.
    const std::uint64_t job = ++job_counter;
    if (workers.submit({std::move(*snapshot), job, smooth_light})) {
      ++in_flight;
      // The old mesh is drawn until the new one is installed.
      sections[position].pending_job = job;
    } else {
      // submit refuses only when the pool has no threads; the section is then meshed on this
      // thread at once.
      mesh_here(device, quad_indices, view.world, position);
    }
  }
}

// A failed capture stores an empty mesh, so the section has an entry but draws nothing.
Section& WorldMeshes::mesh_here(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices,
                                const kv_core::world::World& world, BlockPos section) {
  const std::optional<mesh::snapshot::Snapshot> snapshot =
      mesh::snapshot::Snapshot::capture(world, mesher->registry(), section);
  mesh::Mesh mesh = snapshot ? mesher->mesh(*snapshot, smooth_light) : mesh::Mesh{};
  return store(section, gpu_mesh::upload(device, quad_indices, std::move(mesh)));
}

Section& WorldMeshes::store(BlockPos section, gpu_mesh::GpuMesh mesh) {
  // operator[] creates the entry if it is absent, and only the mesh is replaced, so any
  // pending_job is kept.
  Section& entry = sections[section];
  entry.mesh = std::move(mesh);
  return entry;
}

// Sums the quads of every stored section in 64 bits.
std::uint64_t WorldMeshes::section_quads() const {
  std::uint64_t quads = 0;
  for (const auto& [position, section] : sections) quads += section.mesh.quads();
  return quads;
}

}  // namespace kv_render::world
