#pragma once

// The renderer's real pipelines and bind groups over a small target, for
// probes of what the shaders draw; and a small assets folder for whole
// renderers.

#include "gpu_fixture.hpp"
#include "kv_core/font.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/gpu.hpp"
#include "kv_render/pipelines.hpp"
#include "kv_render/textures/blocks.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace kv_render_test {

// A font file: the space 3 pixels wide, '!' 1, 'A' 5 with a full first
// column; nothing else.
std::string test_font_text();
kv_core::font::Font test_font();
// Writes font/default.txt into the folder.
void write_test_font(const std::filesystem::path& assets);

inline constexpr std::uint32_t probe_side = 8;

class Probe {
 public:
  // A device with `max_layers` array layers (0: the adapter's), block pages
  // of `textures` (id t the colour `texture_colour(t)`), an 8 × 8 target.
  explicit Probe(std::uint32_t max_layers = 0, std::size_t textures = 2);
  ~Probe();

  static kv_core::Color texture_colour(std::size_t id);

  // Writes the world globals; the screen is the target's, at GUI scale `scale`.
  void set_globals(kv_render::pipelines::Globals globals, float scale = 1) const;
  // One pass over the target cleared to `clear` and the depth cleared to
  // `depth`, groups 0 and 1 bound, then the target read back.
  Picture draw(const std::function<void(kv_gpu::RenderPass&)>& record, kv_gpu::Color clear, float depth = 0) const;
  // A vertex buffer holding the values.
  template <class T>
  kv_gpu::Buffer vertices(const std::vector<T>& values) const {
    return device.create_buffer_init({"probe", std::as_bytes(std::span(values)), kv_gpu::BufferUsage::vertex});
  }

  kv_core::log::Capture log;
  kv_gpu::Instance instance;
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
  kv_core::font::Font font;
  kv_test::TempDir assets;
  kv_test::RegistryBuilder builder;
  std::unique_ptr<kv_render::pipelines::Pipelines> pipelines;
  kv_render::textures::blocks::BlockPages pages;
  std::unique_ptr<kv_render::textures::sheet::SpriteSheet> sheet;
  std::unique_ptr<kv_render::entity::skins::SkinStore> skins;
  kv_render::gpu::FrameBinds binds;
  kv_gpu::Texture target;
  kv_gpu::Texture depth_target;
};

// Starts the test program's one X server and SDL's video on it, once; the
// server stops when the program ends. Whether windows can be opened.
bool start_windows();

// Writes the picture as a PNG named `name` into $KV_TEST_PICTURES when that
// is set, else nowhere.
void keep(const Picture& picture, std::string_view name);

// Whether every channel lies within `tolerance`.
bool near(kv_core::Color a, kv_core::Color b, int tolerance = 1);

}  // namespace kv_render_test
