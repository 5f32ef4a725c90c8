#pragma once

// Ways for tests to reach states a healthy driver never shows.

#include "kv_gpu/device.hpp"
#include "kv_gpu/surface.hpp"

namespace kv_gpu::test_hooks {

// The surface's next get_current_texture fails with `error`, once.
void fail_next_acquire(const Surface& surface, SurfaceError error);

// The device works as on drivers without glClipControl: the vertex stage
// flips y and remaps z. Call it before making pipelines.
void emulate_missing_clip_control(const Device& device);

}  // namespace kv_gpu::test_hooks
