/*
 * Creates adapters and devices on an OpenGL context. request_adapter takes the compatible
 * surface's window context or a new headless one and makes it current. It reads the renderer and
 * version strings, rejects anything below desktop GL 3.3, and records limits and clip-control
 * support. request_device checks the requested limits against the adapter's, makes the shared
 * context current again, and hands it to the new DeviceState. Each adapter gives at most one
 * device.
 */
#include "kv_gpu/instance.hpp"

#include "adapter_state.hpp"
#include "device_state.hpp"
#include "surface_state.hpp"

#include <epoxy/gl.h>

#include <limits>

namespace kv_gpu {

namespace {

std::string gl_string(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  // glGetString returns null on error, which becomes an empty string here.
  return text ? text : "";
}

GLint gl_integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

}  // namespace

kv_core::Result<Adapter> Instance::request_adapter(const RequestAdapterOptions& options) const {
  auto adapter = std::make_shared<detail::AdapterState>();
  if (options.compatible_surface) {
    // The adapter shares the surface's context, so the device draws into that window.
    adapter->context = options.compatible_surface->state()->context;
    if (!adapter->context->make_current()) return kv_core::fail(std::string("the surface's window is gone"));
  } else {
    auto context = detail::create_headless_context();
    if (!context) return kv_core::fail(std::move(context).error());
    adapter->context = std::move(*context);
  }
  adapter->info = {gl_string(GL_RENDERER), gl_string(GL_VERSION)};
  // epoxy reports the version × 10, so 3.3 is 33; OpenGL ES contexts are rejected whatever their
  // version.
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl())
    return kv_core::fail("OpenGL 3.3 core is needed; the driver offers " + adapter->info.driver);
  adapter->limits = {static_cast<std::uint32_t>(gl_integer(GL_MAX_TEXTURE_SIZE)),
                     static_cast<std::uint32_t>(gl_integer(GL_MAX_ARRAY_TEXTURE_LAYERS)),
                     static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())};
  // Clip control is core from 4.5 and an extension before that; the device later uses the flag to
  // choose the front face.
  adapter->clip_control = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  return Adapter(adapter);
}

kv_core::Result<Surface> Instance::create_surface(SDL_Window* window) const {
  auto context = detail::WindowContext::create(window);
  if (!context) return kv_core::fail(std::move(context).error());
  return Surface(std::make_shared<detail::SurfaceState>(std::move(*context)));
}

AdapterInfo Adapter::info() const { return state_->info; }

Limits Adapter::limits() const { return state_->limits; }

kv_core::Result<Device> Adapter::request_device(const DeviceDescriptor& descriptor) const {
  auto& adapter = *state_;
  if (adapter.used) return kv_core::fail(std::string("the adapter has already given its device"));
  const auto& wanted = descriptor.required_limits;
  const auto& offered = adapter.limits;
  // Each limit is compared on its own; any one above the adapter's fails, and the message lists
  // both sets.
  if (wanted.max_texture_dimension_2d > offered.max_texture_dimension_2d ||
      wanted.max_texture_array_layers > offered.max_texture_array_layers ||
      wanted.max_buffer_size > offered.max_buffer_size)
    return kv_core::fail(fmt::format(
        "the limits asked for (2D size {}, array layers {}, buffer size {}) are over the adapter's ({}, {}, {})",
        wanted.max_texture_dimension_2d, wanted.max_texture_array_layers, wanted.max_buffer_size,
        offered.max_texture_dimension_2d, offered.max_texture_array_layers, offered.max_buffer_size));
  if (!adapter.context->make_current()) return kv_core::fail(std::string("the adapter's window is gone"));
  // Set only after the context is made current, so a failure above leaves the adapter able to try
  // again.
  adapter.used = true;
  return Device(std::make_shared<detail::DeviceState>(adapter.context, descriptor.label, wanted, adapter.clip_control));
}

}  // namespace kv_gpu
