#pragma once

// A headless renderer over the scene world, drawing world frames and
// reading them back:
//
//   OffscreenScene offscreen;
//   kv_render::paint::WorldView view;
//   view.world = &offscreen.scene.world;
//   const auto [stats, picture] = offscreen.frame(view, 1.0);

#include "gpu_fixture.hpp"
#include "kv_core/options.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/scene_world.hpp"
#include "kv_test/temp_dir.hpp"

#include <cstdint>
#include <optional>

namespace kv_render_test {

// The camera of a first-person look without bobbing, roll or tilt, for a
// frame `aspect` times as wide as it is high.
kv_render::camera::Eye eye_of(const kv_render::camera::Look& look, float aspect);

class OffscreenScene {
 public:
  struct Drawn {
    kv_render::renderer::FrameStats stats;
    Picture picture;
  };

  // The assets (font and palette) are written once, then the renderer made.
  explicit OffscreenScene(std::uint32_t width = 64, std::uint32_t height = 48);

  // One frame of the view at `time` seconds, read back; a failed frame fails
  // the test and gives nothing.
  Drawn frame(const kv_render::paint::WorldView& view, double time);

  // A painter for one frame seen by `eye` (which must outlive it), drawing
  // into the renderer's batches and reading the scene world.
  kv_render::paint::Painter painter(const kv_render::camera::Eye& eye, double time = 0, double clock = 0,
                                    float dt = 0);

  kv_test::TempDir assets;
  kv_test::SceneWorld scene;
  kv_core::options::Options options;
  kv_core::ui2d::DrawList draw_list;
  std::optional<kv_render::renderer::Renderer> renderer;
};

}  // namespace kv_render_test
