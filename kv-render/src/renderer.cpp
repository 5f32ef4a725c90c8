/*
 * Creates and resizes the renderer's GPU state. create renders to a window: it reads the drawable
 * size, makes a surface, device and surface configuration, and starts paused when the size is
 * zero. headless renders into an offscreen texture instead. Both hand off to build, which loads
 * the font, block texture pages and sprite sheet before the constructor wires them up. resize
 * reconfigures a window target or replaces the offscreen one.
 */
#include "kv_render/renderer.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/textures/sheet.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace kv_render::renderer {

namespace {

using error::RenderError;

OffscreenTarget offscreen(const kv_gpu::Device& device, std::uint32_t width, std::uint32_t height) {
  // Sizes are raised to at least 1×1. The texture can be a render attachment and copied out.
  width = std::max(width, 1u);
  height = std::max(height, 1u);
  return {device.create_texture({"offscreen", {width, height, 1}, 1, kv_gpu::TextureFormat::rgba8_unorm,
                                 kv_gpu::TextureUsage::render_attachment | kv_gpu::TextureUsage::copy_src}),
          width, height};
}

Depth depth_for(const kv_gpu::Device& device, std::uint32_t width, std::uint32_t height) {
  // The recorded size is at least 1×1.
  return {gpu::depth_texture(device, width, height), std::max(width, 1u), std::max(height, 1u)};
}

// Covers the interface of a typical frame without growing.
constexpr std::uint32_t quads_at_start = 16384;

}  // namespace

kv_core::Result<Renderer, RenderError> Renderer::create(std::shared_ptr<SDL_Window> window,
                                                        std::shared_ptr<const Registry> registry,
                                                        const std::filesystem::path& assets) {
  kv_gpu::Instance instance;
  int drawable_width = 0, drawable_height = 0;
  SDL_GL_GetDrawableSize(window.get(), &drawable_width, &drawable_height);
  // Negative drawable sizes count as 0, which takes the paused path below.
  const auto width = static_cast<std::uint32_t>(std::max(drawable_width, 0));
  const auto height = static_cast<std::uint32_t>(std::max(drawable_height, 0));

  auto surface = instance.create_surface(window.get());
  if (!surface) return kv_core::fail(RenderError::surface(std::move(surface).error()));
  auto gpu = gpu::request_device(instance, &*surface);
  if (!gpu) return kv_core::fail(std::move(gpu).error());
  // The surface is configured with vsync on.
  auto setup = gpu::surface_config(surface->capabilities(gpu->adapter), width, height, true);
  if (!setup) return kv_core::fail(std::move(setup).error());
  Depth depth = depth_for(gpu->device, width, height);

  WindowTarget target{std::move(window), std::move(*surface), setup->config, std::move(setup->present_modes)};
  if (width != 0 && height != 0) {
    target.surface.configure(gpu->device, target.config);
  } else {
    target.paused = true;
    target.pending_width = width;
    target.pending_height = height;
  }
  const kv_gpu::TextureFormat format = target.config.format;
  return build(std::move(instance), std::move(*gpu), std::move(target), std::move(depth), format, true,
               std::move(registry), assets);
}

kv_core::Result<Renderer, RenderError> Renderer::headless(std::uint32_t width, std::uint32_t height,
                                                          std::shared_ptr<const Registry> registry,
                                                          const std::filesystem::path& assets) {
  kv_gpu::Instance instance;
  auto gpu = gpu::request_device(instance, nullptr);
  if (!gpu) return kv_core::fail(std::move(gpu).error());
  OffscreenTarget target = offscreen(gpu->device, width, height);
  Depth depth = depth_for(gpu->device, width, height);
  return build(std::move(instance), std::move(*gpu), std::move(target), std::move(depth),
               kv_gpu::TextureFormat::rgba8_unorm, true, std::move(registry), assets);
}

kv_core::Result<Renderer, RenderError> Renderer::build(kv_gpu::Instance instance, gpu::Gpu gpu, RenderTarget target,
                                                       Depth depth, kv_gpu::TextureFormat format, bool vsync,
                                                       std::shared_ptr<const Registry> registry,
                                                       const std::filesystem::path& assets) {
  auto font = kv_core::font::Font::load(assets / "font" / "default.txt");
  // A font failure is reported as an assets error before any texture is loaded.
  if (!font) return kv_core::fail(RenderError::assets(std::move(font).error()));
  textures::blocks::BlockPages blocks = textures::blocks::load(gpu.device, gpu.queue, registry->textures,
                                                               gpu.device.limits().max_texture_array_layers);
  auto sheet = std::make_unique<textures::sheet::SpriteSheet>(gpu.device, gpu.queue, *registry, *font, assets);
  return Renderer(std::move(instance), std::move(gpu), std::move(target), std::move(depth), std::move(*font),
                  std::move(blocks), std::move(sheet), format, vsync, std::move(registry));
}

// binds reads pipelines, this->blocks, this->sheet and skins. These are the members, not the
// moved-from parameters, so those members must be declared, and therefore built, before binds. The
// mesher gets its own shared copy of the block pages' alpha data.
Renderer::Renderer(kv_gpu::Instance instance, gpu::Gpu gpu, RenderTarget target, Depth depth,
                   kv_core::font::Font font, textures::blocks::BlockPages blocks,
                   std::unique_ptr<textures::sheet::SpriteSheet> sheet, kv_gpu::TextureFormat format, bool vsync,
                   std::shared_ptr<const Registry> registry)
    : instance(std::move(instance)),
      adapter(std::move(gpu.adapter)),
      device(std::move(gpu.device)),
      queue(std::move(gpu.queue)),
      target(std::move(target)),
      depth(std::move(depth)),
      mesher(std::make_shared<const mesh::Mesher>(
          std::move(registry), std::make_shared<const std::vector<textures::mips::Alpha>>(blocks.alpha))),
      world(device, mesher),
      quad_indices(device, quads_at_start),
      sheet(std::move(sheet)),
      font(std::move(font)),
      skins(std::make_unique<entity::skins::SkinStore>(device)),
      stars(env::celestial::star_field()),
      pipelines(device, format),
      blocks(std::move(blocks)),
      buffers{{device, "sky"},
              {device, "world things"},
              {device, "overlays"},
              {device, "name tags"},
              {device, "hand"},
              {device, "interface"},
              {device, "outlines"},
              {device, "hidden outlines"}},
      binds(gpu::bind_groups(device, pipelines, this->blocks, *this->sheet, skins->atlas())),
      vsync(vsync),
      format(format) {}

Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;
Renderer::~Renderer() = default;

void Renderer::resize(std::uint32_t width, std::uint32_t height) {
  if (auto* window = std::get_if<WindowTarget>(&target)) {
    // A zero size pauses the window and keeps the size without touching the surface.
    if (width == 0 || height == 0) {
      window->paused = true;
      window->pending_width = width;
      window->pending_height = height;
      return;
    }
    window->paused = false;
    const std::uint32_t largest = device.limits().max_texture_dimension_2d;
    // Each side is clamped to the device's largest 2D texture before the surface is reconfigured.
    window->config.width = std::min(width, largest);
    window->config.height = std::min(height, largest);
    window->surface.configure(device, window->config);
    return;
  }
  // The depth texture follows in the next frame.
  target = offscreen(device, width, height);
}

}  // namespace kv_render::renderer
