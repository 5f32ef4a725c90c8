#include "kv_gpu/test_hooks.hpp"

#include "device_state.hpp"
#include "surface_state.hpp"

namespace kv_gpu::test_hooks {

void fail_next_acquire(const Surface& surface, SurfaceError error, std::uint32_t count) {
  surface.state()->next_failure = error;
  surface.state()->failures_left = count;
}

void emulate_missing_clip_control(const Device& device) {
  auto& state = *device.state();
  state.clip_control = false;
  if (state.use()) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

}  // namespace kv_gpu::test_hooks
