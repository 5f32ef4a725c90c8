#pragma once

// For tests only: ways to reach states a healthy driver never shows.

#include "kv_gpu/device.hpp"
#include "kv_gpu/surface.hpp"

#include <cstdint>

namespace kv_gpu::test_hooks {

// The surface's next `count` calls of get_current_texture fail with `error`.
void fail_next_acquire(const Surface& surface, SurfaceError error, std::uint32_t count = 1);

// The device works as on drivers without glClipControl: the vertex stage
// flips y and remaps z. Call it before making pipelines.
void emulate_missing_clip_control(const Device& device);

}  // namespace kv_gpu::test_hooks
