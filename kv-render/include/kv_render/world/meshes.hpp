#pragma once

// The world's section meshes: one GPU mesh per section of the loaded world,
// kept in step with it. Once a frame `update` follows the world's columns,
// installs what the mesher threads finished, meshes urgent sections at once
// and sends the nearest dirty ones to the threads; the two draws then draw
// the visible sections, one instanced draw per section and list.
//
//   world.update(device, quad_indices, {*view.world, camera, time, distance, options.smooth_light});
//   world.see_all = camera_in_opaque_block;
//   world.find_visible(device, queue, frustum, camera, distance);
//   quads += world.draw_opaque(pass, pipelines, quad_indices);

#include "kv_core/math.hpp"
#include "kv_core/world.hpp"
#include "kv_gpu/command.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/buffers.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/world/far.hpp"
#include "kv_render/world/frustum.hpp"
#include "kv_render/world/gpu_mesh.hpp"
#include "kv_render/world/workers.hpp"

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kv_render::pipelines {
class Pipelines;
}

namespace kv_render::world {

using kv_core::math::BlockPos;
using kv_core::world::ChunkPos;
using kv_core::world::ChunkPosHash;

// One instance of the terrain pipelines: where a section (or far region)
// lies, in blocks, and the power of two its vertices are scaled by.
struct SectionOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t scale_exponent = 0;  // 0 for sections

  friend bool operator==(const SectionOrigin&, const SectionOrigin&) = default;
};
static_assert(sizeof(SectionOrigin) == 16);

// Section positions (in sections) packed as the key of the look-up done for
// every section the visibility walk passes.
struct SectionHash {
  std::size_t operator()(BlockPos pos) const {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.x)) << 32 |
                              static_cast<std::uint32_t>(pos.z);
    return static_cast<std::size_t>(((key ^ static_cast<std::uint32_t>(pos.y) * 0x85ebca6bull) *
                                     0x9e3779b97f4a7c15ull) >> 32);
  }
};

template <class Value>
using SectionMap = tsl::robin_map<BlockPos, Value, SectionHash>;
using SectionSet = tsl::robin_set<BlockPos, SectionHash>;

struct Section {
  gpu_mesh::GpuMesh mesh;
  std::uint64_t pending_job = 0;  // the job whose result is awaited; 0 for none
};

// What an update needs of the frame.
struct MeshView {
  const kv_core::world::World& world;
  std::array<double, 3> camera{};  // in blocks
  double clock = 0;                // seconds on the frame clock
  std::uint32_t render_distance = 2;  // in chunks
  bool smooth_light = true;
};

// The section holding a camera position in blocks.
BlockPos camera_section(const std::array<double, 3>& camera);

// Its members are public as the record it is: the visibility walk, the draws
// and the scene code read them, and the host marks sections dirty or urgent.
class WorldMeshes {
 public:
  // Starts the mesher threads.
  WorldMeshes(const kv_gpu::Device& device, std::shared_ptr<const mesh::Mesher> mesher,
              workers::Options options = {});

  // The per-frame upkeep; everything it puts on the GPU is made with its
  // contents.
  void update(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const MeshView& view);
  // Takes one finished job: kept only while its section still waits for it.
  void install(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, workers::Meshed meshed);
  // A column arrived: all sections of it and its eight neighbours are dirty.
  void mark_column(std::int32_t x, std::int32_t z);
  // A column went: its sections and their dirty marks go too.
  void forget_column(std::int32_t x, std::int32_t z);

  // Chooses the sections to draw by walking out from the camera's section
  // through the faces each section's mask connects, never back along an
  // axis, within the render distance (at most 34), the loaded columns and the
  // frustum; with the camera above or below the world or `see_all`, every
  // stored section within reach the frustum sees instead, nearest first.
  // Then picks the far regions (within the render distance, up to 100),
  // writes the instance records and re-sorts the chosen translucent quads.
  void find_visible(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const frustum::Frustum& frustum,
                    const std::array<double, 3>& camera, std::uint32_t render_distance);

  // The solid, cutout and far terrain; the quads drawn. The frame's bind
  // groups are set already.
  std::uint32_t draw_opaque(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines,
                            const buffers::QuadIndices& quad_indices) const;
  // The translucent lists, far sections first; the quads drawn.
  std::uint32_t draw_translucent(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines) const;

  // Quads of every section holding a mesh.
  std::uint64_t section_quads() const;

  workers::Workers workers;
  std::vector<BlockPos> visible;  // nearest first
  far::FarTerrain far;
  std::shared_ptr<const mesh::Mesher> mesher;
  SectionMap<Section> sections;
  tsl::robin_map<ChunkPos, double, ChunkPosHash> columns;  // the columns seen, by arrival time
  SectionSet dirty;   // waiting to be meshed
  SectionSet urgent;  // to mesh on the render thread at the next update
  buffers::GrowBuffer section_origins;  // one SectionOrigin per visible section, then per visible far region
  std::uint64_t job_counter = 0;        // the last job number handed out
  std::uint64_t in_flight = 0;          // jobs sent and not answered
  bool smooth_light = true;             // what the meshes were made with
  bool see_all = false;  // list every section in reach, not only those the walk reaches

 private:
  // Removes the sections of the columns, and their dirty marks.
  void forget_columns(const tsl::robin_set<ChunkPos, ChunkPosHash>& gone);
  void mesh_urgent(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const MeshView& view);
  void dispatch(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, const MeshView& view);
  // Meshes the section on this thread and stores the mesh, its pending job
  // kept. A section with nothing to mesh gets the empty mesh.
  Section& mesh_here(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices,
                     const kv_core::world::World& world, BlockPos section);
  // Replaces the section's mesh, making a placeholder entry first if need be.
  Section& store(BlockPos section, gpu_mesh::GpuMesh mesh);
};

}  // namespace kv_render::world
