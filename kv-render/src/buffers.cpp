/*
 * Helpers for GPU buffers. quad_indices builds two-triangle index lists for quads. QuadIndices
 * keeps an index buffer that covers at least a requested number of quads, rebuilding it at the
 * next power of two when it falls short. GrowBuffer holds a buffer that can be copied into, and
 * replaces it with a larger power-of-two one when a write does not fit.
 */
#include "kv_render/buffers.hpp"

#include <algorithm>
#include <bit>
#include <utility>

namespace kv_render::buffers {

std::vector<std::uint32_t> quad_indices(std::uint32_t quads) {
  std::vector<std::uint32_t> indices;
  indices.reserve(std::size_t{quads} * 6);
  for (std::uint32_t quad = 0; quad < quads; ++quad) {
    const std::uint32_t first = quad * 4;
    // Quad k uses vertices 4k to 4k+3 as the triangles (0,1,2) and (0,2,3). For example, quad 1
    // gives 4,5,6,4,6,7.
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return indices;
}

// A request for 0 quads still builds a buffer for one quad.
QuadIndices::QuadIndices(const kv_gpu::Device& device, std::uint32_t quads) { ensure(device, std::max(quads, 1u)); }

void QuadIndices::ensure(const kv_gpu::Device& device, std::uint32_t quads) {
  if (capacity >= quads) return;
  // For example, a request for 300 quads builds a buffer for 512.
  const std::uint32_t grown = std::bit_ceil(quads);
  const std::vector<std::uint32_t> indices = quad_indices(grown);
  buffer = device.create_buffer_init({"quad indices", std::as_bytes(std::span(indices)), kv_gpu::BufferUsage::index});
  capacity = grown;
}

GrowBuffer::GrowBuffer(const kv_gpu::Device& device, std::string label, kv_gpu::BufferUsage usage)
    : buffer(device.create_buffer({label, 4096, usage | kv_gpu::BufferUsage::copy_dst})),
      label(std::move(label)),
      usage(usage) {}

void GrowBuffer::write(const kv_gpu::Device& device, const kv_gpu::Queue& queue, std::span<const std::byte> bytes) {
  if (bytes.empty()) return;
  // The larger buffer replaces the old one without its contents. For example, writing 5000 bytes
  // allocates 8192.
  if (buffer.size() < bytes.size())
    buffer = device.create_buffer(
        {label, std::bit_ceil(std::uint64_t{bytes.size()}), usage | kv_gpu::BufferUsage::copy_dst});
  queue.write_buffer(buffer, 0, bytes);
}

}  // namespace kv_render::buffers
