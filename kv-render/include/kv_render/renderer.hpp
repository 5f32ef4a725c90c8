#pragma once

// The renderer: it owns every GPU object of the program. A window renderer
// draws into an SDL window's surface; a headless one into an offscreen
// texture (the self-test reads its frames back).
//
//   auto renderer = Renderer::headless(640, 480, registry, art_folder);
//   if (!renderer) return fail(renderer.error().text());

#include "kv_core/font.hpp"
#include "kv_core/options.hpp"
#include "kv_core/result.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/instance.hpp"
#include "kv_gpu/surface.hpp"
#include "kv_render/buffers.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/env/celestial.hpp"
#include "kv_render/error.hpp"
#include "kv_render/gpu.hpp"
#include "kv_render/gui.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/particles.hpp"
#include "kv_render/pipelines.hpp"
#include "kv_render/textures/blocks.hpp"
#include "kv_render/world/meshes.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

struct SDL_Window;

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::textures::sheet {
class SpriteSheet;
}

namespace kv_render::renderer {

struct WindowTarget {
  std::shared_ptr<SDL_Window> window;  // outlives the surface
  kv_gpu::Surface surface;
  kv_gpu::SurfaceConfiguration config;
  std::vector<kv_gpu::PresentMode> present_modes;  // what the surface offered
  bool paused = false;                             // while the window has no area
  std::uint32_t pending_width = 0;                 // the size given while paused
  std::uint32_t pending_height = 0;
};

struct OffscreenTarget {
  kv_gpu::Texture texture;  // "offscreen"
  std::uint32_t width = 1;
  std::uint32_t height = 1;
};

using RenderTarget = std::variant<WindowTarget, OffscreenTarget>;

struct Depth {
  kv_gpu::TextureView view;
  std::uint32_t width = 0;  // what it was made for
  std::uint32_t height = 0;
};

// A frame read back: RGBA, rows from the top, no padding.
struct Picture {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the host hands over each frame.
struct FrameInput {
  const paint::WorldView* world = nullptr;  // none outside a world
  const kv_core::options::Options& options;  // read for vsync
  const kv_core::ui2d::DrawList& draw_list;
  double time = 0;               // seconds on the host's clock
  std::uint32_t gui_scale = 1;   // below 1 counts as 1
};

// The counters of a drawn frame; all zero when nothing was drawn.
struct FrameStats {
  std::uint64_t section_quads = 0;  // of every section holding a mesh
  std::uint32_t visible_sections = 0;
  std::uint32_t quads_drawn = 0;    // by the world draws
  std::uint32_t dynamic_quads = 0;  // of the world things, overlays, name tags and hand
  std::uint32_t particles = 0;
  std::uint32_t sections = 0;
  bool meshing = false;

  friend bool operator==(const FrameStats&, const FrameStats&) = default;
};

// A read-back's bytes without their row padding, red first, opaque.
Picture unpad_picture(std::span<const std::byte> rows, std::uint32_t width, std::uint32_t height,
                      std::uint32_t row_pitch, kv_gpu::TextureFormat format);

// The seconds since the frame at `previous_time`, which becomes `time`: 0 for
// the first frame, else clamped to 0..0.1 (a clock going back gives 0).
double frame_step(std::optional<double>& previous_time, double time);

// The eight vertex buffers rewritten every frame.
struct FrameBuffers {
  buffers::GrowBuffer sky;
  buffers::GrowBuffer things;
  buffers::GrowBuffer overlays;
  buffers::GrowBuffer name_tags;
  buffers::GrowBuffer hand;
  buffers::GrowBuffer interface;
  buffers::GrowBuffer outlines;
  buffers::GrowBuffer hidden_outlines;
};

// Its members are public as the record it is; the shell uses the
// constructors, resize, render, want_picture and picture.
class Renderer {
 public:
  using Registry = kv_core::registry::Registry;

  // For a window made with SDL_WINDOW_OPENGL, at its drawable size; a window
  // without area starts paused.
  static kv_core::Result<Renderer, error::RenderError> create(std::shared_ptr<SDL_Window> window,
                                                              std::shared_ptr<const Registry> registry,
                                                              const std::filesystem::path& assets);
  // Draws into an offscreen texture of at least 1 × 1.
  static kv_core::Result<Renderer, error::RenderError> headless(std::uint32_t width, std::uint32_t height,
                                                                std::shared_ptr<const Registry> registry,
                                                                const std::filesystem::path& assets);

  Renderer(Renderer&&) noexcept;
  Renderer& operator=(Renderer&&) noexcept;
  ~Renderer();

  // In physical pixels. A window of no area pauses drawing until the next
  // resize; a window wider or taller than the device allows is drawn at the
  // device's largest size.
  void resize(std::uint32_t width, std::uint32_t height);

  // Draws a frame: the world (only its background colour without a world
  // view), the interface over it, then the read-back when want_picture is
  // set, and shows it. Fails with OutOfMemory when the surface has no memory
  // for the frame, ReadBack when the asked-for picture cannot be had.
  kv_core::Result<FrameStats, error::RenderError> render(const FrameInput& input);
  // The frame of `scene` (none: no world) as render draws it once the scene
  // pass has filled the batches and line lists: they are drawn as they
  // stand. Tests of scene code fill them and call this in place of render;
  // the frame clock does not advance.
  kv_core::Result<FrameStats, error::RenderError> draw_scene(const FrameInput& input, const paint::SceneView* scene);

  kv_gpu::Instance instance;
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
  RenderTarget target;
  Depth depth;
  std::shared_ptr<const mesh::Mesher> mesher;
  world::WorldMeshes world;
  buffers::QuadIndices quad_indices;
  std::unique_ptr<textures::sheet::SpriteSheet> sheet;
  kv_core::font::Font font;
  std::unique_ptr<entity::skins::SkinStore> skins;
  items::ItemModels items;
  paint::SceneState scene_state;
  std::vector<env::celestial::Star> stars;  // made once, with the renderer
  std::vector<particles::Burst> particle_requests;  // the host's, drained by the scene pass; a frame of no size drops them
  dynamic::Batch sky;
  dynamic::Batch things;
  dynamic::Batch overlays;
  dynamic::Batch name_tags;
  dynamic::Batch hand;
  std::vector<pipelines::LineVertex> outlines;
  std::vector<pipelines::LineVertex> hidden_outlines;
  gui::GuiBatch gui;
  pipelines::Pipelines pipelines;
  textures::blocks::BlockPages blocks;
  FrameBuffers buffers;
  gpu::FrameBinds binds;
  std::optional<Picture> picture;
  // The glitch effect once built; frames without an effect need none.
  std::optional<pipelines::PostEffect> post;

  bool want_picture = false;  // the next frame reads itself back into `picture`
  std::optional<double> previous_time;
  bool vsync = true;  // what the surface is configured for
  kv_gpu::TextureFormat format = kv_gpu::TextureFormat::rgba8_unorm;

 private:
  // Everything past the font, the block pages and the sprite sheet, which
  // build() makes first.
  Renderer(kv_gpu::Instance instance, gpu::Gpu gpu, RenderTarget target, Depth depth, kv_core::font::Font font,
           textures::blocks::BlockPages blocks, std::unique_ptr<textures::sheet::SpriteSheet> sheet,
           kv_gpu::TextureFormat format, bool vsync, std::shared_ptr<const Registry> registry);

  // The frame's size: the window's configuration (nothing while paused) or
  // the offscreen texture's.
  std::array<std::uint32_t, 2> frame_size() const;

  // What both constructors share; fails only when the font cannot be loaded.
  static kv_core::Result<Renderer, error::RenderError> build(kv_gpu::Instance instance, gpu::Gpu gpu,
                                                             RenderTarget target, Depth depth,
                                                             kv_gpu::TextureFormat format, bool vsync,
                                                             std::shared_ptr<const Registry> registry,
                                                             const std::filesystem::path& assets);
};

}  // namespace kv_render::renderer
