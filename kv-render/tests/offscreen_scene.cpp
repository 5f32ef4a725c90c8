/*
 * Test helpers that build camera eyes, turn world positions into picture pixels, and run a
 * headless renderer whose frames are copied back into pictures. The constructor writes a font, a
 * palette and four solid particle pictures into a temporary asset directory before making the
 * renderer. `painter` hands out a painter wired to that renderer's batches and to the scene world,
 * so a test fills the batches through it and then calls `draw`. `frame` and `draw` both ask for a
 * picture before rendering and pass the result to `read`, which copies the read-back bytes. If the
 * renderer could not be made, each of these returns an empty value.
 */
#include "offscreen_scene.hpp"

#include "kv_render/paint_math.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "renderer_fixture.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace kv_render_test {

kv_render::camera::Eye eye_of(const kv_render::camera::Look& look, float aspect) {
  // One empty world shared by every call, made on first use and never changed.
  static const kv_test::BlockWorld no_blocks;  // what third-person cameras meet
  glm::mat4 bob(1);
  return kv_render::camera::Eye::make(look, no_blocks.registry, no_blocks.world, bob, aspect);
}

std::optional<glm::uvec2> pixel_of(const kv_render::camera::Eye& eye, const glm::dvec3& position, std::uint32_t width,
                                   std::uint32_t height) {
  // `relative` subtracts in double before narrowing, so positions far from the origin keep their
  // precision in the float matrix product.
  const glm::vec4 clip = eye.view_proj * glm::vec4(kv_render::paint::relative(position, eye.position), 1);
  // Written as a negation so that a NaN `w` is rejected along with points at or behind the camera.
  if (!(clip.w > 0)) return std::nullopt;
  // Clip x from -1 to 1 maps to 0 to width; y is flipped because row 0 is the top. For a 63 × 31
  // picture the centre gives 31.5 and 15.5, truncated below to (31, 15).
  const float x = (clip.x / clip.w + 1) / 2 * static_cast<float>(width);
  const float y = (1 - clip.y / clip.w) / 2 * static_cast<float>(height);
  // The upper bounds are strict, so the truncating casts below always land inside the picture; the
  // negation also rejects NaN.
  if (!(x >= 0 && x < static_cast<float>(width) && y >= 0 && y < static_cast<float>(height))) return std::nullopt;
  return glm::uvec2(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

std::optional<kv_core::Color> probe(const Picture& picture, const kv_render::camera::Eye& eye,
                                    const glm::dvec3& position) {
  const auto pixel = pixel_of(eye, position, picture.width, picture.height);
  if (!pixel) return std::nullopt;
  return picture.at(pixel->x, pixel->y);
}

OffscreenScene::OffscreenScene(std::uint32_t width, std::uint32_t height) : width(width), height(height) {
  write_test_font(assets.path());
  kv_test::write_file(assets / "textures" / "palette.toml", kv_test::test_palette());
  for (const auto& [name, colour] : {std::pair{"heart", "#ff0000"}, std::pair{"spark", "#ffff00"},
                                     std::pair{"small_flame", "#ff8000"}, std::pair{"note", "#00ff00"}}) {
    kv_test::write_file(assets / "textures" / "particle" / (std::string(name) + ".px"), kv_test::solid_px(colour));
  }
  // A failure is only recorded, not fatal: `renderer` stays empty and every later method then
  // returns an empty value.
  auto made = kv_render::renderer::Renderer::headless(width, height, scene.registry, assets.path());
  if (made)
    renderer = std::move(*made);
  else
    ADD_FAILURE() << made.error().text();
}

OffscreenScene::Drawn OffscreenScene::frame(const kv_render::paint::WorldView& view, double time) {
  if (!renderer) return {};
  // Set before every render, since `read` fails the test when the renderer leaves no picture
  // behind.
  renderer->want_picture = true;
  return read(renderer->render({&view, options, draw_list, time, gui_scale}));
}

OffscreenScene::Drawn OffscreenScene::draw(const kv_render::paint::SceneView& view, std::string_view name,
                                           double time) {
  if (!renderer) return {};
  renderer->want_picture = true;
  // No world view is given, so the scene pass is skipped; only what is already in the batches and
  // line lists is drawn, seen by `view.eye`.
  Drawn drawn = read(renderer->draw_scene({nullptr, options, draw_list, time, gui_scale}, &view));
  if (!name.empty()) keep(drawn.picture, std::string(name) + ".png");
  return drawn;
}

OffscreenScene::Drawn OffscreenScene::read(
    const kv_core::Result<kv_render::renderer::FrameStats, kv_render::error::RenderError>& stats) {
  // The message is the render error's text, or "no picture" when the frame itself succeeded.
  if (!stats || !renderer->picture) {
    ADD_FAILURE() << (stats ? "no picture" : stats.error().text());
    return {};
  }
  const kv_render::renderer::Picture& read_back = *renderer->picture;
  // The pixel count is worked out in `std::size_t`, so width × height cannot overflow 32 bits.
  Drawn drawn{*stats,
              {read_back.width, read_back.height,
               std::vector<kv_core::Color>(std::size_t{read_back.width} * read_back.height)}};
  // Relies on the read-back bytes being packed as `Color` values, width × height of them, in the
  // same row order.
  std::memcpy(drawn.picture.pixels.data(), read_back.bytes.data(), read_back.bytes.size());
  return drawn;
}

kv_render::paint::Painter OffscreenScene::painter(const kv_render::camera::Eye& eye, double time, double clock,
                                                  float dt) {
  // A default painter holds no batches; tests check `painter.things` before using it.
  if (!renderer) return {};
  kv_render::renderer::Renderer& r = *renderer;
  // The frustum comes from the eye's view-projection for culling. The pointers reach into the
  // renderer, so the painter must not outlive this scene. The last argument is the picture height
  // in pixels.
  return {kv_render::world::frustum::Frustum(eye.view_proj),
          time,
          clock,
          r.mesher,
          &scene.world,
          &eye,
          &r.queue,
          r.sheet.get(),
          &r,
          &r.items,
          r.skins.get(),
          &r.scene_state.particles,
          &r.things,
          &r.overlays,
          &r.name_tags,
          dt,
          static_cast<float>(height)};
}

}  // namespace kv_render_test
