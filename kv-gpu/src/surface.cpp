/*
 * Presents rendering to a window through a single offscreen frame texture. configure validates the
 * requested format, present mode, usages and size, then makes that texture and sets the swap
 * interval. get_current_texture hands out the same frame each time, unless a test-injected
 * failure, a missing configuration or a context that cannot be made current turns it into an
 * error. SurfaceTexture::present copies the frame onto the window's default framebuffer, flipping
 * it upright and scaling it to the drawable size, and then swaps.
 */
#include "kv_gpu/surface.hpp"

#include "adapter_state.hpp"
#include "kv_gpu/instance.hpp"
#include "surface_state.hpp"

#include <algorithm>

namespace kv_gpu {

namespace {
// These are the usages a surface may be configured with; configure also requires render_attachment
// among them.
constexpr TextureUsage offered_usages = TextureUsage::render_attachment | TextureUsage::copy_src;
}

std::string_view to_string(SurfaceError error) {
  switch (error) {
    case SurfaceError::timeout: return "A timeout was encountered while trying to acquire the next frame";
    case SurfaceError::outdated:
      return "The underlying surface has changed, and therefore the swap chain must be updated";
    case SurfaceError::lost: return "The swap chain has been lost and needs to be recreated";
    case SurfaceError::out_of_memory: return "There is no more memory left to allocate a new frame";
  }
  return "unknown surface error";
}

SurfaceCapabilities Surface::capabilities(const Adapter& adapter) const {
  // An adapter from a different GL context gets empty capabilities.
  if (adapter.state()->context != state_->context) return {};
  return {{TextureFormat::rgba8_unorm}, {PresentMode::fifo, PresentMode::immediate}, offered_usages};
}

void Surface::configure(const Device& device, const SurfaceConfiguration& configuration) const {
  auto& surface = *state_;
  auto& gpu = *device.state();
  // The checks below run in order and only the first failure is reported; for example, a mailbox
  // present mode fails before the usages are looked at.
  const auto& [usage, format, width, height, present_mode] = configuration;
  std::string problem;
  if (gpu.context != surface.context)
    problem = "the device was not made for this surface";
  else if (format != TextureFormat::rgba8_unorm)
    problem = "the surface offers only Rgba8Unorm";
  else if (present_mode == PresentMode::mailbox)
    problem = "the surface offers only the present modes fifo and immediate";
  else if (!contains(usage, TextureUsage::render_attachment) || !contains(offered_usages, usage))
    problem = "the surface offers the usages render_attachment and copy_src";
  else if (width == 0 || height == 0 || std::max(width, height) > gpu.limits.max_texture_dimension_2d)
    problem = fmt::format("{} x {} is no size for a surface", width, height);
  if (!problem.empty()) return gpu.invalid("configure surface: " + problem);

  // Each configure makes a new frame with one layer and one mip level; the previous frame is
  // released once nothing else holds it.
  surface.configuration = configuration;
  surface.frame = device.create_texture({"surface", {width, height, 1}, 1, format, usage}).state();
  // fifo waits for vertical sync (interval 1); immediate does not (interval 0).
  surface.context->set_swap_interval(present_mode == PresentMode::fifo ? 1 : 0);
}

kv_core::Result<SurfaceTexture, SurfaceError> Surface::get_current_texture() const {
  auto& surface = *state_;
  // Injected failures come first, and each acquire uses up one of them.
  if (surface.failures_left > 0) {
    --surface.failures_left;
    return kv_core::fail(*surface.next_failure);
  }
  if (!surface.configuration) return kv_core::fail(SurfaceError::outdated);
  if (!surface.context->make_current()) return kv_core::fail(SurfaceError::lost);
  return SurfaceTexture(Texture(surface.frame), state_);
}

SurfaceTexture::SurfaceTexture(Texture texture, std::shared_ptr<detail::SurfaceState> surface)
    : texture(std::move(texture)), surface_(std::move(surface)) {}

void SurfaceTexture::present() {
  const auto& frame = *texture.state();
  auto& device = *frame.device;
  // An invalid frame or an unusable device presents nothing and skips the swap.
  if (!frame.name || !device.use()) return;
  const auto [window_width, window_height] = surface_->context->drawable_size();
  const auto width = static_cast<GLint>(frame.size.width);
  const auto height = static_cast<GLint>(frame.size.height);
  const bool same_size = frame.size.width == window_width && frame.size.height == window_height;
  // Frames are stored from the top row, the window counts from the bottom.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, device.read_framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.name, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The destination y runs from window_height down to 0, so the frame's first row lands at the
  // top. GL_LINEAR smooths the scaling when the two sizes differ.
  glBlitFramebuffer(0, 0, width, height, 0, static_cast<GLint>(window_height), static_cast<GLint>(window_width), 0,
                    GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
  // The frame is detached from the shared read framebuffer, so later uses of
  // device.read_framebuffer start with no attachment.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  surface_->context->swap();
}

}  // namespace kv_gpu
