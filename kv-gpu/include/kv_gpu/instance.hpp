#pragma once

// The way in: an instance gives adapters and window surfaces, an adapter
// gives one device.
//
// Without a surface the adapter runs headless on EGL's surfaceless platform
// (Mesa's llvmpipe on machines without a GPU); with a compatible surface it
// runs on that window's OpenGL context. Both need OpenGL 3.3 core; the
// clip-space depth range 0..1 and the top-left origin come from
// glClipControl when the driver has it, else from the vertex stage.

#include "kv_core/result.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/surface.hpp"
#include "kv_gpu/types.hpp"

#include <string>

struct SDL_Window;

namespace kv_gpu {

namespace detail {
struct AdapterState;
}  // namespace detail

struct RequestAdapterOptions {
  const Surface* compatible_surface = nullptr;
};

struct AdapterInfo {
  std::string name{};    // the renderer string, "llvmpipe (LLVM …)" on Mesa's software renderer
  std::string driver{};  // the version string
};

struct DeviceDescriptor {
  std::string label{};
  Limits required_limits{};
};

class Adapter : public detail::Handle<detail::AdapterState> {
 public:
  using Handle::Handle;

  AdapterInfo info() const;
  Limits limits() const;
  // An adapter gives one device; the limits asked for must be within the
  // adapter's.
  kv_core::Result<Device> request_device(const DeviceDescriptor& descriptor) const;
};

class Instance {
 public:
  kv_core::Result<Adapter> request_adapter(const RequestAdapterOptions& options = {}) const;
  // The window must have been made with SDL_WINDOW_OPENGL. The error is SDL's text.
  kv_core::Result<Surface> create_surface(SDL_Window* window) const;
};

}  // namespace kv_gpu
