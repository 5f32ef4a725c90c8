/*
 * Sets up the GPU objects the renderer works with: a device and queue, the surface configuration
 * and present mode, depth textures, and the bind groups every frame uses. bind_groups makes one
 * globals buffer for the world and one for the hand; both frame groups share the lightmap texture
 * and linear sampler, so the frame code switches views by changing only the frame group while the
 * texture group stays the same.
 */
#include "kv_render/gpu.hpp"

#include "kv_render/pipelines.hpp"
#include "kv_render/textures/atlas.hpp"
#include "kv_render/textures/blocks.hpp"
#include "kv_render/textures/sheet.hpp"

#include <algorithm>

namespace kv_render::gpu {

namespace {
using namespace kv_gpu;
}

// Either failure becomes a no_device error carrying the library's message. The device is asked for
// the adapter's own limits.
kv_core::Result<Gpu, error::RenderError> request_device(const Instance& instance, const Surface* surface) {
  // GL has one adapter: no power preference or fallback to ask for.
  auto adapter = instance.request_adapter({surface});
  if (!adapter) return kv_core::fail(error::RenderError::no_device(std::move(adapter).error()));
  auto device = adapter->request_device({"ulver device", adapter->limits()});
  if (!device) return kv_core::fail(error::RenderError::no_device(std::move(device).error()));
  Queue queue = device->queue();
  return Gpu{std::move(*adapter), std::move(*device), std::move(queue)};
}

// Without vsync, immediate is preferred over mailbox; fifo is the answer in every other case,
// including vsync on.
PresentMode present_mode(std::span<const PresentMode> offered, bool vsync) {
  const auto has = [&](PresentMode mode) { return std::find(offered.begin(), offered.end(), mode) != offered.end(); };
  if (!vsync) {
    for (const PresentMode mode : {PresentMode::immediate, PresentMode::mailbox})
      if (has(mode)) return mode;
  }
  return PresentMode::fifo;
}

kv_core::Result<SurfaceSetup, error::RenderError> surface_config(const SurfaceCapabilities& capabilities,
                                                                 std::uint32_t width, std::uint32_t height,
                                                                 bool vsync) {
  const auto& formats = capabilities.formats;
  // An 8-bit rgba or bgra format is preferred; the read-back in frame.cpp assumes four bytes per
  // pixel and swaps channels only for bgra. Otherwise the first offered format is used.
  if (formats.empty()) return kv_core::fail(error::RenderError::surface("the surface offers no colour format"));
  const auto plain = std::find_if(formats.begin(), formats.end(), [](TextureFormat format) {
    return format == TextureFormat::rgba8_unorm || format == TextureFormat::bgra8_unorm;
  });
  SurfaceSetup setup;
  setup.config.format = plain != formats.end() ? *plain : formats.front();
  setup.config.usage = TextureUsage::render_attachment;
  // Copy-source use is added only when offered; without it frame.cpp refuses screenshots.
  if (contains(capabilities.usages, TextureUsage::copy_src))
    setup.config.usage = setup.config.usage | TextureUsage::copy_src;
  // The surface is never configured with a zero side.
  setup.config.width = std::max(width, 1u);
  setup.config.height = std::max(height, 1u);
  setup.config.present_mode = present_mode(capabilities.present_modes, vsync);
  setup.present_modes = capabilities.present_modes;
  return setup;
}

// At least 1×1, 32-bit float depth; only the view is returned.
TextureView depth_texture(const Device& device, std::uint32_t width, std::uint32_t height) {
  const Texture texture = device.create_texture({"depth", {std::max(width, 1u), std::max(height, 1u), 1}, 1,
                                                 TextureFormat::depth32_float, TextureUsage::render_attachment});
  return texture.create_view();
}

FrameBinds bind_groups(const Device& device, const pipelines::Pipelines& pipelines,
                       const textures::blocks::BlockPages& pages, const textures::sheet::SpriteSheet& sheet,
                       const textures::atlas::Atlas& skins) {
  FrameBinds binds;
  // Two identical buffers sized for Globals: draw_scene writes world values into one and hand
  // values into the other.
  const auto globals = [&] {
    return device.create_buffer(
        {"globals", sizeof(pipelines::Globals), BufferUsage::uniform | BufferUsage::copy_dst});
  };
  binds.world_globals = globals();
  binds.hand_globals = globals();
  // 16×16 RGBA, written each frame from the light table.
  binds.lightmap = device.create_texture({"lightmap", {16, 16, 1}, 1, TextureFormat::rgba8_unorm,
                                          TextureUsage::texture_binding | TextureUsage::copy_dst});
  const TextureView lightmap = binds.lightmap.create_view();

  const Sampler linear_clamp = device.create_sampler({.label = "linear_clamp",
                                                      .mag_filter = FilterMode::linear,
                                                      .min_filter = FilterMode::linear,
                                                      .mipmap_filter = FilterMode::nearest});
  const Sampler tiled = device.create_sampler({.label = "tiled",
                                               .address_mode_u = AddressMode::repeat,
                                               .address_mode_v = AddressMode::repeat,
                                               .mipmap_filter = FilterMode::linear});
  // Default settings for every field.
  const Sampler crisp = device.create_sampler({.label = "crisp"});

  // The binding numbers must match the slots of textures_layout.
  binds.textures = device.create_bind_group({"textures",
                                             &pipelines.textures_layout,
                                             {{0, &pages.first_view},
                                              {1, &sheet.atlas().view()},
                                              {2, &skins.view()},
                                              {3, &sheet.rain_view},
                                              {4, &sheet.snow_view},
                                              {5, &tiled},
                                              {6, &crisp},
                                              {7, &pages.second_view}}});
  // The two frame groups differ only in their globals buffer.
  const auto frame = [&](const Buffer& globals_buffer) {
    return device.create_bind_group(
        {"frame", &pipelines.frame_layout, {{0, &globals_buffer}, {1, &lightmap}, {2, &linear_clamp}}});
  };
  binds.world_frame = frame(binds.world_globals);
  binds.hand_frame = frame(binds.hand_globals);
  return binds;
}

}  // namespace kv_render::gpu
