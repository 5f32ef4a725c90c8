#pragma once

// What a device holds: its context, limits, error scopes, pending buffer
// mappings and the GL objects every pass shares.

#include "context.hpp"
#include "kv_gpu/types.hpp"

#include <epoxy/gl.h>
#include <fmt/core.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_gpu::detail {

struct BufferState;

struct DeviceState {
  DeviceState(std::shared_ptr<Context> context, std::string label, Limits limits, bool clip_control);
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;
  ~DeviceState();

  // Makes the context current for the GL calls that follow.
  bool use() { return context->make_current(); }

  // Hands an error to the innermost scope with its filter, else to the log.
  void report(ErrorFilter filter, std::string message);
  void invalid(std::string message) { report(ErrorFilter::validation, std::move(message)); }

  // Whether the last GL calls ran out of memory; reported if so.
  bool out_of_memory(std::string_view what);

  std::shared_ptr<Context> context;
  std::string label;
  Limits limits;
  // glClipControl gives the 0..1 depth range and the top-left origin; without
  // it the vertex stage flips y and remaps z, which also turns the winding.
  bool clip_control;

  GLuint vertex_array = 0;
  GLuint draw_framebuffer = 0;
  GLuint read_framebuffer = 0;
  std::uint32_t enabled_attributes = 0;  // vertex attribute arrays switched on, by location

  struct Scope {
    ErrorFilter filter;
    std::optional<Error> error;
  };
  std::vector<Scope> scopes;

  struct PendingMap {
    std::shared_ptr<BufferState> buffer;
    std::function<void(kv_core::Status)> callback;
  };
  std::vector<PendingMap> pending_maps;
};

// "texture 'depth'", the way errors name objects.
inline std::string describe(std::string_view kind, std::string_view label) {
  return fmt::format("{} '{}'", kind, label);
}

}  // namespace kv_gpu::detail
