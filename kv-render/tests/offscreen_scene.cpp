#include "offscreen_scene.hpp"

#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kv_render_test {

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

}  // namespace kv_render_test
