#pragma once

#include "context.hpp"
#include "kv_gpu/surface.hpp"
#include "objects.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace kv_gpu::detail {

struct SurfaceState {
  explicit SurfaceState(std::shared_ptr<WindowContext> context) : context(std::move(context)) {}
  SurfaceState(const SurfaceState&) = delete;
  SurfaceState& operator=(const SurfaceState&) = delete;
  ~SurfaceState() {
    frame = {};
    context->detach_window();
  }

  std::shared_ptr<WindowContext> context;
  std::optional<SurfaceConfiguration> configuration;
  std::shared_ptr<TextureState> frame;  // what frames are drawn into
  std::optional<SurfaceError> next_failure;  // made by tests, for the next failures_left acquires
  std::uint32_t failures_left = 0;
};

}  // namespace kv_gpu::detail
