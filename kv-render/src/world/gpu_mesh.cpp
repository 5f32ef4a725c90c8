/*
 * Turns a section's CPU vertex lists into GPU buffers, four vertices per quad. Solid and cutout
 * lists become a vertex buffer plus a quad count. The translucent list also keeps each quad's
 * centre and has its own index buffer, which sort rewrites back to front for a camera. upload
 * builds all three and grows the shared quad index buffer only for the solid and cutout counts.
 */
#include "kv_render/world/gpu_mesh.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

namespace kv_render::world::gpu_mesh {

namespace {

using mesh::vertex::BlockVertex;

// Integer division drops a trailing partial quad: 10 vertices give 2 quads.
std::uint32_t quads_of(const std::vector<BlockVertex>& list) { return static_cast<std::uint32_t>(list.size() / 4); }

// An empty list gets no buffer, so an empty GpuMesh field means nothing of that kind to draw.
std::optional<ListBuffer> list_buffer(const kv_gpu::Device& device, const std::vector<BlockVertex>& list) {
  if (list.empty()) return std::nullopt;
  return ListBuffer{device.create_buffer_init({"section", std::as_bytes(std::span(list)), kv_gpu::BufferUsage::vertex}),
                    quads_of(list)};
}

// Stored coordinates are divided by 1024 into floats, so a stored 8192 becomes 8.0.
glm::vec3 position(const BlockVertex& vertex) {
  return glm::vec3(vertex.pos_layer[0], vertex.pos_layer[1], vertex.pos_layer[2]) / 1024.0f;
}

// A quad's centre is the midpoint of its first and third vertices, the ends of one diagonal:
// corners (0,0,0) and (1,1,0) give (0.5,0.5,0). The order buffer starts in list order and is
// copy_dst so that sort can overwrite it.
std::optional<Translucent> translucent(const kv_gpu::Device& device, const std::vector<BlockVertex>& list) {
  std::optional<ListBuffer> buffer = list_buffer(device, list);
  if (!buffer) return std::nullopt;
  Translucent translucent{.vertices = std::move(buffer->vertices), .quads = buffer->quads};
  translucent.centres.reserve(translucent.quads);
  for (std::size_t first = 0; first + 3 < list.size(); first += 4)
    translucent.centres.push_back((position(list[first]) + position(list[first + 2])) * 0.5f);
  const std::vector<std::uint32_t> order = buffers::quad_indices(translucent.quads);
  translucent.order = device.create_buffer_init({"translucent order", std::as_bytes(std::span(order)),
                                                  kv_gpu::BufferUsage::index | kv_gpu::BufferUsage::copy_dst});
  return translucent;
}

// A key whose unsigned order is the float's total order (negative NaN,
// negatives, zeros, positives, NaN), so that no value breaks the sort.
std::uint32_t total_order_key(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Negatives have every bit flipped, so larger magnitudes get smaller keys. Non-negatives get the
  // sign bit set, so they rank above all negatives: 1.0f, 0x3F800000, becomes 0xBF800000.
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

}  // namespace

// Re-sorts only once the camera has moved far enough since the last sort. Within 40 of (8,8,8),
// the middle of a section in the section-relative coordinates the centres use, the move must be
// 0.4. Farther out it must be 0.12 times the distance, so at 100 away it takes a move of 12.
void Translucent::sort(const kv_gpu::Queue& queue, glm::vec3 camera) {
  if (sorted) {
    const float moved = glm::distance(last_camera, camera);
    const float away = glm::distance(camera, glm::vec3(8));
    const float threshold = away < 40 ? 0.4f : 0.12f * away;
    if (moved < threshold) return;
  }
  // The first call always sorts, whatever the camera.
  sorted = true;
  last_camera = camera;

  // Farthest first: the inverted key in the high half, the quad number in the
  // low half keeps equal distances in list order.
  std::vector<std::uint64_t> keyed(centres.size());
  for (std::uint32_t quad = 0; quad < keyed.size(); ++quad) {
    const glm::vec3 d = centres[quad] - camera;
    // Squared distance ranks quads the same as distance, without a square root.
    const float squared = (d.x * d.x + d.y * d.y) + d.z * d.z;
    keyed[quad] = std::uint64_t{~total_order_key(squared)} << 32 | quad;
  }
  std::sort(keyed.begin(), keyed.end());

  std::vector<std::uint32_t> indices;
  indices.reserve(keyed.size() * 6);
  for (const std::uint64_t key : keyed) {
    // The low 32 bits give back the quad number, and its vertices start at four times it. The six
    // indices form triangles (0,1,2) and (0,2,3), which share the diagonal used for the centre.
    const auto first = static_cast<std::uint32_t>(key) * 4;
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  // Rewrites the whole buffer from offset 0 with the same count it was created with: six indices
  // per quad.
  queue.write_buffer(order, 0, std::as_bytes(std::span(indices)));
}

// Summed in 64 bits, with an absent list counting zero.
std::uint64_t GpuMesh::quads() const {
  return std::uint64_t{solid ? solid->quads : 0} + (cutout ? cutout->quads : 0) +
         (translucent ? translucent->quads : 0);
}

GpuMesh upload(const kv_gpu::Device& device, buffers::QuadIndices& quad_indices, mesh::Mesh mesh) {
  GpuMesh gpu{.visibility = mesh.visibility,
              .extras = std::move(mesh.extras),
              .translucent = translucent(device, mesh.translucent),
              .solid = list_buffer(device, mesh.solid),
              .cutout = list_buffer(device, mesh.cutout)};
  // Only solid and cutout draw through the shared quad indices, so only their counts grow it.
  if (gpu.solid) quad_indices.ensure(device, gpu.solid->quads);
  if (gpu.cutout) quad_indices.ensure(device, gpu.cutout->quads);
  return gpu;
}

}  // namespace kv_render::world::gpu_mesh
