#include "offscreen_scene.hpp"

#include "kv_render/paint_math.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "renderer_fixture.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv_render_test {

kv_render::camera::Eye eye_of(const kv_render::camera::Look& look, float aspect) {
  const glm::dvec3 position = look.position;
  const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
  const float pitch = std::clamp(look.pitch, -90.0f, 90.0f);
  const glm::mat4 view = kv_render::paint::rotation_x(pitch) * kv_render::paint::rotation_y(look.yaw + 180);
  const float fov = std::clamp(look.fov, 1.0f, 150.0f);
  const float f = 1 / std::tan(fov * 0.017453292f / 2);
  const float a = aspect >= 0.05f ? aspect : 0.05f;  // NaN too
  glm::mat4 projection(0);
  projection[0][0] = f / a;
  projection[1][1] = f;
  projection[2][3] = -1;
  projection[3][2] = 0.05f;
  const glm::mat4 inverse = glm::inverse(view);
  return {projection * view, finite ? position : glm::dvec3(0), glm::vec3(inverse[0]), glm::vec3(inverse[1]),
          -glm::vec3(inverse[2])};
}

OffscreenScene::OffscreenScene(std::uint32_t width, std::uint32_t height) {
  write_test_font(assets.path());
  kv_test::write_file(assets / "textures" / "palette.toml", kv_test::test_palette());
  auto made = kv_render::renderer::Renderer::headless(width, height, scene.registry, assets.path());
  if (made) renderer = std::move(*made);
  else ADD_FAILURE() << made.error().text();
}

OffscreenScene::Drawn OffscreenScene::frame(const kv_render::paint::WorldView& view, double time) {
  if (!renderer) return {};
  renderer->want_picture = true;
  auto stats = renderer->render({&view, options, draw_list, time, 1});
  if (!stats || !renderer->picture) {
    ADD_FAILURE() << (stats ? "no picture" : stats.error().text());
    return {};
  }
  const auto& [bytes, width, height] = *renderer->picture;
  Drawn drawn{*stats, {width, height, std::vector<kv_core::Color>(std::size_t{width} * height)}};
  std::memcpy(drawn.picture.pixels.data(), bytes.data(), bytes.size());
  return drawn;
}

kv_render::paint::Painter OffscreenScene::painter(const kv_render::camera::Eye& eye, double time, double clock,
                                                  float dt) {
  if (!renderer) return {};
  kv_render::renderer::Renderer& r = *renderer;
  const auto& target = std::get<kv_render::renderer::OffscreenTarget>(r.target);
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
          static_cast<float>(target.height)};
}

}  // namespace kv_render_test
