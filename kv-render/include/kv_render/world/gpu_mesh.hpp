#pragma once

// A section's mesh on the GPU: one "section" vertex buffer per non-empty
// list, the translucent quads with an index buffer of their own for
// back-to-front order, and the section's visibility mask and extras.
//
//   section.mesh = gpu_mesh::upload(device, quad_indices, std::move(meshed.mesh));

#include "kv_gpu/device.hpp"
#include "kv_render/buffers.hpp"
#include "kv_render/mesh/extras.hpp"
#include "kv_render/mesh/mesher.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace kv_render::world::gpu_mesh {

// One vertex list on the GPU, four vertices a quad.
struct ListBuffer {
  kv_gpu::Buffer vertices;
  std::uint32_t quads = 0;
};

// A section's translucent quads and the order they are drawn in.
struct Translucent {
  // Quad q's centre (the midpoint of its first and third corner), in blocks
  // from the section's origin.
  std::vector<glm::vec3> centres{};
  bool sorted = false;  // false until the first sort
  glm::vec3 last_camera{};  // relative to the section's origin, at the last sort
  kv_gpu::Buffer vertices{};
  std::uint32_t quads = 0;
  kv_gpu::Buffer order{};  // "translucent order": six indices a quad

  // Rewrites the order farthest quad first for a camera relative to the
  // section's origin, unless the camera has moved too little since the last
  // sort to matter: 0.4 blocks near the section, 12% of its distance from 40
  // blocks on.
  void sort(const kv_gpu::Queue& queue, glm::vec3 camera);
};

// The GPU part of a section.
struct GpuMesh {
  std::optional<std::uint64_t> visibility;  // the face-to-face mask; none until a mesh is installed
  mesh::extras::Extras extras;
  std::optional<Translucent> translucent;
  std::optional<ListBuffer> solid;
  std::optional<ListBuffer> cutout;

  std::uint64_t quads() const;
};

// Puts the mesh on the GPU, its lists released after, growing the shared quad indices to cover its
// solid and cutout lists.
GpuMesh upload(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, mesh::Mesh mesh);

}  // namespace kv_render::world::gpu_mesh
