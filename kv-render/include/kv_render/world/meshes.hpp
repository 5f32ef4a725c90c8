#pragma once

// The world's section meshes on the GPU. A stand-in until the mesher worker
// threads, world meshes and GPU section meshes replace it: it starts no
// threads, knows no sections and draws nothing.

#include "kv_gpu/command.hpp"
#include "kv_render/mesh/mesher.hpp"

#include <cstdint>
#include <memory>

namespace kv_render::world {

// One instance of the terrain pipelines: where a section (or far region)
// lies, in blocks, and the power of two its vertices are scaled by.
struct SectionOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t scale_exponent = 0;  // 0 for sections
};
static_assert(sizeof(SectionOrigin) == 16);

class WorldMeshes {
 public:
  explicit WorldMeshes(std::shared_ptr<const mesh::Mesher> mesher) : mesher_(std::move(mesher)) {}

  // Quads of every section that holds a mesh.
  std::uint64_t section_quads() const { return 0; }
  std::uint32_t visible_sections() const { return 0; }
  std::uint32_t sections() const { return 0; }
  // Whether meshing jobs are in flight.
  bool meshing() const { return false; }

  // The solid, cutout and far terrain, and the translucent sections; each
  // gives the quads it drew.
  std::uint32_t draw_opaque(kv_gpu::RenderPass&) const { return 0; }
  std::uint32_t draw_translucent(kv_gpu::RenderPass&) const { return 0; }

 private:
  std::shared_ptr<const mesh::Mesher> mesher_;
};

}  // namespace kv_render::world
