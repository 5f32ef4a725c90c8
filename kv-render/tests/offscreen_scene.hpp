#pragma once

// A headless renderer over the scene world, drawing world frames and
// reading them back:
//
//   OffscreenScene offscreen;
//   kv_render::paint::WorldView view;
//   view.world = &offscreen.scene.world;
//   const auto [stats, picture] = offscreen.frame(view, 1.0);
//
// or drawing what a test put into the batches, seen by a camera of its own:
//
//   kv_render::paint::SceneView scene{.eye = eye_of(look, offscreen.aspect())};
//   draw_something(offscreen.painter(scene.eye));
//   const auto [stats, picture] = offscreen.draw(scene);
//   EXPECT_EQ(probe(picture, scene.eye, {0.5, 65.5, 3}), red);

#include "gpu_fixture.hpp"
#include "kv_core/options.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/scene_world.hpp"
#include "kv_test/temp_dir.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv_render_test {

// The camera of a look without bobbing, for a frame `aspect` times as wide as
// it is high; third-person cameras sit 4 back, there being no blocks.
kv_render::camera::Eye eye_of(const kv_render::camera::Look& look, float aspect);

// The pixel of a picture `width` × `height` that shows the world position:
// none behind the camera or off the picture.
std::optional<glm::uvec2> pixel_of(const kv_render::camera::Eye& eye, const glm::dvec3& position, std::uint32_t width,
                                   std::uint32_t height);
// The picture's colour where it shows the world position.
std::optional<kv_core::Color> probe(const Picture& picture, const kv_render::camera::Eye& eye,
                                    const glm::dvec3& position);

class OffscreenScene {
 public:
  struct Drawn {
    kv_render::renderer::FrameStats stats;
    Picture picture;
  };

  // The assets (font, palette, and the particle pictures "heart", "spark",
  // "small_flame" and "note") are written once, then the renderer made.
  explicit OffscreenScene(std::uint32_t width = 64, std::uint32_t height = 48);

  float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }

  // One frame of the view at `time` seconds, read back; a failed frame fails
  // the test and gives nothing.
  Drawn frame(const kv_render::paint::WorldView& view, double time);
  // One frame of `scene` with the renderer's batches and line lists as the
  // test filled them, without the scene pass; they stay filled. The picture
  // is kept as `name`.png when KV_TEST_PICTURES is set and a name is given.
  Drawn draw(const kv_render::paint::SceneView& scene, std::string_view name = {}, double time = 0);

  // A painter for one frame seen by `eye` (which must outlive it), drawing
  // into the renderer's batches and reading the scene world.
  kv_render::paint::Painter painter(const kv_render::camera::Eye& eye, double time = 0, double clock = 0,
                                    float dt = 0);

  std::uint32_t width;
  std::uint32_t height;
  kv_test::TempDir assets;
  kv_test::SceneWorld scene;
  kv_core::options::Options options;
  kv_core::ui2d::DrawList draw_list;
  std::uint32_t gui_scale = 1;  // physical pixels per GUI pixel of draw_list
  std::optional<kv_render::renderer::Renderer> renderer;

 private:
  // The frame's picture; a failed frame fails the test and gives nothing.
  Drawn read(const kv_core::Result<kv_render::renderer::FrameStats, kv_render::error::RenderError>& stats);
};

}  // namespace kv_render_test
