#pragma once

// A window surface: frames drawn into its current texture are shown in an
// SDL2 window.
//
// The surface owns the window's OpenGL context; a device that draws to the
// window must come from an adapter requested with this surface. Frames are
// drawn into an ordinary texture (rows from the top, as everywhere in this
// layer) and present() shows it with one flipped copy, then swaps.
// GL offers Rgba8Unorm only and the present modes fifo and immediate.

#include "kv_core/result.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/resources.hpp"
#include "kv_gpu/types.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kv_gpu {

class Adapter;

namespace detail {
struct SurfaceState;
}  // namespace detail

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats{};
  std::vector<PresentMode> present_modes{};
  TextureUsage usages = TextureUsage::none;
};

struct SurfaceConfiguration {
  TextureUsage usage = TextureUsage::render_attachment;
  TextureFormat format = TextureFormat::rgba8_unorm;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PresentMode present_mode = PresentMode::fifo;
};

// The frame to draw: a texture of the configured size, format and usage.
class SurfaceTexture {
 public:
  SurfaceTexture(Texture texture, std::shared_ptr<detail::SurfaceState> surface);

  Texture texture;

  // Shows the frame in the window.
  void present();

 private:
  std::shared_ptr<detail::SurfaceState> surface_;
};

// The window must outlive the surface; objects of its device may outlive
// both (they are then released with the context).
class Surface : public detail::Handle<detail::SurfaceState> {
 public:
  using Handle::Handle;

  SurfaceCapabilities capabilities(const Adapter& adapter) const;
  void configure(const Device& device, const SurfaceConfiguration& configuration) const;
  // Fails with outdated until the surface is configured.
  kv_core::Result<SurfaceTexture, SurfaceError> get_current_texture() const;
};

}  // namespace kv_gpu
