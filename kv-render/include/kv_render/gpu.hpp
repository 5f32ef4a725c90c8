#pragma once

// Setting up the GPU for the renderer: the device, the window surface's
// configuration, the depth texture and the bind groups every frame uses.

#include "kv_core/result.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/instance.hpp"
#include "kv_gpu/surface.hpp"
#include "kv_render/error.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv_render::pipelines {
class Pipelines;
}
namespace kv_render::textures::atlas {
class Atlas;
}
namespace kv_render::textures::blocks {
struct BlockPages;
}
namespace kv_render::textures::sheet {
class SpriteSheet;
}

namespace kv_render::gpu {

struct Gpu {
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
};

// The adapter (compatible with the surface when one is given) and a device
// "ulver device" with all the adapter's limits. Fails with NoDevice.
kv_core::Result<Gpu, error::RenderError> request_device(const kv_gpu::Instance& instance,
                                                        const kv_gpu::Surface* surface);

struct SurfaceSetup {
  kv_gpu::SurfaceConfiguration config;
  std::vector<kv_gpu::PresentMode> present_modes;  // what the surface offered
};

// Fifo for vsync, else Immediate, then Mailbox; Fifo when none is offered.
kv_gpu::PresentMode present_mode(std::span<const kv_gpu::PresentMode> offered, bool vsync);

// The configuration for a surface with these capabilities: Rgba8Unorm or
// Bgra8Unorm, whichever is offered first, else the first format; copy_src
// when offered, for read-backs; at least 1 × 1. Fails with Surface when no
// format is offered.
kv_core::Result<SurfaceSetup, error::RenderError> surface_config(const kv_gpu::SurfaceCapabilities& capabilities,
                                                                 std::uint32_t width, std::uint32_t height,
                                                                 bool vsync);

// The view of a new "depth" texture of at least 1 × 1.
kv_gpu::TextureView depth_texture(const kv_gpu::Device& device, std::uint32_t width, std::uint32_t height);

// What every frame binds.
struct FrameBinds {
  kv_gpu::Buffer world_globals;  // "globals", a Globals each
  kv_gpu::Buffer hand_globals;
  kv_gpu::BindGroup world_frame;  // group 0 of the world and interface passes
  kv_gpu::BindGroup hand_frame;   // group 0 of the hand pass
  kv_gpu::BindGroup textures;     // group 1
  kv_gpu::Texture lightmap;       // 16 × 16: block levels across, sky levels down
};

FrameBinds bind_groups(const kv_gpu::Device& device, const pipelines::Pipelines& pipelines,
                       const textures::blocks::BlockPages& pages, const textures::sheet::SpriteSheet& sheet,
                       const textures::atlas::Atlas& skins);

}  // namespace kv_render::gpu
