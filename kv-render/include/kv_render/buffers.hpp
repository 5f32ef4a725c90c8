#pragma once

// The renderer's buffers: vertex buffers rewritten every frame that grow by
// powers of two, and the one index buffer every quad draw shares. A quad is
// four vertices (top-left, top-right, bottom-right, bottom-left of its face)
// drawn as two triangles, so quads first..end are indices first × 6 .. end × 6.

#include "kv_gpu/device.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv_render::buffers {

// Six indices per quad: quad k gives 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3.
std::vector<std::uint32_t> quad_indices(std::uint32_t quads);

// The shared "quad indices" buffer.
struct QuadIndices {
  // Covers at least `quads` quads (a power of two, at least 1).
  QuadIndices(const kv_gpu::Device& device, std::uint32_t quads);

  // Makes the buffer cover at least `quads` quads, growing to the next power
  // of two; it never shrinks.
  void ensure(const kv_gpu::Device& device, std::uint32_t quads);

  kv_gpu::Buffer buffer;
  std::uint32_t capacity = 0;  // in quads
};

// A vertex buffer uploaded whole each frame; bytes past the last write keep
// older data, and draws use only what was written.
struct GrowBuffer {
  // Starts with 4096 bytes.
  GrowBuffer(const kv_gpu::Device& device, std::string label, kv_gpu::BufferUsage usage = kv_gpu::BufferUsage::vertex);

  // Uploads the bytes at offset 0, first making the buffer the next power of
  // two in size when it is too small. No bytes, no work.
  void write(const kv_gpu::Device& device, const kv_gpu::Queue& queue, std::span<const std::byte> bytes);

  kv_gpu::Buffer buffer;
  std::string label;
  kv_gpu::BufferUsage usage;  // made with copy_dst besides
};

}  // namespace kv_render::buffers
