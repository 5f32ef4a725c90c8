#pragma once

// For tests only: ways to reach states a healthy driver never shows, and to
// look at what was recorded and uploaded.

#include "kv_gpu/command.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/surface.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv_gpu::test_hooks {

// The surface's next `count` calls of get_current_texture fail with `error`.
void fail_next_acquire(const Surface& surface, SurfaceError error, std::uint32_t count = 1);

// The device works as on drivers without glClipControl: the vertex stage
// flips y and remaps z. Call it before making pipelines.
void emulate_missing_clip_control(const Device& device);

// One command of a finished command buffer. `object` tells apart objects
// that share a label: it is the `state().get()` of the pipeline, bind group
// or buffer named.
struct Recorded {
  enum class Kind { begin_pass, end_pass, pipeline, bind_group, vertex_buffer, index_buffer, scissor, draw, copy };

  Kind kind = Kind::draw;
  std::string label{};           // of the pipeline, bind group or buffer
  const void* object = nullptr;  // likewise
  std::uint32_t slot = 0;        // of a vertex buffer or bind group
  // Of a draw.
  bool indexed = false;
  std::uint32_t count = 0;
  std::uint32_t instance_count = 0;
  std::uint32_t first = 0;  // vertex, or index when indexed
  std::int32_t base_vertex = 0;
  std::uint32_t first_instance = 0;
};

// What the command buffer will run; nothing when recording failed.
std::vector<Recorded> recorded(const CommandBuffer& commands);

// What the buffer holds now, read straight from the driver.
std::vector<std::byte> buffer_bytes(const Buffer& buffer);

}  // namespace kv_gpu::test_hooks
